#!/usr/bin/python3
"""Writes src/stability/basViridis.h: the 256 colours of viridis as 8-bit sRGB.

Viridis is the perceptually uniform colour map of van der Walt and Smith (Matplotlib, 2015:
"A better default colormap for Matplotlib", SciPy 2015), designed with viscm in the CAM02-UCS
colour space so that its lightness rises evenly from dark blue to yellow and reads the same in
grey and to the common colour-vision deficiencies. Its published definition is the table of 256
sRGB triples in [0, 1] that Matplotlib ships (matplotlib/_cm_listed.py, _viridis_data, CC0);
this script rounds each to 8 bits. Run with Debian's python3-matplotlib:
    /usr/bin/python3 scripts/make_viridis.py > src/stability/basViridis.h
"""
from matplotlib._cm_listed import _viridis_data

assert len(_viridis_data) == 256
print("#pragma once")
print("// The 256 colours of viridis, darkest first, as 8-bit sRGB: written by")
print("// scripts/make_viridis.py from the published table of van der Walt and Smith (Matplotlib's")
print("// _viridis_data, CC0; SciPy 2015, \"A better default colormap for Matplotlib\"). Its lightness")
print("// rises evenly in CAM02-UCS, so equal steps of amplitude look like equal steps of colour.")
print("#include <array>")
print("")
print('#include "platform/Surface.h"')
print("")
print("inline constexpr std::array<Rgb, 256> Viridis = {{")
for r, g, b in _viridis_data:
    print("    {%d, %d, %d}," % tuple(int(round(255 * v)) for v in (r, g, b)))
print("}};")

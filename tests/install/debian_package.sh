#!/usr/bin/env bash
# Packs the build with CPack into a temporary folder and checks the Debian package: the runtime
# dependencies it declares and the files a desktop expects.
#
# Usage: debian_package.sh <build folder> <configuration> <version>
set -euo pipefail
build="$1" config="$2" version="$3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -C "$config" -B "$work" > "$work/cpack.txt" \
  || { cat "$work/cpack.txt" >&2; fail "cpack"; }
package=("$work"/ondara_"$version"_*.deb)
[ -f "${package[0]}" ] || fail "no ondara_${version}_<arch>.deb"

depends="$(dpkg-deb --field "${package[0]}" Depends)"
echo "Depends: $depends"
# The package names alone, one a line, without their version conditions.
names="$(tr ',' '\n' <<< "$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libstdc++6 \
              fontconfig fonts-liberation2; do
  grep -qxF "$needed" <<< "$names" || fail "the package does not depend on $needed"
done

contents="$(dpkg-deb --contents "${package[0]}" | awk '{print $6}')"
for file in ./usr/bin/ondara ./usr/share/applications/ondara.desktop \
            ./usr/share/metainfo/ondara.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/ondara.svg \
            ./usr/share/icons/hicolor/48x48/apps/ondara.png \
            ./usr/share/icons/hicolor/128x128/apps/ondara.png \
            ./usr/share/ondara/ONX-ReadMe.rtf ./usr/share/ondara/Gold.Txt ./usr/share/ondara/Gold3.dat; do
  grep -qxF "$file" <<< "$contents" || fail "the package lacks $file"
done
echo "package: $(basename "${package[0]}")"

#pragma once
// The panel's Shift and the phase it stands for. The panel draws a cycle as
// Weight * sin(d * 2pi / Period + 2pi / Shift), phase 0 for Shift 0, with Shift a whole number,
// so the phases it can show are 0 and 2pi / S: pi, 2pi/3, pi/2, 2pi/5 ... and their negatives.
// Every routine that writes a fitted phase into the panel (the automatic fit, the cycle scan)
// turns it into a Shift here. Phases between 2pi/3 and pi (either sign) lie up to pi/6 (a
// twelfth of the period) from the nearest one the panel has.

// Phases this close (radians; 0.5 % of the amplitude) are as good as equal when a shift is chosen.
inline constexpr double ShiftTolerance = 0.005;

// An angle brought to -pi..pi.
double wrapPhase(double angle);

// The phase of the panel's Shift: 0 for 0, otherwise 2pi / shift.
double shiftPhase(int shift);

// The whole-number Shift (within 16 bits) whose phase lies nearest to `phase` on the circle, or
// the smallest one within ShiftTolerance when that is nearer; of equally near ones the smallest
// in size, the positive one of a pair. 0 for a phase that is not a finite number.
int shiftForPhase(double phase);

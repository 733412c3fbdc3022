#pragma once
// The tick step of a depth scale: a power of ten, or half of one, that cuts
// the interval into a readable number of labelled ticks (6 to about 20).

namespace kavrel {

// Step for the interval [lo, hi]: 0 when hi < lo (or either is not finite),
// 1 when they are equal. Otherwise the smallest power of ten not below a tenth
// of the interval, halved when the interval, widened outward to whole steps,
// holds fewer than 6 of them.
double NiceStep(double lo, double hi);

// a * b / c rounded to the nearest integer, halves away from zero, with a
// 64-bit intermediate; -1 when c is 0. Positions become whole percentages
// this way.
int MulDivRound(int a, int b, int c);

}  // namespace kavrel

// Checks a captured percent bar against how the bar is meant to look.
#pragma once

#include "capture.h"

const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Where the fill of a bar of width cx ends at nPercent (exclusive), in the
// bar's client coordinates: the bar area starts at x 5 and ends 4 pixels
// before the right edge.
int ExpectedFillEnd(int cx, int nPercent);

// The first column of the fill outline's bottom row that is not black:
// where the fill really ends on the screen.
int MeasuredFillEnd(const Picture& bar);

// Expects the frames (black, navy gap, white, navy gap), the one-pixel black
// line at the left of the bar area, the fill up to ExpectedFillEnd with its
// black outline, white after it, and the percentage text centred on the bar
// area: white on the fill, navy on the white part. nPercent is the value the
// bar shows (the fill is full from 100 on).
void ExpectBarPicture(const Picture& bar, int nPercent);

#include "barpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const int kBarHeight = 24;
// Bar area (inner rectangle) edges inside the client area.
const int kAreaLeft = 5;
const int kAreaTop = 4;
const int kAreaRightGap = 4;
const int kAreaBottomGap = 4;
// The fill's outline starts one pixel left of the bar area.
const int kOutlineLeft = kAreaLeft - 1;

// Antialiased text mixes its two colours; every such pixel lies on the line
// from navy to white. Anything else (black text, another colour) is wrong.
bool IsNavyWhiteMix(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r == g && std::abs(b - (128 + r * 127 / 255)) <= 2;
}

} // namespace

int ExpectedFillEnd(int cx, int nPercent)
{
    int nShown = nPercent > 100 ? 100 : nPercent;
    int areaRight = cx - kAreaRightGap;
    return kAreaLeft + (areaRight - kAreaLeft) * nShown / 100;
}

int MeasuredFillEnd(const Picture& bar)
{
    const int y = bar.cy - kAreaBottomGap - 1;
    int x = kOutlineLeft;
    while (x < bar.cx && bar.At(x, y) == kBlack)
        ++x;
    return x;
}

void ExpectBarPicture(const Picture& bar, int nPercent)
{
    SCOPED_TRACE(testing::Message() << "bar at " << nPercent << "%");
    ASSERT_EQ(kBarHeight, bar.cy);
    ASSERT_GT(bar.cx, 60);
    const int cx = bar.cx, cy = bar.cy;
    const int areaRight = cx - kAreaRightGap;
    const int areaBottom = cy - kAreaBottomGap;
    const int fillEnd = ExpectedFillEnd(cx, nPercent);

    // Black frame, navy gap (class background), white frame, navy gap.
    const COLORREF rings[] = {kBlack, kNavy, kWhite, kNavy};
    for (int r = 0; r < 4; ++r) {
        int wrong = 0;
        for (int x = r; x < cx - r; ++x)
            wrong += (bar.At(x, r) != rings[r]) + (bar.At(x, cy - 1 - r) != rings[r]);
        for (int y = r; y < cy - r; ++y)
            wrong += (bar.At(r, y) != rings[r]) + (bar.At(cx - 1 - r, y) != rings[r]);
        EXPECT_EQ(0, wrong) << "pixels of ring " << r << " not in its colour";
    }

    int leftLineWrong = 0;
    for (int y = kAreaTop; y < areaBottom; ++y)
        leftLineWrong += bar.At(kOutlineLeft, y) != kBlack;
    EXPECT_EQ(0, leftLineWrong) << "black line at the left of the bar area";

    // The bottom row of the fill's outline is never covered by text, so it
    // shows exactly where the fill ends.
    EXPECT_EQ(fillEnd, MeasuredFillEnd(bar));
    int unfilledWrong = 0;
    for (int x = fillEnd; x < areaRight; ++x)
        unfilledWrong += bar.At(x, areaBottom - 1) != kWhite;
    EXPECT_EQ(0, unfilledWrong) << "white right of the fill";

    // Inside the outline: navy on the fill, black on its right outline
    // column, white after it; text changes pixels of a narrow span only.
    auto background = [&](int x) { return x < fillEnd - 1 ? kNavy : (x == fillEnd - 1 ? kBlack : kWhite); };
    int textLeft = cx, textRight = -1;
    int notMix = 0, whiteOnNavy = 0, navyOnWhite = 0, whiteLeftOfEnd = 0, navyRightOfEnd = 0;
    for (int y = kAreaTop + 1; y < areaBottom - 1; ++y) {
        for (int x = kAreaLeft; x < areaRight; ++x) {
            COLORREF c = bar.At(x, y);
            if (c == background(x))
                continue;
            textLeft = x < textLeft ? x : textLeft;
            textRight = x > textRight ? x : textRight;
            notMix += !IsNavyWhiteMix(c);
            if (x < fillEnd - 1 && c == kWhite) {
                ++whiteOnNavy;
                whiteLeftOfEnd += x >= fillEnd - 8;
            }
            if (x >= fillEnd && c == kNavy) {
                ++navyOnWhite;
                navyRightOfEnd += x < fillEnd + 7;
            }
        }
    }
    ASSERT_LE(textLeft, textRight) << "no text in the bar";
    EXPECT_EQ(0, notMix) << "text pixels that are not navy, white or a mix of both";
    const int areaCentre = kAreaLeft + (areaRight - kAreaLeft) / 2;
    EXPECT_NEAR(areaCentre, (textLeft + textRight) / 2, 3) << "text centred on the bar area";
    EXPECT_LT(textRight - textLeft, 60) << "text span [" << textLeft << ", " << textRight << "]";

    // Digits over the fill are white, digits over the rest navy; a part with
    // a good stretch of text must show some of it in its colour.
    const int textOverFill = fillEnd - 1 - textLeft;
    const int textOverRest = textRight + 1 - fillEnd;
    if (textOverFill <= 0) {
        EXPECT_EQ(0, whiteOnNavy);
    } else if (textOverFill >= 8) {
        EXPECT_GE(whiteOnNavy, 8) << "white digits on the fill";
    }
    if (textOverRest <= 0) {
        EXPECT_EQ(0, navyOnWhite);
    } else if (textOverRest >= 8) {
        EXPECT_GE(navyOnWhite, 8) << "navy digits right of the fill";
    }
    // A digit across the fill end is drawn in both colours.
    if (textOverFill >= 8 && textOverRest >= 8) {
        EXPECT_GT(whiteLeftOfEnd, 0) << "white just left of the fill end";
        EXPECT_GT(navyRightOfEnd, 0) << "navy just right of the fill end";
    }

    // The top row of the outline, away from the text (whose background
    // covers it): black over the fill, white after it.
    int topWrong = 0;
    for (int x = kOutlineLeft; x < areaRight; ++x) {
        if (x >= textLeft - 4 && x <= textRight + 4)
            continue;
        topWrong += bar.At(x, kAreaTop) != (x < fillEnd ? kBlack : kWhite);
    }
    EXPECT_EQ(0, topWrong) << "top row of the fill outline";
}

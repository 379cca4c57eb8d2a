#pragma once

namespace korvo::graph {

// Integer pixel point and rectangle (right and bottom exclusive, like the toolkit's).
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Point Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The plot area starts this many pixels right of and below the graph's origin.
inline constexpr int kPlotOrigin = 35;

// Integer conversion of a pixel coordinate (truncation toward zero), limited to +-kPixelLimit
// and 0 for NaN, so absurd responses never overflow an int.
inline constexpr double kPixelLimit = 1.0e6;
int TruncToPixel(double value);

// Maps between frequency / gain and pixels of a plot W x H (plot-relative unless noted).
struct PlotMapping {
    int width = 0;
    int height = 0;

    int W3() const { return width / 3; }
    // Graph x of a frequency: trunc(log10(f / 20) * W3) + 35.
    // With W3 = 0 (no plot yet) every x stays at the plot origin.
    int XOfFrequency(double hz) const;
    // Graph x of a frequency given as log10(f / 20) (precomputed for the grid).
    int XOfLogRel(double log10Rel) const;
    // Graph y of a level: trunc(H / 80 * (40 - dB)) + 35.
    int YOfDb(double db) const;
    // Frequency at a plot-relative x, limited to 20..20000 Hz (20 Hz while W3 is 0).
    int FrequencyAtX(int x) const;
    // Whole dB at a plot-relative y, rounded half away from zero (0 while H is 0).
    int GainAtY(int y) const;
};

}  // namespace korvo::graph

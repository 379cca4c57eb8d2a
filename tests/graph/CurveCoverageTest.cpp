#include "graph/CurveCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace korvo::graph {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// The coverage as a map from (x, y) to share, for looking pixels up by place.
struct Image {
    std::map<std::pair<int, int>, float> pixels;

    explicit Image(const CurveCoverage& coverage) {
        for (const auto& column : coverage.Columns()) {
            for (int i = 0; i < column.count; ++i) {
                pixels[{column.x, column.top + i}] = coverage.Coverage()[column.offset + i];
            }
        }
    }
    float At(int x, int y) const {
        const auto it = pixels.find({x, y});
        return it == pixels.end() ? 0.0F : it->second;
    }
    float ColumnSum(int x) const {
        float sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            sum += At(x, y);
        }
        return sum;
    }
};

Image Cover(const std::vector<PointD>& points, double width = 2.0) {
    CurveCoverage coverage;
    coverage.Cover(points, width, kWidth, kHeight);
    return Image(coverage);
}

// A level line covers exactly the rows between its edges, partial rows by their share.
TEST(CurveCoverageTest, LevelLineCoversItsRowsByTheirShare) {
    struct Case {
        double y;
        std::map<int, float> rows;  // every other row is empty
    };
    const Case cases[] = {
        {10.0, {{9, 1.0F}, {10, 1.0F}}},                 // edges on row boundaries
        {10.5, {{9, 0.5F}, {10, 1.0F}, {11, 0.5F}}},     // centred on a row
        {10.25, {{9, 0.75F}, {10, 1.0F}, {11, 0.25F}}},  // a quarter off
    };
    for (const Case& c : cases) {
        const Image image = Cover({{-5, c.y}, {50, c.y}});
        for (int y = 0; y < kHeight; ++y) {
            const auto it = c.rows.find(y);
            EXPECT_NEAR(image.At(20, y), it == c.rows.end() ? 0.0F : it->second, 1e-5)
                << "y " << c.y << ", row " << y;
        }
    }
}

// Pieces of the stroke that overlap (at every joint) are counted once: a level line drawn
// through many points covers exactly what the same line through two points does.
TEST(CurveCoverageTest, JointsAreCountedOnce) {
    std::vector<PointD> many;
    for (int i = 0; i <= 40; ++i) {
        many.push_back({i * 1.3 - 3, 12.5});
    }
    const Image joined = Cover(many);
    const Image single = Cover({{-3, 12.5}, {49, 12.5}});
    EXPECT_EQ(joined.pixels, single.pixels);
}

// Across a straight slanted stroke a column holds the stroke's vertical thickness,
// width * sqrt(1 + slope^2), and no pixel is more than covered.
TEST(CurveCoverageTest, SlantedStrokeHoldsItsVerticalThickness) {
    for (const double slope : {0.3, 1.0, -2.0}) {
        const Image image = Cover({{-10, 15 - 10 * slope}, {50, 15 + 50 * slope}});
        EXPECT_NEAR(image.ColumnSum(5), 2.0 * std::sqrt(1 + slope * slope), 0.05)
            << "slope " << slope;
        for (const auto& [place, share] : image.pixels) {
            EXPECT_LE(share, 1.0F + 1e-6F);
            EXPECT_GE(share, 0.0F);
        }
    }
}

// A sharp notch and a step: where pieces meet at an angle nothing is covered twice, and a
// step down leaves no gap between its levels.
TEST(CurveCoverageTest, SharpCornersNeitherDoubleNorBreak) {
    const Image notch = Cover({{0, 5}, {10, 5}, {12, 25}, {14, 5}, {39, 5}});
    for (const auto& [place, share] : notch.pixels) {
        EXPECT_LE(share, 1.0F + 1e-6F) << place.first << "," << place.second;
    }
    const Image step = Cover({{0, 4}, {20, 4}, {20.5, 24}, {39, 24}});
    for (int y = 4; y < 24; ++y) {
        EXPECT_GT(step.At(20, y), 0.2F) << "row " << y;
    }
}

// A curve that leaves the plot (far below it, as a crossover's slope does) is kept to the clip,
// and so are absurd coordinates and widths.
TEST(CurveCoverageTest, CoverageStaysInsideTheClip) {
    const Image images[] = {
        Cover({{-20, -500}, {5, 3}, {20, 10}, {35, 1200}, {80, 1200}}, 4.0),
        Cover({{-1e300, -1e300}, {10, 5}, {1e300, 1e300}}),
        Cover({{0, 5}, {10, 5}, {20, 8}}, 1e300),
    };
    for (const Image& image : images) {
        ASSERT_FALSE(image.pixels.empty());
        for (const auto& [place, share] : image.pixels) {
            EXPECT_GE(place.first, 0);
            EXPECT_LT(place.first, kWidth);
            EXPECT_GE(place.second, 0);
            EXPECT_LT(place.second, kHeight);
            EXPECT_LE(share, 1.0F + 1e-6F);
        }
    }
}

TEST(CurveCoverageTest, UnusableInputCoversNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<PointD> points;
        double width;
    };
    const Case cases[] = {
        {"no points", {}, 2.0},
        {"x going back", {{0, 5}, {10, 5}, {8, 6}}, 2.0},
        {"a NaN", {{0, 5}, {10, nan}}, 2.0},
        {"an infinity", {{0, 5}, {inf, 5}}, 2.0},
        {"zero width", {{0, 5}, {10, 5}}, 0.0},
        {"NaN width", {{0, 5}, {10, 5}}, nan},
    };
    for (const Case& c : cases) {
        CurveCoverage coverage;
        const std::vector<PointD> earlier{{0, 1}, {30, 1}};
        coverage.Cover(earlier, 2.0, kWidth, kHeight);  // something to forget
        coverage.Cover(c.points, c.width, kWidth, kHeight);
        EXPECT_TRUE(coverage.Columns().empty()) << c.what;
        EXPECT_TRUE(coverage.Coverage().empty()) << c.what;
    }
}

}  // namespace
}  // namespace korvo::graph

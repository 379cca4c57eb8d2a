#pragma once

#include <span>
#include <vector>

namespace korvo::graph {

struct PointD {
    double x = 0;
    double y = 0;
};

// How much of each device pixel an anti-aliased stroke of a response curve covers: the set of
// points within half the stroke width of a polyline whose x never decreases. Every pixel column
// is sampled at four sub-columns; along a sub-column the covered span is exact, so each pixel
// gets the share of its area under the stroke (0..1), counted once where pieces of the stroke
// overlap. Drawing fifteen comparison curves this way costs a fraction of a general path fill.
class CurveCoverage {
public:
    static constexpr int kSubColumns = 4;

    // The rows [top, top + count) of column x that the stroke touches; their coverage is
    // Coverage()[offset .. offset + count).
    struct Column {
        int x = 0;
        int top = 0;
        int count = 0;
        std::size_t offset = 0;
    };

    // Covers the stroke of width `width` along `points` (device pixels), kept to the pixels
    // with 0 <= x < clipWidth and 0 <= y < clipHeight. Points out of x order, a width <= 0 or a
    // non-finite coordinate leave nothing covered.
    void Cover(std::span<const PointD> points, double width, int clipWidth, int clipHeight);

    const std::vector<Column>& Columns() const { return m_columns; }
    const std::vector<float>& Coverage() const { return m_coverage; }

private:
    // The stroke's extent along each sub-column's centre line: the union of a capsule per segment
    // (the segment widened by the radius on both sides, a disk at each end).
    void SweepSpans(std::span<const PointD> points, double radius, int columns);
    // Column x's coverage from the spans of its sub-columns, rows kept to [0, rows).
    void CoverColumn(int x, int rows);

    struct Span {
        double top = 0;     // upper end of the stroke (+inf: none)
        double bottom = 0;  // lower end (-inf: none)
    };
    std::vector<Span> m_spans;  // per sub-column
    std::vector<Column> m_columns;
    std::vector<float> m_coverage;
};

}  // namespace korvo::graph

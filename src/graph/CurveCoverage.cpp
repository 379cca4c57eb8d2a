#include "graph/CurveCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::graph {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kShare = 1.0 / CurveCoverage::kSubColumns;

// Qt's AVX drawing code can leave the upper halves of the vector registers in use. Until a
// vzeroupper clears them, plain SSE arithmetic like the loops below runs at about half speed on
// many x86 cores (measured here: 160 instead of 80 us per curve), so Cover clears them first on
// a processor that has them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ClearUpperVectorState() {
    __builtin_ia32_vzeroupper();
}
void LeaveAvxState() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        ClearUpperVectorState();
    }
}
#else
void LeaveAvxState() {}
#endif

bool Drawable(std::span<const PointD> points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            return false;
        }
        if (i > 0 && points[i].x < points[i - 1].x) {
            return false;
        }
    }
    return !points.empty();
}

// The sub-columns whose centre lines ((s + 0.5) / kSubColumns) lie in [from, to], kept to
// [0, count).
struct SubRange {
    int first;
    int end;
};
SubRange SubColumnsIn(double from, double to, int count) {
    const double scale = CurveCoverage::kSubColumns;
    const double first = std::clamp(std::ceil(from * scale - 0.5), 0.0, 1.0 * count);
    const double end = std::min<double>(count, std::floor(to * scale - 0.5) + 1);
    return {static_cast<int>(first), static_cast<int>(std::max(first, end))};
}

}  // namespace

// A capsule meets a vertical line in one interval whose ends lie on its long edges or on its end
// disks; the capsules of neighbouring segments overlap, so along each line their union is one
// interval too, from the smallest top to the largest bottom any of them reaches there.
void CurveCoverage::SweepSpans(std::span<const PointD> points, double radius, int columns) {
    const int count = columns * kSubColumns;
    m_spans.assign(static_cast<std::size_t>(count), Span{kInfinity, -kInfinity});
    const auto reach = [this](int s, double top, double bottom) {
        Span& span = m_spans[static_cast<std::size_t>(s)];
        span.top = std::min(span.top, top);
        span.bottom = std::max(span.bottom, bottom);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointD a = points[i];
        const auto disk = SubColumnsIn(a.x - radius, a.x + radius, count);
        for (int s = disk.first; s < disk.end; ++s) {
            const double dx = (s + 0.5) * kShare - a.x;
            const double half = std::sqrt(std::max(0.0, radius * radius - dx * dx));
            reach(s, a.y - half, a.y + half);
        }
        if (i + 1 == points.size()) {
            break;
        }
        const PointD b = points[i + 1];
        const double dx = b.x - a.x;
        if (dx <= 1e-9) {
            continue;  // a vertical segment: its end disks already give the extremes
        }
        const double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        const double nx = -dy / length * radius;
        const double ny = dx / length * radius;
        const double slope = dy / dx;
        for (const double side : {1.0, -1.0}) {
            const double startX = a.x + side * nx;
            const double startY = a.y + side * ny;
            const auto edge = SubColumnsIn(startX, startX + dx, count);
            for (int s = edge.first; s < edge.end; ++s) {
                const double y = startY + ((s + 0.5) * kShare - startX) * slope;
                reach(s, y, y);
            }
        }
    }
}

void CurveCoverage::CoverColumn(int x, int rows) {
    const std::size_t firstSub = static_cast<std::size_t>(x) * kSubColumns;
    double top = rows;
    double bottom = 0;
    const Span* spans = m_spans.data() + firstSub;
    for (int s = 0; s < kSubColumns; ++s) {
        top = std::min(top, spans[s].top);
        bottom = std::max(bottom, spans[s].bottom);
    }
    const int rowTop = static_cast<int>(std::max(0.0, std::floor(top)));
    const int rowEnd = static_cast<int>(std::min<double>(rows, std::ceil(bottom)));
    if (rowTop >= rowEnd) {
        return;
    }
    const Column column{x, rowTop, rowEnd - rowTop, m_coverage.size()};
    for (int row = rowTop; row < rowEnd; ++row) {
        // The share of row's height under each sub-column's span (an empty span gives 0).
        double covered = 0;
        for (int s = 0; s < kSubColumns; ++s) {
            covered += std::max(
                0.0, std::min(spans[s].bottom, row + 1.0) - std::max(spans[s].top, 1.0 * row));
        }
        m_coverage.push_back(static_cast<float>(covered * kShare));
    }
    m_columns.push_back(column);
}

void CurveCoverage::Cover(std::span<const PointD> points, double width, int clipWidth,
                          int clipHeight) {
    m_columns.clear();
    m_coverage.clear();
    if (!(width > 0) || !std::isfinite(width) || clipWidth <= 0 || clipHeight <= 0 ||
        !Drawable(points)) {
        return;
    }
    LeaveAvxState();
    SweepSpans(points, width / 2, clipWidth);
    for (int x = 0; x < clipWidth; ++x) {
        CoverColumn(x, clipHeight);
    }
}

}  // namespace korvo::graph

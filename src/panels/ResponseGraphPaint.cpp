// Painting of the response graph. Two cached layers keep a drag cheap: the base (labels, plot
// background and outline) and the overlay (grid and comparison curves, transparent elsewhere).
// A repaint blits them around the selected area and draws the current curve, the markers, the
// handles and the info text on top. The comparison curves are laid into the overlay from their
// pixel coverage rather than stroked as paths: fifteen stroked curves cost a full repaint most
// of its time.
#include <QPainter>
#include <QPainterPath>

#include "controls/Skin.h"
#include "dsp/GridTables.h"
#include "graph/FilterInfoText.h"
#include "panels/ResponseGraph.h"
#include "panels/GraphPalette.h"

namespace korvo::panels {

namespace {

using korvo::graph::GraphLayout;
using korvo::graph::GraphPointer;
using korvo::graph::MarkerAlign;
using korvo::graph::SectionMarker;

constexpr int kLabelPixels = 11;
constexpr int kMarkerPixels = 10;
constexpr int kInfoPixels = 12;
constexpr int kLabelGap = 4;    // between a level label and the plot's left edge
constexpr int kLabelBelow = 3;  // between the plot's bottom edge and a frequency label
constexpr qreal kCurveWidth = 2.0;
constexpr qreal kInfoPadding = 5.0;
constexpr qreal kInfoRadius = 4.0;

QRect ToQRect(const korvo::graph::Rect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

// Clears a layer for a new build, keeping its memory while its size and ratio still fit.
void ResetLayer(QImage& layer, const QSize& size, qreal dpr, QImage::Format format,
                const QColor& fill) {
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    if (layer.size() != pixels || layer.format() != format || layer.devicePixelRatio() != dpr) {
        layer = QImage(pixels, format);
        layer.setDevicePixelRatio(dpr);
    }
    layer.fill(fill);
}

// x * 255 / 255^2 rounded: the exact division by 255 of a product of two 8-bit values.
constexpr int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The opaque colour at the given alpha over a premultiplied pixel, as a painter blends it.
QRgb Over(QRgb colour, int alpha, QRgb under) {
    const int keep = 255 - alpha;
    const auto mix = [&](int source, int below) { return Div255(source * alpha + below * keep); };
    return qRgba(mix(qRed(colour), qRed(under)), mix(qGreen(colour), qGreen(under)),
                 mix(qBlue(colour), qBlue(under)), mix(255, qAlpha(under)));
}

// Lays an opaque colour over a premultiplied layer, each pixel by the share the coverage gives.
void BlendCoverage(QImage& layer, const korvo::graph::CurveCoverage& coverage,
                   const QColor& colour) {
    const QRgb rgb = colour.rgb();
    uchar* bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    const float* cells = coverage.Coverage().data();
    for (const auto& column : coverage.Columns()) {
        for (int i = 0; i < column.count; ++i) {
            const int alpha =
                std::min(255, static_cast<int>(cells[column.offset + i] * 255 + 0.5F));
            if (alpha == 0) {
                continue;
            }
            auto* pixel = reinterpret_cast<QRgb*>(bits + (column.top + i) * stride) + column.x;
            *pixel = Over(rgb, alpha, *pixel);
        }
    }
}

Qt::Alignment ToAlignment(MarkerAlign align) {
    switch (align) {
        case MarkerAlign::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case MarkerAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case MarkerAlign::Centre:
            break;
    }
    return Qt::AlignCenter;
}

// The colour a translucent one shows over the plot's black.
QColor OverBlack(const QColor& colour) {
    const qreal alpha = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * alpha, colour.greenF() * alpha, colour.blueF() * alpha);
}

// A filter that leaves the sound untouched: a band at 0 dB, a crossover that is off.
bool IsIdle(const dsp::FilterSection& f) {
    if (f.IsBand()) {
        return f.IsNeutral();
    }
    const int hz = f.SlotFrequency();
    return f.Kind() == dsp::kHighPass ? hz <= dsp::kMinFrequency : hz >= dsp::kMaxFrequency;
}

}  // namespace

void ResponseGraph::PaintGraph(QPainter& painter, const QRect& area, qreal dpr) {
    if (!m_baseValid || m_base.devicePixelRatio() != dpr) {
        BuildBase(dpr);
    }
    if (!m_overlayValid || m_overlay.devicePixelRatio() != dpr) {
        BuildOverlay(dpr);
    }
    painter.save();
    painter.setClipRect(area);
    painter.drawImage(0, 0, m_base);
    const QRect plot = ToQRect(m_layout.plot);
    const int shown = ShownIndex();
    if (shown >= 0) {
        PaintSelectedArea(painter, CurrentSet()->Filter(shown));
    }
    painter.drawImage(plot.topLeft(), m_overlay);
    if (const dsp::ChannelFilterSet* set = CurrentSet()) {
        PaintCurve(painter, *set, Colour(m_channel));
        PaintMarkers(painter);
        const int hovered = m_pointer.Hovered();
        if (hovered != GraphPointer::kNone && set->Filter(hovered).Kind() == dsp::kPeaking) {
            PaintHandles(painter, m_pointer.Marker(hovered));
        }
        if (shown >= 0) {
            PaintInfo(painter, set->Filter(shown), m_pointer.Marker(shown));
        }
    }
    painter.restore();
}

int ResponseGraph::ShownIndex() const {
    if (CurrentSet() == nullptr) {
        return -1;
    }
    const int index = m_selected >= 0 ? m_selected : m_pointer.Hovered();
    return index >= 0 ? index : -1;
}

// --- cached layers -----------------------------------------------------------------------

void ResponseGraph::BuildBase(qreal dpr) {
    ResetLayer(m_base, size(), dpr, QImage::Format_RGB32, QColor(0, 0, 0));
    QPainter painter(&m_base);
    PaintLabels(painter);
    const QRect plot = ToQRect(m_layout.plot);
    painter.fillRect(plot, QColor(0, 0, 0));
    m_baseValid = true;
}

void ResponseGraph::BuildOverlay(qreal dpr) {
    const QRect plot = ToQRect(m_layout.plot);
    ResetLayer(m_overlay, plot.size().expandedTo(QSize(1, 1)), dpr,
               QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    QPainter grid(&m_overlay);
    grid.translate(-plot.topLeft());
    PaintGrid(grid);
    grid.end();
    const auto& flags = m_context.Comparisons();
    auto& model = m_context.Model();
    for (int k = 0; k < static_cast<int>(m_buttons.size()); ++k) {
        if (k == m_channel || !flags[static_cast<std::size_t>(FlagIndex(k))]) {
            continue;
        }
        dsp::ChannelFilterSet& set = model.FilterSet(m_mode, k);
        set.SumCurve();
        CoverComparisonCurve(set, Colour(k));
    }
    // The outline sits on top of grid and curves, like the frame of a scope screen.
    QPainter painter(&m_overlay);
    painter.translate(-plot.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(graph::PlotOutline(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    m_overlayValid = true;
}

void ResponseGraph::PaintLabels(QPainter& painter) const {
    painter.setPen(QPen(graph::LabelOutline(), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(controls::skin::UiFont(kLabelPixels));
    painter.setPen(graph::LabelText());
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.height();
    const QRect& plot = ToQRect(m_layout.plot);
    for (const auto& label : m_layout.LevelLabels()) {
        QRect box(0, label.at - lineHeight / 2, plot.left() - kLabelGap, lineHeight);
        // The lowest level label stays above the frequency labels' row.
        box.moveBottom(std::min(box.bottom(), plot.bottom() + kLabelBelow - 1));
        painter.drawText(
            box, Qt::AlignRight | Qt::AlignVCenter,
            QString::fromLatin1(label.text.data(), static_cast<int>(label.text.size())));
    }
    for (const auto& label : m_layout.FrequencyLabels()) {
        const QString text =
            QString::fromLatin1(label.text.data(), static_cast<int>(label.text.size()));
        const int w = metrics.horizontalAdvance(text);
        // Centred under its grid line, kept inside the graph at both ends.
        const int left = std::clamp(label.at - w / 2, 1, width() - w - 2);
        painter.drawText(QRect(left, plot.bottom() + kLabelBelow, w + 1, lineHeight),
                         Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void ResponseGraph::PaintGrid(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(graph::GridLine(), 1));
    const korvo::graph::Rect& plot = m_layout.plot;
    for (std::size_t i = 1; i < m_layout.gridX.size(); ++i) {
        painter.drawLine(m_layout.gridX[i], plot.top, m_layout.gridX[i], plot.bottom - 1);
    }
    for (int i = 1; i < GraphLayout::kLevelLines; ++i) {
        const int y = m_layout.LevelLineY(i);
        painter.drawLine(plot.left, y, plot.right - 1, y);
    }
}

// The summed points at sub-pixel precision, so the line stays smooth at any pixel ratio.
std::array<QPointF, dsp::kGridPoints> ResponseGraph::CurvePoints(
    const std::array<double, dsp::kGridPoints>& db) const {
    const auto& terms = dsp::GridTerms();
    const korvo::graph::Rect& plot = m_layout.plot;
    const double w3 = m_layout.Mapping().W3();
    const double perDb = plot.Height() / 80.0;
    std::array<QPointF, dsp::kGridPoints> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double y = std::clamp(perDb * (40.0 - db[i]), -1000.0, 1000.0 + plot.Height());
        points[i] = QPointF(plot.left + terms[i].log10Rel * w3, plot.top + y);
    }
    return points;
}

void ResponseGraph::PaintCurve(QPainter& painter, const dsp::ChannelFilterSet& set, const QColor& colour) const {
    const auto points = CurvePoints(set.SumDb());
    painter.save();
    painter.setClipRect(ToQRect(m_layout.plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, kCurveWidth, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

// A comparison curve into the overlay, in the overlay's device pixels (its origin is the plot's
// top left corner).
void ResponseGraph::CoverComparisonCurve(const dsp::ChannelFilterSet& set, const QColor& colour) {
    const auto points = CurvePoints(set.SumDb());
    const qreal dpr = m_overlay.devicePixelRatio();
    const QPointF origin = ToQRect(m_layout.plot).topLeft();
    std::array<korvo::graph::PointD, dsp::kGridPoints> device;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = (points[i] - origin) * dpr;
        device[i] = {p.x(), p.y()};
    }
    m_coverage.Cover(device, kCurveWidth * dpr, m_overlay.width(), m_overlay.height());
    BlendCoverage(m_overlay, m_coverage, colour);
}

// The band's own response between its curve and the 0 dB line, at sub-pixel precision so its
// edge stays smooth at any pixel ratio.
void ResponseGraph::PaintSelectedArea(QPainter& painter, const dsp::FilterSection& filter) const {
    const auto curve = CurvePoints(filter.Response());
    const korvo::graph::Rect& plot = m_layout.plot;
    const double zeroY = plot.top + plot.Height() / 2.0;
    std::array<QPointF, dsp::kGridPoints + 2> points;
    points.front() = QPointF(plot.left, zeroY);
    std::copy(curve.begin(), curve.end(), points.begin() + 1);
    points.back() = QPointF(plot.right, zeroY);
    painter.save();
    painter.setClipRect(ToQRect(plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(graph::SelectedArea());
    painter.drawPolygon(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

// Markers from element 10 down to 0, so band 1 ends up on top.
void ResponseGraph::PaintMarkers(QPainter& painter) const {
    const dsp::ChannelFilterSet& set = *CurrentSet();
    const QColor colour = Colour(m_channel);
    const int shown = ShownIndex();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(controls::skin::UiFont(kMarkerPixels, true));
    for (int i = dsp::ChannelFilterSet::kFilterCount - 1; i >= 0; --i) {
        const dsp::FilterSection& f = set.Filter(i);
        const QRect marker = ToQRect(m_pointer.Marker(i).marker);
        const QRectF box = QRectF(marker).adjusted(0.75, 0.75, -0.75, -0.75);
        const bool lit = i == shown || i == m_pointer.Hovered();
        const QColor ring = IsIdle(f) ? graph::MarkerIdle() : colour;
        QColor fill = lit ? ring : QColor(0, 0, 0, 170);
        if (lit) {
            fill.setAlpha(120);
        }
        if (!f.IsBand()) {
            // A crossover's plate hides what lies under it: at 20 Hz or 20 kHz it straddles the
            // plot's edge and the level labels.
            fill = OverBlack(fill);
        }
        painter.setPen(QPen(lit ? QColor(255, 255, 255) : ring, 1.5));
        painter.setBrush(fill);
        if (f.IsBand()) {
            painter.drawEllipse(box);
        } else {
            painter.drawRoundedRect(box, 4, 4);
        }
        const QString caption = i == dsp::ChannelFilterSet::kHighPassIndex  ? QStringLiteral("HP")
                                : i == dsp::ChannelFilterSet::kLowPassIndex ? QStringLiteral("LP")
                                                                  : QString::number(f.BandNumber());
        const auto align = korvo::graph::MarkerTextAlign(m_pointer.Marker(i).marker,
                                                         m_layout.plot.right, f.SlotFrequency());
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(marker).adjusted(2, 0, -2, 0), ToAlignment(align), caption);
    }
}

void ResponseGraph::PaintHandles(QPainter& painter, const SectionMarker& marker) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(graph::HandleOutline(m_mode, m_channel), 1));
    for (const korvo::graph::Rect& r : {marker.lowHandle, marker.highHandle}) {
        painter.setBrush(graph::HandleFill());
        painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
}

// Info text centred across its rect and hanging from its top, on a dark plate.
void ResponseGraph::PaintInfo(QPainter& painter, const dsp::FilterSection& filter,
                         const SectionMarker& marker) const {
    const auto lines = korvo::graph::InfoLines(filter);
    QString text = QString::fromStdString(lines[0]);
    if (!lines[1].empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(lines[1]);
    }
    painter.setFont(controls::skin::UiFont(kInfoPixels));
    const QRect info = ToQRect(marker.info);
    QRectF used = painter.boundingRect(QRectF(info), Qt::AlignHCenter | Qt::AlignTop, text);
    painter.save();
    painter.setClipRect(ToQRect(m_layout.plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(graph::InfoBackdrop());
    painter.drawRoundedRect(used.adjusted(-kInfoPadding, -2, kInfoPadding, 2), kInfoRadius,
                            kInfoRadius);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRectF(info), Qt::AlignHCenter | Qt::AlignTop, text);
    painter.restore();
}

}  // namespace korvo::panels

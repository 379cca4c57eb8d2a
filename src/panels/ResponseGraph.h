#pragma once

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <array>

#include "graph/CurveCoverage.h"
#include "graph/GraphLayout.h"
#include "graph/GraphPointer.h"
#include "model/ParamModel.h"
#include "panels/AppContext.h"

namespace korvo::panels {

class CompareButton;

// The response graph of a channel page: the summed EQ and crossover curve of the current
// channel on a 20 Hz .. 20 kHz, +-40 dB plot, the curves of other channels flagged for
// comparison, a marker per band and crossover filter that the operator drags, and the info
// text of the band under the pointer or just edited.
//
// How a page embeds it: create it once with the page's side (it sizes every filter set of that
// side to its plot), place it (any size; the plot follows resizes), call SetChannel(k) from the
// page's refresh, Redraw(index) after every edit of the current channel (index = element 0..10
// to present as selected, -1 for none), and connect OnGraphEdited(index) to the page's handler,
// which refreshes that band's panel or the crossover fields and copies the piece to linked
// channels. The main window calls ClearComparisons when a whole image arrives.
class ResponseGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNotifyIntervalMs = 200;
    static constexpr int kMarkerReach = 9;  // markers reach 8 pixels beyond the plot

    ResponseGraph(AppContext& context, model::Side mode, QWidget* parent = nullptr);

    // Current channel := k (0..15): hovering and drags forgotten, button k pressed, no selection.
    void SetChannel(int k);
    // Selected element := index (-1: none) and repaint the plot, curves re-summed.
    void Redraw(int index);
    // Flips channel k's comparison flag (nothing for the current channel), then repaints.
    void ToggleComparison(int k);
    // All comparison flags of this side off; only the current channel's button stays pressed.
    void ClearComparisons();

    model::Side Mode() const { return m_mode; }
    int Channel() const { return m_channel; }
    int SelectedIndex() const { return m_selected; }
    dsp::ChannelFilterSet* CurrentSet() const { return m_pointer.Set(); }
    const korvo::graph::GraphLayout& Layout() const { return m_layout; }
    const korvo::graph::GraphPointer& Pointer() const { return m_pointer; }
    CompareButton* ComparisonButton(int k) const;
    // The part of the graph a drag repaints: the plot and the markers' reach around it.
    QRect DragRect() const;

    // Sends a pending OnGraphEdited now (what the 200 ms timer does).
    void NotifyPendingChange();
    // Paints the graph into painter for the area given, at device pixel ratio dpr; the labels,
    // grid and comparison curves come from caches rebuilt only when invalidated.
    void PaintGraph(QPainter& painter, const QRect& area, qreal dpr);
    // Forgets the cached layers, so the next paint draws everything.
    void InvalidateLayers();

    QSize sizeHint() const override { return {960, 300}; }

signals:
    void OnGraphEdited(int index);
    // A marker drag or a double click changed band index's gain to gainRaw (sent at once, so
    // the band panel's fader follows the drag).
    void OnBandGainDragged(int index, int gainRaw);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetupButtons();
    void ApplyLayout();
    void AfterPointer(bool repaint, int hoveredBefore);
    void UpdateCursor(const korvo::graph::Point& p);
    void ShowButtonStates();
    int FlagIndex(int k) const;
    QColor Colour(int k) const;

    // Painting (ResponseGraphPaint.cpp).
    void BuildBase(qreal dpr);
    void BuildOverlay(qreal dpr);
    void PaintLabels(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    std::array<QPointF, dsp::kGridPoints> CurvePoints(
        const std::array<double, dsp::kGridPoints>& db) const;
    void PaintCurve(QPainter& painter, const dsp::ChannelFilterSet& set, const QColor& colour) const;
    void CoverComparisonCurve(const dsp::ChannelFilterSet& set, const QColor& colour);
    void PaintSelectedArea(QPainter& painter, const dsp::FilterSection& filter) const;
    void PaintMarkers(QPainter& painter) const;
    void PaintHandles(QPainter& painter, const korvo::graph::SectionMarker& marker) const;
    void PaintInfo(QPainter& painter, const dsp::FilterSection& filter,
                   const korvo::graph::SectionMarker& marker) const;
    // Element whose area and info are shown: the selected one, else the hovered one, or -1.
    int ShownIndex() const;

    AppContext& m_context;
    model::Side m_mode;
    int m_channel = -1;
    int m_selected = -1;
    korvo::graph::GraphLayout m_layout;
    korvo::graph::GraphPointer m_pointer;
    std::array<CompareButton*, 16> m_buttons{};
    QTimer m_notifyTimer;
    QImage m_base;     // labels, plot background and outline
    QImage m_overlay;  // grid and comparison curves, transparent elsewhere
    // Scratch of CoverComparisonCurve, kept to reuse its memory.
    korvo::graph::CurveCoverage m_coverage;
    bool m_baseValid = false;
    bool m_overlayValid = false;
    int m_wheelRemainder = 0;
};

}  // namespace korvo::panels

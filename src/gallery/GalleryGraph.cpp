// The gallery's response graph with its nine band panels on a demo input.
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "controls/SkinCheckBox.h"
#include "gallery/GalleryWindow.h"
#include "panels/ResponseGraph.h"
#include "panels/EqBandPanel.h"
#include "text/TextIds.h"

namespace korvo::gallery {

namespace {

using model::Side;

constexpr int kDemoChannel = 0;
constexpr int kPanelGap = 6;
constexpr int kGraphHeight = 300;

struct DemoBand {
    int kind, hz, gainRaw, qIndex, slope;
};

// Bands 1..9 of a channel; unlisted bands keep their start-up values (flat).
void ShapeChannel(model::ParamModel& model, int channel, std::initializer_list<DemoBand> bands,
                  int highPassHz, int lowPassHz) {
    // A reference, so the edits go straight into the model's own filters. List entry 0 goes to
    // filter 0, entry 1 to filter 1 and so on.
    dsp::ChannelFilterSet& set = model.FilterSet(Side::Input, channel);
    int b = 0;
    for (const DemoBand& band : bands) {
        dsp::FilterSection& f = set.Filter(b++);
        f.SetKind(band.kind);
        f.SetFrequency(band.hz);
        f.SetGainRaw(band.gainRaw);
        f.SetQIndex(band.qIndex);
        f.SetSlope(band.slope);
        // Comes after the setters so that it works from the band's final values.
        f.Recompute(true);
    }
    set.HighPass().SetFrequency(highPassHz);
    set.HighPass().SetSlope(1);
    set.HighPass().Recompute(true);
    set.LowPass().SetFrequency(lowPassHz);
    // Only the low pass gets an explicit type; the high pass keeps the one it already has.
    set.LowPass().SetType(dsp::kLinkwitzRiley);
    set.LowPass().SetSlope(1);
    set.LowPass().Recompute(true);
    // Goes last, once each filter touched here has been recomputed.
    set.SumCurve();
}

// Shapes channels 0, 1, 2 and 4. BuildGraph turns on the comparisons for 1, 2 and 4, so a channel
// added here needs adding there too if it is to be compared.
void ShapeDemoChannels(model::ParamModel& model) {
    ShapeChannel(model, kDemoChannel,
                 {{dsp::kLowShelf, 90, 245, 25, 1},
                  {dsp::kPeaking, 250, 140, 99, 0},
                  {dsp::kPeaking, 1000, 235, 60, 0},
                  {dsp::kPeaking, 3150, 165, 20, 0},
                  {dsp::kHighShelf, 8000, 170, 25, 0},
                  {dsp::kPeaking, 12500, 200, 25, 0}},
                 40, 18000);
    ShapeChannel(model, 1, {{dsp::kPeaking, 500, 290, 120, 0}, {dsp::kPeaking, 5000, 120, 80, 0}},
                 100, 20000);
    ShapeChannel(model, 2, {{dsp::kHighShelf, 4000, 300, 25, 1}}, 20, 12000);
    ShapeChannel(model, 4, {{dsp::kLowShelf, 200, 90, 25, 0}, {dsp::kPeaking, 2500, 260, 150, 0}},
                 60, 20000);
}

}  // namespace

QWidget* GalleryWindow::BuildGraph() {
    auto& model = m_context->Model();
    // Changes the model held by the context, and does so before the graph and the panels are
    // created on that context.
    ShapeDemoChannels(model);
    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    m_graph = new panels::ResponseGraph(*m_context, Side::Input, this);
    // Nine panels and the eight gaps between them, so the graph is exactly as wide as the row of
    // panels below it.
    const int width = 9 * panels::EqBandPanel::kWidth + 8 * kPanelGap;
    m_graph->setFixedSize(width, kGraphHeight);
    for (int k : {1, 2, 4}) {
        m_context->Comparisons()[static_cast<std::size_t>(k)] = true;
    }
    m_graph->SetChannel(kDemoChannel);
    content->addWidget(m_graph);
    auto* panels = new QHBoxLayout;
    panels->setSpacing(kPanelGap);
    for (int b = 0; b < dsp::ChannelFilterSet::kBandFilters; ++b) {
        auto* panel = new panels::EqBandPanel(*m_context, this);
        // Each panel is handed the graph, which therefore has to exist before this loop. The panel
        // learns its band and side first, then its channel, and is refreshed last.
        panel->Setup(b, Side::Input, m_graph);
        panel->Bind(kDemoChannel);
        panel->Refresh();
        panels->addWidget(panel);
    }
    panels->addStretch(1);
    content->addLayout(panels);
    return Section(text::kTextGalleryGraph, content);
}

// Hovers a peaking band (its handles, area and info show); with a selection the selected
// filter's area and info show instead, as after an edit.
void GalleryWindow::ApplyGraphState() {
    // Needs the graph made by BuildGraph. The marker's centre is used as a position in the graph's
    // own coordinates.
    const graph::Point c = m_graph->Pointer().Marker(m_options.hoverBand).marker.Center();
    // No button is pressed, so the event reads as hovering and not as dragging.
    QMouseEvent move(QEvent::MouseMove, QPointF(c.x, c.y), m_graph->mapToGlobal(QPointF(c.x, c.y)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event can live on the stack and the hover is handled
    // before any Redraw below.
    QApplication::sendEvent(m_graph, &move);
    // A negative graphSelection means no filter is selected, and the hover state stays as it is.
    if (m_options.graphSelection >= 0) {
        m_graph->Redraw(m_options.graphSelection);
    }
}

}  // namespace korvo::gallery

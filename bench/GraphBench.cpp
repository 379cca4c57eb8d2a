// Response graph costs at 1600 x 500 device pixels with 15 comparison curves: a full repaint
// (every layer drawn again), a drag repaint (cached labels, grid and comparison curves; the
// current curve, selected area, markers, handles and info drawn), and one drag step end to end
// (mouse event -> setter -> channel sum -> repaint request). Run at pixel ratio 1 (a 1600 x 500
// graph) and 2 (an 800 x 250 graph).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "panels/AppContext.h"
#include "panels/ResponseGraph.h"
#include "session/Session.h"

namespace {

using korvo::model::Side;

constexpr int kDeviceWidth = 1600;
constexpr int kDeviceHeight = 500;
constexpr int kChannels = 16;

// Every input gets a few bands and crossovers, all but the current one flagged for comparison.
struct GraphRig {
    explicit GraphRig(qreal dpr)
        : dpr(dpr), image(QSize(kDeviceWidth, kDeviceHeight), QImage::Format_ARGB32_Premultiplied) {
        image.setDevicePixelRatio(dpr);
        auto& model = session.Model();
        for (int k = 0; k < kChannels; ++k) {
            auto& set = model.FilterSet(Side::Input, k);
            for (int b = 0; b < 5; ++b) {
                auto& f = set.Filter(b);
                f.SetFrequency(60 * (b + 1) * (b + 1) + 10 * k);
                f.SetGainRaw(120 + 17 * ((b + k) % 10));
                f.SetQIndex(20 + 11 * b);
                f.Recompute(true);
            }
            set.HighPass().SetFrequency(30 + 5 * k);
            set.HighPass().Recompute(true);
            context.Comparisons()[static_cast<std::size_t>(k)] = k != 0;
        }
        graph = std::make_unique<korvo::panels::ResponseGraph>(context, Side::Input);
        graph->resize(static_cast<int>(kDeviceWidth / dpr), static_cast<int>(kDeviceHeight / dpr));
        // A hidden widget gets its resize event only when shown: without it the plot would keep
        // the layout of the graph's default size.
        graph->setAttribute(Qt::WA_DontShowOnScreen);
        graph->show();
        graph->SetChannel(0);
        // The pointer rests on band 3, so its area, handles and info are drawn too.
        const auto c = graph->Pointer().Marker(2).marker.Center();
        marker = QPointF(c.x, c.y);
        Send(QEvent::MouseMove, marker, Qt::NoButton);
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        QMouseEvent event(type, at, graph->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(graph.get(), &event);
    }

    void Paint(const QRect& area) {
        QPainter painter(&image);
        graph->PaintGraph(painter, area, dpr);
    }

    qreal dpr;
    QImage image;
    korvo::session::Session session;
    korvo::panels::AppContext context{session};
    std::unique_ptr<korvo::panels::ResponseGraph> graph;
    QPointF marker;
};

// The figures mean nothing unless the plot fills the graph at the size asked for.
void CheckPlotSize(benchmark::State& state, const GraphRig& rig) {
    const auto& plot = rig.graph->Layout().plot;
    const QSize size = rig.graph->size();
    if (plot.right > size.width() || plot.bottom > size.height() ||
        plot.Width() < size.width() * 0.9) {
        state.SkipWithError("the plot did not follow the graph's size");
    }
}

qreal PixelRatio(const benchmark::State& state) {
    return static_cast<qreal>(state.range(0));
}

void FullRepaint(benchmark::State& state) {
    GraphRig rig(PixelRatio(state));
    CheckPlotSize(state, rig);
    for (auto _ : state) {
        rig.graph->InvalidateLayers();
        rig.Paint(rig.graph->rect());
    }
}
BENCHMARK(FullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void DragRepaint(benchmark::State& state) {
    GraphRig rig(PixelRatio(state));
    CheckPlotSize(state, rig);
    rig.Paint(rig.graph->rect());  // caches built once, as before the drag
    for (auto _ : state) {
        rig.Paint(rig.graph->DragRect());
    }
}
BENCHMARK(DragRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One mouse move of a band drag: pointer handling, MoveMarkerTo, the channel sum and the repaint
// request (the paint itself is DragRepaint).
void DragStep(benchmark::State& state) {
    GraphRig rig(PixelRatio(state));
    rig.Send(QEvent::MouseButtonPress, rig.marker, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const QPointF to = rig.marker + QPointF(0, (step++ % 2 == 0) ? -20 : 20);
        rig.Send(QEvent::MouseMove, to, Qt::NoButton);
    }
    rig.Send(QEvent::MouseButtonRelease, rig.marker, Qt::LeftButton);
}
BENCHMARK(DragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// A response graph and its nine band panels on input 1 of a fresh model, with every record
// already "sent" (shadow = live), and the frames the change scanner would send next. What the
// channel pages do with the graph's notices is tested on the pages themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "protocol/Acknowledgement.h"
#include "panels/DialogFixture.h"
#include "model/Layout.h"
#include "panels/ResponseGraph.h"
#include "panels/EqBandPanel.h"
#include "protocol/ChangeScanner.h"
#include "protocol/Frame.h"

namespace korvo::panels::testing {

struct SentPiece {
    int code, sub, channel, item;
    friend bool operator==(const SentPiece&, const SentPiece&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentPiece& p) {
    return os << "{code " << p.code << " sub " << p.sub << " ch " << p.channel << " item " << p.item
              << "}";
}

class GraphTest : public panels::testing::DialogTest {
protected:
    static constexpr int kChannel = 0;

    GraphTest() {
        graph = std::make_unique<ResponseGraph>(context, model::Side::Input);
        graph->resize(945, 300);  // plot 900 x 245, W3 = 300
        graph->SetChannel(kChannel);
        for (int b = 0; b < dsp::ChannelFilterSet::kBandFilters; ++b) {
            panels.push_back(std::make_unique<EqBandPanel>(context));
            panels.back()->Setup(b, model::Side::Input, graph.get());
            panels.back()->Bind(kChannel);
            panels.back()->Refresh();
        }
        Model().CopyLiveToShadow();
    }

    model::ParamModel& Model() { return session.Model(); }
    dsp::FilterSection& Band(int channel, int b) {
        return Model().FilterSet(model::Side::Input, channel).Filter(b);
    }

    // Puts input channel into the link group of input 1.
    void Link(int channel) {
        Model().Links(model::Side::Input)[channel] = Model().Links(model::Side::Input)[kChannel];
    }

    QPoint MarkerCentre(int index) {
        const korvo::graph::Point c = graph->Pointer().Marker(index).marker.Center();
        return {c.x, c.y};
    }

    // Every frame the scanner sends before it falls back to a level poll.
    std::vector<SentPiece> Sent() {
        std::vector<SentPiece> sent;
        for (int guard = 0; guard < 64; ++guard) {
            protocol::FrameBuffer send;
            protocol::ScanForChanges(Model(), send);
            const auto& f = send.frameBytes;
            if (f[protocol::frame::kCode] != protocol::code::kWrite) {
                break;
            }
            sent.push_back({f[protocol::frame::kCode], f[protocol::frame::kSub],
                            f[protocol::frame::kChannel], f[protocol::frame::kItem]});
            protocol::ApplyAcknowledged(send, Model());  // the device takes it
        }
        return sent;
    }

    std::unique_ptr<ResponseGraph> graph;
    std::vector<std::unique_ptr<EqBandPanel>> panels;
};

// Drags a marker with the mouse: hover, press on its centre, move by (dx, dy), release.
inline void DragMarker(ResponseGraph& graph, QPoint from, QPoint by) {
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&graph, from + by);
    QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, from + by);
}

// Turns the mouse wheel over the graph by angle (120 a notch; positive away from the user).
inline void WheelAt(QWidget& graph, QPoint at, int angle) {
    QWheelEvent event(at, graph.mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&graph, &event);
}

// The piece frame of band b of an input.
inline SentPiece BandPiece(int channel, int band) {
    return {protocol::code::kWrite, protocol::sub::kInputPiece, channel,
            model::in::kFirstBandPiece + band};
}

}  // namespace korvo::panels::testing

// The channel pages with their response graph and nine band panels: a drag reaches the band's
// panel (or the crossover fields) and sends that channel's piece only, a panel edit redraws the
// graph, EQ bypass goes through the panels, another channel rebinds both.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "pages/ChannelPageFixture.h"
#include "panels/GraphFixture.h"
#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "model/LinkedBandCopy.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/CompareButton.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "pages/InputChannelPage.h"
#include "pages/OutputChannelPage.h"

namespace korvo::pages::testing {
using panels::testing::WheelAt;
using panels::testing::BandPiece;
namespace {

using panels::testing::DragMarker;
using model::Side;

// Drives a whole channel page with mouse and key input and checks the effect on the widgets, on
// the model's filter sections and on the pieces the change scanner would send. The typed fixture
// runs the tests once for the input page and once for the output page. A test usually loads bands,
// selects a channel, makes an edit and then calls Outgoing(), which also acknowledges the pieces,
// so a second call reports only later edits. Linked channels must take the edit without a piece of
// their own.
constexpr QSize kPageArea{1280, 730};  // what the 1280 x 800 window leaves under its top bar
// Raw gain of a flat band. Ten raw steps make one dB, so 260 is +6 dB, 140 is -6 dB and 150 is -5
// dB.
constexpr int kNeutralGain = 200;

template <typename PageType>
class GraphOnPageTest : public ChannelPageTest {
protected:
    // The page is shown and exposed first, because marker positions and mouse targets depend on
    // the size the layout gives the graph.
    GraphOnPageTest() {
        page.resize(kPageArea);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    Side PageSide() const { return page.PageSide(); }
    Piece PieceOf(int channel, int piece) const {
        return {PageSide() == Side::Input ? 1 : 4, channel, piece};
    }
    dsp::FilterSection& Band(int channel, int b) {
        return Model().FilterSet(PageSide(), channel).Filter(b);
    }
    panels::ResponseGraph& Graph() { return *page.Graph(); }
    panels::EqBandPanel& Panel(int b) { return *page.BandPanel(b); }
    QPoint MarkerCentre(int index) {
        const korvo::graph::Point c = Graph().Pointer().Marker(index).marker.Center();
        return {c.x, c.y};
    }
    // Channels with equal link values form a group. Only the value is copied here, so b keeps its
    // own band bytes until an edit or Load() hands them over.
    void Link(int a, int b) { Model().Links(PageSide())[b] = Model().Links(PageSide())[a]; }
    // Band b of a channel and its linked channels as the device would have sent it.
    void Load(int channel, int b, int hz, int gainRaw) {
        dsp::FilterSection& f = Band(channel, b);
        f.SetFrequency(hz);
        f.SetGainRaw(gainRaw);
        f.Recompute(true);
        // The linked copy comes before the shadow copy, so the whole group counts as held by the
        // device and Outgoing() later lists only the test's own edits.
        Model().CopyPieceToLinked(PageSide(), channel, model::BandPiece(PageSide(), b));
        Model().CopyLiveToShadow();
    }

    // Built after the base class, so the context exists and the shadows already equal the live
    // records when the page is made; it is destroyed before the context and the session.
    PageType page{context};
};

using Pages = ::testing::Types<InputChannelPage, OutputChannelPage>;
TYPED_TEST_SUITE(GraphOnPageTest, Pages);

TYPED_TEST(GraphOnPageTest, BandDragFillsThePanelAndSendsOnlyThatChannelsPiece) {
    this->page.SelectChannel(2);
    this->Link(2, 5);
    DragMarker(this->Graph(), this->MarkerCentre(3), {0, -50});
    const int gain = this->Band(2, 3).SlotGainRaw();
    ASSERT_GT(gain, kNeutralGain);
    EXPECT_EQ(this->Panel(3).GainFader()->GetInvertPos(), gain) << "the fader follows at once";

    // The fader was checked before this tick, the fields are checked after it; calling it directly
    // spares the test a wait on the timer.
    this->Graph().NotifyPendingChange();  // the 200 ms tick
    EXPECT_EQ(this->Panel(3).GainField()->StoredValue(), gain);
    EXPECT_EQ(this->Panel(3).FrequencyField()->StoredValue(), this->Band(2, 3).SlotFrequency());
    EXPECT_FALSE(this->Panel(3).BandBox()->IsOn());
    EXPECT_EQ(this->Panel(4).GainField()->StoredValue(), kNeutralGain);
    EXPECT_EQ(this->Graph().SelectedIndex(), 3);
    EXPECT_EQ(this->Band(5, 3).SlotGainRaw(), gain) << "the linked channel takes the band";
    // Channel 5 has changed too but is missing from the list: its copy counts as already sent.
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(2, model::BandPiece(this->PageSide(), 3))});
}

// Every gesture in the graph reaches the channels linked with the one shown through the page as
// it ends (the button let go, the wheel turned), so it is whole before anything else happens;
// while a drag is held, the graph's tick or a refresh of the page hands on what it has done so
// far. Only the edited channel's piece is sent.
TYPED_TEST(GraphOnPageTest, GraphGesturesReachTheLinkedChannelWhenTheyEndOrSooner) {
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    auto* self = this;
    // Returns a copy, not a view, so that a snapshot taken before a gesture can be compared with
    // the live bytes after it.
    const auto bandBytes = [this](int channel) {
        const auto record = this->Model().Live(this->PageSide(), channel);
        const auto slot = record.begin() + model::BandSlotOffset(this->PageSide(), 3);
        return std::vector<std::uint8_t>(slot, slot + dsp::band_slot::kSize);
    };
    // Puts the same band back before each gesture and selects the channel again, so one gesture's
    // result can't carry over into the next.
    const auto start = [&] {
        this->Load(2, 3, 1000, 260);  // +6 dB at 1 kHz: a marker of its own
        this->page.SelectChannel(2);
        return bandBytes(2);
    };
    const auto onlyTheEditedPiece = [this] {
        return std::vector<Piece>{this->PieceOf(2, model::BandPiece(this->PageSide(), 3))};
    };
    // Must come before the first start(): Load() copies the band to linked channels, which gives
    // channel 5 the same bytes as channel 2 at the outset.
    this->Link(2, 5);

    const Step gestures[] = {
        {"drag", [self] { DragMarker(self->Graph(), self->MarkerCentre(3), {0, -50}); }},
        {"wheel", [self] { panels::testing::WheelAt(self->Graph(), self->MarkerCentre(3), -120); }},
        {"double click",
         [self] { QTest::mouseDClick(&self->Graph(), Qt::LeftButton, {}, self->MarkerCentre(3)); }},
    };
    for (const Step& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        const auto loaded = start();
        gesture.apply();
        // Without this check a gesture that missed the marker would pass the next comparison, as
        // both channels start out equal.
        ASSERT_NE(bandBytes(2), loaded);
        EXPECT_EQ(bandBytes(5), bandBytes(2));
        EXPECT_EQ(this->Outgoing(), onlyTheEditedPiece());
    }

    const Step triggers[] = {
        {"the graph's tick", [self] { self->Graph().NotifyPendingChange(); }},
        {"a refresh", [self] { self->page.RefreshFromModel(); }},
    };
    for (const Step& trigger : triggers) {
        SCOPED_TRACE(std::string("a held drag, then ") + trigger.name);
        const auto loaded = start();
        const QPoint from = this->MarkerCentre(3);
        // The drag is sent step by step because DragMarker would also let go of the button, and
        // here the page must be caught while it is still held.
        QTest::mouseMove(&this->Graph(), from);
        QTest::mousePress(&this->Graph(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&this->Graph(), from + QPoint(0, -50));
        ASSERT_NE(bandBytes(2), loaded);
        EXPECT_EQ(bandBytes(5), loaded) << "the page has not heard of it yet";
        trigger.apply();
        EXPECT_EQ(bandBytes(5), bandBytes(2));
        // Let go at the same point, so the release adds no further movement.
        QTest::mouseRelease(&this->Graph(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -50));
        EXPECT_EQ(this->Outgoing(), onlyTheEditedPiece());
    }
}

// A larger window gives the graph a new plot size: every filter set of the side is drawn again,
// and a bypassed band keeps the gain it comes back with, on the linked channel too.
TYPED_TEST(GraphOnPageTest, EqBypassSurvivesAResize) {
    this->Link(1, 4);
    this->Load(1, 2, 500, 140);  // -6 dB
    this->page.SelectChannel(1);
    this->page.EqBypassButton()->click();
    ASSERT_EQ(this->Band(1, 2).SlotGainRaw(), kNeutralGain);
    // Sends the bypass itself and drops the list, so the final check sees only what the restore
    // changes.
    this->Outgoing();

    const QSize before = this->Graph().size();
    this->page.resize(kPageArea + QSize(320, 160));
    // The layout may resize the graph after resize() has returned, and the second click must come
    // once the new plot size is in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->Graph().size() != before; }));
    this->page.EqBypassButton()->click();

    EXPECT_EQ(this->Band(1, 2).SlotGainRaw(), 140);
    EXPECT_EQ(this->Band(4, 2).SlotGainRaw(), 140);
    EXPECT_EQ(this->Panel(2).GainField()->StoredValue(), 140);
    EXPECT_FALSE(this->Panel(2).BandBox()->IsOn());
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(1, model::BandPiece(this->PageSide(), 2))});
    // Offset of band 2's gain within the channel record. Outgoing() has acknowledged the piece, so
    // live and shadow must both hold 140 there.
    const int gain = model::BandSlotOffset(this->PageSide(), 2) + dsp::band_slot::kGain;
    EXPECT_EQ(this->U16(this->PageSide(), 1, gain), 140);
    EXPECT_EQ(model::ReadU16(this->Model().Shadow(this->PageSide(), 1), gain), 140)
        << "what the device was sent";
}

// The band panel shows the frequency the device holds, where the graph draws it, also when it
// lies outside the range of the band's kind; the first arrow step brings it into that range.
TYPED_TEST(GraphOnPageTest, BandPanelShowsTheFrequencyTheDeviceHolds) {
    struct Case {
        int kind;
        int hz;
        int arrow;  // +1 up, -1 down
    };
    // A low shelf at 5000 Hz lies above its range and a high shelf at 500 Hz below its own; one
    // step must bring either to 2000, not to a neighbour of the old value.
    const Case cases[] = {{dsp::kLowShelf, 5000, -1}, {dsp::kHighShelf, 500, +1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        // The device's image: the band's bytes as they came, the filters bound to them again.
        const int slot = model::BandSlotOffset(this->PageSide(), 4);
        auto record = this->Model().Live(this->PageSide(), 3);
        model::WriteU16(record, static_cast<std::size_t>(slot + dsp::band_slot::kFrequency),
                        static_cast<std::uint16_t>(c.hz));
        record[static_cast<std::size_t>(slot + dsp::band_slot::kKind)] =
            static_cast<std::uint8_t>(c.kind);
        // The bytes were written past the filter objects, so these must be bound again to take
        // them up. Copying to the shadow afterwards leaves nothing to send, which the empty
        // Outgoing() below relies on.
        this->Model().FilterSet(this->PageSide(), 3).Rebind();
        this->Model().CopyLiveToShadow();
        this->page.SelectChannel(3);
        this->page.RefreshFromModel();

        controls::ValueField* field = this->Panel(4).FrequencyField();
        EXPECT_EQ(field->text(), QString::number(c.hz));
        EXPECT_EQ(this->Band(3, 4).SlotFrequency(), c.hz) << "nothing written";
        EXPECT_TRUE(this->Outgoing().empty());

        controls::StepArrows* arrows = this->Panel(4).FrequencySpin();
        // A click near the top edge of the arrows steps up, one near the bottom edge steps down.
        const int y = c.arrow > 0 ? 2 : arrows->height() - 3;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, y));
        EXPECT_EQ(this->Band(3, 4).SlotFrequency(), 2000);
        EXPECT_EQ(field->text(), "2000");
        EXPECT_EQ(this->Outgoing(),
                  std::vector<Piece>{this->PieceOf(3, model::BandPiece(this->PageSide(), 4))});
        // Leaves channel 3 so the next case selects it anew with its own bytes.
        this->page.SelectChannel(0);
    }
}

TYPED_TEST(GraphOnPageTest, HighPassDragFillsTheCrossoverFieldAndSendsTheCrossoverPiece) {
    const auto hz = [this] { return this->Graph().CurrentSet()->HighPass().SlotFrequency(); };
    const int before = hz();
    // 120 pixels to the right means a higher frequency. No channel was selected, so this is
    // channel 0, the one the page opens with.
    DragMarker(this->Graph(), this->MarkerCentre(dsp::ChannelFilterSet::kHighPassIndex), {120, 0});
    ASSERT_GT(hz(), before);
    this->Graph().NotifyPendingChange();
    EXPECT_EQ(this->page.Crossovers()->Frequency(model::Crossover::HighPass)->Value(), hz());
    EXPECT_EQ(this->Graph().SelectedIndex(), dsp::ChannelFilterSet::kHighPassIndex);
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(0, model::CrossoverPiece(this->PageSide()))});
}

TYPED_TEST(GraphOnPageTest, PanelEditMovesTheMarkerAndRedrawsTheCurve) {
    const QImage before = this->Graph().grab().toImage();
    const int markerTop = this->Graph().Pointer().Marker(4).marker.top;
    controls::ValueField* field = this->Panel(4).GainField();
    field->selectAll();
    QTest::keyClicks(field, "6");
    field->Commit();

    // The typed 6 is in dB and is stored as 200 + 6 * 10 = 260.
    EXPECT_EQ(this->Band(0, 4).SlotGainRaw(), 260);
    EXPECT_EQ(this->Graph().SelectedIndex(), 4);
    EXPECT_LT(this->Graph().Pointer().Marker(4).marker.top, markerTop)
        << "the marker rises to +6 dB";
    // The summed curve must peak within 0.5 dB of the typed +6 dB, which shows that the response
    // was computed again and not just the marker moved.
    const auto& sum = this->Graph().CurrentSet()->SumDb();
    EXPECT_NEAR(*std::max_element(sum.begin(), sum.end()), 6.0, 0.5);
    EXPECT_NE(this->Graph().grab().toImage(), before);
}

TYPED_TEST(GraphOnPageTest, EqBypassGoesThroughEveryPanelAndRestores) {
    this->Link(1, 4);
    this->Load(1, 1, 250, 150);   // -5 dB
    this->Load(1, 6, 4000, 240);  // +4 dB
    this->page.SelectChannel(1);
    ASSERT_FALSE(this->Panel(1).BandBox()->IsOn());
    this->Graph().Redraw(6);

    this->page.EqBypassButton()->click();
    for (int b = 0; b < dsp::ChannelFilterSet::kBandFilters; ++b) {
        EXPECT_TRUE(this->Panel(b).BandBox()->IsOn()) << "band " << b;
        EXPECT_EQ(this->Panel(b).GainFader()->GetInvertPos(), kNeutralGain) << "band " << b;
    }
    EXPECT_EQ(this->Graph().SelectedIndex(), -1);
    EXPECT_TRUE(this->Model().FilterSet(this->PageSide(), 4).AllBandsNeutral()) << "linked";
    // Bypass goes to all nine panels, but seven bands were already at 200, so their bytes do not
    // change; only bands 1 and 6 are sent, lowest first.
    const int first = model::BandPiece(this->PageSide(), 0);
    EXPECT_EQ(this->Outgoing(),
              (std::vector<Piece>{this->PieceOf(1, first + 1), this->PieceOf(1, first + 6)}));

    this->page.EqBypassButton()->click();
    EXPECT_EQ(this->Panel(1).GainFader()->GetInvertPos(), 150);
    EXPECT_EQ(this->Panel(6).GainField()->StoredValue(), 240);
    EXPECT_FALSE(this->Panel(6).BandBox()->IsOn());
    EXPECT_EQ(this->Band(4, 6).SlotGainRaw(), 240);
}

TYPED_TEST(GraphOnPageTest, AnotherChannelRebindsPanelsAndGraph) {
    this->Load(6, 2, 500, 260);
    this->page.SelectChannel(6);
    EXPECT_EQ(this->Graph().Channel(), 6);
    EXPECT_EQ(this->Graph().CurrentSet(), &this->Model().FilterSet(this->PageSide(), 6));
    EXPECT_TRUE(this->Graph().ComparisonButton(6)->IsPressed());
    EXPECT_FALSE(this->Graph().ComparisonButton(0)->IsPressed());
    EXPECT_EQ(this->Panel(2).FrequencyField()->StoredValue(), 500);
    EXPECT_EQ(this->Panel(2).GainField()->StoredValue(), 260);

    // The old channel's band no longer moves the panel's fader.
    this->Band(0, 2).SetGainRaw(300);
    EXPECT_EQ(this->Panel(2).GainFader()->GetInvertPos(), 260);
    // Set back to the shadow's value, or Outgoing() at the end would list channel 0 as well.
    this->Band(0, 2).SetGainRaw(kNeutralGain);

    DragMarker(this->Graph(), this->MarkerCentre(2), {0, 40});
    this->Graph().NotifyPendingChange();
    EXPECT_LT(this->Band(6, 2).SlotGainRaw(), 260);
    EXPECT_EQ(this->Panel(2).GainField()->StoredValue(), this->Band(6, 2).SlotGainRaw());
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(6, model::BandPiece(this->PageSide(), 2))});
}

TYPED_TEST(GraphOnPageTest, ClearComparisonsDropsTheSidesFlagsOnly) {
    auto& flags = this->context.Comparisons();
    // Both pages share one flag list: inputs start at 0, outputs at 16.
    const std::size_t first = this->PageSide() == Side::Input ? 0 : 16;
    const std::size_t otherSide = this->PageSide() == Side::Input ? 16 : 0;
    this->Graph().ToggleComparison(3);
    flags[otherSide + 5] = true;
    ASSERT_TRUE(flags[first + 3]);
    this->page.ClearComparisons();
    EXPECT_FALSE(flags[first + 3]);
    EXPECT_FALSE(this->Graph().ComparisonButton(3)->IsPressed());
    // Channel 0 is pressed because it is on show, not because of a flag, so clearing must leave
    // it.
    EXPECT_TRUE(this->Graph().ComparisonButton(0)->IsPressed()) << "the channel shown";
    EXPECT_TRUE(flags[otherSide + 5]) << "the other page's graph keeps its own";
}

}  // namespace
}  // namespace korvo::pages::testing

// The channel pages with their response graph and nine band panels: a drag reaches the band's
// panel (or the crossover fields) and sends that channel's piece only, a panel edit redraws the
// graph, EQ bypass goes through the panels, another channel rebinds both.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "ChannelPageFixture.h"
#include "GraphFixture.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/XPButton.h"
#include "pages/CFStatic.h"
#include "pages/CompareButton.h"
#include "pages/CrossoverBlock.h"
#include "pages/EQ_Dlg.h"
#include "pages/InDlg.h"
#include "pages/OutDlg.h"

namespace korvo::pages::testing {
namespace {

using graph_testing::DragMarker;
using model::Side;

constexpr QSize kPageArea{1280, 730};  // what the 1280 x 800 window leaves under its top bar
constexpr int kNeutralGain = 200;

template <typename PageType>
class GraphOnPageTest : public ChannelPageTest {
protected:
    GraphOnPageTest() {
        page.resize(kPageArea);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    Side PageSide() const { return page.PageSide(); }
    Piece PieceOf(int channel, int piece) const {
        return {PageSide() == Side::Input ? 1 : 4, channel, piece};
    }
    dsp::CFilter& Band(int channel, int b) {
        return Model().FilterSet(PageSide(), channel).Filter(b);
    }
    CFStatic& Graph() { return *page.Graph(); }
    EQ_Dlg& Panel(int b) { return *page.BandPanel(b); }
    QPoint MarkerCentre(int index) {
        const dsp::Point c = Graph().CurrentSet()->Filter(index).MarkerRect().Center();
        return {c.x, c.y};
    }
    void Link(int a, int b) { Model().Links(PageSide())[b] = Model().Links(PageSide())[a]; }
    // Band b of a channel and its linked channels as the device would have sent it.
    void Load(int channel, int b, int hz, int gainRaw) {
        dsp::CFilter& f = Band(channel, b);
        f.SetFrequency(hz);
        f.SetGainRaw(gainRaw);
        f.Recompute(true);
        Model().CopyPieceToLinked(PageSide(), channel, model::BandPiece(PageSide(), b));
        Model().CopyLiveToShadow();
    }

    PageType page{context};
};

using Pages = ::testing::Types<InDlg, OutDlg>;
TYPED_TEST_SUITE(GraphOnPageTest, Pages);

TYPED_TEST(GraphOnPageTest, BandDragFillsThePanelAndSendsOnlyThatChannelsPiece) {
    this->page.SelectChannel(2);
    this->Link(2, 5);
    DragMarker(this->Graph(), this->MarkerCentre(3), {0, -50});
    const int gain = this->Band(2, 3).SlotGainRaw();
    ASSERT_GT(gain, kNeutralGain);
    EXPECT_EQ(this->Panel(3).GainFader()->GetInvertPos(), gain) << "the fader follows at once";

    this->Graph().NotifyPendingChange();  // the 200 ms tick
    EXPECT_EQ(this->Panel(3).GainField()->StoredValue(), gain);
    EXPECT_EQ(this->Panel(3).FrequencyField()->StoredValue(), this->Band(2, 3).SlotFrequency());
    EXPECT_FALSE(this->Panel(3).BandBox()->IsOn());
    EXPECT_EQ(this->Panel(4).GainField()->StoredValue(), kNeutralGain);
    EXPECT_EQ(this->Graph().SelectedIndex(), 3);
    EXPECT_EQ(this->Band(5, 3).SlotGainRaw(), gain) << "the linked channel takes the band";
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(2, model::BandPiece(this->PageSide(), 3))});
}

TYPED_TEST(GraphOnPageTest, HighPassDragFillsTheCrossoverFieldAndSendsTheCrossoverPiece) {
    const auto hz = [this] { return this->Graph().CurrentSet()->HighPass().SlotFrequency(); };
    const int before = hz();
    DragMarker(this->Graph(), this->MarkerCentre(dsp::CKTVEQ::kHighPassIndex), {120, 0});
    ASSERT_GT(hz(), before);
    this->Graph().NotifyPendingChange();
    EXPECT_EQ(this->page.Crossovers()->Frequency(model::Crossover::HighPass)->Value(), hz());
    EXPECT_EQ(this->Graph().SelectedIndex(), dsp::CKTVEQ::kHighPassIndex);
    EXPECT_EQ(this->Outgoing(),
              std::vector<Piece>{this->PieceOf(0, model::CrossoverPiece(this->PageSide()))});
}

TYPED_TEST(GraphOnPageTest, PanelEditMovesTheMarkerAndRedrawsTheCurve) {
    const QImage before = this->Graph().grab().toImage();
    const int markerTop = this->Band(0, 4).MarkerRect().top;
    controls::NumEdit* field = this->Panel(4).GainField();
    field->selectAll();
    QTest::keyClicks(field, "6");
    field->Commit();

    EXPECT_EQ(this->Band(0, 4).SlotGainRaw(), 260);
    EXPECT_EQ(this->Graph().SelectedIndex(), 4);
    EXPECT_LT(this->Band(0, 4).MarkerRect().top, markerTop) << "the marker rises to +6 dB";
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
    for (int b = 0; b < dsp::CKTVEQ::kBandFilters; ++b) {
        EXPECT_TRUE(this->Panel(b).BandBox()->IsOn()) << "band " << b;
        EXPECT_EQ(this->Panel(b).GainFader()->GetInvertPos(), kNeutralGain) << "band " << b;
    }
    EXPECT_EQ(this->Graph().SelectedIndex(), -1);
    EXPECT_TRUE(this->Model().FilterSet(this->PageSide(), 4).AllBandsNeutral()) << "linked";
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
    const std::size_t first = this->PageSide() == Side::Input ? 0 : 16;
    const std::size_t otherSide = this->PageSide() == Side::Input ? 16 : 0;
    this->Graph().ToggleComparison(3);
    flags[otherSide + 5] = true;
    ASSERT_TRUE(flags[first + 3]);
    this->page.ClearComparisons();
    EXPECT_FALSE(flags[first + 3]);
    EXPECT_FALSE(this->Graph().ComparisonButton(3)->IsPressed());
    EXPECT_TRUE(this->Graph().ComparisonButton(0)->IsPressed()) << "the channel shown";
    EXPECT_TRUE(flags[otherSide + 5]) << "the other page's graph keeps its own";
}

}  // namespace
}  // namespace korvo::pages::testing

/*
 * Works the controls of the band panels and checks what follows in the band's filter section, the
 * linked inputs, the panel's display and the frames due for the device. Where a test links inputs
 * and loads a band, the link comes first, because loading copies the band to the linked inputs and
 * then counts everything as sent. Frames collected afterwards therefore stem from the control
 * under test, and collecting them also acknowledges them.
 */
#include "panels/GraphFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"

namespace korvo::panels::testing {
namespace {

using dsp::band_slot::kFrequency;

class EqPanelTest : public GraphTest {
protected:
    // Sets band b of the current input (and its linked inputs) as if it came from the device,
    // and shows it.
    void Load(int b, int hz, int gainRaw, int kind = dsp::kPeaking) {
        dsp::FilterSection& f = Band(kChannel, b);
        f.SetKind(kind);
        f.SetFrequency(hz);
        f.SetGainRaw(gainRaw);
        f.Recompute(true);
        Model().CopyInputPieceToLinked(kChannel, model::in::kFirstBandPiece + b);
        // Comes after the copy to the linked inputs, so that their records count as sent too and
        // cannot turn up later as changes.
        Model().CopyLiveToShadow();
        panels[static_cast<std::size_t>(b)]->Refresh();
    }
    // The panels are never put on screen, so isVisible() would be false for their children; this
    // asks whether the widget would show along with its parent.
    static bool Shown(QWidget* w) { return w->isVisibleTo(w->parentWidget()); }
};

// A low shelf ends at 2000 Hz, so 5000 Hz cannot stay: the band comes down to the field's new
// maximum, and the linked input moves with it.
TEST_F(EqPanelTest, LowShelfOnAHighBandMovesItTo2kHzAndShowsTheSlope) {
    Link(2);
    Load(0, 5000, 230);
    EqBandPanel& panel = *panels[0];
    ASSERT_TRUE(Shown(panel.QField()));
    emit panel.TypeList()->SelectionChosen(0, dsp::kLowShelf);

    EXPECT_EQ(Band(kChannel, 0).SlotFrequency(), 2000);
    EXPECT_EQ(Band(kChannel, 0).Kind(), dsp::kLowShelf);
    EXPECT_EQ(panel.FrequencyField()->StoredValue(), 2000);
    EXPECT_EQ(panel.FrequencyField()->Max(), 2000);
    EXPECT_FALSE(Shown(panel.QField()));
    EXPECT_TRUE(Shown(panel.SlopeList()));
    EXPECT_EQ(Band(2, 0).Kind(), dsp::kLowShelf);
    EXPECT_EQ(Band(2, 0).SlotFrequency(), 2000);
    EXPECT_EQ(Sent(), std::vector<SentPiece>{BandPiece(kChannel, 0)})
        << "the linked input's moved frequency is not sent either";
    EXPECT_EQ(graph->SelectedIndex(), 0);
}

TEST_F(EqPanelTest, ChoosingTheCurrentKindDoesNothing) {
    Load(1, 5000, 230);
    // Clears the selection, so a handler that ran in spite of the unchanged kind would give itself
    // away by selecting a band.
    graph->Redraw(-1);
    emit panels[1]->TypeList()->SelectionChosen(0, dsp::kPeaking);
    EXPECT_EQ(graph->SelectedIndex(), -1);
    EXPECT_TRUE(Sent().empty());
}

// Raw gain 200 is 0 dB (0.1 * 200 - 20), and a flat band counts as bypassed. There is no other
// gain to restore, so the click leaves the box pressed.
TEST_F(EqPanelTest, BandBoxOfAFlatBandStaysPressedAndChangesNothing) {
    Load(3, 1000, 200);
    EqBandPanel& panel = *panels[3];
    EXPECT_TRUE(panel.BandBox()->IsOn());
    QTest::mouseClick(panel.BandBox(), Qt::LeftButton);
    EXPECT_TRUE(panel.BandBox()->IsOn());
    EXPECT_EQ(Band(kChannel, 3).SlotGainRaw(), 200);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EqPanelTest, BandBoxBypassesAndRestoresACut) {
    Link(1);
    Load(3, 1000, 140);  // -6.0 dB
    EqBandPanel& panel = *panels[3];
    EXPECT_FALSE(panel.BandBox()->IsOn());
    QTest::mouseClick(panel.BandBox(), Qt::LeftButton);
    EXPECT_TRUE(panel.BandBox()->IsOn());
    // Bypass writes the flat gain into the slot itself, so the cut of 140 has to be kept elsewhere
    // until SetBypass(false) puts it back.
    EXPECT_EQ(Band(kChannel, 3).SlotGainRaw(), 200);
    EXPECT_EQ(panel.GainFader()->GetInvertPos(), 200);
    EXPECT_EQ(Band(1, 3).SlotGainRaw(), 200);
    EXPECT_EQ(Sent(), std::vector<SentPiece>{BandPiece(kChannel, 3)});

    panel.SetBypass(false);
    EXPECT_EQ(Band(kChannel, 3).SlotGainRaw(), 140);
    EXPECT_EQ(Band(1, 3).SlotGainRaw(), 140);
    EXPECT_FALSE(panel.BandBox()->IsOn());
}

TEST_F(EqPanelTest, FieldEditsReachTheBandAndTheLinkedInputOnly) {
    Link(7);
    EqBandPanel& panel = *panels[5];
    panel.GainSpin()->StepOnce(+1);
    panel.QSpin()->StepOnce(+1);  // up = higher Q = lower index
    panel.FrequencySpin()->StepOnce(+1);
    const dsp::FilterSection& band = Band(kChannel, 5);
    EXPECT_EQ(band.SlotGainRaw(), 201);
    EXPECT_EQ(panel.GainFader()->GetInvertPos(), 201);
    EXPECT_FALSE(panel.BandBox()->IsOn());
    EXPECT_EQ(band.SlotQIndex(), 24);
    for (int item : {dsp::band_slot::kFrequency, dsp::band_slot::kGain, dsp::band_slot::kQIndex}) {
        const int offset = model::BandSlotOffset(model::Side::Input, 5) + item;
        EXPECT_EQ(Model().Input(7)[offset], Model().Input(kChannel)[offset]) << item;
    }
    // The loop above compares stored slots; this checks that the linked filter's gain in dB
    // followed as well: 0.1 * 201 - 20 = 0.1 dB.
    EXPECT_DOUBLE_EQ(Band(7, 5).GainDb(), 0.1 * 201 - 20);
    EXPECT_EQ(Sent(), std::vector<SentPiece>{BandPiece(kChannel, 5)});
    EXPECT_EQ(graph->SelectedIndex(), 5);
}

TEST_F(EqPanelTest, LanguageSwitchRelabelsTheTypesAndKeepsTheKind) {
    Load(2, 8000, 230, dsp::kHighShelf);
    EqBandPanel& panel = *panels[2];
    EXPECT_EQ(panel.TypeList()->CurrentText(), QString::fromUtf8("高架"));
    UseEnglish();
    panel.OnLanguageChanged();
    EXPECT_EQ(panel.TypeList()->ItemText(0), "PEQ");
    EXPECT_EQ(panel.TypeList()->ItemText(1), "Lo_Shf");
    EXPECT_EQ(panel.TypeList()->CurrentText(), "Hi_Shf");
    EXPECT_EQ(panel.SlopeList()->Count(), 2);
}

TEST_F(EqPanelTest, ReboundPanelNoLongerFollowsTheOldChannel) {
    Load(0, 1000, 300);
    Band(4, 0).SetGainRaw(260);
    Band(4, 0).Recompute(true);
    EqBandPanel& panel = *panels[0];
    panel.Bind(4);
    panel.Refresh();
    ASSERT_EQ(panel.GainFader()->GetInvertPos(), 260);
    // The graph still shows the old channel: a double click flattens its band, not the panel's.
    QTest::mouseDClick(graph.get(), Qt::LeftButton, {}, MarkerCentre(0));
    EXPECT_EQ(Band(kChannel, 0).SlotGainRaw(), 200);
    EXPECT_EQ(panel.GainFader()->GetInvertPos(), 260);
    graph->SetChannel(4);
    // The marker is looked up again because the graph now draws channel 4. This time the panel
    // follows without a Refresh, as it is bound to the channel the graph edits.
    QTest::mouseDClick(graph.get(), Qt::LeftButton, {}, MarkerCentre(0));
    EXPECT_EQ(Band(4, 0).SlotGainRaw(), 200);
    EXPECT_EQ(panel.GainFader()->GetInvertPos(), 200);
}

}  // namespace
}  // namespace korvo::panels::testing

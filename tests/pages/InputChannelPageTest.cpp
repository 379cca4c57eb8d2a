// The input channel page: what each edit stores, what the fields show and which pieces go out.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "pages/ChannelPageFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/NameField.h"
#include "controls/ValueField.h"
#include "controls/SkinButton.h"
#include "panels/AutoGainBlock.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "panels/CrossoverBlock.h"
#include "panels/DynamicsBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"

namespace korvo::pages::testing {
namespace {

using model::Crossover;
using model::Side;
namespace in = model::in;

// Shared base for the tests below. The context comes from the base class, so it is built before
// the page and outlives it. The tests write channel records straight into the model, work the
// page's controls, then read back the record, the fields and the list of outgoing pieces.
class InputChannelPageTest : public ChannelPageTest {
protected:
    // Emits the popup's own signal instead of opening the list and clicking a row, so what runs is
    // the handling of a choice, without the popup's mouse code.
    void Choose(controls::Selector* list, int index) { emit list->List()->Chosen(index); }
    QStringList Items(controls::Selector* list) {
        QStringList items;
        for (int i = 0; i < list->Count(); ++i) {
            items << list->ItemText(i);
        }
        return items;
    }
    // Makes the values a test has planted count as already sent, then shows them. Without the
    // copy, Outgoing would list the planted values along with the edit under test.
    void Refresh() {
        Model().CopyLiveToShadow();
        page.RefreshFromModel();
    }

    // Built before the test body runs, so values written to the model later show only after a
    // refresh or after another input is selected.
    InputChannelPage page{context};
};

// The page starts on input index 0. Its gain is changed to raw 20, which would read −16, but the
// field keeps the 12 of raw 48 because selecting the shown input returns without reading the
// model.
TEST_F(InputChannelPageTest, SelectingTheShownInputDoesNothingAnotherShowsItsRecord) {
    model::WriteU16(Model().Input(0), in::kGain, 20);
    model::WriteU16(Model().Input(3), in::kGain, 40);
    Model().Input(3)[in::kOn] = 0;
    page.SelectInput(0);
    EXPECT_EQ(page.Levels()->Field()->Text(), "12") << "no refresh for the input already shown";

    QTest::mouseClick(page.Buttons()->Button(3), Qt::LeftButton);
    EXPECT_EQ(page.CurrentChannel(), 3);
    // The field shows raw − 36, so 40 reads as 4.
    EXPECT_EQ(page.Levels()->Field()->Text(), "4");
    EXPECT_EQ(page.Levels()->Fader()->GetInvertPos(), 40);
    // The button shows mute, the record stores on: a stored 0 lights the button.
    EXPECT_TRUE(page.Levels()->MuteButton()->IsOn());
    EXPECT_TRUE(page.Buttons()->Button(3)->IsOn());
    EXPECT_FALSE(page.Buttons()->Button(0)->IsOn());
}

// Decibels are raw − 36: 48 gives 12, 36 gives 0 and 1 gives −35. Raw 0 is the exception and reads
// OFF instead of −36, while the fader still stands at the raw value in each case.
TEST_F(InputChannelPageTest, GainFieldShowsOffAndDecibels) {
    for (auto [raw, shown] : {std::pair{0, "OFF"}, {36, "0"}, {48, "12"}, {1, "-35"}}) {
        model::WriteU16(Model().Input(0), in::kGain, static_cast<std::uint16_t>(raw));
        page.RefreshFromModel();
        EXPECT_EQ(page.Levels()->Field()->Text(), shown) << "raw " << raw;
        EXPECT_EQ(page.Levels()->Fader()->GetInvertPos(), raw);
    }
}

TEST_F(InputChannelPageTest, GainAndMuteEditsStorePieceOneOfTheInputAndItsLinkedPartner) {
    // Channels with the same group number are linked; 2 is the group of input index 2, so index 5
    // joins it.
    Model().Links(Side::Input)[5] = 2;
    page.SelectInput(2);
    Type(page.Levels()->Field(), "-6");
    QTest::mouseClick(page.Levels()->MuteButton(), Qt::LeftButton);
    QTest::mouseClick(page.Levels()->PolarityButton(), Qt::LeftButton);

    // −6 dB typed is stored as 36 − 6 = 30.
    EXPECT_EQ(U16(Side::Input, 2, in::kGain), 30);
    EXPECT_EQ(page.Levels()->Fader()->GetInvertPos(), 30);
    EXPECT_EQ(Model().Input(2)[in::kOn], 0);
    EXPECT_TRUE(page.Levels()->MuteButton()->IsOn());
    EXPECT_EQ(Model().Input(2)[in::kPolarity], 1);
    // The partner follows in both images: only the edited input's piece goes out.
    EXPECT_EQ(U16(Side::Input, 5, in::kGain), 30);
    EXPECT_EQ(Model().Input(5)[in::kOn], 0);
    // A piece is written as block, channel, piece number, with block 1 for inputs. Gain, mute and
    // polarity share piece 1, so three edits make one entry, and the partner at index 5 has none.
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 2, 1}}));
}

// A crossover never passes the other one: the field is set back to what was stored.
struct OrderCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Picks the field that is typed into; the other crossover must keep its starting value.
    Crossover edited;
    const char* typed;
    int highPass, lowPass;  // stored afterwards
};

class CrossoverOrderTest : public InputChannelPageTest, public ::testing::WithParamInterface<OrderCase> {};

// Starts from a high pass of 200 Hz and a low pass of 1000 Hz. A typed value that would cross the
// other filter stops at that filter's frequency, so equal frequencies are allowed: 5000 typed as
// high pass is stored as 1000, and 50 typed as low pass as 200.
TEST_P(CrossoverOrderTest, TypedFrequency) {
    const OrderCase& c = GetParam();
    model::WriteU16(Model().Input(4), in::kHighPass, 200);
    model::WriteU16(Model().Input(4), in::kLowPass, 1000);
    // The frequencies were written into the record directly, so the filter objects are bound to it
    // again before the page and the check on SlotFrequency use them.
    Model().FilterSet(Side::Input, 4).Rebind();
    Refresh();
    // Input index 4 is not the one shown at the start, so this selection really loads its record
    // into the fields.
    page.SelectInput(4);

    Type(page.Crossovers()->Frequency(c.edited), c.typed);

    EXPECT_EQ(U16(Side::Input, 4, in::kHighPass), c.highPass);
    EXPECT_EQ(U16(Side::Input, 4, in::kLowPass), c.lowPass);
    // The record, the filter behind the curve and the text fields must agree after a limited
    // entry, so each is checked separately.
    EXPECT_EQ(Model().FilterSet(Side::Input, 4).HighPass().SlotFrequency(), c.highPass);
    EXPECT_EQ(page.Crossovers()->Frequency(Crossover::HighPass)->Text(),
              QString::number(c.highPass));
    EXPECT_EQ(page.Crossovers()->Frequency(Crossover::LowPass)->Text(), QString::number(c.lowPass));
    // In each case exactly one of the two frequencies ends up different from its start, so the
    // crossover piece is due even when the typed value was cut back.
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 4, in::kCrossoverPiece}}));
}

// For each filter there is one case that runs into the other filter and one that stays clear of
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossoverOrderTest,
    ::testing::Values(OrderCase{"HighPassAboveLowPass", Crossover::HighPass, "5000", 1000, 1000},
                      OrderCase{"HighPassBelow", Crossover::HighPass, "500", 500, 1000},
                      OrderCase{"LowPassBelowHighPass", Crossover::LowPass, "50", 200, 200},
                      OrderCase{"LowPassAbove", Crossover::LowPass, "8000", 200, 8000}),
    [](const auto& info) { return std::string(info.param.name); });

// Type 0 offers four slopes and the other types three. The record keeps the slope as a list index,
// not in decibels, so the same index can mean another slope after a type change.
TEST_F(InputChannelPageTest, TypeChangeRebuildsTheSlopeListAndDropsASlopeTheTypeLacks) {
    const auto lr = QStringList{"12dB", "24dB", "36dB", "48dB"};
    const auto other = QStringList{"12dB", "18dB", "24dB"};
    controls::Selector* type = page.Crossovers()->TypeList(Crossover::HighPass);
    controls::Selector* slope = page.Crossovers()->SlopeList(Crossover::HighPass);
    Choose(type, 0);
    Choose(slope, 3);  // Linkwitz-Riley 48 dB/oct
    // The two choices so far now count as sent, so the piece expected below comes from the change
    // to Bessel alone.
    Model().CopyLiveToShadow();

    Choose(type, 1);  // Bessel
    EXPECT_EQ(Model().Input(0)[in::kHighPass + 2], 1);
    // The type is the byte at offset 2 of the crossover and the slope the one at offset 3. Index 3
    // does not exist in the three-entry list, so the slope falls back to 0.
    EXPECT_EQ(Model().Input(0)[in::kHighPass + 3], 0);
    EXPECT_EQ(Items(slope), other);
    EXPECT_EQ(slope->CurrentIndex(), 0);
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, in::kCrossoverPiece}}));

    Choose(slope, 2);  // Bessel 24 dB
    Choose(type, 0);   // back to Linkwitz-Riley: the stored index stays, now 36 dB
    EXPECT_EQ(Items(slope), lr);
    EXPECT_EQ(slope->CurrentIndex(), 2);
    // Index 2 exists in both lists, so the byte is left alone; its meaning moves from 24 dB to 36
    // dB.
    EXPECT_EQ(Model().Input(0)[in::kHighPass + 3], 2);
}

// A record can hold a type number the page has no slopes for. The slope list then keeps its former
// entries, but the stored slope index is still selected in it.
TEST_F(InputChannelPageTest, AStoredTypeWithoutAListLeavesTheSlopeList) {
    // Loads a known three-entry list first, so that the check can tell a list left alone from one
    // emptied or rebuilt.
    Model().Input(0)[in::kLowPass + 2] = 1;  // Bessel
    page.RefreshFromModel();
    Model().Input(0)[in::kLowPass + 2] = 9;
    Model().Input(0)[in::kLowPass + 3] = 1;
    page.RefreshFromModel();
    EXPECT_EQ(Items(page.Crossovers()->SlopeList(Crossover::LowPass)),
              (QStringList{"12dB", "18dB", "24dB"}));
    EXPECT_EQ(page.Crossovers()->SlopeList(Crossover::LowPass)->CurrentIndex(), 1);
}

// Automatic gain: the threshold (raw − 48 dB) never ends above the target (raw − 40 dB).
struct AgcCase {
    const char* name;
    int threshold, target;  // raw before
    // Serves both to find the field to type into and to address the byte that is checked.
    int edited;             // record offset
    const char* typed;
    // Raw value of the edited byte after the limit is applied; the text beside it is the same
    // value in decibels.
    int stored;
    const char* shown;
};

class AutoGainRuleTest : public InputChannelPageTest, public ::testing::WithParamInterface<AgcCase> {};

// The edited value gives way, not the other one. With the threshold at raw 18, which is 18 − 48 =
// −30 dB, a target typed as −35 is raised to −30 and stored as −30 + 40 = 10.
TEST_P(AutoGainRuleTest, TypedValue) {
    const AgcCase& c = GetParam();
    Model().Input(0)[in::kAgcThreshold] = static_cast<std::uint8_t>(c.threshold);
    Model().Input(0)[in::kAgcTarget] = static_cast<std::uint8_t>(c.target);
    Refresh();

    Type(page.AutoGain()->Field(c.edited), c.typed);

    EXPECT_EQ(Model().Input(0)[static_cast<std::size_t>(c.edited)], c.stored);
    EXPECT_EQ(page.AutoGain()->Field(c.edited)->Text(), c.shown);
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, 16}}));
}

// Threshold 18 and target 10 are both −30 dB. The two raw scales are 8 apart, so the limit has to
// be compared in decibels; comparing the bytes would give wrong results. Each field has one
// limited and one free entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoGainRuleTest,
    ::testing::Values(AgcCase{"TargetBelowThreshold", 18, 20, in::kAgcTarget, "-35", 10, "-30"},
                      AgcCase{"ThresholdAboveTarget", 10, 10, in::kAgcThreshold, "-25", 18, "-30"},
                      AgcCase{"TargetAboveThreshold", 18, 10, in::kAgcTarget, "-10", 30, "-10"},
                      AgcCase{"ThresholdBelowTarget", 18, 10, in::kAgcThreshold, "-40", 8, "-40"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputChannelPageTest, AutoGainSwitchRatioAndTimesStoreTheirBytes) {
    page.AutoGain()->Switch()->SetPos(1);
    // The signal is emitted by hand after the position is set, so the switch and the signal agree
    // when the page handles it.
    emit page.AutoGain()->Switch()->PositionChanged(0, 1);
    Type(page.AutoGain()->Field(in::kAgcRatio), "2.5");
    Type(page.AutoGain()->Field(in::kAgcRelease), "300");
    EXPECT_EQ(Model().Input(0)[in::kAgcOn], 1);
    // The record holds coded values, not the typed numbers: 2.5 becomes 15 and 300 becomes 295.
    // The release value exceeds 255, so it is read as two bytes.
    EXPECT_EQ(Model().Input(0)[in::kAgcRatio], 15);
    EXPECT_EQ(U16(Side::Input, 0, in::kAgcRelease), 295);
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, 16}}));
}

// The ratio texts are not the raw numbers: gate ratio 3 reads 1:4, and compressor ratio 127 reads
// as infinite. Gate threshold 0 reads −100, while 20 typed for the compressor is stored as 80.
TEST_F(InputChannelPageTest, GateRowAboveCompressorRowWithTheirRatioTexts) {
    Model().Input(0)[in::kCompRatio] = 127;
    Model().Input(0)[in::kGateRatio] = 3;
    Model().Input(0)[in::kGateThreshold] = 0;
    page.RefreshFromModel();
    // The rows' y positions are compared below, so the page is shown first to have its layout in
    // place.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    panels::DynamicsBlock* d = page.Dynamics();
    EXPECT_EQ(d->Ratio(InputChannelPage::kCompRow)->Text(), QString::fromUtf8("1:∞"));
    EXPECT_EQ(d->Ratio(InputChannelPage::kGateRow)->Text(), "1:4");
    EXPECT_EQ(d->Threshold(InputChannelPage::kGateRow)->Text(), "-100");
    EXPECT_LT(d->Threshold(InputChannelPage::kGateRow)->y(), d->Threshold(InputChannelPage::kCompRow)->y());

    Type(d->Threshold(InputChannelPage::kCompRow), "20");
    Choose(d->ReleaseList(InputChannelPage::kGateRow), 3);
    EXPECT_EQ(Model().Input(0)[in::kCompThreshold], 80);
    EXPECT_EQ(Model().Input(0)[in::kGateRelease], 3);
    // The two rows lie in different pieces, so one edit in each gives two entries.
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, 3}, {1, 0, 4}}));
}

// Leaves each test with the reset question open on input index 2 and nothing due to be sent, so
// whatever goes out afterwards comes from the answer.
class EqResetTest : public InputChannelPageTest {
protected:
    void SetUp() override {
        Model().Links(Side::Input)[7] = 2;  // inputs 3 and 8 linked
        for (int ch : {2, 7}) {
            for (int band = 0; band < model::kEqBands; ++band) {  // every band at +6 dB
                // A band takes 8 bytes with its gain at offset 2. Gain is in tenths of a decibel
                // around 200, so 260 is +6 dB.
                model::WriteU16(Model().Input(ch),
                                static_cast<std::size_t>(in::kBands + 8 * band + 2), 260);
            }
            Model().FilterSet(Side::Input, ch).Rebind();
        }
        // Must come before the button is clicked: the planted gains have to count as sent, or
        // Cancel would appear to send them.
        Refresh();
        page.SelectInput(2);
        // The click returns with the question still open; a box that ran its own loop would hold
        // SetUp here.
        page.EqResetButton()->click();
    }
    // Button 0 is OK and 1 is Cancel. A failed assertion leaves only this helper, so the calling
    // test goes on to its own checks.
    void Answer(int button) {
        QMessageBox* box = page.EqResetQuestion();
        ASSERT_NE(box, nullptr);
        box->buttons().at(button)->click();
    }
};

TEST_F(EqResetTest, CancelSendsNothing) {
    ASSERT_NE(page.EqResetQuestion(), nullptr);
    EXPECT_TRUE(page.EqResetQuestion()->isVisible()) << "opened, not run in a loop of its own";
    EXPECT_EQ(page.EqResetQuestion()->text(), QString::fromUtf8("是否要EQ重置?"));
    Answer(1);
    EXPECT_EQ(U16(Side::Input, 2, in::kBands + 8 * 4 + 2), 260);
    EXPECT_TRUE(Outgoing().empty());
}

// Pieces 6 to 15 hold one band each. Since each band was moved to 260, resetting to 200 changes
// all of these pieces; the linked input's record changes too but adds no entry.
TEST_F(EqResetTest, OkSendsPiecesSixToFifteenOfTheCurrentInputOnly) {
    Answer(0);
    EXPECT_EQ(U16(Side::Input, 2, in::kBands + 8 * 4 + 2), 200);
    EXPECT_EQ(U16(Side::Input, 7, in::kBands + 8 * 4 + 2), 200) << "the linked input is reset too";
    EXPECT_TRUE(Model().FilterSet(Side::Input, 7).AllBandsNeutral());
    EXPECT_EQ(page.BandPanel(4)->GainField()->StoredValue(), 200) << "the panels show the reset";
    EXPECT_TRUE(page.BandPanel(4)->BandBox()->IsOn());
    // −1 means that no marker is selected after the reset.
    EXPECT_EQ(page.Graph()->SelectedIndex(), -1);
    EXPECT_EQ(Outgoing(), InputPieces(2, 6, 15));
}

// Bypass writes neutral gains into the record itself, and the second click brings the former ones
// back. Only band 1 was away from 0 dB, so only its piece 6 differs.
TEST_F(InputChannelPageTest, EqBypassBypassesAllNineBandsThenRestoresThem) {
    model::WriteU16(Model().Input(0), in::kBands + 2, 150);  // band 1 −5 dB
    Model().FilterSet(Side::Input, 0).Rebind();
    Refresh();

    page.EqBypassButton()->click();
    EXPECT_EQ(U16(Side::Input, 0, in::kBands + 2), 200);
    EXPECT_TRUE(Model().FilterSet(Side::Input, 0).AllBandsNeutral());
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, 6}}));

    page.EqBypassButton()->click();
    EXPECT_EQ(U16(Side::Input, 0, in::kBands + 2), 150);
    // Going from 200 back to 150 is a change against the bypassed state just sent, so piece 6 is
    // due a second time.
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 0, 6}}));
}

TEST_F(InputChannelPageTest, RenameStoresSevenCharactersAndSendsPieceZeroOfThatInputOnly) {
    Model().Links(Side::Input)[9] = 2;  // input 3 linked with input 10
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    controls::SkinButton* button = page.Buttons()->Button(2);
    QTest::mouseClick(button, Qt::LeftButton);
    button->StartRename();
    button->RenameField()->setText("PODIUM7");
    // Ends the entry by emitting the signal directly, so the result does not depend on the window
    // system moving the focus.
    emit button->RenameField()->FocusLost(2);

    const auto record = Model().Input(2);
    // The name field is 8 bytes, seven characters and a closing zero. The explicit length makes
    // the comparison include that zero, which a plain string literal would drop.
    EXPECT_EQ(std::string(record.begin(), record.begin() + 8), std::string("PODIUM7\0", 8));
    EXPECT_EQ(button->Caption(), "PODIUM7");
    // Unlike gain or mute, the name is not shared across a link, so the partner keeps its own.
    EXPECT_EQ(Model().ChannelName(Side::Input, 9), "IN10");
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{1, 2, 0}}));
}

TEST_F(InputChannelPageTest, DeviceReportsRefreshFromTheCurrentInput) {
    page.SelectInput(1);
    Model().Links(Side::Input)[6] = 1;  // input 7 linked with the one shown
    model::WriteU16(Model().Input(6), in::kGain, 20);
    // The report names input index 6, which is not shown. Its gain is copied to the linked input
    // on display, and the field follows: 20 − 36 = −16.
    page.OnDeviceGainChanged(6);
    EXPECT_EQ(U16(Side::Input, 1, in::kGain), 20) << "the report reaches the linked input";
    EXPECT_EQ(page.Levels()->Field()->Text(), "-16");

    model::WriteU16(Model().Input(1), in::kGain, 30);  // behind the page's back
    Model().Input(1)[in::kOn] = 0;
    // Neither 11 nor 12 is linked with the shown input, yet either report refreshes the level
    // controls from the shown input's record, never from the reported one: 30 reads as −6.
    page.OnDeviceGainChanged(11);
    page.OnDeviceMuteChanged(12);
    EXPECT_EQ(page.Levels()->Field()->Text(), "-6");
    EXPECT_EQ(page.Levels()->Fader()->GetInvertPos(), 30);
    EXPECT_TRUE(page.Levels()->MuteButton()->IsOn());
}

TEST_F(InputChannelPageTest, LanguageChangeRelabelsListsAndKeepsSelections) {
    Choose(page.Crossovers()->TypeList(Crossover::LowPass), 2);
    context.SetLanguage(text::Language::English);
    // The context must hold the new language before the page is told, because the page takes its
    // texts from there.
    page.OnLanguageChanged();
    EXPECT_EQ(Items(page.Crossovers()->TypeList(Crossover::HighPass)),
              (QStringList{"Link_Ril", "Bessel", "BTWorth"}));
    EXPECT_EQ(page.Crossovers()->TypeList(Crossover::LowPass)->CurrentText(), "BTWorth");
    EXPECT_EQ(page.EqResetButton()->Caption(), "EQ Reset");
    EXPECT_EQ(page.Crossovers()->Title(), "Xover");
    EXPECT_EQ(page.BandPanel(0)->TypeList()->CurrentText(), "PEQ") << "the band panels too";
    context.SetLanguage(text::Language::Chinese);
    page.OnLanguageChanged();
    // The choice made at the start, index 2, has now survived two rebuilds of the list; it is kept
    // by index, as the text differs between languages.
    EXPECT_EQ(page.Crossovers()->TypeList(Crossover::LowPass)->CurrentText(),
              QString::fromUtf8("巴特沃斯"));
}

TEST_F(InputChannelPageTest, EnterEndsTheEntryAndMovesTheFocusToThePage) {
    page.show();
    page.activateWindow();
    // A widget has the keyboard focus only in an active window, so being exposed is not enough for
    // this test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    controls::ValueField* field = page.Levels()->Field()->Edit();
    field->setFocus();
    // With the old text selected, the typed keys replace it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, "-10");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(page.hasFocus());
    // Return stores the entry as it ends it: −10 becomes 36 − 10 = 26.
    EXPECT_EQ(U16(Side::Input, 0, in::kGain), 26);
    EXPECT_TRUE(page.isVisible()) << "Enter closes nothing";
}

}  // namespace
}  // namespace korvo::pages::testing

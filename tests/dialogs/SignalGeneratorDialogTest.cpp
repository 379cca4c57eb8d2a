// The input source and signal generator dialog: what each button stores, the limits, what the
// change scanner sends afterwards.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "panels/DialogFixture.h"
#include "dialogs/SettingFixture.h"
#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "model/SettingEdits.h"
#include "dialogs/SignalGeneratorDialog.h"

namespace korvo::dialogs::testing {
using panels::testing::DialogTest;
namespace {

namespace in = model::in;

// There is no dialog member, because opening the dialog can itself change the model: it limits the
// values of every input. Each test prepares its records first and then builds the dialog.
class SignalGeneratorDialogTest : public DialogTest {
protected:
    // Every input on its analog signal at 1 kHz, and the device believed to hold the same.
    void SetUp() override {
        // The 1000 Hz lie inside the allowed 20..20000, so opening a dialog leaves these inputs
        // alone. With a frequency of 0 they would be raised to 20 and show up in the drained
        // frames.
        for (int input = 0; input < model::kChannels; ++input) {
            auto& record = session.Model().Input(input);
            record[in::kSource] = model::kSourceAnalog;
            record[in::kGenWave] = model::kWaveNone;
            model::WriteU16(record, in::kGenFrequency, 1000);
        }
        // Must follow the loop, or the scanner would take the starting values for changes to send.
        session.Model().CopyLiveToShadow();
    }
    // Returns a reference, so tests can write into the live record past the dialog.
    model::InputRecord& Input(int input) { return session.Model().Input(input); }
};

TEST_F(SignalGeneratorDialogTest, WhiteOnAnAnalogInputSwitchesToTheGeneratorAndSendsPiece17) {
    SignalGeneratorDialog dialog(context);
    dialog.SelectInput(4);
    QTest::mouseClick(dialog.SourceButton(SignalGeneratorDialog::kWhite), Qt::LeftButton);

    EXPECT_EQ(Input(4)[in::kSource], model::kSourceGenerator);
    EXPECT_EQ(Input(4)[in::kGenWave], model::kWaveWhite);
    const auto frames = DrainChanges(session.Model());
    // Source and waveform both changed, but they travel in the same piece, so one frame for
    // channel 4 is enough.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head, (protocol::FrameHead{0xA1, 1, 0, 4, 17}));
}

TEST_F(SignalGeneratorDialogTest, EachButtonStoresSourceAndWaveformAndLightsWhatIsStored) {
    using B = SignalGeneratorDialog::Button;
    // The analog button also resets the waveform to 0, and the generator button starts with
    // waveform 1, the sine, even when pink was set before.
    struct Case {
        B button;
        int source;
        int wave;
    };
    // From a pink generator, so that every button changes something.
    const Case cases[] = {{B::kSine, 2, 1},
                          {B::kWhite, 2, 2},
                          {B::kPink, 2, 3},
                          {B::kAnalog, 1, 0},
                          {B::kGenerator, 2, 1}};
    for (const Case& c : cases) {
        // Puts the input back to pink before each new dialog, so no case builds on the one before.
        model::SetGeneratorWave(Input(0), model::kWavePink);
        SignalGeneratorDialog dialog(context);
        dialog.Press(c.button);
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Input(0)[in::kSource], c.source);
        EXPECT_EQ(Input(0)[in::kGenWave], c.wave);
        for (int b = B::kSine; b <= B::kPink; ++b) {
            // The three waveform buttons are numbered from 0 in the order of the stored waveforms
            // 1, 2 and 3. For the analog signal the waveform is 0, so none of them is lit.
            EXPECT_EQ(dialog.SourceButton(static_cast<B>(b))->IsOn(), b + 1 == c.wave) << b;
        }
        EXPECT_EQ(dialog.SourceButton(B::kAnalog)->IsOn(), c.source == 1);
        // The generator lamp goes with the source alone, so it is lit next to the lamp of the
        // running waveform.
        EXPECT_EQ(dialog.SourceButton(B::kGenerator)->IsOn(), c.source == 2);
    }
}

TEST_F(SignalGeneratorDialogTest, TypedFrequencyIsLimitedAndTheFaderFollows) {
    SignalGeneratorDialog dialog(context);
    dialog.SelectInput(2);
    auto* field = dialog.FrequencyField();
    for (const auto& [typed, stored] :
         {std::pair{"5", 20}, std::pair{"25000", 20000}, std::pair{"440", 440}}) {
        field->setFocus();
        // The typed digits replace the old text; without the selection they would be added to it.
        field->selectAll();
        QTest::keyClicks(field, typed);
        field->Commit();
        EXPECT_EQ(model::GeneratorFrequency(Input(2)), stored) << typed;
        // The fader counts from its foot at 20 Hz: 440 Hz is position 420, and the upper limit of
        // 20000 Hz is position 19980.
        EXPECT_EQ(dialog.FrequencyFader()->GetPos(), stored - 20) << typed;
        EXPECT_EQ(field->text(), QString::number(stored)) << typed;
    }
}

TEST_F(SignalGeneratorDialogTest, LevelShowsRawMinus72AndTheFaderSetsTheField) {
    Input(0)[in::kGenLevel] = 72;
    Input(1)[in::kGenLevel] = 0;
    SignalGeneratorDialog dialog(context);
    EXPECT_EQ(dialog.LevelField()->text(), "0");
    dialog.SelectInput(1);
    EXPECT_EQ(dialog.LevelField()->text(), "-72");
    // For the level, the fader position is the raw value itself, with no offset as for the
    // frequency. Position 30 is stored as 30 and shown as 30 - 72 = -42.
    emit dialog.LevelFader()->PositionChanged(0, 30);
    EXPECT_EQ(Input(1)[in::kGenLevel], 30);
    EXPECT_EQ(dialog.LevelField()->text(), "-42");
}

TEST_F(SignalGeneratorDialogTest, OpeningLimitsEveryInputSoZeroFrequenciesAreSent) {
    // Start-up values: frequency 0; one input with an out-of-range level as well.
    for (int input : {1, 6, 15}) {
        model::WriteU16(Input(input), in::kGenFrequency, 0);
    }
    Input(9)[in::kGenLevel] = 90;
    // Makes the unusual values count as already known to the device, so the frames below come from
    // the limiting done on opening.
    session.Model().CopyLiveToShadow();

    SignalGeneratorDialog dialog(context);

    const auto frames = DrainChanges(session.Model());
    std::vector<int> channels;
    for (const auto& frame : frames) {
        EXPECT_EQ(frame.head.item, model::kGeneratorPiece);
        channels.push_back(frame.head.channel);
    }
    // Only the four inputs with a value out of range are sent, in rising order. The zero
    // frequencies become 20 and the level of 90 becomes 72, while the other twelve inputs stay as
    // they were.
    EXPECT_EQ(channels, (std::vector<int>{1, 6, 9, 15}));
    EXPECT_EQ(model::GeneratorFrequency(Input(6)), 20);
    EXPECT_EQ(Input(9)[in::kGenLevel], 72);
}

TEST_F(SignalGeneratorDialogTest, LinkedInputsAreNotChangedTogether) {
    // Puts input 1 into the group of input 0, the input a new dialog starts on.
    session.Model().Links(model::Side::Input)[1] = 0;
    SignalGeneratorDialog dialog(context);
    dialog.Press(SignalGeneratorDialog::kPink);
    dialog.FrequencyFader()->setFocus();
    QTest::keyClick(dialog.FrequencyFader(), Qt::Key_Home);  // the fader's foot: 20 Hz
    EXPECT_EQ(model::GeneratorFrequency(Input(0)), 20);
    EXPECT_EQ(Input(1)[in::kSource], model::kSourceAnalog);
    EXPECT_EQ(model::GeneratorFrequency(Input(1)), 1000);
    // Waveform and frequency of input 0 share a piece and make one frame. A copy to input 1 would
    // have added a second.
    EXPECT_EQ(DrainChanges(session.Model()).size(), 1u);
}

// An image arriving while the dialog is open shows at once, a value outside its range as it is:
// no warning box, and nothing written back that the operator did not edit.
TEST_F(SignalGeneratorDialogTest, AnImageArrivingWhileOpenShowsAsItIs) {
    SignalGeneratorDialog dialog(context);
    // Makes sure the dialog has shown the old value before the image replaces it.
    ASSERT_EQ(dialog.FrequencyField()->text(), "1000");
    model::WriteU16(Input(0), in::kGenFrequency, 700);
    Input(0)[in::kGenLevel] = 30;
    model::SetGeneratorWave(Input(0), model::kWavePink);
    model::WriteU16(Input(3), in::kGenFrequency, 0);  // the device's start-up value
    // An image from the device is by definition what the device holds, so both copies are made
    // equal before the signal.
    session.Model().CopyLiveToShadow();
    emit session.ImageLoaded(0);

    EXPECT_EQ(dialog.FrequencyField()->text(), "700");
    // 700 Hz less the 20 at the fader's foot.
    EXPECT_EQ(dialog.FrequencyFader()->GetPos(), 680);
    EXPECT_EQ(dialog.LevelField()->text(), "-42");
    EXPECT_TRUE(dialog.SourceButton(SignalGeneratorDialog::kPink)->IsOn());

    QTest::mouseClick(dialog.ChannelButton(3), Qt::LeftButton);
    EXPECT_TRUE(dialog.findChildren<QMessageBox*>().isEmpty()) << "no warning box";
    EXPECT_EQ(dialog.FrequencyField()->text(), "0") << "not the previous input's 700";
    // 0 Hz would be position -20, so the fader rests at its foot.
    EXPECT_EQ(dialog.FrequencyFader()->GetPos(), 0);
    // Showing a value does not limit it. The limits apply when the dialog opens and when the
    // operator enters something, so the 0 stays in the model.
    EXPECT_EQ(model::GeneratorFrequency(Input(3)), 0);
    EXPECT_TRUE(DrainChanges(session.Model()).empty());
}

TEST_F(SignalGeneratorDialogTest, ChannelButtonsShowNamesAndSelectOneInput) {
    session.Model().SetChannelName(model::Side::Input, 11, "LECTERN");
    model::SetGeneratorWave(Input(11), model::kWaveWhite);
    SignalGeneratorDialog dialog(context);
    EXPECT_EQ(dialog.ChannelButton(11)->Caption(), "LECTERN");
    // A new dialog starts on input 0, so the click below has a lit button to put out.
    EXPECT_TRUE(dialog.ChannelButton(0)->IsOn());
    QTest::mouseClick(dialog.ChannelButton(11), Qt::LeftButton);
    EXPECT_EQ(dialog.CurrentInput(), 11);
    EXPECT_FALSE(dialog.ChannelButton(0)->IsOn());
    EXPECT_TRUE(dialog.ChannelButton(11)->IsOn());
    // The source buttons follow the newly selected input: white was stored for input 11, while
    // input 0 is on its analog signal.
    EXPECT_TRUE(dialog.SourceButton(SignalGeneratorDialog::kWhite)->IsOn());
}

}  // namespace
}  // namespace korvo::dialogs::testing

// The camera tracking page: tracking settings through register 40, microphone entries sent as
// kind 1 frames, the camera panel's press/release rules and ranges, the enable rule, and the
// messages that wait for the device's answer.
#include <QLabel>

#include "panels/DialogFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "model/TrackingLayout.h"
#include "panels/CameraPanel.h"
#include "dialogs/CameraTrackingDialog.h"
#include "panels/SpinField.h"
#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"

namespace korvo::dialogs {
namespace {

using panels::testing::DialogTest;
using protocol::CameraAction;
using Bytes = std::vector<std::uint8_t>;
namespace tracking = model::sys::tracking;
namespace entry = model::camera;

// One queued frame reduced to what the tests compare: the item byte of its head and its payload.
// The defaulted comparison lets a whole queue be checked with one EXPECT_EQ.
struct Queued {
    std::uint8_t kind;
    Bytes payload;
    friend bool operator==(const Queued&, const Queued&) = default;
};

class CameraTrackingDialogTest : public DialogTest {
protected:
    // Copies the frames out and leaves the queue as it is, so later calls see the earlier frames
    // again and expected lists grow with each step. Each head is checked on the way to be a raw
    // write.
    std::vector<Queued> QueuedFrames() {
        std::vector<Queued> frames;
        const auto& queue = session.Commands().Queue();
        for (std::size_t k = 0; k < queue.Size(); ++k) {
            const auto& buffer = queue.At(k).buffer;
            const auto head = protocol::HeadOf(buffer);
            EXPECT_EQ(head.code, protocol::code::kWrite);
            EXPECT_EQ(head.sub, protocol::sub::kRaw);
            const auto payload = protocol::Payload(buffer);
            frames.push_back({head.item, {payload.begin(), payload.end()}});
        }
        return frames;
    }
    // The device answers the frame in flight (the queue head).
    void Answer() {
        // The timer call sends the queue head; the answer has to come after it, since there must
        // be a frame in flight to be answered.
        session.Commands().OnSendTimer();
        const auto ack = protocol::EncodeFrame(0xA8, 0, 0, 0, 0, {});
        session.Commands().ReceiveBytes(protocol::LinkKind::Network, ack);
    }
    // Setting the index from code sends no signal, so the one an operator's choice would send is
    // emitted by hand, with the selector's own id.
    static void Choose(controls::Selector* box, int index) {
        box->SetCurrentIndex(index);
        emit box->SelectionChosen(box->NotificationId(), index);
    }
    // Clears the old text, types the new and commits at once, so the value is stored without
    // moving the focus. Limits apply at the commit: "0" typed into the panel's preset field
    // becomes "1".
    static void Type(panels::SpinField* field, const QString& text) {
        field->Edit()->selectAll();
        QTest::keyClick(field->Edit(), Qt::Key_Backspace);
        QTest::keyClicks(field->Edit(), text);
        field->Edit()->Commit();
    }
    static void Click(controls::SkinButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Reads the byte from the session's model, not from the page, so a test sees what was stored
    // and not just what is shown.
    std::uint8_t Tracking(int offset) {
        return session.Model().System()[static_cast<std::size_t>(model::sys::kTracking + offset)];
    }
    // Entries lie one after the other, kEntrySize bytes each, and mic counts from 0, so mic 5 is
    // the sixth entry.
    std::uint8_t Entry(int mic, int offset) {
        return session.Model().Camera()[static_cast<std::size_t>(mic * entry::kEntrySize + offset)];
    }
    // Builds the bytes from the panel's present target without queueing them, so it can be used
    // with no link.
    static Bytes Command(const panels::CameraPanel& panel, CameraAction action) {
        return protocol::BuildCameraCommand(panel.Target(), action);
    }
};

TEST_F(CameraTrackingDialogTest, TrackingSettingsGoThroughRegister40) {
    Connect();
    CameraTrackingDialog page(context);
    Choose(page.ChoiceSelector(CameraTrackingDialog::kResendGap), 4);
    EXPECT_EQ(Tracking(tracking::kResendGap), 4);
    EXPECT_TRUE(session.Model().Registers().IsMarked(tracking::kRegister));
    // The threshold is stored as a 16-bit number of tenths above -60: (-20 + 60) * 10 = 400, and
    // on the way back 550 / 10 - 60 = -5.0.
    Type(page.ThresholdField(), "-20");
    EXPECT_EQ(model::ReadU16(std::span(session.Model().System()), model::sys::kTracking + 2), 400);
    EXPECT_EQ(page.ThresholdSlider()->GetPos(), 400);
    // The signal sent during a drag is enough to store the value and update the field; the test
    // emits no finishing signal.
    emit page.ThresholdSlider()->PositionChanging(0, 550);
    EXPECT_EQ(page.ThresholdField()->Text(), "-5.0");
    EXPECT_EQ(model::ReadU16(std::span(session.Model().System()), model::sys::kTracking + 2), 550);
    EXPECT_TRUE(QueuedFrames().empty()) << "register edits are not queued frames";
}

TEST_F(CameraTrackingDialogTest, MicrophoneEditsSendTheWholeEntry) {
    Connect();
    CameraTrackingDialog page(context);
    Choose(page.MicChooser(), 5);
    EXPECT_TRUE(QueuedFrames().empty()) << "choosing sends nothing";
    EXPECT_EQ(Entry(5, entry::kMicNumber), 5);
    Choose(page.MicPriority(), 3);
    Type(page.MicPreset(), "12");
    Type(page.MicCamera(), "20");  // PELCO-D: 1..64
    // A frame carries all eight bytes of the entry, whichever one was edited: number 5, priority
    // 3, preset 12, camera 20 and protocol 1 stand in bytes 1 to 5, counted from 0. Three edits
    // make three frames, and the last one holds all three changes.
    const Bytes expected{0, 5, 3, 12, 20, 1, 0, 0};
    ASSERT_EQ(QueuedFrames().size(), 3u);
    EXPECT_EQ(QueuedFrames().back(), (Queued{1, expected}));

    // VISCA limits the camera number to 7; the stored number follows what is shown.
    Choose(page.MicProtocol(), 0);
    EXPECT_EQ(page.MicCamera()->Text(), "7");
    // One choice changes two bytes, camera 20 to 7 and protocol 1 to 0, yet it sends a single
    // frame: the count checked below is 4, one more than before.
    EXPECT_EQ(QueuedFrames().back(), (Queued{1, {0, 5, 3, 12, 7, 0, 0, 0}}));

    // The switch stores while dragged and sends when the move is finished.
    emit page.MicEnable()->PositionChanging(0, 1);
    EXPECT_EQ(QueuedFrames().size(), 4u);
    emit page.MicEnable()->PositionChanged(0, 1);
    EXPECT_EQ(QueuedFrames().back().payload[entry::kEnable], 1);

    // The first entry was not edited, so its own camera 1 and protocol must come back in place of
    // the values shown for the other microphone.
    Choose(page.MicChooser(), 0);
    EXPECT_EQ(page.MicCamera()->Text(), "1");
    EXPECT_EQ(page.MicProtocol()->CurrentIndex(), 1) << "entry 1 keeps its factory PELCO-D";
}

// Runs without a link: limiting the numbers and building a command need none.
TEST_F(CameraTrackingDialogTest, PanelRangesFollowTheProtocol) {
    CameraTrackingDialog page(context);
    panels::CameraPanel* panel = page.Panel();
    EXPECT_EQ(panel->SpeedLabel()->text(), "X20");
    Choose(panel->ProtocolSelector(), 1);  // PELCO-D
    Type(panel->CameraField(), "20");
    Type(panel->SpeedField(), "40");
    EXPECT_EQ(panel->SpeedLabel()->text(), "X40");
    // PELCO-D took 20 and 40. Going back to VISCA cuts both numbers at once to its limits 7 and
    // 20, without a new entry, and the label follows the speed.
    Choose(panel->ProtocolSelector(), 0);  // VISCA
    EXPECT_EQ(panel->CameraField()->Text(), "7");
    EXPECT_EQ(panel->SpeedField()->Text(), "20");
    EXPECT_EQ(panel->SpeedLabel()->text(), "X20");
    // Presets are shown 1..64 and sent as 2..65.
    Type(panel->PresetField(), "64");
    // Camera 7 gives the first byte 0x80 + 7 = 0x87, and preset 64 goes out as 65 = 0x41.
    EXPECT_EQ(Command(*panel, CameraAction::Recall),
              (Bytes{0x87, 0x01, 0x04, 0x3F, 0x02, 0x41, 0xFF}));
    Type(panel->PresetField(), "0");
    EXPECT_EQ(panel->PresetField()->Text(), "1");
    EXPECT_EQ(Command(*panel, CameraAction::Recall)[5], 0x02);
}

// Camera 1, speed 20 (0x14): the bytes of each press and of the release that follows it.
TEST_F(CameraTrackingDialogTest, PressAndReleaseFollowTheProtocol) {
    Connect();
    CameraTrackingDialog page(context);
    panels::CameraPanel* panel = page.Panel();
    struct Case {
        int protocol;
        CameraAction pressed;
        Bytes press;
        Bytes release;  // empty: nothing is sent on release
    };
    // Check bytes for new rows, in hex: protocol 1 sums bytes 2 to 6, 01 + 00 + 12 + 14 + 14 = 3B.
    // Protocol 2 takes the XOR of the first seven, A0 ^ 04 ^ AF = 0B. In protocol 3 bytes 2 to 8
    // and the last byte add up to 100: 01 + 01 + 40 + 55 + 69. Protocol 0 has no check byte and
    // ends in FF. The iris rows send a stop on release in protocols 2 and 3, but nothing in 0 and
    // 1.
    const Case cases[] = {
        {0,
         CameraAction::Up,
         {0x81, 0x01, 0x06, 0x01, 0x00, 0x14, 0x03, 0x01, 0xFF},
         {0x81, 0x01, 0x06, 0x01, 0x14, 0x14, 0x03, 0x03, 0xFF}},
        {1,
         CameraAction::DownRight,
         {0xFF, 0x01, 0x00, 0x12, 0x14, 0x14, 0x3B},
         {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {0,
         CameraAction::Tele,
         {0x81, 0x01, 0x04, 0x07, 0x25, 0xFF},
         {0x81, 0x01, 0x04, 0x07, 0x00, 0xFF}},
        {3,
         CameraAction::Wide,
         {0xA0, 0x01, 0x01, 0x00, 0x40, 0x00, 0x00, 0x55, 0xFF, 0xAF, 0x69},
         {0xA0, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x55, 0xFF, 0xAF, 0xA9}},
        {0,
         CameraAction::FocusNear,
         {0x81, 0x01, 0x04, 0x08, 0x30, 0xFF},
         {0x81, 0x01, 0x04, 0x08, 0x00, 0xFF}},
        {1,
         CameraAction::FocusFar,
         {0xFF, 0x01, 0x00, 0x80, 0x00, 0x00, 0x81},
         {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {0, CameraAction::IrisOpen, {0x81, 0x01, 0x04, 0x0B, 0x02, 0xFF}, {}},
        {1, CameraAction::IrisClose, {0xFF, 0x01, 0x04, 0x00, 0x00, 0x00, 0x05}, {}},
        {2,
         CameraAction::IrisOpen,
         {0xA0, 0x00, 0x04, 0x00, 0x00, 0x00, 0xAF, 0x0B},
         {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAF, 0x0F}},
        {3,
         CameraAction::IrisClose,
         {0xA0, 0x01, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xAF, 0xF6},
         {0xA0, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x55, 0xFF, 0xAF, 0xA9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "protocol " << c.protocol << " action " << int(c.pressed));
        // Each case starts with an empty queue, so the comparison covers its own frames and
        // nothing left from the case before.
        session.Commands().ClearQueue();
        Choose(panel->ProtocolSelector(), c.protocol);
        controls::SkinButton* button = panel->HoldButton(c.pressed);
        ASSERT_NE(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton);
        // The whole queue is compared after both steps, so an extra frame fails as well; where the
        // release is empty, the queue must still hold just the press. These panel commands go out
        // as kind 2.
        std::vector<Queued> expected{{2, c.press}};
        EXPECT_EQ(QueuedFrames(), expected) << "press";
        QTest::mouseRelease(button, Qt::LeftButton);
        if (!c.release.empty()) {
            expected.push_back({2, c.release});
        }
        EXPECT_EQ(QueuedFrames(), expected) << "release";
    }
    EXPECT_TRUE(messages.isEmpty());
}

// The buttons act on the numbers the fields show, also when they were typed without Enter.
TEST_F(CameraTrackingDialogTest, ButtonsActOnTheNumbersTypedIntoTheFields) {
    Connect();
    CameraTrackingDialog page(context);
    panels::CameraPanel* panel = page.Panel();
    Choose(panel->ProtocolSelector(), 1);  // PELCO-D: FF address command data data sum
    // Leaves the text uncommitted on purpose and proves it with IsPending. A failed ASSERT ends
    // the lambda, not the test around it.
    const auto typeOnly = [](panels::SpinField* field, const char* text) {
        field->Edit()->selectAll();
        QTest::keyClicks(field->Edit(), text);
        ASSERT_TRUE(field->Edit()->IsPending());
    };
    typeOnly(panel->CameraField(), "5");
    Click(panel->OnceButton(panels::CameraPanel::Once::CallPreset));
    typeOnly(panel->PresetField(), "9");
    Click(panel->OnceButton(panels::CameraPanel::Once::SetPreset));
    typeOnly(panel->SpeedField(), "40");
    QTest::mousePress(panel->HoldButton(CameraAction::Up), Qt::LeftButton);
    QTest::mouseRelease(panel->HoldButton(CameraAction::Up), Qt::LeftButton);
    // All four frames carry address 5, so the camera number was read at the first click. Presets
    // are sent one higher than shown: 1 goes out as 02 and 9 as 0A. Speed 40 is 0x28 and fills
    // both data bytes, with the sum 05 + 08 + 28 + 28 = 5D.
    EXPECT_EQ(QueuedFrames(), (std::vector<Queued>{
                                  {2, {0xFF, 0x05, 0x00, 0x07, 0x00, 0x02, 0x0E}},
                                  {2, {0xFF, 0x05, 0x00, 0x03, 0x00, 0x0A, 0x12}},
                                  {2, {0xFF, 0x05, 0x00, 0x08, 0x28, 0x28, 0x5D}},
                                  {2, {0xFF, 0x05, 0x00, 0x00, 0x00, 0x00, 0x05}},
                              }));
    EXPECT_EQ(panel->CameraField()->Text(), "5");
    EXPECT_EQ(panel->SpeedLabel()->text(), "X40");
}

TEST_F(CameraTrackingDialogTest, OnceButtonsSaySuccessOnlyWhenAnswered) {
    UseEnglish();
    CameraTrackingDialog page(context);
    panels::CameraPanel* panel = page.Panel();
    // No link: the link message, nothing queued, for every kind of button.
    Click(panel->OnceButton(panels::CameraPanel::Once::SetPreset));
    QTest::mousePress(panel->HoldButton(CameraAction::Up), Qt::LeftButton);
    QTest::mouseRelease(panel->HoldButton(CameraAction::Up), Qt::LeftButton);
    EXPECT_EQ(session.Commands().Queue().Size(), 0u);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, "Please open the Link");
    EXPECT_EQ(messages[1].text, "Please open the Link") << "the release adds no second box";
    messages.clear();

    Connect();
    Choose(panel->ProtocolSelector(), 2);  // PELCO-P
    Type(panel->CameraField(), "3");
    Click(panel->OnceButton(panels::CameraPanel::Once::ClearAll));
    // Clearing all goes out as kind 3 with the protocol index 2 and the camera number 3, not as
    // camera bytes of kind 2.
    EXPECT_EQ(QueuedFrames(), (std::vector<Queued>{{3, {2, 3}}}));
    EXPECT_TRUE(messages.isEmpty()) << "queued is not done";
    Answer();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].caption, "Warnning");
    EXPECT_EQ(messages[0].text, "Clear successful.");

    Click(panel->OnceButton(panels::CameraPanel::Once::SetOverall));
    // Camera 3 on PELCO-P answers to address 2; the last byte makes the XOR of all eight zero.
    EXPECT_EQ(QueuedFrames().back().payload,
              (Bytes{0xA0, 0x02, 0x00, 0x03, 0x00, 0x7E, 0xAF, 0x70}));
    // The success text waits for an answer, so losing the link must end the wait with a different
    // message; its exact wording is left open here.
    session.Commands().Detach();  // the link fails before the answer
    ASSERT_EQ(messages.size(), 2);
    EXPECT_NE(messages[1].text, "Setting successful.");
    EXPECT_FALSE(messages[1].text.isEmpty());
}

TEST_F(CameraTrackingDialogTest, TrackingOnGreysTheSettingsAndThePanel) {
    Connect();
    CameraTrackingDialog page(context);
    page.show();
    // The switch queues no frame of its own, which is why the queue check after the greyed
    // button's press can expect zero.
    emit page.TrackingSwitch()->PositionChanged(0, 1);
    EXPECT_EQ(Tracking(tracking::kEnable), 1);
    for (QWidget* control : std::initializer_list<QWidget*>{
             page.ThresholdField(), page.ThresholdSlider(),
             page.ChoiceSelector(CameraTrackingDialog::kDefaultMic), page.MicPriority(),
             page.MicPreset(), page.MicCamera(), page.MicProtocol(), page.MicEnable(),
             page.Panel()->HoldButton(CameraAction::Up),
             page.Panel()->OnceButton(panels::CameraPanel::Once::ClearAll)}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(page.TrackingSwitch()->isEnabled());
    EXPECT_TRUE(page.MicChooser()->isEnabled());
    // The greyed rows' labels dim too; those of the switch and the chooser do not.
    const QLabel* dimmed = page.TrackingLabel(0);
    EXPECT_FALSE(dimmed->isEnabled());
    EXPECT_FALSE(page.MicLabel(1)->isEnabled());
    EXPECT_TRUE(page.TrackingLabel(CameraTrackingDialog::kChoices + 1)->isEnabled());
    EXPECT_TRUE(page.MicLabel(0)->isEnabled());
    // A label could be disabled and still be drawn in the same colour, so the two palette colours
    // are compared as well.
    EXPECT_NE(dimmed->palette().color(QPalette::Disabled, QPalette::WindowText),
              dimmed->palette().color(QPalette::Active, QPalette::WindowText));
    // A press on the greyed button must not reach the queue, although the link is open.
    QTest::mousePress(page.Panel()->HoldButton(CameraAction::Up), Qt::LeftButton);
    EXPECT_EQ(session.Commands().Queue().Size(), 0u);

    emit page.TrackingSwitch()->PositionChanged(0, 0);
    EXPECT_TRUE(page.Panel()->HoldButton(CameraAction::Up)->isEnabled());
    // Tracking switched on at the device greys the open page; opening with it on greys at once.
    session.Model().System()[model::sys::kTracking + tracking::kEnable] = 1;
    // The byte was written straight into the model, which tells no one; the open page learns of it
    // through this signal and then moves its switch and greys the panel.
    emit session.SystemBlockLoaded();
    EXPECT_FALSE(page.Panel()->isEnabled());
    EXPECT_EQ(page.TrackingSwitch()->GetPos(), 1);
    // No signal is emitted for the second page, so it has to take the state from the model while
    // it is constructed.
    CameraTrackingDialog again(context);
    EXPECT_FALSE(again.Panel()->isEnabled());
}

}  // namespace
}  // namespace korvo::dialogs

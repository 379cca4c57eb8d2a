// The GPIO page: working copy and trigger forms, field resets, layouts, command text, Save and
// the ".gpio" file, against a session whose link swallows frames and answers by hand.
#include <QFile>
#include <QLayout>
#include <QTemporaryDir>

#include "DialogFixture.h"
#include "controls/BitmapSlider.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumEdit.h"
#include "controls/QuickEdit.h"
#include "model/Layout.h"
#include "pages/GPIODlg.h"
#include "protocol/Frame.h"

namespace korvo::pages {
namespace {

using dialog_testing::DialogTest;
using dialog_testing::Message;
namespace gpio = files::gpio;

// Runs the GPIO page against a session and checks two stores apart: the device bytes in the
// model's system block and the page's working copy, which takes the edits. Tests write device
// bytes before they build the page, because it takes its copy then. Save() moves the working copy
// into the model only with a link open, and success is reported once Answer() has acknowledged the
// frame. Files load into the working copy, and a failed load leaves it as it was.
class GPIODlgTest : public DialogTest {
protected:
    std::uint8_t& DeviceByte(int pin, int offset) {
        return session.Model().System()[static_cast<std::size_t>(model::sys::kGpio +
                                                                 pin * gpio::kRecordSize + offset)];
    }
    template <typename T>
    T* Find(GPIODlg& page, const char* name) {
        return page.findChild<T*>(QLatin1StringView(name));
    }
    void Choose(GPIODlg& page, const char* selector, int index) {
        auto* box = Find<controls::ComBoxBtn>(page, selector);
        ASSERT_NE(box, nullptr) << selector;
        // Sends the signal a user's pick would send, without opening the list; the page reacts to
        // the id and the index.
        emit box->SelectionChosen(box->NotificationId(), index);
    }
    void TypeStep(GPIODlg& page, const QString& text) {
        auto* field = Find<controls::NumEdit>(page, "step");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        field->Commit();
    }
    // The device answers the frame in flight.
    void Answer() {
        const auto ack = protocol::EncodeFrame(0xA8, 0, 0, 0, 0, {});
        session.Commands().ReceiveBytes(protocol::LinkKind::Network, ack);
    }
    files::ConstGpioRecord Pin(const GPIODlg& page, int pin) {
        return files::PinRecord(page.WorkingCopy(), pin);
    }
};

TEST_F(GPIODlgTest, DeviceTriggersShowAsOptionsAndSaveBackAfterTheAnswer) {
    UseEnglish();
    DeviceByte(0, gpio::kControlType) = gpio::kInRoute;
    DeviceByte(0, gpio::kTriggerType) = 3;
    // A trigger byte of 0 shows as the first option and Save() writes it back as 1: the stored
    // values count from 1 while the list counts from 0.
    DeviceByte(1, gpio::kControlType) = gpio::kInMute;  // device value 0
    DeviceByte(5, gpio::kCommand) = 0x99;               // pin 6: carried unchanged
    Connect();
    GPIODlg page(context);
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "trigger")->CurrentText(),
              "Triggered by low level,Cancelled by high level");
    page.SelectPin(1);
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "trigger")->CurrentIndex(), 0);
    page.SelectPin(5);  // hidden pins cannot be chosen
    EXPECT_EQ(page.SelectedPin(), 1);

    page.Save();
    EXPECT_EQ(DeviceByte(0, gpio::kTriggerType), 3);
    EXPECT_EQ(DeviceByte(1, gpio::kTriggerType), 1);
    EXPECT_EQ(DeviceByte(5, gpio::kCommand), 0x99);
    // One tick is not enough for the success message, which has to wait for Answer().
    session.Tick();
    EXPECT_TRUE(messages.isEmpty());  // written, not yet answered
    Answer();
    EXPECT_EQ(messages, (QList<Message>{{"Gpio Setting", "GPIO Setting successful"}}));
    EXPECT_TRUE(session.Commands().Queue().Empty());
}

TEST_F(GPIODlgTest, SaveWithoutALinkKeepsThePageAndItsCopy) {
    UseEnglish();
    GPIODlg page(context);
    page.show();
    Choose(page, "direction", 1);
    // Connect() was not called, so this must stop at the message: one warning, no queued frame,
    // and the edit still in the working copy.
    page.Save();
    EXPECT_EQ(messages, (QList<Message>{{"Warnning", "Please open the Link"}}));
    EXPECT_EQ(DeviceByte(0, gpio::kDirection), 0);  // the model is untouched
    EXPECT_EQ(Pin(page, 0)[gpio::kDirection], gpio::kOutput);
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(session.Commands().Queue().Empty());
}

TEST_F(GPIODlgTest, DirectionAndTypeChangesResetThePinAndSwapTheRows) {
    DeviceByte(0, gpio::kControlType) = gpio::kInCommand;
    DeviceByte(0, gpio::kActive) = 1;
    // For a command this byte is the length: 2 covers 0x12 and 0x34 and gives the text "12 34".
    // For an output scene the same byte is the scene number.
    DeviceByte(0, gpio::kSceneOrCount) = 2;
    DeviceByte(0, gpio::kCommand) = 0x12;
    DeviceByte(0, gpio::kCommand + 1) = 0x34;
    GPIODlg page(context);
    page.show();
    EXPECT_EQ(Find<controls::QuickEdit>(page, "command")->Text(), "12 34");
    const auto* active = Find<controls::BitmapSlider>(page, "active");
    const auto* trigger = Find<controls::ComBoxBtn>(page, "trigger");
    EXPECT_LT(active->y(), trigger->y());  // inputs: switch above the trigger selector

    Choose(page, "direction", 1);
    // A new direction clears the whole record apart from the direction and scene 1, so the old
    // active flag and command bytes must be gone.
    std::vector<std::uint8_t> expected(gpio::kRecordSize, 0);
    expected[gpio::kDirection] = gpio::kOutput;
    expected[gpio::kSceneOrCount] = 1;
    EXPECT_EQ(std::vector<std::uint8_t>(Pin(page, 0).begin(), Pin(page, 0).end()), expected);
    // The rows swap through the layout, which may not have run yet; without this the y positions
    // could be the old ones.
    page.layout()->activate();
    EXPECT_GT(active->y(), trigger->y());  // outputs: mode selector above the switch
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "trigger")->Count(), 4);
    EXPECT_TRUE(Find<controls::ComBoxBtn>(page, "scene")->isVisible());
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "scene")->CurrentText(), "User 1");

    Choose(page, "controlType", 2);  // output mute
    EXPECT_FALSE(Find<controls::ComBoxBtn>(page, "scene")->isVisible());
    EXPECT_TRUE(Find<controls::ComBoxBtn>(page, "side")->isVisible());
    Choose(page, "side", 1);
    Choose(page, "channel", 15);
    // Side 1 is the high nibble and channel index 15 the low one: 0x10 + 0x0F = 0x1F.
    EXPECT_EQ(Pin(page, 0)[gpio::kChannelSel], 0x1F);
}

TEST_F(GPIODlgTest, StepAndLevelFieldsStoreTheRawValue) {
    DeviceByte(2, gpio::kControlType) = gpio::kInGain;
    DeviceByte(3, gpio::kDirection) = gpio::kOutput;
    DeviceByte(3, gpio::kControlType) = gpio::kOutLevel;
    GPIODlg page(context);
    page.SelectPin(2);
    TypeStep(page, "0");
    // Typed 0 is stored as 12 and, below, typed -20 as 52: the raw byte is 12 above the text for
    // this gain step and 72 above it for the output level.
    EXPECT_EQ(Pin(page, 2)[gpio::kStepLevel], 12);
    page.SelectPin(3);
    TypeStep(page, "-20");
    EXPECT_EQ(Pin(page, 3)[gpio::kStepLevel], 52);
}

TEST_F(GPIODlgTest, RouteListsAndValuesOutsideTheListsShowNumbers) {
    DeviceByte(0, gpio::kControlType) = gpio::kInRoute;
    // High nibble 15 is the source and low nibble 2 the destination, both counted from 0.
    DeviceByte(0, gpio::kChannelSel) = 0xF2;
    DeviceByte(1, gpio::kDirection) = 2;  // no such direction
    DeviceByte(1, gpio::kTriggerType) = 9;
    Connect();
    GPIODlg page(context);
    auto* source = Find<controls::ComBoxBtn>(page, "scene");
    EXPECT_EQ(source->Count(), 16);  // sources 17 and 18 do not fit the high nibble
    EXPECT_EQ(source->CurrentIndex(), 15);
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "destination")->CurrentIndex(), 2);
    page.SelectPin(1);
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "direction")->CurrentText(), "2");
    // Entries 0 and 1 are the real directions; entry 2 is there to show the odd byte, and choosing
    // it must not reset the pin as a new direction would.
    Choose(page, "direction", 2);  // picking the shown number changes nothing
    EXPECT_EQ(Pin(page, 1)[gpio::kDirection], 2);
    page.Save();
    EXPECT_EQ(DeviceByte(1, gpio::kDirection), 2);
    EXPECT_EQ(DeviceByte(1, gpio::kTriggerType), 9);
}

TEST_F(GPIODlgTest, CommandTextIsStoredAsBytes) {
    DeviceByte(0, gpio::kControlType) = gpio::kInCommand;
    GPIODlg page(context);
    auto* field = Find<controls::QuickEdit>(page, "command");
    field->SetText("1a2b3");
    // SetText() is followed by the commit signal, sent by hand. The digits pair up from the left
    // as 1a, 2b and a single 3, giving three bytes.
    emit field->Committed(field->ControlId());
    EXPECT_EQ(Pin(page, 0)[gpio::kSceneOrCount], 3);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand], 0x1A);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand + 1], 0x2B);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand + 2], 0x03);
}

TEST_F(GPIODlgTest, FilesKeepTheWorkingCopyOnErrors) {
    UseEnglish();
    QTemporaryDir dir;
    DeviceByte(0, gpio::kControlType) = gpio::kInMute;
    GPIODlg page(context);
    ASSERT_TRUE(page.SaveToFile(dir.filePath("room")));
    QFile saved(dir.filePath("room.gpio"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().size(), 144);

    QFile shortFile(dir.filePath("short.gpio"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // 100 bytes is short of the 144 a file holds, so the load must fail without copying part of
    // it.
    shortFile.write(QByteArray(100, '\x01'));
    shortFile.close();
    // Nothing has been edited since the save, so this copy also matches room.gpio and serves again
    // after the good load.
    const files::GpioBlock before = page.WorkingCopy();
    EXPECT_FALSE(page.LoadFromFile(dir.filePath("short.gpio")));
    EXPECT_EQ(page.WorkingCopy(), before);
    EXPECT_EQ(messages.back(), (Message{"Gpio Setting", "Gpio File read Error"}));
    EXPECT_FALSE(page.LoadFromFile(dir.filePath("missing.gpio")));
    EXPECT_EQ(messages.back().text, "File read Error");
    EXPECT_FALSE(page.SaveToFile(dir.filePath("no/such/dir/x")));
    EXPECT_EQ(messages.back().text, "Gpio File Write Error");

    page.SelectPin(1);
    // Changes the copy on purpose, so the load below has something to undo in both the record and
    // the selector.
    Choose(page, "direction", 1);
    ASSERT_TRUE(page.LoadFromFile(dir.filePath("room.gpio")));
    EXPECT_EQ(page.WorkingCopy(), before);
    EXPECT_EQ(Find<controls::ComBoxBtn>(page, "direction")->CurrentIndex(), 0);
}

}  // namespace
}  // namespace korvo::pages

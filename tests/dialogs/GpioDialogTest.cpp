// The GPIO page: working copy and trigger forms, field resets, layouts, command text, Save and
// the ".gpio" file, against a session whose link swallows frames and answers by hand.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QTemporaryDir>

#include "panels/DialogFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/ValueField.h"
#include "controls/HexBytesField.h"
#include "controls/WidgetTestUtil.h"
#include "controls/SkinButton.h"
#include "model/Layout.h"
#include "dialogs/GpioDialog.h"
#include "protocol/Frame.h"
#include "support/TemporaryHome.h"

namespace korvo::dialogs {
namespace {

using panels::testing::DialogTest;
using panels::testing::Message;
namespace gpio = files::gpio;

class GpioDialogTest : public DialogTest {
protected:
    // Pin numbers start at 0. The reference points into the model's system block, so the same
    // helper prepares the device state before a page is built and checks it after Save.
    std::uint8_t& DeviceByte(int pin, int offset) {
        return session.Model().System()[static_cast<std::size_t>(model::sys::kGpio +
                                                                 pin * gpio::kRecordSize + offset)];
    }
    template <typename T>
    T* Find(GpioDialog& page, const char* name) {
        return page.findChild<T*>(QLatin1StringView(name));
    }
    // Emits the selector's signal with its own id, as a pick from the list would, without opening
    // the list.
    void Choose(GpioDialog& page, const char* selector, int index) {
        auto* box = Find<controls::Selector>(page, selector);
        ASSERT_NE(box, nullptr) << selector;
        emit box->SelectionChosen(box->NotificationId(), index);
    }
    // Empties the field before typing, so the old value cannot mix with the new text, and commits
    // to end the edit.
    void TypeStep(GpioDialog& page, const QString& text) {
        auto* field = Find<controls::ValueField>(page, "step");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        field->Commit();
    }
    // The device answers the frame in flight.
    void Answer() {
        // An empty frame is enough as an answer. It enters by the same path as bytes received from
        // a network link.
        const auto ack = protocol::EncodeFrame(0xA8, 0, 0, 0, 0, {});
        session.Commands().ReceiveBytes(protocol::LinkKind::Network, ack);
    }
    // Reads the page's working copy, not the model: edits show up here at once, but in DeviceByte
    // only after Save.
    files::ConstGpioRecord Pin(const GpioDialog& page, int pin) {
        return files::PinRecord(page.WorkingCopy(), pin);
    }
};

TEST_F(GpioDialogTest, DeviceTriggersShowAsOptionsAndSaveBackAfterTheAnswer) {
    UseEnglish();
    // Set before the page is built, because the page fills its working copy from the model.
    DeviceByte(0, gpio::kControlType) = gpio::kInRoute;
    DeviceByte(0, gpio::kTriggerType) = 3;
    DeviceByte(1, gpio::kControlType) = gpio::kInMute;  // device value 0
    DeviceByte(5, gpio::kCommand) = 0x99;               // pin 6: carried unchanged
    Connect();
    GpioDialog page(context);
    EXPECT_EQ(Find<controls::Selector>(page, "trigger")->CurrentText(),
              "Triggered by low level,Cancelled by high level");
    page.SelectPin(1);
    // A device value of 0 is shown as the first option, and Save below writes it back as 1.
    EXPECT_EQ(Find<controls::Selector>(page, "trigger")->CurrentIndex(), 0);
    page.SelectPin(5);  // hidden pins cannot be chosen
    EXPECT_EQ(page.SelectedPin(), 1);

    page.Save();
    EXPECT_EQ(DeviceByte(0, gpio::kTriggerType), 3);
    EXPECT_EQ(DeviceByte(1, gpio::kTriggerType), 1);
    // Pins that cannot be selected are still part of the block, so Save must hand their bytes back
    // untouched.
    EXPECT_EQ(DeviceByte(5, gpio::kCommand), 0x99);
    // Sends the queued frame. The success message has to wait for the device's answer, so none may
    // appear yet.
    session.Tick();
    EXPECT_TRUE(messages.isEmpty());  // written, not yet answered
    Answer();
    EXPECT_EQ(messages, (QList<Message>{{"Gpio Setting", "GPIO Setting successful"}}));
    EXPECT_TRUE(session.Commands().Queue().Empty());
}

TEST_F(GpioDialogTest, SaveWithoutALinkKeepsThePageAndItsCopy) {
    UseEnglish();
    GpioDialog page(context);
    page.show();
    // Connect() was not called, so this edit exists only in the working copy when Save is refused.
    Choose(page, "direction", 1);
    page.Save();
    EXPECT_EQ(messages, (QList<Message>{{"Warnning", "Please open the Link"}}));
    EXPECT_EQ(DeviceByte(0, gpio::kDirection), 0);  // the model is untouched
    // The edit survives the refusal, so the user can open the link and save again.
    EXPECT_EQ(Pin(page, 0)[gpio::kDirection], gpio::kOutput);
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(session.Commands().Queue().Empty());
}

TEST_F(GpioDialogTest, DirectionAndTypeChangesResetThePinAndSwapTheRows) {
    DeviceByte(0, gpio::kControlType) = gpio::kInCommand;
    DeviceByte(0, gpio::kActive) = 1;
    DeviceByte(0, gpio::kSceneOrCount) = 2;
    DeviceByte(0, gpio::kCommand) = 0x12;
    DeviceByte(0, gpio::kCommand + 1) = 0x34;
    GpioDialog page(context);
    page.show();
    // The scene byte doubles as the number of command bytes for this type: 2 means that two bytes
    // are shown.
    EXPECT_EQ(Find<controls::HexBytesField>(page, "command")->Text(), "12 34");
    const auto* active = Find<controls::Fader>(page, "active");
    const auto* trigger = Find<controls::Selector>(page, "trigger");
    EXPECT_LT(active->y(), trigger->y());  // inputs: switch above the trigger selector

    Choose(page, "direction", 1);
    // Every byte starts again at 0 except the new direction and the scene, which starts at 1. The
    // old command bytes must not leak into the output pin.
    std::vector<std::uint8_t> expected(gpio::kRecordSize, 0);
    expected[gpio::kDirection] = gpio::kOutput;
    expected[gpio::kSceneOrCount] = 1;
    EXPECT_EQ(std::vector<std::uint8_t>(Pin(page, 0).begin(), Pin(page, 0).end()), expected);
    // Rows get their new places only when the layout runs, so it is run now, before the positions
    // are compared.
    page.layout()->activate();
    EXPECT_GT(active->y(), trigger->y());  // outputs: mode selector above the switch
    EXPECT_EQ(Find<controls::Selector>(page, "trigger")->Count(), 4);
    EXPECT_TRUE(Find<controls::Selector>(page, "scene")->isVisible());
    EXPECT_EQ(Find<controls::Selector>(page, "scene")->CurrentText(), "User 1");

    Choose(page, "controlType", 2);  // output mute
    EXPECT_FALSE(Find<controls::Selector>(page, "scene")->isVisible());
    EXPECT_TRUE(Find<controls::Selector>(page, "side")->isVisible());
    Choose(page, "side", 1);
    Choose(page, "channel", 15);
    // The side is in the high four bits and the channel in the low four: side 1 and channel index
    // 15 give 0x1F.
    EXPECT_EQ(Pin(page, 0)[gpio::kChannelSel], 0x1F);
}

TEST_F(GpioDialogTest, StepAndLevelFieldsStoreTheRawValue) {
    DeviceByte(2, gpio::kControlType) = gpio::kInGain;
    DeviceByte(3, gpio::kDirection) = gpio::kOutput;
    DeviceByte(3, gpio::kControlType) = gpio::kOutLevel;
    GpioDialog page(context);
    page.SelectPin(2);
    TypeStep(page, "0");
    // The byte has no sign, so the text is shifted before it is stored: a gain step of 0 becomes
    // 12, the middle of the allowed 0..24.
    EXPECT_EQ(Pin(page, 2)[gpio::kStepLevel], 12);
    page.SelectPin(3);
    TypeStep(page, "-20");
    // An output level is shifted further: -20 is stored as 52, which is 72 higher.
    EXPECT_EQ(Pin(page, 3)[gpio::kStepLevel], 52);
}

TEST_F(GpioDialogTest, RouteListsAndValuesOutsideTheListsShowNumbers) {
    DeviceByte(0, gpio::kControlType) = gpio::kInRoute;
    // High four bits are the source, low four the destination: 0xF2 selects index 15 and index 2.
    DeviceByte(0, gpio::kChannelSel) = 0xF2;
    DeviceByte(1, gpio::kDirection) = 2;  // no such direction
    DeviceByte(1, gpio::kTriggerType) = 9;
    Connect();
    GpioDialog page(context);
    auto* source = Find<controls::Selector>(page, "scene");
    // Four bits hold 0 to 15, which limits the list to sixteen sources.
    EXPECT_EQ(source->Count(), 16);  // sources 17 and 18 do not fit the high nibble
    EXPECT_EQ(source->CurrentIndex(), 15);
    EXPECT_EQ(Find<controls::Selector>(page, "destination")->CurrentIndex(), 2);
    page.SelectPin(1);
    EXPECT_EQ(Find<controls::Selector>(page, "direction")->CurrentText(), "2");
    Choose(page, "direction", 2);  // picking the shown number changes nothing
    EXPECT_EQ(Pin(page, 1)[gpio::kDirection], 2);
    page.Save();
    // Values the lists do not know pass through Save unchanged; only a deliberate choice may
    // replace them.
    EXPECT_EQ(DeviceByte(1, gpio::kDirection), 2);
    EXPECT_EQ(DeviceByte(1, gpio::kTriggerType), 9);
}

TEST_F(GpioDialogTest, CommandTextIsStoredAsBytes) {
    DeviceByte(0, gpio::kControlType) = gpio::kInCommand;
    GpioDialog page(context);
    auto* field = Find<controls::HexBytesField>(page, "command");
    // Digits are paired from the left, and a single one left over forms its own byte: "1a2b3"
    // gives 1A, 2B and 03, so the count is 3.
    field->SetText("1a2b3");
    // Setting the text does not store it by itself here; the signal stands for the end of the
    // edit.
    emit field->Committed(field->ControlId());
    EXPECT_EQ(Pin(page, 0)[gpio::kSceneOrCount], 3);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand], 0x1A);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand + 1], 0x2B);
    EXPECT_EQ(Pin(page, 0)[gpio::kCommand + 2], 0x03);
}

TEST_F(GpioDialogTest, FilesKeepTheWorkingCopyOnErrors) {
    UseEnglish();
    QTemporaryDir dir;
    DeviceByte(0, gpio::kControlType) = gpio::kInMute;
    GpioDialog page(context);
    // Given without an extension, and the page adds ".gpio", as the next line relies on.
    ASSERT_TRUE(page.SaveToFile(dir.filePath("room")));
    QFile saved(dir.filePath("room.gpio"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is the bare block, six records of 24 bytes with nothing around them.
    EXPECT_EQ(saved.readAll().size(), 144);

    QFile shortFile(dir.filePath("short.gpio"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(100, '\x01'));
    shortFile.close();
    // A copy taken by value. Nothing has been edited since the save, so it also equals what
    // room.gpio holds.
    const files::GpioBlock before = page.WorkingCopy();
    EXPECT_FALSE(page.LoadFromFile(dir.filePath("short.gpio")));
    // A short file is refused as a whole; its 100 bytes must not overwrite even the first pins.
    EXPECT_EQ(page.WorkingCopy(), before);
    EXPECT_EQ(messages.back(),
              (Message{"Gpio Setting", "Gpio File read Error\n" + dir.filePath("short.gpio") +
                                           ": too short (100 bytes)"}));
    EXPECT_FALSE(page.LoadFromFile(dir.filePath("missing.gpio")));
    EXPECT_EQ(messages.back().text, "File read Error\n" + dir.filePath("missing.gpio") +
                                        ": cannot open (No such file or directory)");
    EXPECT_FALSE(page.SaveToFile(dir.filePath("no/such/dir/x")));
    EXPECT_EQ(messages.back().text, "Gpio File Write Error");

    // Makes the page differ from the file, so that the load has something to undo in both the data
    // and the selectors.
    page.SelectPin(1);
    Choose(page, "direction", 1);
    ASSERT_TRUE(page.LoadFromFile(dir.filePath("room.gpio")));
    EXPECT_EQ(page.WorkingCopy(), before);
    EXPECT_EQ(Find<controls::Selector>(page, "direction")->CurrentIndex(), 0);
}

// A selector stepped past the end of its list chooses what the pin already is.
TEST_F(GpioDialogTest, ChoosingWhatThePinAlreadyIsResetsNothing) {
    DeviceByte(0, gpio::kDirection) = gpio::kOutput;
    DeviceByte(0, gpio::kControlType) = gpio::kOutMute;  // the last output type
    DeviceByte(0, gpio::kActive) = 1;
    DeviceByte(0, gpio::kTriggerType) = 2;
    DeviceByte(0, gpio::kChannelSel) = 0x12;
    GpioDialog page(context);
    page.show();
    // Copies the record afresh at each call, so `before` stays fixed while the page changes.
    const auto pin = [&page, this] {
        return std::vector<std::uint8_t>(Pin(page, 0).begin(), Pin(page, 0).end());
    };
    const auto before = pin();
    for (const char* selector : {"direction", "controlType"}) {
        // One notch down from the last entry. The selector may report its current index again, and
        // the page must not take that for a change and clear the pin.
        controls::testing::SendWheel(Find<controls::Selector>(page, selector), -120);
        EXPECT_EQ(pin(), before) << selector;
    }
    // 0x12 splits into side 1 and channel index 2, both still shown after the wheel steps.
    EXPECT_EQ(Find<controls::Selector>(page, "side")->CurrentIndex(), 1);
    EXPECT_EQ(Find<controls::Selector>(page, "channel")->CurrentIndex(), 2);
    // A step to another type still starts the pin afresh.
    controls::testing::SendWheel(Find<controls::Selector>(page, "controlType"), 120);
    // One notch up leads to the type before it, a real change, so the switch and channel set above
    // return to 0.
    EXPECT_EQ(Pin(page, 0)[gpio::kControlType], gpio::kOutLevel);
    EXPECT_EQ(Pin(page, 0)[gpio::kActive], 0);
    EXPECT_EQ(Pin(page, 0)[gpio::kChannelSel], 0);
}

TEST_F(GpioDialogTest, ScenesOutsideTheListShowTheirNumberAndAreKept) {
    struct Case {
        std::uint8_t direction;
        std::uint8_t scene;
        const char* shown;
    };
    // Indexed by pin in the loops below, so it needs a row for each selectable pin. Scenes 0 and
    // 13 lie just outside the listed 1 to 12.
    const Case cases[] = {{gpio::kInput, 0, "0"},  // the device's start-up value
                          {gpio::kOutput, 13, "13"},
                          {gpio::kInput, 1, "User 1"},
                          {gpio::kOutput, 12, "User 12"}};
    for (int pin = 0; pin < gpio::kSelectablePins; ++pin) {
        DeviceByte(pin, gpio::kDirection) = cases[pin].direction;
        DeviceByte(pin, gpio::kSceneOrCount) = cases[pin].scene;
    }
    Connect();
    GpioDialog page(context);
    for (int pin = 0; pin < gpio::kSelectablePins; ++pin) {
        page.SelectPin(pin);
        EXPECT_EQ(Find<controls::Selector>(page, "scene")->CurrentText(), cases[pin].shown);
    }
    // The page has visited every pin by now, so showing an unlisted scene must not have altered
    // it.
    page.Save();
    for (int pin = 0; pin < gpio::kSelectablePins; ++pin) {
        EXPECT_EQ(DeviceByte(pin, gpio::kSceneOrCount), cases[pin].scene) << "pin " << pin + 1;
    }
}

TEST_F(GpioDialogTest, AnOpenedFileGivesEveryPinItsOwnIndex) {
    QTemporaryDir dir;
    QByteArray bytes(gpio::kBlockSize, '\0');  // six input scene pins, scene 0
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        // Gives each record an index that fits no pin, 0xA0 for the first and 0xA5 for the sixth.
        bytes[pin * gpio::kRecordSize + gpio::kPinIndex] = static_cast<char>(0xA0 + pin);
    }
    QFile file(dir.filePath("indexes.gpio"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Connect();
    GpioDialog page(context);
    ASSERT_TRUE(page.LoadFromFile(file.fileName()));
    // Works only because of Connect() above; without a link the model would not be written.
    page.Save();
    // Runs over all pins, not just the selectable ones: after Save the index bytes are 0 to 5,
    // whatever the file held.
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        EXPECT_EQ(DeviceByte(pin, gpio::kPinIndex), pin);
    }
}

TEST_F(GpioDialogTest, AFileThatIsNoGpioFileIsRefusedNamingTheFileAndTheField) {
    UseEnglish();
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        const char* cause;
    };
    // An all-zero block with a single bad field, so the refusal can only come from that field.
    QByteArray gainStep(gpio::kBlockSize, '\0');
    gainStep[3 * gpio::kRecordSize + gpio::kControlType] = gpio::kInGain;
    gainStep[3 * gpio::kRecordSize + gpio::kStepLevel] = 30;
    // Messages count pins from 1, so record 3 is "pin 4". In the block of FF bytes nearly
    // everything is out of range, yet the message names just the first field found.
    const Case cases[] = {
        {QByteArray(gpio::kBlockSize, '\xFF'), "pin 1: direction is 255 (allowed: 0..1)"},
        {gainStep, "pin 4: step or level is 30 (allowed: 0..24)"},
    };
    DeviceByte(0, gpio::kControlType) = gpio::kInMute;
    Connect();
    GpioDialog page(context);
    const files::GpioBlock before = page.WorkingCopy();
    for (const Case& c : cases) {
        QFile file(dir.filePath("other.gpio"));
        // Both cases use the same file name, so the earlier content has to go.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(page.LoadFromFile(file.fileName()));
        EXPECT_EQ(messages.back(),
                  (Message{"Gpio Setting", "Gpio File read Error\n" + file.fileName() + ": " +
                                               QString::fromLatin1(c.cause)}));
        EXPECT_EQ(page.WorkingCopy(), before);
    }
    // There is a link in this test, so an empty queue shows that a refused file sends nothing to
    // the device.
    EXPECT_TRUE(session.Commands().Queue().Empty());
}

TEST_F(GpioDialogTest, FileDialogsOpenInTheDocumentsFolderThenWhereAFileWasLastChosen) {
    // Created before the page, so the dialogs start in a folder the test controls and not in the
    // user's own.
    korvo::testing::TemporaryHome home;
    const QString rooms = home.Folder("rooms");
    GpioDialog page(context);
    page.show();
    QTest::mouseClick(Find<controls::SkinButton>(page, "saveAs"), Qt::LeftButton);
    QFileDialog* saveAs = korvo::testing::OpenFileDialog(page);
    ASSERT_NE(saveAs, nullptr);
    // The expected path is resolved to its canonical form, because a temporary folder may be
    // reached through a symbolic link.
    EXPECT_EQ(korvo::testing::ShownFolder(*saveAs), QDir(home.Documents()).canonicalPath());
    korvo::testing::ChooseInFileDialog(*saveAs, QDir(rooms).filePath("hall"));
    EXPECT_TRUE(QFileInfo::exists(QDir(rooms).filePath("hall.gpio")));

    QTest::mouseClick(Find<controls::SkinButton>(page, "open"), Qt::LeftButton);
    QFileDialog* open = korvo::testing::OpenFileDialog(page);
    ASSERT_NE(open, nullptr);
    // Nothing was opened before, so this folder comes from the save above: both dialogs share the
    // remembered place.
    EXPECT_EQ(korvo::testing::ShownFolder(*open), QDir(rooms).canonicalPath());
    // Closes the file dialog without choosing, so no file is loaded.
    open->reject();
}

}  // namespace
}  // namespace korvo::dialogs

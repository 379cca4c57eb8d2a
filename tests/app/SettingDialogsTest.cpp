// The Setting menu's dialogs opened from the window against the virtual processor: each edit
// reaches the device's image.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <algorithm>

#include "WindowFixture.h"
#include "app/SettingDialogs.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/TileButton.h"
#include "controls/SkinButton.h"
#include "files/GpioLayout.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "panels/CameraPanel.h"
#include "dialogs/CameraTrackingDialog.h"
#include "dialogs/ChannelCopyDialog.h"
#include "panels/ChannelStrip.h"
#include "dialogs/GpioDialog.h"
#include "dialogs/SignalGeneratorDialog.h"
#include "panels/CrosspointLevelEditor.h"
#include "pages/OverviewPage.h"
#include "dialogs/MeetingModeDialog.h"
#include "panels/RoutingMatrix.h"
#include "dialogs/InputSettingsDialog.h"
#include "dialogs/WallPanelDialog.h"
#include "panels/SpinField.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

class SettingDialogsTest : public MainWindowTest {
protected:
    template <typename Dialog>
    Dialog* Open(const char* name) {
        QWidget* widget = FindSettingDialog(name)->open(*window);
        return qobject_cast<Dialog*>(widget);
    }
    static void Choose(controls::Selector* selector, int index) {
        emit selector->List()->Chosen(index);
    }
    const model::ParamModel& Device() const { return device.Image(); }
    model::ParamModel& Model() { return window->Session().Model(); }
};

TEST_F(SettingDialogsTest, MenuOrderAndEveryDialogOpensWindowModalWithoutBlocking) {
    std::vector<std::string> menu;
    for (const auto& entry : SettingDialogs()) {
        if (entry.menuTextId != 0) {
            menu.emplace_back(entry.name);
        }
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"system", "gpio", "generator", "copy", "meeting",
                                              "wallpanel", "camera", "central"}));
    for (const char* name : {"system", "gpio", "generator", "copy", "meeting", "wallpanel", "icons",
                             "camera", "central"}) {
        QWidget* dialog = FindSettingDialog(name)->open(*window);
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_TRUE(dialog->isVisible()) << name;
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << name;
        QPointer<QWidget> gone = name == std::string("icons") ? dialog->parentWidget() : dialog;
        gone->close();
        ASSERT_TRUE(WaitUntil([&] { return gone.isNull(); })) << name << " is not deleted on close";
    }
}

// Dialogs open centred over the window, wherever it is; one that would reach past the edge of
// the screen under the window's centre is kept on that screen. The program runs on a laptop
// screen and a monitor to its right.
TEST_F(SettingDialogsTest, DialogsOpenCentredOnTheWindowAndStayOnItsScreen) {
    KORVO_REQUIRE_TEST_SCREENS();
    const QRect laptop = QGuiApplication::screens().at(0)->availableGeometry();
    const auto levelEditor = [this]() -> QWidget* {
        window->Overview().ShowMixer();
        auto* mixer = qobject_cast<panels::RoutingMatrix*>(window->Overview().MixerPage());
        mixer->OutputButton(0)->click();
        return mixer->Editor();
    };
    const auto generator = [this]() -> QWidget* { return Open<QWidget>("generator"); };
    const auto closeAndForget = [](QWidget* dialog) {
        QPointer<QWidget> gone = dialog;
        dialog->close();
        ASSERT_TRUE(WaitUntil([&] { return gone.isNull(); }));
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const auto& open : {std::function<QWidget*()>(levelEditor), std::function(generator)}) {
        window->setGeometry(1466, 60, 1600, 900);  // on the monitor
        QWidget* dialog = open();
        ASSERT_NE(dialog, nullptr);
        const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << dialog->objectName().toStdString();
        closeAndForget(dialog);

        window->setGeometry(400, 20, 1280, 720);  // hangs past the laptop's right edge
        dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(laptop.contains(dialog->frameGeometry()))
            << dialog->objectName().toStdString() << " at " << dialog->frameGeometry().x() << ","
            << dialog->frameGeometry().y() << " " << dialog->width();
        closeAndForget(dialog);
    }
}

TEST_F(SettingDialogsTest, GeneratorAndSystemEditsReachTheDevice) {
    ConnectToSimulator();
    auto* generator = Open<dialogs::SignalGeneratorDialog>("generator");
    ASSERT_NE(generator, nullptr);
    generator->SelectInput(2);
    generator->Press(dialogs::SignalGeneratorDialog::kWhite);
    ASSERT_TRUE(WaitUntil([&] { return Device().Input(2)[model::in::kGenWave] == 2; }));
    EXPECT_EQ(Device().Input(2)[model::in::kSource], 2);
    generator->close();

    auto* system = Open<dialogs::InputSettingsDialog>("system");
    ASSERT_NE(system, nullptr);
    Choose(system->Selector(dialogs::InputSettingsDialog::kPhantom, 8), 1);
    Choose(system->Selector(dialogs::InputSettingsDialog::kSensitivity, 15), 4);
    QTest::mouseClick(system->RemoteButton(2), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] {
        return model::ReadU32(Device().SysExtra(), 4) == model::ReadU32(Model().SysExtra(), 4) &&
               model::ReadU32(Device().System(), 140) >> 28 == 4;
    }));
    EXPECT_NE(model::ReadU16(Device().System(), 130) & (1u << 8), 0u);
    EXPECT_NE(model::ReadU32(Device().SysExtra(), 4) & (1u << 2), 0u);
}

TEST_F(SettingDialogsTest, ChannelCopyReachesTheDeviceAndTheOverviewShowsIt) {
    ConnectToSimulator();
    const std::string name = Model().ChannelName(Side::Input, 4);
    model::WriteU16(Model().Input(1), model::in::kGain, 45);
    auto* copy = Open<dialogs::ChannelCopyDialog>("copy");
    ASSERT_NE(copy, nullptr);
    Choose(copy->SourceSelector(Side::Input), 1);
    Choose(copy->TargetSelector(Side::Input), 4);
    QTest::mouseClick(copy->CopyButton(Side::Input), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Device().Input(4) == Model().Input(4); }));
    EXPECT_EQ(Device().ChannelName(Side::Input, 4), name);
    EXPECT_EQ(model::ReadU16(Device().Input(4), model::in::kGain), 45);
    EXPECT_EQ(device.ReceivedFrames(0xA3, 1).size(), 1u);
    EXPECT_EQ(window->Overview().Strip(4)->FaderGain(), 45);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(copy->isVisible()) << "the dialog stays for the next copy";
}

TEST_F(SettingDialogsTest, MeetingAndWallPanelReachTheDevice) {
    ConnectToSimulator();
    auto* meeting = Open<dialogs::MeetingModeDialog>("meeting");
    ASSERT_NE(meeting, nullptr);
    Choose(meeting->InputSelector(dialogs::MeetingModeDialog::kLevelB, 6), 72);
    ASSERT_TRUE(WaitUntil([&] { return Device().System()[552 + 11 + 4 * 6] == 72; }));
    meeting->close();

    auto* panel = Open<dialogs::WallPanelDialog>("wallpanel");
    ASSERT_NE(panel, nullptr);
    const int keep = panel->WorkingIcon(0);
    const int other = (panel->WorkingIcon(3) + 5) % 20;
    QTest::mouseClick(panel->KeyButton(3), Qt::LeftButton);
    ASSERT_NE(panel->Picker(), nullptr);
    QTest::mouseClick(panel->Picker()->IconButton(other), Qt::LeftButton);
    QTest::mouseClick(panel->Picker()->OkButton(), Qt::LeftButton);
    QTest::mouseClick(panel->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(window->WaitingDialogOpen());
    ASSERT_TRUE(WaitUntil([&] { return Device().System()[112 + 3] == other; }));
    EXPECT_EQ(Device().System()[112], keep);
}

// Save reaches the device's register 192 in device form (trigger index m as 2m + 1) and says so
// only once the device has answered.
TEST_F(SettingDialogsTest, GpioSaveReachesTheDeviceBeforeItSaysSo) {
    ConnectToSimulator();
    auto* gpio = Open<dialogs::GpioDialog>("gpio");
    ASSERT_NE(gpio, nullptr);
    auto* control = gpio->findChild<controls::Selector*>("controlType");
    auto* trigger = gpio->findChild<controls::Selector*>("trigger");
    gpio->SelectPin(1);
    Choose(control, files::gpio::kInMute);
    Choose(trigger, 1);
    gpio->Save();
    EXPECT_TRUE(messages.empty()) << "no success before the answer";
    constexpr int kPin2 = model::sys::kGpio + files::gpio::kRecordSize;
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages.back().text, window->Context().Text(files::gpio::kTextSaved));
    EXPECT_EQ(Device().System()[kPin2 + files::gpio::kControlType], files::gpio::kInMute);
    EXPECT_EQ(Device().System()[kPin2 + files::gpio::kTriggerType], 3);
    EXPECT_EQ(Device().System()[kPin2 + files::gpio::kPinIndex], 1);
}

// A microphone entry lands in its own slot of the device's camera block; a camera command is
// passed through as sent, and its success is said after the device's answer.
TEST_F(SettingDialogsTest, CameraPageReachesTheDevice) {
    ConnectToSimulator();
    auto* page = Open<dialogs::CameraTrackingDialog>("camera");
    ASSERT_NE(page, nullptr);
    page->ChooseMic(15);
    Choose(page->MicPriority(), 6);
    constexpr int kLastEntry = 15 * model::camera::kEntrySize;
    ASSERT_TRUE(
        WaitUntil([&] { return Device().Camera()[kLastEntry + model::camera::kPriority] == 6; }));
    EXPECT_EQ(Device().Camera()[kLastEntry + model::camera::kMicNumber], 15);
    EXPECT_EQ(Device().Camera()[model::camera::kPriority],
              Model().Camera()[model::camera::kPriority])
        << "entry 1 untouched";

    panels::CameraPanel* panel = page->Panel();
    Choose(panel->ProtocolSelector(), 1);  // PELCO-D, camera 1, speed 20
    QTest::mouseClick(panel->OnceButton(panels::CameraPanel::Once::CallPreset), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages.back().text, window->Context().Text(529));
    const auto frames = Received(protocol::code::kWrite, protocol::sub::kRaw);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().head.item, 2);
    const std::vector<std::uint8_t> recall{0xFF, 0x01, 0x00, 0x07, 0x00, 0x02, 0x0A};
    EXPECT_TRUE(std::ranges::equal(frames.back().payload, recall));
}

}  // namespace
}  // namespace korvo::app

// The device refuses what the operator asked: the window names what was refused, never shows a
// success for it, ends any wait, and shows what the device holds.
#include <gtest/gtest.h>

#include <QTest>

#include "WindowFixture.h"
#include "app/ProgramCommands.h"
#include "app/SettingDialogs.h"
#include "app/TopBar.h"
#include "files/GpioLayout.h"
#include "files/PresetFile.h"
#include "dialogs/GpioDialog.h"
#include "text/TextIds.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;

class RefusalWindowTest : public MainWindowTest {
protected:
    QString Text(int id) { return window->Context().Text(id); }
    // The one message shown, or an empty text.
    QString OnlyMessage() const { return messages.size() == 1 ? messages[0].text : QString(); }
};

TEST_F(RefusalWindowTest, RefusedStoreIsNamedAndNoStoreHappens) {
    for (const bool english : {false, true}) {
        ConnectToSimulator();
        if (english != window->Context().English()) {
            window->SwitchLanguage();  // the device holds it too, so a read of it keeps it
        }
        messages.clear();
        const auto before = device.Program(4).inputs;
        device.RefuseNext(0xA5);
        window->Session().Model().Input(0)[model::in::kDelay] = 99;  // so the program would differ
        window->Programs().Store(4);
        ASSERT_TRUE(WaitUntil([&] { return !messages.empty() && !window->WaitingDialogOpen(); }));
        EXPECT_EQ(OnlyMessage(), Text(text::kTextDeviceRefused).arg(Text(text::kTextRefusedStore).arg(4)))
            << english;
        EXPECT_EQ(device.Program(4).inputs, before);
        window->CloseLink();
    }
    EXPECT_EQ(messages.back().text,
              QStringLiteral("The device refused the store of program 4. Its settings were read "
                             "again; what you see is what it holds."));
}

// A refused import leaves the device as it was, and the window shows the device's settings
// again, not the file's.
TEST_F(RefusalWindowTest, RefusedImportShowsWhatTheDeviceHolds) {
    ConnectToSimulator();
    auto source = std::make_unique<model::ParamModel>();
    source->SetChannelName(model::Side::Input, 0, "IMPORT");
    const QString path = m_dir.filePath(QStringLiteral("room.qv"));
    ASSERT_EQ(files::WritePreset(path.toStdString(), *source), files::PresetStatus::Ok);
    const std::string deviceName = device.Image().ChannelName(model::Side::Input, 0);
    device.RefuseNext(0xA7);
    window->Programs().ImportPresetFrom(path);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(OnlyMessage(), Text(text::kTextDeviceRefused).arg(Text(text::kTextRefusedImport)));
    ASSERT_TRUE(WaitUntil([&] {
        return window->Session().Model().ChannelName(model::Side::Input, 0) == deviceName;
    })) << "the window still shows the refused file";
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 0), deviceName);
    EXPECT_FALSE(window->WaitingDialogOpen());
}

TEST_F(RefusalWindowTest, RefusedGpioSaveSaysSoOnceAndNeverSaved) {
    ConnectToSimulator();
    QWidget* widget = FindSettingDialog("gpio")->open(*window);
    auto* gpio = qobject_cast<dialogs::GpioDialog*>(widget);
    ASSERT_NE(gpio, nullptr);
    device.RefuseNext(0xA1);
    gpio->Save();
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }));
    korvo::testing::Spin(100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text, Text(files::gpio::kTextSaved));
    EXPECT_TRUE(messages[0].text.startsWith(Text(text::kTextDeviceRefused).section(QStringLiteral("%1"), 0, 0)))
        << messages[0].text.toStdString();
}

// A device that stops answering: the status says so within seconds instead of "connected", and
// says "connected" again once the device answers.
TEST_F(RefusalWindowTest, StatusShowsNoReplyWhileTheDeviceIsSilent) {
    ConnectToSimulator();
    const QString connected = window->Bar().LinkStateText();
    device.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return window->Bar().LinkStateText() != connected; }, 4000));
    EXPECT_EQ(window->Bar().LinkStateText(), Text(text::kTextDeviceNoReply).arg(1));
    device.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return window->Bar().LinkStateText() == connected; }, 6000));
}

}  // namespace
}  // namespace korvo::app

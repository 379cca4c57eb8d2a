// The main window while the device is killed and started again on the same port.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/MainWindow.h"
#include "app/SettingDialogs.h"
#include "app/TopBar.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "links/LinkUrl.h"
#include "model/ByteOrder.h"
#include "dialogs/ChannelCopyDialog.h"
#include "dialogs/UnsentEditsDialog.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;

class ReconnectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        StartDevice(0);
        port = server->TcpPort();
        window = std::make_unique<MainWindow>();
        window->Context().SetMessageSink(
            [this](QWidget*, const QString&, const QString& text) { messages << text; });
        window->Session().SetTickInterval(5);
        window->Session().SetReconnectDelays(20, 80);
        window->Session().SetAutoReconnect(true);
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(m_oldDir);
    }

    void StartDevice(quint16 onPort) {
        server.reset();
        device = std::make_unique<sim::VirtualDevice>();
        device->LoadDemoImage();
        server = std::make_unique<sim::SimServer>(*device);
        ASSERT_TRUE(server->ListenTcp(QHostAddress::LocalHost, onPort));
    }
    void KillDevice() {
        server.reset();
        device.reset();
    }
    void ConnectToSimulator() {
        links::LinkUrl url;
        url.host = QStringLiteral("127.0.0.1");
        url.port = port;
        QSignalSpy loaded(&window->Session(), &session::Session::ImageLoaded);
        window->ConnectTo(url);
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    }
    QWidget* Pages() { return window->findChild<QStackedWidget*>(); }

    QTemporaryDir m_dir;
    QString m_oldDir;
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<sim::SimServer> server;
    quint16 port = 0;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
};

TEST_F(ReconnectWindowTest, LabelCountsAttemptsThenTheMissedEditsAreListedAndSentAgain) {
    ConnectToSimulator();
    window->SwitchLanguage();  // English
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return window->Session().ReconnectAttempt() >= 2; }));
    EXPECT_EQ(messages.back(), QStringLiteral("Unable to Open NetWork"));
    EXPECT_EQ(messages.size(), 1) << "one failure message, not one per attempt";
    EXPECT_TRUE(window->Bar().LinkStateText().startsWith(QStringLiteral("Reconnecting (attempt ")));
    EXPECT_FALSE(Pages()->isEnabled()) << "the model stays on screen read-only";
    window->SwitchLanguage();  // relabelled in Chinese while reconnecting
    EXPECT_TRUE(window->Bar().LinkStateText().startsWith(QStringLiteral("正在重新连接")));

    // An edit the device never saw (the overview is read-only; the model is edited directly).
    window->Session().Model().Output(3)[model::out::kOn] ^= 1;
    const auto wanted = window->Session().Model().Output(3)[model::out::kOn];
    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return window->UnsentEditsDialog() != nullptr; }));
    EXPECT_TRUE(Pages()->isEnabled());
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：已连接"));
    auto* dialog = window->UnsentEditsDialog();
    EXPECT_EQ(dialog->Lines(), QStringList{QStringLiteral("输出 4：开关、反相、增益、延时")});
    window->SwitchLanguage();
    EXPECT_EQ(dialog->Lines(),
              QStringList{QStringLiteral("Output 4: on/off, polarity, gain, delay")});

    dialog->findChild<controls::SkinButton*>("sendAgain")->click();
    ASSERT_TRUE(WaitUntil([&] { return device->Image().Output(3)[model::out::kOn] == wanted; }));
}

TEST_F(ReconnectWindowTest, ConnectDuringReconnectCancelsIt) {
    ConnectToSimulator();
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return window->Session().IsReconnecting(); }));
    EXPECT_TRUE(window->Bar().ButtonAt(TopBar::Connect)->IsOn());
    window->Bar().ButtonAt(TopBar::Connect)->click();
    EXPECT_FALSE(window->Session().IsReconnecting());
    EXPECT_EQ(window->Bar().LinkStateText(), QStringLiteral("设备：未连接"));
    EXPECT_TRUE(Pages()->isEnabled());
    StartDevice(port);
    korvo::testing::Spin(200);
    EXPECT_FALSE(window->Session().IsConnected());
}

// The list offered after one outage stays open while a second one comes and goes: the same
// dialog then lists the work of both, and sends it all.
TEST_F(ReconnectWindowTest, AnOpenListIsUpdatedInPlaceByASecondOutage) {
    ConnectToSimulator();
    auto& model = window->Session().Model();
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return window->Session().IsReconnecting(); }));
    model.Output(3)[model::out::kOn] ^= 1;
    const auto on = model.Output(3)[model::out::kOn];
    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return window->UnsentEditsDialog() != nullptr; }));
    QPointer<dialogs::UnsentEditsDialog> dialog = window->UnsentEditsDialog();
    EXPECT_EQ(dialog->Lines().size(), 1);

    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return window->Session().IsReconnecting(); }));
    model.Input(2)[model::in::kDelay] = 77;
    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isNull() && dialog->Lines().size() == 2; }));
    EXPECT_EQ(window->UnsentEditsDialog(), dialog.data()) << "updated in place, not replaced";
    EXPECT_TRUE(dialog->Lines().contains(QStringLiteral("输出 4：开关、反相、增益、延时")))
        << dialog->Lines().join(u'|').toStdString();

    dialog->findChild<controls::SkinButton*>("sendAgain")->click();
    ASSERT_TRUE(WaitUntil([&] {
        return device->Image().Output(3)[model::out::kOn] == on &&
               device->Image().Input(2)[model::in::kDelay] == 77;
    }));
}

// Channel Copy pressed while the link is coming back is kept as work for the device, says so
// (not "successful"), and is offered and sent once the device is back.
TEST_F(ReconnectWindowTest, AChannelCopyWhileReconnectingIsKeptAndOffered) {
    ConnectToSimulator();
    auto& model = window->Session().Model();
    auto* copy =
        qobject_cast<dialogs::ChannelCopyDialog*>(FindSettingDialog("copy")->open(*window));
    ASSERT_NE(copy, nullptr);
    emit copy->SourceSelector(model::Side::Input)->List()->Chosen(1);
    emit copy->TargetSelector(model::Side::Input)->List()->Chosen(4);
    KillDevice();
    ASSERT_TRUE(WaitUntil([&] { return window->Session().IsReconnecting(); }));
    model::WriteU16(model.Input(1), model::in::kGain, 45);
    messages.clear();
    QTest::mouseClick(copy->CopyButton(model::Side::Input), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.back(),
              QStringLiteral("通道拷贝已保留在本机：连接恢复后发送"));

    StartDevice(port);
    ASSERT_TRUE(WaitUntil([&] { return window->UnsentEditsDialog() != nullptr; }));
    EXPECT_TRUE(std::ranges::any_of(window->UnsentEditsDialog()->Lines(), [](const QString& line) {
        return line.startsWith(QStringLiteral("输入 5"));
    })) << window->UnsentEditsDialog()->Lines().join(u'|').toStdString();
    window->UnsentEditsDialog()->findChild<controls::SkinButton*>("sendAgain")->click();
    ASSERT_TRUE(WaitUntil(
        [&] { return model::ReadU16(device->Image().Input(4), model::in::kGain) == 45; }));
}

}  // namespace
}  // namespace korvo::app

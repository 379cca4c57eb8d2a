// The main window while the device is killed and started again on the same port.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>

#include "app/KorvoDlg.h"
#include "app/TopBar.h"
#include "controls/XPButton.h"
#include "links/LinkUrl.h"
#include "model/ByteOrder.h"
#include "pages/UnsentEditsDlg.h"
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
        window = std::make_unique<KorvoDlg>();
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
    std::unique_ptr<KorvoDlg> window;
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

    dialog->findChild<controls::XPButton*>("sendAgain")->click();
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

}  // namespace
}  // namespace korvo::app

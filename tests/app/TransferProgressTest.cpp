// The waiting dialog's progress during an image write over USB, against a HID device that is the
// virtual processor.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "app/MainWindow.h"
#include "app/ProgramCommands.h"
#include "links/LinkUrl.h"
#include "links/UsbPort.h"
#include "model/ByteOrder.h"
#include "dialogs/WaitingDialog.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"
#include "support/SimHidBackend.h"

namespace korvo::app {
namespace {

using korvo::testing::Spin;
using korvo::testing::WaitUntil;

TEST(TransferProgress, UsbImageWriteCountsItsSeventyTwoReportsInTheWaitingDialog) {
    QTemporaryDir dir;
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto backend = std::make_shared<korvo::testing::SimHidBackend>();
    {
        MainWindow window;
        window.Context().SetMessageSink([](QWidget*, const QString&, const QString&) {});
        auto& session = window.Session();
        session.SetTickInterval(2);
        QSignalSpy loaded(&session, &session::Session::ImageLoaded);
        session.Connect(std::make_unique<links::UsbPort>(backend));
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }, 15000));
        window.SwitchLanguage();  // English

        // What the dialog shows each time the session reports.
        QStringList shown;
        int lastValue = -1;
        int lastMaximum = -1;
        QObject::connect(&session, &session::Session::TransferProgress, &window, [&] {
            auto* waiting = window.WaitingDialog();
            if (waiting != nullptr) {
                shown << waiting->ProgressText();
                lastValue = waiting->ProgressValue();
                lastMaximum = waiting->ProgressMaximum();
            }
        });
        model::WriteU16(session.Model().Output(4), model::out::kGain, 21);
        QSignalSpy done(&session, &session::Session::OperationDone);
        window.OpenWaitingDialog(dialogs::WaitingMode::Waiting);
        ASSERT_TRUE(session.StartProgramTransfer(0xA7, 0));
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 15000));

        EXPECT_EQ(lastMaximum, 72);
        EXPECT_EQ(lastValue, 72);
        // Under load a tick may pass more than one report; some count on the way must show.
        EXPECT_TRUE(std::ranges::any_of(shown, [](const QString& line) {
            return line.endsWith(QStringLiteral(" of 72 reports")) && !line.startsWith(QStringLiteral("72 "));
        })) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("72 of 72 reports"));
        EXPECT_FALSE(window.WaitingDialogOpen());
        EXPECT_EQ(backend->WithDevice([](sim::VirtualDevice& d) {
            return model::ReadU16(d.Image().Output(4), model::out::kGain);
        }),
                  21);
    }
    QDir::setCurrent(oldDir);
}

// Reads of the device (connecting, a recall) may be stopped: the model stays as it was and the
// link closes for good. A write (a store) may not: the device would keep half a frame.
TEST(TransferProgress, ReadsOfTheDeviceCanBeCancelledWritesCannot) {
    sim::VirtualDevice device;
    device.LoadDemoImage();
    sim::SimServer server(device);
    ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    links::LinkUrl url;
    url.host = QStringLiteral("127.0.0.1");
    url.port = server.TcpPort();

    MainWindow window;
    window.Context().SetMessageSink([](QWidget*, const QString&, const QString&) {});
    auto& session = window.Session();
    session.SetTickInterval(5);
    session.SetReconnectDelays(10, 20);
    window.SetAutoReconnect(true);
    const auto before = session.Model().Input(2);

    const auto cancelButton = [&window] {
        auto* waiting = window.WaitingDialog();
        return waiting != nullptr ? waiting->findChild<QPushButton*>("cancel") : nullptr;
    };
    device.SetSilent(true);  // the connect's reads go unanswered
    window.ConnectTo(url);
    ASSERT_TRUE(WaitUntil([&] { return cancelButton() != nullptr; }));
    ASSERT_TRUE(cancelButton()->isVisible());
    QSignalSpy attempts(&session, &session::Session::Reconnecting);
    cancelButton()->click();
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(WaitUntil([&] { return !window.WaitingDialogOpen(); }));
    Spin(100);
    EXPECT_EQ(attempts.count(), 0) << "a cancelled read is not reconnected";
    EXPECT_TRUE(std::ranges::equal(session.Model().Input(2), before));

    device.SetSilent(false);
    QSignalSpy loaded(&session, &session::Session::ImageLoaded);
    window.ConnectTo(url);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0 && !window.WaitingDialogOpen(); }));
    device.SetSilent(true);
    window.Programs().Recall(5);
    ASSERT_NE(cancelButton(), nullptr);
    EXPECT_TRUE(cancelButton()->isVisible());
    cancelButton()->click();
    EXPECT_FALSE(session.IsConnected());

    device.SetSilent(false);
    window.ConnectTo(url);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 1 && !window.WaitingDialogOpen(); }));
    device.SetSilent(true);
    window.Programs().Store(4);
    ASSERT_NE(cancelButton(), nullptr);
    EXPECT_FALSE(cancelButton()->isVisible());
    window.CloseLink();
}

}  // namespace
}  // namespace korvo::app

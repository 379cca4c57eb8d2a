// The operator's words for the links layer's typed failures come from the string table, in the
// language the operator chose: a lost link never shows the socket's own English sentence.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "links/NetPort.h"
#include "session/BackupRun.h"
#include "session/LinkWords.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::session {
namespace {

using korvo::testing::WaitUntil;
using links::LinkError;
using links::LinkFailure;
using links::LinkKind;

// Both functions see only a link kind or a connected flag, so these are general headlines; the
// cause of a failure comes from LinkErrorText, tested below.
TEST(LinkTexts, FailureAndStateTextsInBothLanguages) {
    const auto en = text::Language::English;
    const auto zh = text::Language::Chinese;
    EXPECT_EQ(LinkFailureText(LinkKind::Serial, zh), QStringLiteral("不能打开串口"));
    EXPECT_EQ(LinkFailureText(LinkKind::Serial, en), QStringLiteral("Unable to Open COM-Port"));
    EXPECT_EQ(LinkFailureText(LinkKind::Usb, zh), QStringLiteral("不能打开USB"));
    EXPECT_EQ(LinkFailureText(LinkKind::Usb, en), QStringLiteral("Unable to Open USB"));
    EXPECT_EQ(LinkFailureText(LinkKind::Network, zh), QStringLiteral("不能打开网络"));
    EXPECT_EQ(LinkFailureText(LinkKind::Network, en), QStringLiteral("Unable to Open NetWork"));
    // With no link kind there is nothing to name, so the text is empty, not a generic phrase.
    EXPECT_TRUE(LinkFailureText(LinkKind::None, en).isEmpty());

    EXPECT_EQ(LinkStateText(true, zh), QStringLiteral("设备：已连接"));
    EXPECT_EQ(LinkStateText(true, en), QStringLiteral("Device: connected"));
    EXPECT_EQ(LinkStateText(false, zh), QStringLiteral("设备：未连接"));
    EXPECT_EQ(LinkStateText(false, en), QStringLiteral("Device: not connected"));
}

// Every error has words in both languages; the technical detail never becomes the words, except
// the speed a serial port does not offer.
TEST(LinkErrorTexts, EveryErrorHasWordsInBothLanguages) {
    // The expected words are UTF-8 bytes and go through fromUtf8 before the comparison. Only the
    // last case sets the failure's third member to true, which adds the clause about echo
    // requests.
    struct Case {
        LinkFailure failure;
        const char* chinese;
        const char* english;
    };
    // Passed as the detail of two cases so that a leak would show: the words expected for
    // PeerClosed speak of the device, not of a remote host.
    const QString qt = QStringLiteral("The remote host closed the connection");
    const std::vector<Case> cases = {
        {{LinkError::PeerClosed, qt}, "设备关闭了连接", "The device closed the connection"},
        {{LinkError::ConnectRefused, qt}, "设备拒绝了连接", "The device refused the connection"},
        {{LinkError::ConnectTimeout, "127.0.0.1:5000"}, "连接超时", "The connection timed out"},
        {{LinkError::SerialPortUnavailable, "No such file or directory"},
         "Unable to open COM-port",
         "Unable to open COM-port"},
        {{LinkError::SerialSpeed, "14400"},
         "串口不支持速率 14400",
         "The serial port does not offer 14400 baud"},
        {{LinkError::UsbRemoved, {}}, "USB设备已拔出", "The USB device was removed"},
        {{LinkError::ConnectRefused, {}, true},
         "设备拒绝了连接；该地址也不回应回显请求",
         "The device refused the connection; the address does not answer echo requests either"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkErrorText(c.failure, text::Language::Chinese), QString::fromUtf8(c.chinese));
        EXPECT_EQ(LinkErrorText(c.failure, text::Language::English), QString::fromUtf8(c.english));
    }
    // Walks the enum by number, so it relies on the values from NoTransport to UsbRemoved having
    // no gaps. An error added after UsbRemoved is not checked until the bound moves. The detail is
    // empty here, so even SerialSpeed must give some text with no speed to name.
    for (int e = static_cast<int>(LinkError::NoTransport);
         e <= static_cast<int>(LinkError::UsbRemoved); ++e) {
        const LinkFailure failure{static_cast<LinkError>(e), {}};
        EXPECT_FALSE(LinkErrorText(failure, text::Language::Chinese).isEmpty()) << e;
        EXPECT_FALSE(LinkErrorText(failure, text::Language::English).isEmpty()) << e;
    }
    // A default-constructed failure gives empty text, unlike the errors in the loop above.
    EXPECT_TRUE(LinkErrorText({}, text::Language::Chinese).isEmpty());
}

// A backup run in Chinese whose device drops the connection names the cause in Chinese.
TEST(LinkErrorTexts, ABackupCutOffByTheDeviceSaysWhyInChinese) {
    korvo::testing::EnsureCoreApp();
    sim::VirtualDevice device;
    device.LoadDemoImage();
    sim::SimServer server(device);
    // Port 0 lets the system pick a free port; TcpPort hands the chosen one to the client below.
    ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    Session session;
    session.SetTickInterval(5);
    auto net = std::make_unique<links::NetPort>();
    net->SetAddress("127.0.0.1");
    net->SetPort(server.TcpPort());
    // Created before Connect so that the signal cannot be missed. The backup starts only after the
    // first image has loaded.
    QSignalSpy loaded(&session, &Session::ImageLoaded);
    session.Connect(std::move(net));
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));

    BackupRun run(session, text::Language::Chinese);
    QSignalSpy failed(&session, &Session::LinkFailed);
    ASSERT_TRUE(run.StartBackup());
    // The test runs no event loop between the start and this drop, so the run is cut off early.
    // Done must still turn true, because a failed run has to end too.
    server.DropClients();
    ASSERT_TRUE(WaitUntil([&] { return run.Done(); }, 15000));
    ASSERT_EQ(failed.count(), 1);
    // LinkFailed carries the link kind as argument 0 and the typed failure as argument 1. The
    // error is checked apart from the words, so a failure here points at the link and one below at
    // the text.
    EXPECT_EQ(failed.first().at(1).value<LinkFailure>().error, LinkError::PeerClosed);
    EXPECT_EQ(run.FailureReason(), QStringLiteral("设备关闭了连接"));
}

}  // namespace
}  // namespace korvo::session

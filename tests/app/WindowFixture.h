#pragma once

// The main window on the offscreen platform, a virtual processor on loopback TCP with the demo
// image, a working folder of its own, and a message sink that records instead of opening boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "links/LinkUrl.h"
#include "model/UnackedEdits.h"
#include "protocol/Command.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::app {

// The offscreen platform of this program has two screens side by side (a 1366 x 768 laptop,
// primary, and a 1920 x 1080 monitor); a runner that chose another platform has its own.
#define KORVO_REQUIRE_TEST_SCREENS()                                                       \
    do {                                                                                   \
        if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {              \
            GTEST_SKIP() << "needs the offscreen test screens";                            \
        }                                                                                  \
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test screens are missing"; \
    } while (false)

struct Message {
    QString caption;
    QString text;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        window = std::make_unique<MainWindow>();
        window->Context().SetMessageSink(
            [this](QWidget*, const QString& caption, const QString& text) {
                messages.push_back({caption, text});
            });
        window->Session().SetTickInterval(5);
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(m_oldDir);
    }

    void ConnectToSimulator() {
        links::LinkUrl url;
        url.host = QStringLiteral("127.0.0.1");
        url.port = server.TcpPort();
        QSignalSpy loaded(&window->Session(), &session::Session::ImageLoaded);
        window->ConnectTo(url);
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return loaded.count() > 0; })) << "no image";
        // The connect sequence ends with the link-group reset (two register writes queued when
        // the image arrived): a test starts once the device acknowledged them, so what it asks
        // of the device (a refusal, a silence) meets the test's own frames, not these.
        ASSERT_TRUE(korvo::testing::WaitUntil([&] { return LinkQuiet(); })) << "connect tail";
    }

    // Nothing queued, nothing waiting for its reply, no edit the device has not acknowledged.
    bool LinkQuiet() {
        protocol::Command& command = window->Session().Commands();
        if (!command.LinkActive()) {
            return false;
        }
        const protocol::FrameBuffer& send = command.SendBuffer(command.ActiveLink());
        return command.Queue().Empty() && send.awaitingReply == 0 && send.readyToSend == 0 &&
               !model::HasUnackedEdits(window->Session().Model());
    }

    std::vector<protocol::FrameView> Received(std::uint8_t code, std::uint8_t sub) const {
        return device.ReceivedFrames(code, sub);
    }

    QTemporaryDir m_dir;
    QString m_oldDir;
    sim::VirtualDevice device;
    sim::SimServer server{device};
    std::unique_ptr<MainWindow> window;
    std::vector<Message> messages;
};

}  // namespace korvo::app

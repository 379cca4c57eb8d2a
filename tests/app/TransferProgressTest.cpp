// The waiting dialog's progress during an image write over USB, against a HID device that is the
// virtual processor.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "app/KorvoDlg.h"
#include "links/UsbPort.h"
#include "model/ByteOrder.h"
#include "pages/WaitingDlg.h"
#include "support/EventLoop.h"
#include "support/SimHidBackend.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;

TEST(TransferProgress, UsbImageWriteCountsItsSeventyTwoReportsInTheWaitingDialog) {
    QTemporaryDir dir;
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto backend = std::make_shared<korvo::testing::SimHidBackend>();
    {
        KorvoDlg window;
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
            auto* waiting = window.findChild<pages::WaitingDlg*>();
            if (waiting != nullptr) {
                shown << waiting->ProgressText();
                lastValue = waiting->ProgressValue();
                lastMaximum = waiting->ProgressMaximum();
            }
        });
        model::WriteU16(session.Model().Output(4), model::out::kGain, 21);
        QSignalSpy done(&session, &session::Session::OperationDone);
        window.OpenWaitingDialog(0);
        ASSERT_TRUE(session.StartProgramTransfer(0xA7, 0));
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 15000));

        EXPECT_EQ(lastMaximum, 72);
        EXPECT_EQ(lastValue, 72);
        EXPECT_TRUE(shown.contains(QStringLiteral("1 of 72 reports")));
        EXPECT_EQ(shown.last(), QStringLiteral("72 of 72 reports"));
        EXPECT_FALSE(window.WaitingDialogOpen());
        EXPECT_EQ(backend->WithDevice(
                      [](sim::VirtualDevice& d) { return model::ReadU16(d.Image().Output(4), model::out::kGain); }),
                  21);
    }
    QDir::setCurrent(oldDir);
}

}  // namespace
}  // namespace korvo::app

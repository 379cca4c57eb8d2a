// Backup and restore from the Setting menu against the virtual processor: the folder written, the
// room left as it was, a changed program brought back, a damaged folder refused before writing.
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>

#include "WindowFixture.h"
#include "app/BackupCommands.h"
#include "dialogs/WaitingDialog.h"
#include "session/StopSignals.h"
#include "text/TextIds.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

constexpr int kRunLimitMs = 60000;

class BackupWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ConnectToSimulator();
        dir = m_dir.filePath(QStringLiteral("room"));
    }
    // Runs a backup into `dir` to its end; the step texts the waiting dialog showed.
    QStringList BackUp() {
        QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
        QStringList steps;
        EXPECT_TRUE(window->Backups().StartBackupInto(dir));
        EXPECT_TRUE(WaitUntil(
            [&] {
                if (auto* waiting = window->WaitingDialog();
                    waiting != nullptr && !waiting->StepText().isEmpty()) {
                    steps << waiting->StepText();
                }
                return finished.count() > 0;
            },
            kRunLimitMs));
        EXPECT_TRUE(finished.count() > 0 && finished.first().at(0).toBool())
            << Last().toStdString();
        return steps;
    }
    QString Last() const { return messages.empty() ? QString() : messages.back().text; }
    // The room's live channel records, for comparisons.
    std::vector<std::uint8_t> Live() const {
        std::vector<std::uint8_t> bytes;
        for (int ch = 0; ch < model::kChannels; ++ch) {
            bytes.insert(bytes.end(), device.Image().Input(ch).begin(),
                         device.Image().Input(ch).end());
            bytes.insert(bytes.end(), device.Image().Output(ch).begin(),
                         device.Image().Output(ch).end());
        }
        return bytes;
    }
    // act runs once, as the room is about to handle the nth frame of this code.
    void OnNthFrame(std::uint8_t code, int nth, std::function<void()> act) {
        QObject::connect(&server, &sim::SimServer::FrameHandled, &server,
                         [code, nth, act = std::move(act), seen = 0](int handled) mutable {
                             if (handled == code && ++seen == nth) {
                                 act();
                             }
                         });
    }
    // A button of an open question box, by its text.
    QPushButton* QuestionButton(const QString& text) const {
        for (auto* box : window->findChildren<QMessageBox*>()) {
            for (auto* button : box->findChildren<QPushButton*>()) {
                if (box->isVisible() && button->text() == text) {
                    return button;
                }
            }
        }
        return nullptr;
    }

    // The frames the room handled after the nth one of this code that are not reads or polls, nor
    // the window's own reset of the link groups (registers 48 and 64) after an image read.
    std::vector<protocol::FrameHead> WritesAfter(std::uint8_t code, int nth) const {
        std::vector<protocol::FrameHead> writes;
        bool after = false;
        for (const auto& bytes : device.Received()) {
            const auto view = protocol::DecodeFrame(bytes);
            const std::uint8_t frameCode = view ? view->head.code : 0;
            if (after) {
                const bool read = frameCode == 0xA2 || frameCode == 0xA9 ||
                                  (frameCode == 0xA6 && view->head.slot == 0);
                const bool linkReset = frameCode == 0xA1 && view->head.sub == 6 &&
                                       (view->head.item == 48 || view->head.item == 64);
                if (!read && !linkReset) {
                    writes.push_back(view ? view->head : protocol::FrameHead{});
                }
            } else if (frameCode == code && --nth == 0) {
                after = true;
            }
        }
        return writes;
    }

    QString dir;
};

TEST_F(BackupWindowTest, BackupLeavesTheRoomAsItWasAndRestoreBringsAChangedProgramBack) {
    device.Image().Live(Side::Input, 2)[model::in::kHighPass] ^= 1;  // the room's live state
    const auto liveBefore =
        std::vector<std::uint8_t>(device.Image().Input(2).begin(), device.Image().Input(2).end());
    const auto nameBefore = device.Image().ProgramName(5);

    const QStringList steps = BackUp();
    EXPECT_FALSE(steps.isEmpty()) << "the waiting dialog names the steps";
    EXPECT_FALSE(window->WaitingDialogOpen());
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/manifest.json")));
    EXPECT_TRUE(Last().contains(dir)) << Last().toStdString();
    EXPECT_TRUE(std::ranges::equal(device.Image().Input(2), liveBefore))
        << "the live settings are written back";

    device.Image().SetProgramName(5, "CHANGED");
    QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
    ASSERT_TRUE(window->Backups().StartRestoreFrom(dir));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, kRunLimitMs));
    EXPECT_TRUE(finished.first().at(0).toBool()) << Last().toStdString();
    EXPECT_TRUE(Last().contains(window->Context().Text(text::kTextRestoreNeverWrites)))
        << "the end names what a restore never writes: " << Last().toStdString();
    EXPECT_EQ(device.Image().ProgramName(5), nameBefore);
    EXPECT_TRUE(std::ranges::equal(device.Image().Input(2), liveBefore));
}

TEST_F(BackupWindowTest, ADamagedFolderOrAFullTargetIsRefusedBeforeAnythingIsSent) {
    BackUp();
    QFile program(dir + QStringLiteral("/program-03.qv"));
    ASSERT_TRUE(program.open(QIODevice::Append));
    program.write("x");
    program.close();
    device.ClearReceived();
    EXPECT_FALSE(window->Backups().StartRestoreFrom(dir));
    EXPECT_TRUE(Last().contains(QStringLiteral("program-03.qv"))) << Last().toStdString();
    EXPECT_FALSE(window->Backups().StartBackupInto(dir)) << "a folder that is not empty";
    korvo::testing::Spin(100);
    EXPECT_TRUE(Received(0xA7, 0).empty());
    EXPECT_TRUE(Received(0xA5, 0).empty());
    EXPECT_TRUE(Received(0xA6, 0).empty());
}

TEST_F(BackupWindowTest, WithoutALinkNothingStarts) {
    window->CloseLink();
    EXPECT_FALSE(window->Backups().StartBackupInto(dir));
    EXPECT_FALSE(Last().isEmpty());
    EXPECT_FALSE(QFile::exists(dir));
}

// The window's link outlives the restore: once the device refused one of its frames, nothing of
// the restore queued behind it (a name, a store) reaches the device, and program 3 keeps what it
// held.
TEST_F(BackupWindowTest, ARefusedRestoreFrameSendsNothingOfTheRestoreAfterIt) {
    BackUp();
    struct Case {
        const char* name;
        std::uint8_t refused;  // the third frame of this code is refused
        bool nameKept;         // program 3's name frame went ahead of it
    };
    const std::vector<Case> cases = {
        {"image write of program 3", 0xA7, true},
        {"store of program 3", 0xA5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Image().SetProgramName(3, "MINE");
        device.Program(3).inputs[2][model::in::kHighPass] ^= 1;
        const sim::StoredProgram program3 = device.Program(3);
        device.ClearReceived();
        OnNthFrame(c.refused, 3, [this, &c] { device.RefuseNext(c.refused); });
        QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
        ASSERT_TRUE(window->Backups().StartRestoreFrom(dir));
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, kRunLimitMs));
        EXPECT_FALSE(finished.first().at(0).toBool());
        // Long enough for a store held back by its 200 ms pause to go out.
        korvo::testing::Spin(600);
        ASSERT_TRUE(WaitUntil([&] { return window->Session().Commands().Queue().Empty(); }));
        const auto after = WritesAfter(c.refused, 3);
        EXPECT_TRUE(after.empty()) << "first frame after the refusal: code "
                                   << int(after.empty() ? 0 : after.front().code) << " sub "
                                   << int(after.empty() ? 0 : after.front().sub) << " slot "
                                   << int(after.empty() ? 0 : after.front().slot) << " item "
                                   << int(after.empty() ? 0 : after.front().item);
        EXPECT_TRUE(device.Program(3).inputs == program3.inputs);
        EXPECT_EQ(device.Image().ProgramName(3) == "MINE", c.nameKept);
    }
}

// A backup cut off by a lost link keeps the live settings it read in a recovery preset; once the
// device is back, the window offers to put them back, and doing so brings the room back. Another
// device answering at that address (other program names) is offered nothing.
TEST_F(BackupWindowTest, AfterALostLinkTheWindowOffersToPutTheLiveSettingsBack) {
    window->Session().SetReconnectDelays(20, 80);
    window->Session().SetAutoReconnect(true);
    struct Case {
        const char* name;
        bool sameDevice;
    };
    const std::vector<Case> cases = {{"the same device", true},
                                     {"another device at that address", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Image().Live(Side::Input, 2)[model::in::kHighPass] ^= 1;
        const auto before = Live();
        // A recall in the middle of the backup.
        OnNthFrame(0xA6, 5, [this, &c] {
            device.SetSilent(true);
            QTimer::singleShot(0, &server, [this, &c] {
                server.DropClients();
                if (!c.sameDevice) {
                    device.Image().SetProgramName(1, "OTHER");
                }
                device.SetSilent(false);
            });
        });
        QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
        QSignalSpy loaded(&window->Session(), &session::Session::ImageLoaded);
        ASSERT_TRUE(window->Backups().StartBackupInto(dir + QString::number(&c - &cases[0])));
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, kRunLimitMs));
        EXPECT_FALSE(finished.first().at(0).toBool());
        const auto named =
            QRegularExpression(QRegularExpression::escape(m_dir.path()) + R"(/.+\.qv)")
                .match(Last());
        ASSERT_TRUE(named.hasMatch()) << Last().toStdString();
        EXPECT_TRUE(QFile::exists(named.captured(0)));
        EXPECT_NE(Live(), before) << "the room is on a recalled program";

        const QString offer = window->Context().Text(text::kTextPutBackButton);
        if (!c.sameDevice) {
            // The device's image read again after the recalls (the last one read was program 3).
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return window->Session().IsConnected() && loaded.last().at(0).toInt() == 0 &&
                           window->Session().Commands().Queue().Empty();
                },
                kRunLimitMs));
            korvo::testing::Spin(300);
            EXPECT_EQ(QuestionButton(offer), nullptr);
            EXPECT_NE(Live(), before);
            continue;
        }
        QPushButton* putBack = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                putBack = QuestionButton(offer);
                return putBack != nullptr;
            },
            kRunLimitMs))
            << "offered once the device answers again";
        QTest::mouseClick(putBack, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 1; }, kRunLimitMs));
        EXPECT_TRUE(finished.last().at(0).toBool()) << Last().toStdString();
        EXPECT_EQ(Live(), before);
    }
}

// SIGTERM in the middle of a backup, wired as the program wires it: the backup stops recalling,
// puts the live settings back and says why, and only then may the program quit. Without a run it
// quits at once.
TEST_F(BackupWindowTest, AStopSignalEndsABackupSafelyBeforeTheProgramQuits) {
    session::StopSignals stops;
    QSignalSpy finished(&window->Backups(), &BackupCommands::Finished);
    bool quit = false;
    bool runEndedFirst = false;
    QObject::connect(&stops, &session::StopSignals::Stop, window.get(),
                     [&](const QString& name, int count) {
                         window->Backups().HandleStopSignal(name, count, [&] {
                             quit = true;
                             runEndedFirst = finished.count() > 0;
                         });
                     });
    device.Image().Live(Side::Input, 2)[model::in::kHighPass] ^= 1;
    const auto before = Live();
    // Reads of the current settings (connect, then the backup's own), then programs 1..3.
    OnNthFrame(0xA6, 6, [] { std::raise(SIGTERM); });
    ASSERT_TRUE(window->Backups().StartBackupInto(dir));
    ASSERT_TRUE(WaitUntil([&] { return quit; }, kRunLimitMs));
    EXPECT_TRUE(runEndedFirst) << "quit before the run had ended";
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_TRUE(Last().contains(QStringLiteral("SIGTERM"))) << Last().toStdString();
    EXPECT_EQ(Live(), before) << "the live settings are back";
    EXPECT_TRUE(std::ranges::none_of(Received(0xA6, 0), [](const auto& f) {
        return f.head.slot == model::kPrograms;
    })) << "the recalls stopped";

    bool quitNow = false;
    window->Backups().HandleStopSignal(QStringLiteral("SIGINT"), 1, [&] { quitNow = true; });
    EXPECT_TRUE(quitNow);
}

}  // namespace
}  // namespace korvo::app

// Backup and restore from the Setting menu against the virtual processor: the folder written, the
// room left as it was, a changed program brought back, a damaged folder refused before writing.
#include <QFile>
#include <QSignalSpy>
#include <algorithm>

#include "WindowFixture.h"
#include "app/BackupCommands.h"
#include "pages/WaitingDlg.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

constexpr int kRunLimitMs = 60000;

class BackupWindowTest : public KorvoDlgTest {
protected:
    void SetUp() override {
        KorvoDlgTest::SetUp();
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

}  // namespace
}  // namespace korvo::app

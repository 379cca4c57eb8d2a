/*
 * Drives the waiting, notice and about windows through key presses, clicks and short waits, and
 * checks their texts and when they go away. The waiting tests compare a window that closes on a
 * timer with one that stays until the program closes it. The notice tests type a code and read the
 * answer, with environment and settings redirected for each test so that nothing configured on the
 * machine leaks in. Texts start in Chinese unless a test switches to English, and windows already
 * built must follow the switch.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "controls/SkinButton.h"
#include "dialogs/AboutDialog.h"
#include "panels/DialogFixture.h"
#include "dialogs/NoticeDialog.h"
#include "dialogs/WaitingDialog.h"

namespace korvo::dialogs {
namespace {

using panels::testing::DialogTest;
using panels::testing::RunUntil;

TEST_F(DialogTest, WaitingDialogDownloadModeClosesItselfAfterThreeSecondsOthersStay) {
    UseEnglish();
    WaitingDialog downloading(context, WaitingMode::Downloading, nullptr);
    WaitingDialog waiting(context, WaitingMode::Waiting, nullptr);
    EXPECT_EQ(downloading.Message(), QStringLiteral("Downloading......."));
    EXPECT_EQ(waiting.Message(), QStringLiteral("Waiting......"));
    EXPECT_EQ(downloading.palette().color(QPalette::Window), QColor(88, 88, 88));
    // Started before either window opens, so the measured time cannot come out shorter than the
    // window's own delay. The 2800 ms limit below leaves 200 ms of slack under three seconds.
    QElapsedTimer clock;
    clock.start();
    downloading.open();
    waiting.open();
    // The operator cannot dismiss either.
    for (WaitingDialog* dialog : {&downloading, &waiting}) {
        // Escape would close an ordinary QDialog.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
    }
    QTest::qWait(2000);
    EXPECT_TRUE(downloading.isVisible());
    // 8000 ms is only the point of giving up; the wait ends as soon as the window hides.
    ASSERT_TRUE(RunUntil([&] { return !downloading.isVisible(); }, 8000));
    EXPECT_GE(clock.elapsed(), 2800);
    // At least 2800 + 700 = 3500 ms have now passed, more than the three seconds that closed the
    // other window.
    QTest::qWait(700);
    EXPECT_TRUE(waiting.isVisible());
    waiting.close();
    EXPECT_FALSE(waiting.isVisible());
}

TEST_F(DialogTest, WaitingDialogTextFollowsTheLanguage) {
    WaitingDialog waiting(context, WaitingMode::Waiting, nullptr);
    EXPECT_EQ(waiting.Message(), QStringLiteral("请等候......"));
    WaitingDialog downloading(context, WaitingMode::Downloading, nullptr);
    EXPECT_EQ(downloading.Message(), QStringLiteral("正在下载......."));
    // The window already exists here, so its message cannot be fixed at construction.
    UseEnglish();
    EXPECT_EQ(waiting.Message(), QStringLiteral("Waiting......"));
}

// The notice's access code comes from the environment or from a settings file, redirected
// here to a temporary folder.
class NoticeDialogTest : public DialogTest {
protected:
    // The paths must be set before a QSettings object is created, since setPath does not affect
    // existing ones. The folder is checked first because its path is used right after.
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        qunsetenv(NoticeDialog::kCodeVariable);
        UseEnglish();
    }
    // The environment belongs to the whole process and would carry a code into the next test.
    void TearDown() override { qunsetenv(NoticeDialog::kCodeVariable); }

    // Replaces the entry's text, submits it with Return and gives back the answer. With an empty
    // string no key is typed and Return acts on an empty entry.
    QString Enter(NoticeDialog& dialog, const QString& typed) {
        // Typed over what was there, as the operator would.
        auto* entry = dialog.findChild<QLineEdit*>("code");
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, typed);
        QTest::keyClick(entry, Qt::Key_Return);
        return dialog.Answer();
    }

    QTemporaryDir settingsDir;
    const QString rights = QStringLiteral("Korvo — © the Korvo developers. All rights reserved.");
};

TEST_F(NoticeDialogTest, CodeFromTheEnvironmentComparedInLowerCase) {
    qputenv(NoticeDialog::kCodeVariable, "k0rv0Key");
    NoticeDialog dialog(context, nullptr);
    dialog.open();
    EXPECT_TRUE(dialog.Answer().isEmpty());
    struct Case {
        const char* typed;
        QString answer;
        bool error;
    };
    // One character short and one too many both fail, so the whole code is compared, not a prefix.
    // The empty row follows an error and must clear it.
    const Case cases[] = {
        {"K0RV0KEY", rights, false},
        {"k0rv0key", rights, false},
        {"k0rv0ke", "Error", true},
        {"k0rv0key1", "Error", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Enter(dialog, QString::fromLatin1(c.typed)), c.answer);
        EXPECT_EQ(dialog.ShowsError(), c.error);
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(NoticeDialogTest, EditingClearsTheAnswer) {
    qputenv(NoticeDialog::kCodeVariable, "abc");
    NoticeDialog dialog(context, nullptr);
    dialog.open();
    EXPECT_EQ(Enter(dialog, "nope"), QStringLiteral("Error"));
    // A single edit without Return is enough to drop both the answer and the error mark.
    QTest::keyClick(dialog.findChild<QLineEdit*>("code"), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.Answer().isEmpty());
    EXPECT_FALSE(dialog.ShowsError());
}

TEST_F(NoticeDialogTest, CodeFromTheSettingsFileWhenTheEnvironmentHasNone) {
    {
        // The inner block ends the object's life, which writes the value to disk before the dialog
        // looks for it.
        QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
        settings.setValue(QString::fromLatin1(NoticeDialog::kCodeKey), "FileCode");
    }
    NoticeDialog dialog(context, nullptr);
    dialog.open();
    EXPECT_EQ(Enter(dialog, "filecode"), rights);
    // The environment wins over the file.
    qputenv(NoticeDialog::kCodeVariable, "envcode");
    // The dialog was opened before the variable was set, so the code must be looked up at each
    // submission.
    EXPECT_EQ(Enter(dialog, "filecode"), QStringLiteral("Error"));
    EXPECT_EQ(Enter(dialog, "ENVCODE"), rights);
}

TEST_F(NoticeDialogTest, WithoutACodeNothingMatches) {
    NoticeDialog dialog(context, nullptr);
    EXPECT_EQ(NoticeDialog::ConfiguredCode(), QString());
    EXPECT_EQ(dialog.Answer(), QStringLiteral("No access code is configured"));
    EXPECT_EQ(Enter(dialog, ""), QStringLiteral("No access code is configured"));
    EXPECT_EQ(Enter(dialog, "anything"), QStringLiteral("No access code is configured"));
    context.SetLanguage(text::Language::Chinese);
    EXPECT_EQ(dialog.Answer(), QStringLiteral("未设置访问码"));
}

TEST_F(DialogTest, AboutBoxShowsTheVersionAndClosesWithOk) {
    QWidget window;
    window.show();
    AboutDialog* about = ShowAbout(context, &window);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Korvo"));
    EXPECT_EQ(about->VersionText(), QStringLiteral("Korvo-V1.0.2 版"));
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_TRUE(about->isVisible());
    // QPointer turns null when the object is destroyed. OK hides the window at once but deletes it
    // later from the event loop, so the raw pointer still serves for the visibility check and not
    // after the wait.
    QPointer<AboutDialog> watch(about);
    about->findChild<controls::SkinButton*>("ok")->click();
    EXPECT_FALSE(about->isVisible());
    ASSERT_TRUE(RunUntil([&] { return watch.isNull(); }, 2000));
}

}  // namespace
}  // namespace korvo::dialogs

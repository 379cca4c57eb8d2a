/*
 * Drives the program list in its load and save modes and checks what an OK leads to: a message, a
 * signal with the program number, or, for a save, the name dialog that comes before the signal.
 * The base fixture fills the twelve names, opens the list and collects the signalled numbers. The
 * save fixture goes on from there and presses OK once, so its tests begin with the name dialog in
 * front. OK gets past the warnings only with a link and a selected row. Rows count from 0 and
 * programs from 1, so row 11 is program 12.
 */
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "controls/NameField.h"
#include "controls/SkinButton.h"
#include "model/Layout.h"
#include "panels/DialogFixture.h"
#include "dialogs/ProgramListDialog.h"
#include "dialogs/ProgramNameDialog.h"
#include "support/TextEntry.h"

namespace korvo::dialogs {
namespace {

using controls::SkinButton;
using panels::testing::DialogTest;
using panels::testing::Message;

// Name entry k of the program table (16 bytes).
std::string Entry(const model::ParamModel& model, int program) {
    // The program number is used without subtracting one, so program 4 starts 4 * 16 = 64 bytes
    // into the table. The raw bytes come back with their padding, which lets the tests check the
    // spaces and the second half of an entry.
    const auto begin =
        model.System().begin() + model::sys::kProgramNames + program * model::sys::kProgramNameSize;
    return {begin, begin + model::sys::kProgramNameSize};
}

class ProgramListDialogTest : public DialogTest {
protected:
    ProgramListDialogTest() {
        UseEnglish();
        // Done in the constructor, so it is finished before a derived SetUp replaces single names.
        for (int k = 1; k <= ProgramListDialog::kPrograms; ++k) {
            session.Model().SetProgramName(k, "Prog" + std::to_string(k));
        }
    }

    // The signals are connected before the dialog opens, and the lambdas write into the fixture's
    // lists. With no parent given, the returned pointer is the owner. QDialog::open() does not
    // block, so the test can go on clicking while the dialog is up.
    std::unique_ptr<ProgramListDialog> Open(int mode) {
        auto dialog = std::make_unique<ProgramListDialog>(context, mode, nullptr);
        QObject::connect(dialog.get(), &ProgramListDialog::LoadChosen,
                         [this](int p) { loads.append(p); });
        QObject::connect(dialog.get(), &ProgramListDialog::SaveChosen,
                         [this](int p) { saves.append(p); });
        dialog->open();
        return dialog;
    }
    // Widgets are looked up by object name here and in Cell(), so the strings have to match the
    // names set in the dialogs.
    static void Click(QWidget& dialog, const char* button) {
        dialog.findChild<SkinButton*>(QString::fromLatin1(button))->click();
    }
    static QString Cell(ProgramListDialog& dialog, int row, int column) {
        return dialog.findChild<QTableWidget*>("programList")->item(row, column)->text();
    }

    QList<int> loads;
    QList<int> saves;
};

TEST_F(ProgramListDialogTest, ListsTwelveProgramsWithTheFirstSevenCharactersTrimmed) {
    session.Model().SetProgramName(1, " Podium 12");  // first seven: " Podium"
    session.Model().SetProgramName(12, "LongName9");
    auto dialog = Open(ProgramListDialog::kLoad);
    const auto* list = dialog->findChild<QTableWidget*>("programList");
    ASSERT_EQ(list->rowCount(), 12);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("NO."));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Program"));
    EXPECT_EQ(Cell(*dialog, 0, 0), QStringLiteral("1"));
    // The name is cut to seven characters first and trimmed afterwards. Trimming first would leave
    // "Podium " with a space at its end.
    EXPECT_EQ(Cell(*dialog, 0, 1), QStringLiteral("Podium"));
    EXPECT_EQ(Cell(*dialog, 4, 1), QStringLiteral("Prog5"));
    EXPECT_EQ(Cell(*dialog, 11, 0), QStringLiteral("12"));
    EXPECT_EQ(Cell(*dialog, 11, 1), QStringLiteral("LongNam"));
    // A fresh list already has its first row selected.
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load"));
}

TEST_F(ProgramListDialogTest, WithoutALinkOkWarnsAndTheListStays) {
    for (int mode : {ProgramListDialog::kLoad, ProgramListDialog::kSave}) {
        // The messages add up in the fixture, so each round starts from an empty list.
        messages.clear();
        auto dialog = Open(mode);
        Click(*dialog, "ok");
        EXPECT_EQ(messages, QList<Message>({{"Warnning", "Please open the Link"}}));
        EXPECT_TRUE(dialog->isVisible());
        // In save mode the missing link stops the operator before a name can be entered.
        EXPECT_EQ(dialog->NameDialog(), nullptr);
    }
    context.SetLanguage(text::Language::Chinese);
    messages.clear();
    auto dialog = Open(ProgramListDialog::kLoad);
    Click(*dialog, "ok");
    EXPECT_EQ(messages, QList<Message>({{"警告", "请先联机"}}));
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(ProgramListDialogTest, WithoutARowOkAsksForOne) {
    Connect();
    // Indexed by the dialog mode below, so the order here must follow the values of kLoad and
    // kSave.
    const std::array<Message, 2> expected = {Message{"Warning", "Please select a group"},
                                             Message{"Warning", "Please select save group"}};
    for (int mode : {ProgramListDialog::kLoad, ProgramListDialog::kSave}) {
        messages.clear();
        auto dialog = Open(mode);
        // Takes away the selection the list opens with; otherwise OK would act on program 1.
        dialog->SelectRow(-1);
        Click(*dialog, "ok");
        EXPECT_EQ(messages, QList<Message>({expected[static_cast<std::size_t>(mode)]}));
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(ProgramListDialogTest, LoadOfProgramTwelve) {
    Connect();
    auto dialog = Open(ProgramListDialog::kLoad);
    dialog->SelectRow(11);
    Click(*dialog, "ok");
    EXPECT_EQ(loads, QList<int>{12});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ProgramListDialogTest, EnterAndEscapeDoNotCloseTheList) {
    Connect();
    auto dialog = Open(ProgramListDialog::kLoad);
    // A plain QDialog rejects on Escape and may press its default button on Return. The keys go to
    // the table as well as to the dialog itself, so neither path may close the list or start a
    // load.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QTest::keyClick(dialog->findChild<QTableWidget*>("programList"), key);
        QTest::keyClick(dialog.get(), key);
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(loads.isEmpty());
}

class ProgramSaveTest : public ProgramListDialogTest {
protected:
    // The order matters: the name is set first, then bytes 8..15 get their marks 0xA8..0xAF, and
    // then the entry is copied, all before the dialogs open. The copy therefore holds the state
    // that an unsaved entry must still have.
    void SetUp() override {
        Connect();
        session.Model().SetProgramName(4, "Mic 4");
        // Bytes 8..15 of entry 4 carry something the save must leave alone.
        auto& system = session.Model().System();
        for (int i = 8; i < 16; ++i) {
            system[static_cast<std::size_t>(model::sys::kProgramNames + 4 * 16 + i)] =
                static_cast<std::uint8_t>(0xA0 + i);
        }
        before = Entry(session.Model(), 4);
        dialog = Open(ProgramListDialog::kSave);
        // Row 3 is program 4, the entry prepared above.
        dialog->SelectRow(3);
        Click(*dialog, "ok");
        name = dialog->NameDialog();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use the pointer without checking it.
        ASSERT_NE(name, nullptr);
    }
    controls::NameField* Field() { return name->findChild<controls::NameField*>("programName"); }

    std::string before;
    std::unique_ptr<ProgramListDialog> dialog;
    ProgramNameDialog* name = nullptr;
};

TEST_F(ProgramSaveTest, NameDialogStartsWithTheCurrentName) {
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->Program(), 4);
    EXPECT_EQ(name->windowTitle(), QStringLiteral("Name"));
    EXPECT_EQ(Field()->text(), QStringLiteral("Mic 4"));
    // Seven characters and one space make up the eight bytes that a save writes.
    EXPECT_EQ(Field()->maxLength(), 7);
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ProgramSaveTest, ConfirmedSevenCharacterNameIsStoredWithOneSpace) {
    Field()->clear();
    // Nine keys are typed, and the last two, "8" and "X", are dropped.
    QTest::keyClicks(Field(), "Podium78X");  // the field takes seven
    EXPECT_EQ(Field()->text(), QStringLiteral("Podium7"));
    Click(*name, "ok");
    EXPECT_EQ(saves, QList<int>{4});
    const std::string entry = Entry(session.Model(), 4);
    EXPECT_EQ(entry.substr(0, 8), "Podium7 ");
    // The marked second half of the entry must come through the save unchanged.
    EXPECT_EQ(entry.substr(8), before.substr(8));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The other entries are untouched.
    EXPECT_EQ(session.Model().ProgramName(3), "Prog3");
    EXPECT_EQ(session.Model().ProgramName(5), "Prog5");
}

TEST_F(ProgramSaveTest, ShortNameIsPaddedWithSpaces) {
    Field()->setText("AB");
    Click(*name, "ok");
    // Two letters and six spaces: the padding always fills up to eight bytes, so nothing of the
    // longer "Mic 4" remains.
    EXPECT_EQ(Entry(session.Model(), 4).substr(0, 8), "AB      ");
}

// A pasted "ab c" is no name: OK restores the current name and stores nothing; the unchanged
// current name is then stored as it stands.
TEST_F(ProgramSaveTest, PastedTextThatIsNoNameIsRefusedAtOk) {
    korvo::testing::BringText(Field(), "ab c", korvo::testing::TextPath::SelectionPaste);
    Click(*name, "ok");
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_EQ(Entry(session.Model(), 4), before);
    EXPECT_EQ(Field()->text(), QStringLiteral("Mic 4"));
    EXPECT_TRUE(name->isVisible());
    // The refusal left the dialog open with the old name back in the field, so this second OK goes
    // to the same dialog and stores five characters and three spaces.
    Click(*name, "ok");
    EXPECT_EQ(saves, QList<int>{4});
    EXPECT_EQ(Entry(session.Model(), 4).substr(0, 8), "Mic 4   ");
}

TEST_F(ProgramSaveTest, CancelledNameKeepsTheListOpen) {
    Click(*name, "cancel");
    // Lets the event loop run once, so that work queued by the cancel is done before the checks.
    QTest::qWait(0);
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_EQ(Entry(session.Model(), 4), before);
    EXPECT_TRUE(dialog->isVisible());
    // The operator can pick again.
    Click(*dialog, "ok");
    // Asks the list again instead of using the stored pointer, which belongs to the cancelled
    // round.
    EXPECT_NE(dialog->NameDialog(), nullptr);
}

}  // namespace
}  // namespace korvo::dialogs

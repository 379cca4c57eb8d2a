// The central-control command list: the tree built from the generator's levels, the widths and
// texts by language, the filter, and the clipboard text of "Copy".
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

#include "panels/DialogFixture.h"
#include "dialogs/CentralCommandsDialog.h"

namespace korvo::dialogs {
namespace {

using panels::testing::DialogTest;

// The helpers read through the model the view shows, so while a filter is set their row numbers
// and counts refer to the filtered tree.
class CentralCommandsDialogTest : public DialogTest {
protected:
    // The row at a path of row numbers from the top level down, in the list as shown.
    static QModelIndex At(const CentralCommandsDialog& page, std::initializer_list<int> path) {
        // A default index stands for the invisible root, so the first number picks a top-level row
        // and each row found becomes the parent for the next. An invalid index in the middle of a
        // path would restart from the top level, so paths must name rows that exist.
        QModelIndex index;
        for (int row : path) {
            index = page.List()->model()->index(row, 0, index);
        }
        return index;
    }
    static QString Name(const QModelIndex& row) { return row.data().toString(); }
    static QString Command(const QModelIndex& row) {
        return row.siblingAtColumn(CentralCommandsDialog::kCommandColumn).data().toString();
    }
    // Counts by recursion at every depth. The parent passed in is not counted itself; without one,
    // the group rows are included.
    static int CountRows(const QAbstractItemModel* model, const QModelIndex& parent = {}) {
        int rows = model->rowCount(parent);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            rows += CountRows(model, model->index(row, 0, parent));
        }
        return rows;
    }
    static int VisibleTopRows(const CentralCommandsDialog& page) {
        return page.List()->model()->rowCount();
    }
};

TEST_F(CentralCommandsDialogTest, OpensOnTheEightGroupsOfTheWholeTree) {
    UseEnglish();
    CentralCommandsDialog page(context);
    EXPECT_EQ(VisibleTopRows(page), 8);
    EXPECT_EQ(CountRows(page.List()->model()), 1802);
    for (int group = 0; group < 8; ++group) {
        EXPECT_FALSE(page.List()->isExpanded(At(page, {group}))) << group;
        EXPECT_TRUE(Command(At(page, {group})).isEmpty()) << group;
    }
    struct Case {
        std::initializer_list<int> path;
        const char* name;
        const char* command;
    };
    // In the level rows the row number is also the level byte: row 36 is hex 24 and reads 0dB, row
    // 48 is hex 30 and reads 12dB, row 1 is 01 and reads -35dB. An empty command marks a row that
    // only holds others.
    const Case cases[] = {
        {{0, 11}, "Call Mode 12", "48 18 00 02 0C 00 00 4D"},
        {{1, 0}, "Save Mode 1", "48 18 00 03 01 00 00 4D"},
        {{3, 2}, "Turn-to-mute", ""},
        {{3, 2, 15}, "OUT16", "48 18 00 04 90 03 00 4D"},
        {{4, 1, 2}, "IN3", "48 18 00 05 03 02 00 4D"},
        {{6, 0}, "IN1", ""},
        {{6, 0, 0}, "OFF", "48 18 00 06 01 00 00 4D"},
        {{6, 0, 36}, "0dB", "48 18 00 06 01 24 00 4D"},
        {{6, 0, 48}, "12dB", "48 18 00 06 01 30 00 4D"},
        {{7, 15, 1}, "-35dB", "48 18 00 06 90 01 00 4D"},
    };
    for (const Case& c : cases) {
        const QModelIndex row = At(page, c.path);
        // Stops here on a wrong path, since an invalid index would only yield empty texts below.
        ASSERT_TRUE(row.isValid()) << c.name;
        EXPECT_EQ(Name(row), c.name);
        EXPECT_EQ(Command(row), c.command) << c.name;
    }
    EXPECT_EQ(page.List()->model()->rowCount(At(page, {6, 0, 48})), 0);
}

TEST_F(CentralCommandsDialogTest, LanguageSetsTextsAndTheNameColumnWidth) {
    // The page is built before the switch to English, so the later checks prove that an open page
    // changes its texts and widths.
    CentralCommandsDialog page(context);
    const QTreeView* list = page.List();
    EXPECT_EQ(Name(At(page, {0})), QString::fromUtf8("调用场景"));
    EXPECT_EQ(Name(At(page, {0, 0})), QString::fromUtf8("调用模式 1"));
    EXPECT_EQ(list->columnWidth(0), list->columnWidth(1)) << "3/7 and 3/7 in Chinese";
    UseEnglish();
    EXPECT_EQ(Name(At(page, {0})), "Call scenario");
    EXPECT_EQ(page.Title(), "Central Command");
    // Widths are whole pixels, so the 4 to 3 ratio is compared with a small tolerance.
    EXPECT_NEAR(list->columnWidth(0) * 3.0 / list->columnWidth(1), 4.0, 0.05)
        << "4/7 and 3/7 in English";
    EXPECT_FALSE(list->isExpanded(At(page, {0}))) << "relabelled on the groups";
}

TEST_F(CentralCommandsDialogTest, FilterKeepsMatchingRowsWithTheirGroupsExpanded) {
    UseEnglish();
    CentralCommandsDialog page(context);
    // Typed into the field itself, while the later filters go through SetFilter. The lower-case
    // text must still match "IN3".
    QTest::keyClicks(page.Filter(), "in3");
    // The IN3 rows of the three input groups; the level group keeps all of IN3's 49 levels.
    ASSERT_EQ(VisibleTopRows(page), 3);
    EXPECT_EQ(Name(At(page, {0})), "Audio Matrix IN(Mute Switch Command)");
    EXPECT_TRUE(page.List()->isExpanded(At(page, {0})));
    EXPECT_TRUE(page.List()->isExpanded(At(page, {0, 2})));
    // All three switch rows stay because each holds an IN3, so the third is still row 2, but its
    // other inputs are gone.
    EXPECT_EQ(page.List()->model()->rowCount(At(page, {0, 2})), 1);
    EXPECT_EQ(Command(At(page, {0, 2, 0})), "48 18 00 04 03 03 00 4D");
    EXPECT_EQ(Name(At(page, {2, 0})), "IN3");
    // IN3 matches by its own name, which keeps the rows below it although no level text contains
    // "in3".
    EXPECT_EQ(page.List()->model()->rowCount(At(page, {2, 0})), 49);

    page.SetFilter("MUTE");  // both mute groups match by name: all their rows stay
    ASSERT_EQ(VisibleTopRows(page), 2);
    // Each mute group counts itself, three switch rows and sixteen channels under each of them: 1
    // + 3 + 48 = 52.
    EXPECT_EQ(CountRows(page.List()->model()), 2 * 52);

    page.SetFilter("04 90 03");  // by command text
    // One command matches; the other two rows are its group and its switch row, kept so that it
    // can be reached.
    EXPECT_EQ(CountRows(page.List()->model()), 3);
    EXPECT_EQ(Name(At(page, {0, 0, 0})), "OUT16");

    // The page is not shown in this test, so isVisible would be false either way; isHidden tells
    // whether the label itself was hidden.
    EXPECT_TRUE(page.NoMatch()->isHidden());
    page.SetFilter("no such command");
    EXPECT_EQ(VisibleTopRows(page), 0);
    EXPECT_FALSE(page.NoMatch()->isHidden());

    page.Filter()->clear();
    EXPECT_EQ(VisibleTopRows(page), 8);
    // The expansion made by the filter must not outlast it.
    EXPECT_FALSE(page.List()->isExpanded(At(page, {0})));
    EXPECT_TRUE(page.NoMatch()->isHidden());
}

TEST_F(CentralCommandsDialogTest, CopyPutsSelectedCellsAsTabAndLineText) {
    UseEnglish();
    CentralCommandsDialog page(context);
    // The menu is opened by position, so the page needs a real size and must be shown for the
    // cells to have rectangles.
    page.resize(page.sizeHint());
    page.show();
    QTreeView* list = page.List();
    // Rows under a collapsed group have no rectangle to aim at.
    list->expand(At(page, {0}));
    QItemSelectionModel* selection = list->selectionModel();
    const QModelIndex call2 = At(page, {0, 1});
    const QModelIndex call1 = At(page, {0, 0});
    // Selected out of order; the text follows the list's order.
    selection->select(call2.siblingAtColumn(1), QItemSelectionModel::Select);
    selection->select(call1.siblingAtColumn(1), QItemSelectionModel::Select);
    selection->select(call1, QItemSelectionModel::Select);
    // The first row has both cells selected and gets a tab; the second has only its command and
    // gets no leading tab.
    EXPECT_EQ(page.SelectionText(),
              "Call Mode 1\t48 18 00 02 01 00 00 4D\n48 18 00 02 02 00 00 4D");

    // Looks the menu up by object name. The cases that expect none come first, since a menu opened
    // earlier could still be found.
    auto menuAt = [&](const QModelIndex& cell) {
        page.ShowContextMenu(list->visualRect(cell).center());
        return page.findChild<QMenu*>("copyMenu");
    };
    EXPECT_EQ(menuAt(call1), nullptr) << "a name cell has no menu";
    EXPECT_EQ(menuAt(At(page, {0, 2}).siblingAtColumn(1)), nullptr) << "nor an unselected cell";
    QMenu* menu = menuAt(call2.siblingAtColumn(1));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Copy");
    // Emptied first, so that the text compared below can only come from the triggered action.
    QApplication::clipboard()->clear();
    menu->actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), page.SelectionText());
    menu->close();
}

}  // namespace
}  // namespace korvo::dialogs

/*
 * Lists the programs in a table and lets the user pick one to load or to save under a name. The OK
 * button and a double click both end in OnOk, which checks the connection and the selection first.
 * Loading then emits LoadChosen and closes; saving opens a name dialog, and only its confirmation
 * stores the name, emits SaveChosen and closes. Table rows count from 0 and programs from 1, so
 * the number grows by one on its way out of the table.
 */
#include "dialogs/ProgramListDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "dialogs/ProgramNames.h"
#include "dialogs/ProgramNameDialog.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kNumberColumnWidth = 65;
constexpr int kNameColumnWidth = 230;
constexpr int kRowHeight = 22;
constexpr int kHeaderHeight = 26;

// The colours are numbered by position in arg(), and some are used more than once: %3, the border
// colour, draws the grid lines, the frame and the header separators.
QString ListStyle() {
    namespace skin = controls::skin;
    return QStringLiteral(
               "QTableWidget { background: %1; color: %2; gridline-color: %3; border: 1px solid %3;"
               " selection-background-color: %4; selection-color: %5; }"
               "QHeaderView::section { background: %6; color: %2; border: none;"
               " border-right: 1px solid %3; border-bottom: 1px solid %3; }")
        .arg(skin::FieldBackground().name(), skin::Text().name(), skin::Border().name(),
             skin::Accent().name(), skin::AccentText().name(), skin::Raised().name());
}

}  // namespace

ProgramListDialog::ProgramListDialog(panels::AppContext& context, int mode, QWidget* parent)
    : SkinnedDialog(context, parent), m_mode(mode == kSave ? kSave : kLoad) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
}

void ProgramListDialog::SetupControls() {
    setObjectName("ProgramListDialog");
    m_list = new QTableWidget(kPrograms, 2, this);
    m_list->setObjectName("programList");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setGridStyle(Qt::SolidLine);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum is lowered before the default is set, since a style may have a larger minimum
    // than 22 pixels and the height computed below relies on exact rows.
    m_list->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setColumnWidth(0, kNumberColumnWidth);
    m_list->setColumnWidth(1, kNameColumnWidth);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(ListStyle());
    m_list->horizontalHeader()->setFixedHeight(kHeaderHeight);
    // Both scroll bars are off, so the table must be large enough for all its cells: 65 + 230 =
    // 295 pixels wide plus the frame on both sides, and kPrograms rows plus the header in height.
    // The frame width is read after the style sheet is set because the sheet defines a border.
    m_list->setFixedSize(kNumberColumnWidth + kNameColumnWidth + 2 * m_list->frameWidth(),
                         kPrograms * kRowHeight + kHeaderHeight + 2 * m_list->frameWidth());
    FillList();

    m_ok = MakeButton("ok");
    m_cancel = MakeButton("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(m_list);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Starts with the first program selected, so OK has a row to work on right away.
    SelectRow(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

// Fills one row for each program; row 0 is program 1. The table takes ownership of the items
// passed to setItem.
void ProgramListDialog::FillList() {
    for (int row = 0; row < kPrograms; ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(row, 0, number);
        m_list->setItem(
            row, 1,
            new QTableWidgetItem(ProgramNameText(Context().Model(), row + 1, kProgramListLength)));
    }
}

void ProgramListDialog::SetupConnections() {
    connect(m_ok, &controls::SkinButton::clicked, this, &ProgramListDialog::OnOk);
    connect(m_cancel, &controls::SkinButton::clicked, this, &ProgramListDialog::reject);
    // Selects the clicked row first, because OnOk takes the program from the selection and not
    // from an argument.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        SelectRow(row);
        OnOk();
    });
}

void ProgramListDialog::Relabel() {
    const int action = m_mode == kLoad ? text::kTextLoad : text::kTextSave;
    setWindowTitle(Context().Text(action));
    m_ok->SetCaption(Context().Text(action));
    m_cancel->SetCaption(Context().Text(text::kTextCancel));
    m_list->setHorizontalHeaderLabels(
        {Context().Text(text::kTextProgramNumber), Context().Text(text::kTextProgramColumn)});
}

// Returns -1 when nothing is selected. Single selection of whole rows means that the first range
// is enough.
int ProgramListDialog::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// A row outside the list just clears the selection, after which SelectedRow returns -1.
void ProgramListDialog::SelectRow(int row) {
    m_list->clearSelection();
    if (row >= 0 && row < kPrograms) {
        m_list->setCurrentCell(row, 0);
        m_list->selectRow(row);
    }
}

void ProgramListDialog::OnOk() {
    // Checked before the selection, so without a connection that message comes first, whatever is
    // selected. The dialog stays open after either message.
    if (!Context().Session().IsConnected()) {
        Context().ShowMessage(this, Context().Text(text::kTextWarningCaption),
                              Context().Text(text::kTextOpenLinkFirst));
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        const int message =
            m_mode == kLoad ? text::kTextSelectLoadGroup : text::kTextSelectSaveGroup;
        Context().ShowMessage(this, Context().Text(text::kTextSelectCaption),
                              Context().Text(message));
        return;
    }
    if (m_mode == kLoad) {
        emit LoadChosen(row + 1);
        accept();
        return;
    }
    // Saving does not close the list here; that waits for a confirmed name, so cancelling the name
    // dialog leads back to the list.
    AskName(row + 1);
}

void ProgramListDialog::AskName(int program) {
    // Keeps a second request from opening another name dialog while one is still visible.
    if (m_nameDialog && m_nameDialog->isVisible()) {
        return;
    }
    m_nameDialog = new ProgramNameDialog(Context(), program, this);
    m_nameDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The program number is captured by value, so the name goes to the program chosen at this
    // point even if the selection changes later.
    connect(m_nameDialog, &ProgramNameDialog::NameConfirmed, this,
            [this, program](const QString& name) { OnNameConfirmed(program, name); });
    // Returns at once instead of waiting for the user; the result arrives through NameConfirmed. A
    // dialog closed without confirming leaves the model untouched.
    m_nameDialog->open();
}

void ProgramListDialog::OnNameConfirmed(int program, const QString& name) {
    // The name is stored before the signal goes out, so a directly connected receiver already
    // finds it in the model.
    StoreProgramName(Context().Model(), program, name);
    emit SaveChosen(program);
    accept();
}

}  // namespace korvo::dialogs

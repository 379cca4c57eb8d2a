/*
 * Turns a flat list of commands into a two-column tree that can be filtered and copied from. Rows
 * go from CentralCommandList through FillModel into m_model, and the view reads them through
 * m_proxy, so the indexes the view hands out belong to the proxy. SetupControls has to come before
 * Relabel, which fills the widgets and models made there. Relabel rebuilds the rows from nothing
 * and then applies the column widths and the filter again. Typed text and calls from outside both
 * end in SetFilter, which also decides what is expanded.
 */
#include "dialogs/CentralCommandsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "protocol/CentralCommands.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kTextTitle = 316;
constexpr int kListWidth = 720;
constexpr int kListHeight = 480;
constexpr int kColumnSevenths = 7;
constexpr int kNameSevenths = 3;  // four in English
constexpr int kNameSeventhsEnglish = 4;
constexpr int kCommandSevenths = 3;
constexpr int kRowHeight = 22;
constexpr int kFilterHeight = 26;
constexpr int kFilterInset = 6;
const QColor kListBackground(94, 94, 94);
const QColor kNameBackground(68, 68, 68);
const QColor kNameText(255, 255, 255);
const QColor kCommandBackground(200, 200, 200);
const QColor kCommandText(0, 0, 0);

// Rows a little taller than the text, for reading across a list of 1802.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kRowHeight));
        return size;
    }
};

// The item has no owner when it is returned; appendRow in FillModel hands it to the model.
QStandardItem* MakeCell(const std::string& text, const QColor& background, const QColor& ink) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setEditable(false);
    item->setBackground(background);
    item->setForeground(ink);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Where a cell sits in the list's order: the row numbers from the top level down, then the
// column.
std::vector<int> ListPosition(const QModelIndex& cell) {
    // The column goes in first and row numbers are inserted in front of it, from the cell upwards.
    // Column 1 of the third row under the second group grows from {1} to {2, 1} to {1, 2, 1}.
    std::vector<int> path{cell.column()};
    for (QModelIndex at = cell; at.isValid(); at = at.parent()) {
        path.insert(path.begin(), at.row());
    }
    return path;
}

}  // namespace

QString CellsAsText(QModelIndexList cells) {
    std::vector<std::pair<std::vector<int>, QModelIndex>> ordered;
    ordered.reserve(static_cast<std::size_t>(cells.size()));
    for (const QModelIndex& cell : cells) {
        ordered.emplace_back(ListPosition(cell), cell);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    QModelIndex rowOfLast;
    for (const auto& [position, cell] : ordered) {
        // Cells of one row share the same column 0 sibling, which is how a row change is noticed.
        // The first cell finds rowOfLast invalid and gets no separator. A cell left out of the
        // selection leaves no empty field behind.
        const QModelIndex row = cell.siblingAtColumn(0);
        if (rowOfLast.isValid()) {
            text += row == rowOfLast ? QLatin1Char('\t') : QLatin1Char('\n');
        }
        text += cell.data().toString();
        rowOfLast = row;
    }
    return text;
}

CentralCommandsDialog::CentralCommandsDialog(panels::AppContext& context, QWidget* parent)
    : SettingPanel(context, parent) {
    SetupControls();
    FollowLanguage();
}

void CentralCommandsDialog::SetupControls() {
    setObjectName("CentralCommandsDialog");
    m_filter = new QLineEdit(this);
    m_filter->setObjectName("filter");
    m_filter->setClearButtonEnabled(true);
    m_filter->setFixedHeight(kFilterHeight);
    m_filter->setTextMargins(kFilterInset, 0, kFilterInset, 0);
    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // A group stays when something below it matches; without this a matching command would vanish
    // along with its group.
    m_proxy->setRecursiveFilteringEnabled(true);
    // The other direction: when a group's own row matches, its commands stay even if they do not
    // match themselves.
    m_proxy->setAutoAcceptChildRows(true);
    // Column -1 makes the proxy search both the name and the command.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_view = new QTreeView(this);
    m_view->setObjectName("commands");
    m_view->setModel(m_proxy);
    m_view->setFixedSize(kListWidth, kListHeight);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setTextElideMode(Qt::ElideRight);
    // The view measures one row and uses that height for the rest. This holds as long as cells are
    // a single line in one font, with word wrap off.
    m_view->setUniformRowHeights(true);
    // The view does not take ownership of a delegate, so the delegate is made the view's child to
    // be deleted with it.
    m_view->setItemDelegate(new RowDelegate(m_view));
    m_view->setWordWrap(false);
    m_view->header()->hide();
    // A stretched last section would override the width SetColumnWidths gives the command column.
    m_view->header()->setStretchLastSection(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, kListBackground);
    pal.setColor(QPalette::AlternateBase, kListBackground);
    m_view->setPalette(pal);
    // Over the empty list, in its middle.
    m_noMatch = new QLabel(m_view->viewport());
    m_noMatch->setObjectName("noMatch");
    m_noMatch->hide();
    auto* overlay = new QVBoxLayout(m_view->viewport());
    overlay->addWidget(m_noMatch, 0, Qt::AlignCenter);
    Body()->addWidget(m_filter);
    Body()->addWidget(m_view);
    connect(m_filter, &QLineEdit::textChanged, this, &CentralCommandsDialog::SetFilter);
    connect(m_view, &QWidget::customContextMenuRequested, this, &CentralCommandsDialog::ShowContextMenu);
}

// The order matters: FillModel clears the columns along with the rows, so widths can be set only
// after it, and the rebuilt tree has lost its expansion, which SetFilter restores from the text
// still in the field.
void CentralCommandsDialog::Relabel() {
    SetTitle(Context().Text(kTextTitle));
    m_filter->setPlaceholderText(Context().Text(text::kTextCommandFilter));
    m_noMatch->setText(Context().Text(text::kTextNoCommandMatches));
    FillModel();
    SetColumnWidths();
    SetFilter(m_filter->text());
}

// The flat list, level by level, becomes the tree: a row of level n hangs under the last row of
// level n - 1.
void CentralCommandsDialog::FillModel() {
    m_model->clear();
    m_model->setColumnCount(2);
    const auto rows =
        protocol::CentralCommandList([this](int id) { return Context().Text(id).toStdString(); });
    // Entry 0 is the invisible root and entry n the last row of level n. For levels 1, 2, 2, 1 the
    // first row hangs under the root, the next two under that first row, and the last under the
    // root again.
    std::vector<QStandardItem*> parents{m_model->invisibleRootItem()};
    for (const protocol::CentralCommandRow& row : rows) {
        // A level below 1 counts as 1, so the root is never cut off the stack.
        const auto level = static_cast<std::size_t>(std::max(row.level, 1));
        // Taking the smaller value keeps resize from growing the stack with null pointers. A level
        // 4 row straight after a level 1 row hangs under that level 1 row.
        parents.resize(std::min(level, parents.size()));
        QStandardItem* name = MakeCell(row.name, kNameBackground, kNameText);
        parents.back()->appendRow({name, MakeCell(row.command, kCommandBackground, kCommandText)});
        parents.push_back(name);
    }
}

// Sevenths of the list's inner width: 3 + 3 in Chinese, 4 + 3 in English.
void CentralCommandsDialog::SetColumnWidths() {
    // Room for the scroll bar is kept whether or not it shows, so the columns still fit when it
    // appears. With a frame of 1 and a bar of 16, 702 remains: 300 + 300 in Chinese, 401 + 300 in
    // English.
    const int inner = kListWidth - 2 * m_view->frameWidth() -
                      m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const int nameSevenths = Context().English() ? kNameSeventhsEnglish : kNameSevenths;
    m_view->setColumnWidth(kNameColumn, inner * nameSevenths / kColumnSevenths);
    m_view->setColumnWidth(kCommandColumn, inner * kCommandSevenths / kColumnSevenths);
}

void CentralCommandsDialog::ShowGroupsOnly() {
    m_view->collapseAll();
}

void CentralCommandsDialog::SetFilter(const QString& text) {
    // A call from code first puts its text in the field and leaves the work to the nested call, so
    // the filter runs once. Typed text is already in the field and passes straight on.
    if (m_filter->text() != text) {
        m_filter->setText(text);  // comes back here through textChanged
        return;
    }
    // Outer blanks are ignored for matching but stay in the field. As a fixed string, characters
    // such as brackets or dots match themselves.
    m_proxy->setFilterFixedString(text.trimmed());
    if (text.trimmed().isEmpty()) {
        ShowGroupsOnly();
    } else {
        m_view->expandAll();
    }
    // Counting top-level rows is enough, because a match at any depth keeps its group.
    m_noMatch->setVisible(m_proxy->rowCount() == 0);
}

QString CentralCommandsDialog::SelectionText() const {
    return CellsAsText(m_view->selectionModel()->selectedIndexes());
}

void CentralCommandsDialog::ShowContextMenu(const QPoint& position) {
    const QModelIndex cell = m_view->indexAt(position);
    // This tests just the clicked cell; the copy takes the whole selection, name cells included.
    if (!cell.isValid() || cell.column() != kCommandColumn ||
        !m_view->selectionModel()->isSelected(cell)) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName("copyMenu");
    // popup() returns at once, so the menu must outlive this function; closing it deletes it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The selection is read when the action is triggered, not when the menu opens.
    menu->addAction(Context().Text(text::kTextCopy), this,
                    [this] { QApplication::clipboard()->setText(SelectionText()); });
    menu->popup(m_view->viewport()->mapToGlobal(position));
}

}  // namespace korvo::dialogs

#pragma once

#include <QModelIndexList>

#include "dialogs/SettingPanel.h"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace korvo::dialogs {

// The reference list of the room controller's fixed commands: a tree of eight groups with each
// command's bytes as hex text beside its name, opened collapsed to the groups. A filter field
// narrows the rows; a right click on a selected command cell offers "Copy", which puts the
// selected cells on the clipboard (cells of a row joined by tabs, rows by line feeds). Sends
// nothing. Open it with open().
class CentralCommandsDialog : public SettingPanel {
    Q_OBJECT
public:
    enum Column { kNameColumn = 0, kCommandColumn = 1 };

    CentralCommandsDialog(panels::AppContext& context, QWidget* parent = nullptr);

    QTreeView* List() const { return m_view; }
    QLineEdit* Filter() const { return m_filter; }
    // "No command matches", shown while a filter leaves no row.
    QLabel* NoMatch() const { return m_noMatch; }
    // Shows only the rows whose name or command contains the text (any case), with the groups
    // that hold them, expanded; all of a matching group's rows stay. Empty: the eight groups.
    void SetFilter(const QString& text);
    // The selected cells as clipboard text, in list order.
    QString SelectionText() const;
    // The context menu of a right click at a point of the list's viewport; only a selected
    // command cell has one. The menu deletes itself when closed.
    void ShowContextMenu(const QPoint& position);

protected:
    void Relabel() override;

private:
    void SetupControls();
    void FillModel();
    void SetColumnWidths();
    void ShowGroupsOnly();

    QLineEdit* m_filter = nullptr;
    QLabel* m_noMatch = nullptr;
    QTreeView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};

// Clipboard text of cells: ordered as the list shows them, the cells of one row joined by a tab
// and rows joined by a line feed.
QString CellsAsText(QModelIndexList cells);

}  // namespace korvo::dialogs

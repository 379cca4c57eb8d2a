// The main window's undo and redo: the recorder, the shortcuts and the Setting-menu items.
#include <QAction>
#include <QMenu>

#include "app/BackupCommands.h"
#include "app/MainWindow.h"
#include "app/UndoRecorder.h"
#include "panels/AppContext.h"
#include "text/TextIds.h"

namespace korvo::app {

void MainWindow::SetupUndo() {
    m_undo = new UndoRecorder(
        *m_session, *m_context,
        [this] {
            RefreshVisiblePage();
            RedrawMuteButton();
        },
        this);
    // A backup or restore writes the model as the device's, never as the operator's edit; after
    // it the device's programs and current settings are what they are, not what the steps say.
    m_undo->SetPausedWhile([this] { return m_backups->Running(); });
    connect(m_backups, &BackupCommands::Finished, m_undo, &UndoRecorder::Clear);
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, m_undo, &UndoRecorder::Undo);
    auto* redo = new QAction(this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, m_undo, &UndoRecorder::Redo);
    addActions({undo, redo});
}

void MainWindow::AddUndoItems(QMenu& menu) {
    auto& stack = m_undo->Stack();
    const auto item = [&](bool can, int namedId, int plainId, const QString& name, auto slot) {
        const QString text = can ? m_context->Text(namedId).arg(name) : m_context->Text(plainId);
        auto* action = menu.addAction(text, m_undo, slot);
        action->setEnabled(can);
    };
    item(stack.canUndo(), text::kTextUndoMenu, text::kTextUndoNothing, stack.undoText(),
         &UndoRecorder::Undo);
    item(stack.canRedo(), text::kTextRedoMenu, text::kTextRedoNothing, stack.redoText(),
         &UndoRecorder::Redo);
    menu.addSeparator();
}

}  // namespace korvo::app

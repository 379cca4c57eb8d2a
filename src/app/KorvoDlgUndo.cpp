// The main window's undo and redo: the recorder, the shortcuts and the Setting-menu items.
#include <QAction>
#include <QMenu>

#include "app/KorvoDlg.h"
#include "app/UndoRecorder.h"
#include "pages/AppContext.h"
#include "text/TextIds.h"

namespace korvo::app {

void KorvoDlg::SetupUndo() {
    // The recorder must exist before the two actions below, which connect straight to its stack.
    // The callback redraws both the page on show and the mute button, since a step may touch
    // either.
    m_undo = new UndoRecorder(
        *m_session, *m_context,
        [this] {
            RefreshVisiblePage();
            RedrawMuteButton();
        },
        this);
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, &m_undo->Stack(), &QUndoStack::undo);
    auto* redo = new QAction(this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, &m_undo->Stack(), &QUndoStack::redo);
    // A QAction's shortcut works only once the action belongs to a widget, so without this line
    // the keys would do nothing.
    addActions({undo, redo});
}

void KorvoDlg::AddUndoItems(QMenu& menu) {
    auto& stack = m_undo->Stack();
    // Text and enabled state are read once, as the item is added: with a step available its name
    // fills the placeholder of namedId, otherwise the item shows plainId and is greyed out.
    const auto item = [&](bool can, int namedId, int plainId, const QString& name, auto slot) {
        const QString text = can ? m_context->Text(namedId).arg(name) : m_context->Text(plainId);
        auto* action = menu.addAction(text, &stack, slot);
        action->setEnabled(can);
    };
    item(stack.canUndo(), text::kTextUndoMenu, text::kTextUndoNothing, stack.undoText(),
         &QUndoStack::undo);
    item(stack.canRedo(), text::kTextRedoMenu, text::kTextRedoNothing, stack.redoText(),
         &QUndoStack::redo);
    menu.addSeparator();
}

}  // namespace korvo::app

// MainWindow: the link, the device's notifications, the waiting dialog, keys and window dragging.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/TopBar.h"
#include "app/WindowFrame.h"
#include "model/FieldEdits.h"
#include "dialogs/ConnectDialog.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "dialogs/NoticeDialog.h"
#include "pages/OutputChannelPage.h"
#include "dialogs/UnsentEditsDialog.h"
#include "dialogs/WaitingDialog.h"
#include "session/DaemonMarker.h"
#include "session/FrameNames.h"
#include "session/LinkWords.h"
#include "text/TextIds.h"

namespace korvo::app {

using model::Side;

void MainWindow::OnConnectButton() {
    if (m_session->IsConnected() || m_session->IsConnecting() || m_session->IsReconnecting()) {
        CloseLink();
        return;
    }
    auto* dialog = new dialogs::ConnectDialog(*m_context, Settings(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &dialogs::ConnectDialog::ConnectChosen, this, &MainWindow::ConnectTo);
    dialog->open();
}

void MainWindow::ConnectTo(const links::LinkUrl& url) {
    m_session->Connect(url);
}

void MainWindow::CloseLink() {
    m_session->Disconnect();
    ShowDisconnected();
}

void MainWindow::ShowDisconnected() {
    m_topBar->SetConnected(false);
    m_stack->setEnabled(true);
    m_overview->RefreshMeters();
    m_waitingHeld = false;
    CloseWaitingDialog();
}

// The model stays on screen, read-only, until the link is back.
void MainWindow::ShowReconnecting(int attempt) {
    m_topBar->SetReconnecting(attempt);
    m_stack->setEnabled(false);
}

dialogs::UnsentEditsDialog* MainWindow::UnsentEditsDialog() const {
    return m_unsent.data();
}

// The dialog works on its own copy of the list; a later resync while it is open brings that
// copy up to date (the operator's choices kept) instead of replacing the dialog.
void MainWindow::ShowUnsentEdits() {
    if (m_unsent) {
        m_unsent->Update(m_session->UnsentEditList());
        return;
    }
    m_unsent = new dialogs::UnsentEditsDialog(*m_context, m_session->UnsentEditList(), this);
    m_unsent->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_unsent, &dialogs::UnsentEditsDialog::SendAgainChosen, this,
            [this](const std::vector<session::UnsentEdit>& chosen) {
                if (!m_session->IsSynced()) {
                    // The link went again: the list stays for the next time it is back.
                    m_context->ShowMessage(m_unsent, QString(),
                                           m_context->Text(text::kTextOpenLinkFirst));
                    return;
                }
                m_session->SendUnsentEditsAgain(chosen);
                m_unsent->accept();
                RefreshVisiblePage();
                RedrawMuteButton();
            });
    connect(m_unsent, &dialogs::UnsentEditsDialog::DiscardChosen, this,
            [this] { m_session->DiscardUnsentEdits(); });
    m_unsent->open();
}

// A serial link says what went wrong with the port first ("Unable to open COM-port").
void MainWindow::ShowLinkFailure(links::LinkKind kind, const links::LinkFailure& failure) {
    if (kind == links::LinkKind::Serial && failure.error != links::LinkError::None) {
        m_context->ShowMessage(this, QString(),
                               session::LinkErrorText(failure, m_context->Language()));
    }
    const QString text = session::LinkFailureText(kind, m_context->Language());
    m_context->ShowMessage(this, QString(), text);
    emit LinkFailureShown(kind, text);
}

// A connect refused while korvod holds the same device: the operator learns where the device is
// (korvod's address) instead of a bare failure.
bool MainWindow::ShowHeldByDaemon() {
    const auto url = m_session->LastUrl();
    const auto marker = url ? session::FindDaemonHolding(*url) : std::nullopt;
    if (!marker) {
        return false;
    }
    ShowDisconnected();
    const QString text = m_context->Text(text::kTextHeldByDaemon)
                             .arg(links::ToString(*url), marker->listen)
                             .arg(marker->pid);
    m_context->ShowMessage(this, QString(), text);
    emit LinkFailureShown(links::KindOf(*url), text);
    return true;
}

// A refused store, import or recall ends its wait; the message names what was refused, unless
// the page that queued it has said so itself. The device's settings are being read again.
void MainWindow::OnFrameRefused(const protocol::FrameHead& sent) {
    m_waitingHeld = false;
    CloseWaitingDialog();
    if (m_context->TakeRefusalShown()) {
        return;
    }
    m_context->ShowMessage(this, QString(),
                           m_context->Text(text::kTextDeviceRefused)
                               .arg(session::DescribeFrame(sent, m_context->Language())));
}

void MainWindow::OnImageLoaded(int program) {
    RefreshVisiblePage();
    m_inputPage->ClearComparisons();
    m_outputPage->ClearComparisons();
    m_overview->ResetLinkGroups();
    UpdateProgramLabel(program);
    CloseWaitingDialog();  // a recalled program has arrived
    if (m_context->PanelLocked()) {
        // A locked device keeps the operator on the overview, which shows but takes no edits.
        ShowPage(kOverview);
        m_overview->setEnabled(false);
        m_overviewLocked = true;
    }
}

void MainWindow::OnSystemBlockLoaded() {
    RedrawMuteButton();
    const bool deviceEnglish = m_session->Model().System()[model::sys::kLanguage] != 0;
    if (deviceEnglish != m_context->English()) {
        SwitchLanguage(false);
    }
    RefreshVisiblePage();  // the automatic mixer's values live in the system block
}

// Mutes, gains and crosspoints the device changed reach the page on show through its own
// subscription; the global mute is the window's.
void MainWindow::OnDeviceChanged(protocol::DeviceChange kind, int /*channel*/) {
    if (kind != protocol::DeviceChange::GlobalMute) {
        return;
    }
    model::FollowGlobalMute(m_session->Model());
    RedrawMuteButton();
    RefreshVisiblePage();
}

void MainWindow::OnLevels() {
    if (m_currentPage == kOverview) {
        m_overview->OnLevels();
    }
}

void MainWindow::OpenWaitingDialog(dialogs::WaitingMode mode, bool cancellable) {
    if (m_waiting) {
        return;
    }
    m_waiting = new dialogs::WaitingDialog(*m_context, mode, this);
    m_waiting->setAttribute(Qt::WA_DeleteOnClose);
    m_waiting->SetCancellable(cancellable);
    connect(m_waiting, &dialogs::WaitingDialog::CancelRequested, this, &MainWindow::CloseLink);
    m_waiting->open();
}

dialogs::WaitingDialog* MainWindow::WaitingDialog() const {
    return m_waiting.data();
}

void MainWindow::HoldWaitingDialog(bool held) {
    m_waitingHeld = held;
}

void MainWindow::CloseWaitingDialog() {
    if (m_waitingHeld) {
        return;
    }
    // Forgotten at once: the closed notice is deleted later, and a wait that starts before then
    // gets a notice of its own.
    if (dialogs::WaitingDialog* waiting = m_waiting.data()) {
        m_waiting.clear();
        waiting->close();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::ControlModifier) {
        auto* notice = new dialogs::NoticeDialog(*m_context, this);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->open();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        setFocus();  // commits the field being edited; never closes the window
        return;
    }
    QWidget::keyPressEvent(event);
}

// The frameless window is dragged by its own background once the mouse moves from the press;
// a double click on the top bar's free area maximises it or gives it back its size.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressAt = event->globalPosition().toPoint();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || isMaximized()) {
        m_pressed = m_dragging = false;
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging) {
        if ((global - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            m_pressed = false;
            return;
        }
        m_dragging = true;
        m_dragOffset = m_pressAt - frameGeometry().topLeft();
    }
    move(global - m_dragOffset);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        m_topBar->geometry().contains(event->position().toPoint())) {
        m_frame->ToggleMaximised();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace korvo::app

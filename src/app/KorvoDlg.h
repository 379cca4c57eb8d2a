#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "links/LinkManager.h"
#include "links/LinkUrl.h"
#include "model/ParamModel.h"
#include "pages/AppContext.h"
#include "session/Session.h"

class QMenu;
class QStackedWidget;

namespace korvo::pages {
class ChannelPage;
class InDlg;
class MainDlg;
class OutDlg;
class UnsentEditsDlg;
class WaitingDlg;
enum class WaitingMode;
}  // namespace korvo::pages

namespace korvo::app {

class TopBar;
class BackupCommands;
class ProgramCommands;
class UndoRecorder;
class WindowFrame;

// The main window: top bar, the page area (overview, input channel, output channel), the link
// state, the Setting menu, the global Mute, the program and preset commands, and the reactions to
// what the device reports. It owns the session.
class KorvoDlg : public QWidget {
    Q_OBJECT
public:
    enum PageIndex { kOverview = 0, kInputPage = 1, kOutputPage = 2 };

    explicit KorvoDlg(QWidget* parent = nullptr);
    ~KorvoDlg() override;

    session::Session& Session() { return *m_session; }
    pages::AppContext& Context() { return *m_context; }
    links::ConnectionSettings& Settings() { return m_session->Links().Settings(); }
    TopBar& Bar() { return *m_topBar; }
    pages::MainDlg& Overview() { return *m_overview; }
    pages::InDlg& InputPage() { return *m_inputPage; }
    pages::OutDlg& OutputPage() { return *m_outputPage; }
    ProgramCommands& Programs() { return *m_programs; }
    BackupCommands& Backups() { return *m_backups; }
    // The operator's edits as undo steps (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, the Setting menu).
    UndoRecorder& Undo() { return *m_undo; }
    WindowFrame& Frame() { return *m_frame; }

    int CurrentPage() const { return m_currentPage; }
    void ShowPage(int page, bool switchPage = true);
    // Shows the name of `program`; it never touches the waiting dialog.
    void UpdateProgramLabel(int program);
    void SwitchLanguage(bool markRegister = true);
    void OnMuteButton();
    void OnConnectButton();
    void ConnectTo(const links::LinkUrl& url);
    void CloseLink();
    // Opens the waiting dialog (mode 1 closes itself after 3 s); nothing if one is open. Only the
    // arrival of an image, a finished operation or the end of the link close it; a cancellable
    // notice (reads of the device, where stopping loses nothing: the model stays as it was) also
    // offers Cancel, which closes the link.
    void OpenWaitingDialog(pages::WaitingMode mode, bool cancellable = false);
    void CloseWaitingDialog();
    // While held (a backup or restore runs), arriving images and finished operations leave the
    // waiting dialog open; only the end of the link still closes it.
    void HoldWaitingDialog(bool held);
    bool WaitingDialogOpen() const { return !m_waiting.isNull(); }
    pages::WaitingDlg* WaitingDialog() const;
    // Automatic reconnect after a lost link; kept in the settings (key link/autoReconnect).
    void SetAutoReconnect(bool on);
    pages::UnsentEditsDlg* UnsentEditsDialog() const;

signals:
    // A link failure message was shown (tests, logs).
    void LinkFailureShown(links::LinkKind kind, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    void SetupSessionSignals();
    void SetupUndo();
    void AddUndoItems(QMenu& menu);
    void OnTopBarClicked(int button);
    void OpenSettingMenu();
    void OnImageLoaded(int program);
    void OnFrameRefused(const protocol::FrameHead& sent);
    void OnSystemBlockLoaded();
    void OnDeviceChanged(protocol::DeviceChange kind, int channel);
    void OnLevels();
    void ShowLinkFailure(links::LinkKind kind, const links::LinkFailure& failure);
    void ShowDisconnected();
    void ShowReconnecting(int attempt);
    void ShowUnsentEdits();
    void RedrawMuteButton();
    void RefreshVisiblePage();
    // The channel page on show, or none while the overview is.
    pages::ChannelPage* VisibleChannelPage();
    void Relabel();

    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<pages::AppContext> m_context;
    TopBar* m_topBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    pages::MainDlg* m_overview = nullptr;
    pages::InDlg* m_inputPage = nullptr;
    pages::OutDlg* m_outputPage = nullptr;
    ProgramCommands* m_programs = nullptr;
    BackupCommands* m_backups = nullptr;
    UndoRecorder* m_undo = nullptr;
    WindowFrame* m_frame = nullptr;
    QPointer<pages::WaitingDlg> m_waiting;
    bool m_waitingHeld = false;
    QPointer<pages::UnsentEditsDlg> m_unsent;
    QPoint m_dragOffset;
    QPoint m_pressAt;  // where a press on the background began (global); moving from it drags
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_overviewLocked = false;
    int m_currentPage = -1;
};

}  // namespace korvo::app

#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "links/LinkManager.h"
#include "links/LinkUrl.h"
#include "model/ParamModel.h"
#include "panels/AppContext.h"
#include "session/Session.h"

class QMenu;
class QStackedWidget;

namespace korvo::pages {
class ChannelPage;
class InputChannelPage;
class OverviewPage;
class OutputChannelPage;
}  // namespace korvo::pages
namespace korvo::dialogs {
class UnsentEditsDialog;
class WaitingDialog;
enum class WaitingMode;
}  // namespace korvo::dialogs

namespace korvo::app {

class TopBar;
class BackupCommands;
class ProgramCommands;
class UndoRecorder;
class WindowFrame;

// The main window: top bar, the page area (overview, input channel, output channel), the link
// state, the Setting menu, the global Mute, the program and preset commands, and the reactions to
// what the device reports. It owns the session.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    enum PageIndex { kOverview = 0, kInputPage = 1, kOutputPage = 2 };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    session::Session& Session() { return *m_session; }
    panels::AppContext& Context() { return *m_context; }
    links::ConnectionSettings& Settings() { return m_session->Links().Settings(); }
    TopBar& Bar() { return *m_topBar; }
    pages::OverviewPage& Overview() { return *m_overview; }
    pages::InputChannelPage& InputPage() { return *m_inputPage; }
    pages::OutputChannelPage& OutputPage() { return *m_outputPage; }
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
    void OpenWaitingDialog(dialogs::WaitingMode mode, bool cancellable = false);
    void CloseWaitingDialog();
    // While held (a backup or restore runs), arriving images and finished operations leave the
    // waiting dialog open; only the end of the link still closes it.
    void HoldWaitingDialog(bool held);
    bool WaitingDialogOpen() const { return !m_waiting.isNull(); }
    dialogs::WaitingDialog* WaitingDialog() const;
    // Automatic reconnect after a lost link; kept in the settings (key link/autoReconnect).
    void SetAutoReconnect(bool on);
    dialogs::UnsentEditsDialog* UnsentEditsDialog() const;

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
    bool ShowHeldByDaemon();
    void ShowDisconnected();
    void ShowReconnecting(int attempt);
    void ShowUnsentEdits();
    void RedrawMuteButton();
    void RefreshVisiblePage();
    // The channel page on show, or none while the overview is.
    pages::ChannelPage* VisibleChannelPage();
    void Relabel();

    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<panels::AppContext> m_context;
    TopBar* m_topBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    pages::OverviewPage* m_overview = nullptr;
    pages::InputChannelPage* m_inputPage = nullptr;
    pages::OutputChannelPage* m_outputPage = nullptr;
    ProgramCommands* m_programs = nullptr;
    BackupCommands* m_backups = nullptr;
    UndoRecorder* m_undo = nullptr;
    WindowFrame* m_frame = nullptr;
    QPointer<dialogs::WaitingDialog> m_waiting;
    bool m_waitingHeld = false;
    QPointer<dialogs::UnsentEditsDialog> m_unsent;
    QPoint m_dragOffset;
    QPoint m_pressAt;  // where a press on the background began (global); moving from it drags
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_overviewLocked = false;
    int m_currentPage = -1;
};

}  // namespace korvo::app

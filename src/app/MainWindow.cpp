/*
 * Builds the main window and routes what happens in it: top bar clicks go to pages, commands or
 * the Setting menu, and session signals go to the handlers that update the display. The session's
 * model is the shared state; pages, mute button and program label are redrawn from it after a
 * change instead of keeping values of their own. Construction follows a fixed order, because the
 * connections need the widgets and the first relabelling needs the undo recorder. A language
 * change takes a detour through the context, whose signal makes the window relabel its parts.
 */
#include "app/MainWindow.h"

#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/BackupCommands.h"
#include "app/ProgramCommands.h"
#include "app/SettingDialogs.h"
#include "app/TopBar.h"
#include "app/UndoRecorder.h"
#include "app/WindowFrame.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "model/RegisterIds.h"
#include "dialogs/AboutDialog.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "pages/OutputChannelPage.h"
#include "dialogs/WaitingDialog.h"
#include "session/FieldWriter.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

using model::Side;

constexpr auto kAutoReconnectKey = "link/autoReconnect";
constexpr QSize kPreferredSize{1280, 800};

bool AutoReconnectSetting() {
    const QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
    // With nothing stored yet, automatic reconnect counts as on.
    return settings.value(kAutoReconnectKey, true).toBool();
}

}  // namespace

// The context is built from the session, so m_session has to stay declared before m_context in the
// class; members are initialised in declaration order.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      m_session(std::make_unique<session::Session>()),
      m_context(std::make_unique<panels::AppContext>(*m_session)) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Korvo"));
    SetupControls();
    SetupConnections();
    SetupSessionSignals();
    SetupUndo();
    // Goes to the session directly: the window's own SetAutoReconnect would also write the value
    // just read back to the settings.
    m_session->SetAutoReconnect(AutoReconnectSetting());
    // Channel names and the model's start-up values come with the session's model.
    m_overview->ResetLinkGroups();
    // m_currentPage starts at -1, so this call counts as a switch and sets the stack index and the
    // pressed button.
    ShowPage(kOverview);
    ShowDisconnected();
    // Needs m_undo, which SetupUndo has created by now.
    Relabel();
    UpdateProgramLabel(0);
}

// Left to the QWidget destructor, the children would be deleted only after m_context and
// m_session, which are members, had already gone.
MainWindow::~MainWindow() {
    // Pages and dialogs hold references into the session (the band panels unhook themselves
    // from its filters), so they go while it still exists.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

void MainWindow::SetupControls() {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, controls::skin::Window());
    palette.setColor(QPalette::WindowText, controls::skin::Text());
    // Seen when the page area is disabled, as it is during a reconnect; child widgets inherit this
    // palette.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, controls::skin::TextDisabled());
    setPalette(palette);
    setFont(controls::skin::UiFont(13));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    m_topBar = new TopBar(*m_context, this);
    column->addWidget(m_topBar);
    m_stack = new QStackedWidget(this);
    m_overview = new pages::OverviewPage(*m_context, m_stack);
    m_inputPage = new pages::InputChannelPage(*m_context, m_stack);
    m_outputPage = new pages::OutputChannelPage(*m_context, m_stack);
    // The order of these three calls must match PageIndex (0 overview, 1 input, 2 output), because
    // ShowPage passes its page number on as the stack index.
    m_stack->addWidget(m_overview);
    m_stack->addWidget(m_inputPage);
    m_stack->addWidget(m_outputPage);
    // Stretch 1 gives the pages all spare height, while the top bar keeps its own.
    column->addWidget(m_stack, 1);
    m_programs = new ProgramCommands(*this, this);
    m_backups = new BackupCommands(*this, this);
    m_frame = new WindowFrame(this);
    resize(kPreferredSize);
}

void MainWindow::SetupConnections() {
    connect(m_topBar, &TopBar::Clicked, this, &MainWindow::OnTopBarClicked);
    connect(m_topBar, &TopBar::MinimiseRequested, this, &QWidget::showMinimized);
    connect(m_topBar, &TopBar::MaximiseRequested, m_frame, &WindowFrame::ToggleMaximised);
    // The bar learns the state from the frame, not from its own click, so maximising by a double
    // click also keeps its button right.
    connect(m_frame, &WindowFrame::MaximisedChanged, m_topBar, &TopBar::SetMaximised);
    connect(m_topBar, &TopBar::CloseRequested, this, &QWidget::close);
    connect(m_overview, &pages::OverviewPage::GlobalOutputSwitchChanged, this,
            &MainWindow::RedrawMuteButton);
    connect(m_outputPage, &pages::OutputChannelPage::GlobalOutputSwitchChanged, this,
            &MainWindow::RedrawMuteButton);
    // SwitchLanguage does not relabel anything itself; it relies on this connection.
    connect(m_context.get(), &panels::AppContext::LanguageChanged, this, &MainWindow::Relabel);
}

void MainWindow::SetupSessionSignals() {
    auto* s = m_session.get();
    connect(s, &session::Session::Connected, this, [this] {
        m_topBar->SetConnected(true);
        // An earlier reconnect attempt may have left the page area disabled.
        m_stack->setEnabled(true);
        OpenWaitingDialog(dialogs::WaitingMode::Waiting,
                          true);  // the device's image is read; closed when it has arrived
    });
    connect(s, &session::Session::Reconnecting, this, &MainWindow::ShowReconnecting);
    // Unlike Connected, a resync opens no waiting dialog; it only ends the read-only state set by
    // ShowReconnecting.
    connect(s, &session::Session::Resynced, this, [this] {
        m_topBar->SetConnected(true);
        m_stack->setEnabled(true);
    });
    connect(s, &session::Session::TransferProgress, this,
            [this](int done, int total, bool reports, bool retrying) {
                // Progress can arrive with no dialog open, or after it was closed; the QPointer is
                // null then and the report is dropped.
                if (m_waiting) {
                    m_waiting->SetProgress(done, total, reports, retrying);
                }
            });
    connect(s, &session::Session::UnsentEditsFound, this, &MainWindow::ShowUnsentEdits);
    // ShowDisconnected comes first because it lifts any hold and closes the waiting dialog, so the
    // failure message does not appear on top of a wait that is over.
    const auto failed = [this](links::LinkKind kind, const links::LinkFailure& failure) {
        ShowDisconnected();
        ShowLinkFailure(kind, failure);
    };
    connect(s, &session::Session::ConnectFailed, this,
            [this, failed](links::LinkKind kind, const links::LinkFailure& failure) {
                // When this returns true it has already shown the disconnected state and its own
                // message, so the general failure path must not run as well.
                if (!ShowHeldByDaemon()) {
                    failed(kind, failure);
                }
            });
    connect(s, &session::Session::LinkFailed, this, failed);
    connect(s, &session::Session::ImageLoaded, this, &MainWindow::OnImageLoaded);
    connect(s, &session::Session::LevelsUpdated, this, &MainWindow::OnLevels);
    connect(s, &session::Session::SystemBlockLoaded, this, &MainWindow::OnSystemBlockLoaded);
    connect(s, &session::Session::DeviceChanged, this, &MainWindow::OnDeviceChanged);
    // Has no effect while the dialog is held for a backup or restore.
    connect(s, &session::Session::OperationDone, this, &MainWindow::CloseWaitingDialog);
    // Lighter than OnImageLoaded: comparisons, link groups and the waiting dialog are left alone.
    connect(s, &session::Session::ImageRefreshed, this, [this] {
        RefreshVisiblePage();
        RedrawMuteButton();
    });
    connect(s, &session::Session::FrameRefused, this, &MainWindow::OnFrameRefused);
    connect(s, &session::Session::FrameNotConfirmed, this, [this] {
        m_context->ShowMessage(this, QString(), m_context->Text(text::kTextCameraNotConfirmed));
    });
    // Zero clears the no-reply display; otherwise the attempt number is passed on.
    connect(s, &session::Session::DeviceAnswering, this,
            [this](bool answering, int attempt) { m_topBar->SetNoReply(answering ? 0 : attempt); });
}

// On a locked panel the channel pages and the Setting menu are refused here, while the overview
// stays reachable. Mute makes the same check inside OnMuteButton.
void MainWindow::OnTopBarClicked(int button) {
    switch (button) {
        case TopBar::Overview:
            ShowPage(kOverview);
            return;
        case TopBar::InputPage:
        case TopBar::OutputPage:
            if (!m_context->RefuseIfLocked(this)) {
                ShowPage(button == TopBar::InputPage ? kInputPage : kOutputPage);
            }
            return;
        case TopBar::Mute:
            OnMuteButton();
            return;
        case TopBar::Load:
            m_programs->Load();
            return;
        case TopBar::Save:
            m_programs->Save();
            return;
        case TopBar::Import:
            m_programs->Import();
            return;
        case TopBar::Export:
            m_programs->Export();
            return;
        case TopBar::Setting:
            if (!m_context->RefuseIfLocked(this)) {
                OpenSettingMenu();
            }
            return;
        case TopBar::Connect:
            OnConnectButton();
            return;
        default:
            return;
    }
}

// With switchPage false, or for the page already on show, the stack stays as it is and only the
// redraw runs. m_currentPage is set before that redraw, which uses it to pick the page.
void MainWindow::ShowPage(int page, bool switchPage) {
    if (switchPage && page != m_currentPage) {
        m_currentPage = page;
        m_stack->setCurrentIndex(page);
        m_topBar->SetPagePressed(page);
    }
    RefreshVisiblePage();
    RedrawMuteButton();
}

void MainWindow::RefreshVisiblePage() {
    if (m_currentPage == kOverview) {
        m_overview->RefreshFromModel();
    } else if (pages::ChannelPage* page = VisibleChannelPage()) {
        page->RefreshFromModel();
    }
}

pages::ChannelPage* MainWindow::VisibleChannelPage() {
    switch (m_currentPage) {
        case kInputPage:
            return m_inputPage;
        case kOutputPage:
            return m_outputPage;
        default:
            return nullptr;
    }
}

void MainWindow::UpdateProgramLabel(int program) {
    // The cut comes before the trim, so leading blanks count towards the 15 characters: a name
    // with 3 blanks in front shows at most 12.
    QString name =
        QString::fromStdString(m_session->Model().ProgramName(program)).left(15).trimmed();
    m_topBar->SetProgramText(m_context->Text(text::kTextProgramLabel) + name);
}

// Switches to whichever of the two languages is not in use. OnSystemBlockLoaded passes
// markRegister false, because there the new language came from the device and need not be sent
// back.
void MainWindow::SwitchLanguage(bool markRegister) {
    const bool toEnglish = !m_context->English();
    m_session->Model().System()[model::sys::kLanguage] = toEnglish ? 1 : 0;
    m_context->SetLanguage(toEnglish ? text::Language::English : text::Language::Chinese);
    if (markRegister) {
        m_session->SendSettings(session::SettingsBlock::Language);
    }
}

void MainWindow::Relabel() {
    m_topBar->Relabel();
    m_overview->OnLanguageChanged();
    m_inputPage->OnLanguageChanged();
    m_outputPage->OnLanguageChanged();
    m_undo->Relabel();
    UpdateProgramLabel(m_session->Model().ProgramNumber());
}

void MainWindow::OnMuteButton() {
    if (m_context->RefuseIfLocked(this)) {
        return;
    }
    // Any non-zero output value counts as sounding: it is written as 0 to mute, and 0 is written
    // as kOutputsOn to release the mute.
    const bool mute = m_session->Model().System()[model::sys::kGlobalOutput] != 0;
    session::WriteField(*m_session, "system.mute", 0, mute ? 0 : model::kOutputsOn);
    RedrawMuteButton();
    RefreshVisiblePage();
}

void MainWindow::RedrawMuteButton() {
    m_topBar->SetMuted(m_session->Model().System()[model::sys::kGlobalOutput] == 0);
}

void MainWindow::OpenSettingMenu() {
    // popup returns at once, so the menu must outlive this method; it lives on the heap and
    // deletes itself on closing. Being rebuilt for each opening, it shows current undo names,
    // language and reconnect state.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddUndoItems(*menu);
    for (const auto& entry : SettingDialogs()) {
        // Entries without a menu text get no item here.
        if (entry.menuTextId == 0) {
            continue;
        }
        auto* action = menu->addAction(m_context->Text(entry.menuTextId));
        if (entry.open == nullptr) {
            action->setEnabled(false);  // its page arrives later
            continue;
        }
        auto* open = entry.open;
        connect(action, &QAction::triggered, this, [this, open] { open(*this); });
    }
    menu->addAction(m_context->Text(text::kTextMenuBackup), m_backups, &BackupCommands::Backup);
    menu->addAction(m_context->Text(text::kTextMenuRestore), m_backups, &BackupCommands::Restore);
    auto* reconnect = menu->addAction(m_context->Text(text::kTextAutoReconnectMenu));
    reconnect->setCheckable(true);
    // Set before the connection below, so that showing the stored state does not fire toggled and
    // save the setting again.
    reconnect->setChecked(m_session->AutoReconnect());
    connect(reconnect, &QAction::toggled, this, &MainWindow::SetAutoReconnect);
    const int languageItem = m_context->English() ? 208 : 209;
    // The lambda keeps the default markRegister of true. Connected directly, the slot would
    // receive the action's checked flag, false, and the device would not be told.
    menu->addAction(m_context->Text(languageItem), this, [this] { SwitchLanguage(); });
    menu->addSeparator();
    menu->addAction(m_context->Text(text::kTextAboutMenu), this,
                    [this] { dialogs::ShowAbout(*m_context, this); });
    auto* button = m_topBar->ButtonAt(TopBar::Setting);
    // The point (0, height) is the button's lower left corner, so the menu drops down right below
    // it.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Stores the choice under the names AutoReconnectSetting reads at the next start, then applies it
// to the running session.
void MainWindow::SetAutoReconnect(bool on) {
    QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
    settings.setValue(kAutoReconnectKey, on);
    m_session->SetAutoReconnect(on);
    // Switched off between two reconnect attempts, the window would otherwise stay in its
    // reconnecting state with the pages disabled; ShowDisconnected enables them again.
    if (!on && !m_session->IsConnected() && !m_session->IsConnecting()) {
        ShowDisconnected();
    }
}

}  // namespace korvo::app

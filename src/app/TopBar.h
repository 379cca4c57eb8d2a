#pragma once

#include <QWidget>
#include <array>

#include "panels/AppContext.h"

class QLabel;

namespace korvo::controls {
class SkinButton;
}

namespace korvo::app {

// The main window's top bar: page buttons, Mute, Load, Save, Import, Export, Setting, Connect,
// the version, link state and program labels, and the minimise and close buttons.
class TopBar : public QWidget {
    Q_OBJECT
public:
    enum Button { Overview, InputPage, OutputPage, Mute, Load, Save, Import, Export, Setting, Connect, kButtons };

    TopBar(panels::AppContext& context, QWidget* parent = nullptr);

    controls::SkinButton* ButtonAt(Button button) const { return m_buttons[static_cast<std::size_t>(button)]; }
    controls::SkinButton* MaximiseButton() const { return m_maximise; }
    // The page on show (Overview, InputPage or OutputPage); its button then does nothing.
    void SetPagePressed(int page);
    void SetMuted(bool allMuted);
    void SetConnected(bool connected);
    // Attempt n of opening a lost link again (0: not reconnecting). The Connect button then
    // cancels the attempts.
    void SetReconnecting(int attempt);
    // Connected, but the device left `attempt` waits unanswered; 0 when it answers again.
    void SetNoReply(int attempt);
    void SetProgramText(const QString& text);
    // The maximise button shows what it will do: maximise, or give the window back its size.
    void SetMaximised(bool maximised);
    QString ProgramText() const;
    QString LinkStateText() const;
    void Relabel();

signals:
    void Clicked(int button);
    void MinimiseRequested();
    void MaximiseRequested();
    void CloseRequested();

private:
    void SetupControls();
    void SetupConnections();
    void ShowLinkState();

    panels::AppContext& m_context;
    std::array<controls::SkinButton*, kButtons> m_buttons{};
    controls::SkinButton* m_minimise = nullptr;
    controls::SkinButton* m_maximise = nullptr;
    controls::SkinButton* m_close = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_linkState = nullptr;
    QLabel* m_program = nullptr;
    bool m_connected = false;
    int m_reconnectAttempt = 0;
    int m_noReplyAttempt = 0;  // connected, but the wait for a reply ran out this often
    bool m_muted = false;
    int m_shownPage = -1;
};

}  // namespace korvo::app

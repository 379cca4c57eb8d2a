#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <utility>

#include "session/Session.h"
#include "text/Language.h"

class QWidget;

namespace korvo::panels {

// What every page and dialog of the window shares: the session (model, commands, link), the
// interface language and the way messages reach the operator. Owned by the main window.
class AppContext : public QObject {
    Q_OBJECT
public:
    // Shows a message box: window-modal, never waiting in a nested event loop. Tests replace it.
    using MessageSink = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;

    explicit AppContext(session::Session& session, QObject* parent = nullptr);

    session::Session& Session() { return m_session; }
    model::ParamModel& Model() { return m_session.Model(); }

    text::Language Language() const { return m_language; }
    bool English() const { return m_language == text::Language::English; }
    // Switches the interface language and tells every page (LanguageChanged).
    void SetLanguage(text::Language language);

    // Text id N of the string table in the interface language.
    QString Text(int id) const;
    // One of two literal texts by the interface language.
    QString Pick(const char* chinese, const char* english) const;

    // Which channels' summed curves the response graphs draw for comparison: flags 0..15 for
    // the inputs, 16..31 for the outputs. Kept for the run and shared by both graphs.
    using ComparisonFlags = std::array<bool, 32>;
    ComparisonFlags& Comparisons() { return m_comparisons; }

    void ShowMessage(QWidget* parent, const QString& caption, const QString& text);
    void SetMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    // A page that queued a frame with its own message for a refusal says it has shown it, so the
    // window does not name the refusal a second time. TakeRefusalShown reads and clears the note.
    void NoteRefusalShown() { m_refusalShown = true; }
    bool TakeRefusalShown() { return std::exchange(m_refusalShown, false); }

    // The panel is locked by the device (system block offset 2); locked buttons show "Locked".
    bool PanelLocked() const;
    // Shows "已锁定"/"Locked" with caption "提示"/"Tips" and returns true when locked.
    bool RefuseIfLocked(QWidget* parent);

signals:
    void LanguageChanged(text::Language language);

private:
    session::Session& m_session;
    text::Language m_language = text::Language::Chinese;
    MessageSink m_sink;
    ComparisonFlags m_comparisons{};
    bool m_refusalShown = false;
};

}  // namespace korvo::panels

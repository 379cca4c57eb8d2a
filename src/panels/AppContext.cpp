/*
 * Keeps the interface language, looks up texts in it and hands messages to a replaceable sink,
 * which starts as a non-blocking message box. RefuseIfLocked reads the lock byte from the
 * session's model and returns true after showing the refusal, so that the caller can stop.
 */
#include "panels/AppContext.h"

#include <QMessageBox>

#include "model/Layout.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace {

void OpenMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    // open() returns at once, so the box lives on the heap and deletes itself when it is closed,
    // with or without a parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

}  // namespace

AppContext::AppContext(session::Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_sink(OpenMessageBox) {}

void AppContext::SetLanguage(text::Language language) {
    if (language == m_language) {
        return;
    }
    // Stored before the signal goes out, so slots that call Text or Pick already get the new
    // language.
    m_language = language;
    emit LanguageChanged(language);
}

QString AppContext::Text(int id) const {
    const std::string_view text = text::Text(id, m_language);
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString AppContext::Pick(const char* chinese, const char* english) const {
    return QString::fromUtf8(English() ? english : chinese);
}

void AppContext::ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
    if (m_sink) {
        m_sink(parent, caption, text);
    }
}

bool AppContext::PanelLocked() const { return m_session.Model().System()[model::sys::kPanelLock] != 0; }

bool AppContext::RefuseIfLocked(QWidget* parent) {
    if (!PanelLocked()) {
        return false;
    }
    ShowMessage(parent, Text(text::kTextTips), Text(text::kTextLocked));
    return true;
}

}  // namespace korvo::panels

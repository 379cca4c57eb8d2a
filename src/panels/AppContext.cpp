#include "panels/AppContext.h"

#include <QMessageBox>
#include <QPointer>

#include "model/Layout.h"
#include "session/LinkWords.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace {

void OpenMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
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
    m_language = language;
    emit LanguageChanged(language);
}

QString AppContext::Text(int id) const {
    const std::string_view text = text::Text(id, m_language);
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

bool AppContext::RequireLink(QWidget* page) {
    if (Session().IsConnected()) {
        return true;
    }
    ShowMessage(page, Text(text::kTextWarningCaption), Text(text::kTextOpenLinkFirst));
    return false;
}

bool AppContext::SendWithMessage(QWidget* page,
                                 const std::function<bool(protocol::FrameDone)>& send,
                                 int captionId, int successId) {
    if (!RequireLink(page)) {
        return false;
    }
    const links::LinkKind kind = Session().ActiveKind();
    QPointer<QWidget> guard(page);
    QPointer<AppContext> owner(this);
    auto done = [owner, guard, kind, captionId, successId](protocol::FrameOutcome outcome) {
        if (owner.isNull()) {
            return;
        }
        AppContext& ctx = *owner;
        switch (outcome) {
            case protocol::FrameOutcome::Answered:
                ctx.ShowMessage(guard.data(), ctx.Text(captionId), ctx.Text(successId));
                return;
            case protocol::FrameOutcome::Refused:
                ctx.NoteRefusalShown();
                ctx.ShowMessage(guard.data(), ctx.Text(captionId),
                                ctx.Text(text::kTextDeviceRefused).arg(ctx.Text(captionId)));
                return;
            case protocol::FrameOutcome::NotConfirmed:
            case protocol::FrameOutcome::NotSent:
                ctx.ShowMessage(guard.data(), ctx.Text(captionId),
                                session::LinkFailureText(kind, ctx.Language()));
                return;
        }
    };
    return send(std::move(done));
}

}  // namespace korvo::panels

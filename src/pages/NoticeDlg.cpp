/*
 * Compares a typed code, ignoring case, with the configured one and answers with a notice, an
 * error or a message that no code is set. Return, Enter and loss of focus start the comparison,
 * and further typing clears the answer. The last result is remembered so that a language change
 * can show it again in the new language.
 */
#include "pages/NoticeDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace {

constexpr int kMaxCodeLength = 64;

}  // namespace

NoticeDlg::NoticeDlg(AppContext& context, QWidget* parent) : SkinnedDialog(context, parent) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
    // Needs the answer label from SetupControls; a missing code is reported before anything is
    // typed.
    if (ConfiguredCode().isEmpty()) {
        Show(Result::NoCode);
    }
}

QString NoticeDlg::ConfiguredCode() {
    QString code = qEnvironmentVariable(kCodeVariable).trimmed();
    // The environment variable wins over the settings; one holding only spaces is trimmed to
    // nothing and falls through.
    if (code.isEmpty()) {
        const QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
        code = settings.value(QString::fromLatin1(kCodeKey)).toString().trimmed();
    }
    return code.toLower();
}

void NoticeDlg::SetupControls() {
    setObjectName("NoticeDlg");
    m_entry = new QLineEdit(this);
    m_entry->setObjectName("code");
    m_entry->setMaxLength(kMaxCodeLength);
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setMinimumWidth(220);
    m_answer = new QLabel(this);
    m_answer->setObjectName("answer");
    m_answer->setWordWrap(true);
    m_answer->setMinimumSize(320, 40);
    m_answer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(m_entry);
    column->addWidget(m_answer);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void NoticeDlg::SetupConnections() {
    // textEdited fires for the user's typing but not for setText, so an old answer never stands
    // beside a changed entry.
    connect(m_entry, &QLineEdit::textEdited, this, [this] { Show(Result::None); });
    m_entry->installEventFilter(this);
}

void NoticeDlg::Relabel() {
    setWindowTitle(Context().Text(text::kTextNoticeTitle));
    Show(m_shown);
}

void NoticeDlg::Check() {
    const QString typed = m_entry->text().toLower();
    // An empty entry leaves the current answer standing, so tabbing out does not wipe the no-code
    // message.
    if (typed.isEmpty()) {
        return;
    }
    // Read afresh at each check; both sides are lower case, so "AbC" matches "abc".
    const QString code = ConfiguredCode();
    if (code.isEmpty()) {
        Show(Result::NoCode);
    } else {
        Show(typed == code ? Result::Notice : Result::Error);
    }
}

QString NoticeDlg::Answer() const {
    return m_answer->text();
}

void NoticeDlg::Show(Result result) {
    m_shown = result;
    QPalette pal = m_answer->palette();
    // Set on every call, otherwise the red of an error would stay on the next answer.
    pal.setColor(QPalette::WindowText,
                 result == Result::Error ? QColor(255, 0, 0) : controls::skin::Text());
    m_answer->setPalette(pal);
    switch (result) {
        case Result::None:
            m_answer->clear();
            break;
        case Result::Notice:
            m_answer->setText(Context().Text(text::kTextNoticeRights));
            break;
        case Result::Error:
            m_answer->setText(Context().Text(text::kTextNoticeError));
            break;
        case Result::NoCode:
            m_answer->setText(Context().Text(text::kTextNoticeNoCode));
            break;
    }
}

void NoticeDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Check();
    }
    SkinnedDialog::keyPressEvent(event);
}

bool NoticeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_entry && event->type() == QEvent::FocusOut) {
        Check();
    }
    // The event is passed on, not consumed, so the entry still handles its own loss of focus.
    return SkinnedDialog::eventFilter(watched, event);
}

}  // namespace korvo::pages

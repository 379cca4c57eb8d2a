/*
 * Compares a typed code with the configured one and puts the outcome into a label. Check runs on
 * Enter and when the entry loses the focus, and passes its result to Show, which is the only place
 * that changes the label and m_shown. Because m_shown remembers the outcome, Relabel can repeat it
 * in another language without a new comparison.
 */
#include "dialogs/NoticeDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kMaxCodeLength = 64;

}  // namespace

NoticeDialog::NoticeDialog(panels::AppContext& context, QWidget* parent) : panels::SkinnedDialog(context, parent) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
    // Tells the user at once that no code is configured, before anything is typed.
    if (ConfiguredCode().isEmpty()) {
        Show(Result::NoCode);
    }
}

// Trims before testing, so a variable holding only spaces counts as unset and the user's settings
// are consulted. A value of " AbC " comes back as "abc". The sources are read anew on each call.
QString NoticeDialog::ConfiguredCode() {
    QString code = qEnvironmentVariable(kCodeVariable).trimmed();
    if (code.isEmpty()) {
        const QSettings settings(QStringLiteral("Korvo"), QStringLiteral("korvo"));
        code = settings.value(QString::fromLatin1(kCodeKey)).toString().trimmed();
    }
    return code.toLower();
}

void NoticeDialog::SetupControls() {
    setObjectName("NoticeDialog");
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

void NoticeDialog::SetupConnections() {
    // Reacts to textEdited, which Qt emits for the user's edits but not for text set by the
    // program.
    connect(m_entry, &QLineEdit::textEdited, this, [this] { Show(Result::None); });
    // Focus events go to the entry and not to the dialog, so they have to be caught with a filter.
    m_entry->installEventFilter(this);
}

void NoticeDialog::Relabel() {
    setWindowTitle(Context().Text(text::kTextNoticeTitle));
    Show(m_shown);
}

void NoticeDialog::Check() {
    const QString typed = m_entry->text().toLower();
    // Leaves the current answer alone, so moving through an empty entry does not wipe the message
    // that no code is configured.
    if (typed.isEmpty()) {
        return;
    }
    const QString code = ConfiguredCode();
    if (code.isEmpty()) {
        Show(Result::NoCode);
    } else {
        Show(typed == code ? Result::Notice : Result::Error);
    }
}

QString NoticeDialog::Answer() const {
    return m_answer->text();
}

// Sets colour and text together. The colour is assigned for every result, which takes the red away
// again once an error is followed by another outcome.
void NoticeDialog::Show(Result result) {
    m_shown = result;
    QPalette pal = m_answer->palette();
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

void NoticeDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Check();
    }
    panels::SkinnedDialog::keyPressEvent(event);
}

bool NoticeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_entry && event->type() == QEvent::FocusOut) {
        Check();
    }
    // The focus event is passed on, so the entry still does its own handling of the focus loss.
    return panels::SkinnedDialog::eventFilter(watched, event);
}

}  // namespace korvo::dialogs

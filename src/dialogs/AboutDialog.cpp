/*
 * Builds a small fixed-size box with the version line and an OK button, and opens it without
 * blocking the caller. The widgets are created without text; Relabel fills in the title, version
 * and button caption from the context.
 */
#include "dialogs/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

AboutDialog::AboutDialog(panels::AppContext& context, QWidget* parent) : panels::SkinnedDialog(context, parent) {
    // Relabel writes through m_version and m_ok, so both must exist before the language is
    // followed.
    SetupControls();
    FollowLanguage();
}

void AboutDialog::SetupControls() {
    setObjectName("AboutDialog");
    m_version = new QLabel(this);
    m_version->setObjectName("version");
    m_version->setFont(controls::skin::UiFont(15, true));
    m_version->setMinimumWidth(240);
    m_ok = MakeButton("ok");
    connect(m_ok, &controls::SkinButton::clicked, this, &AboutDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 14);
    column->setSpacing(18);
    column->addWidget(m_version);
    column->addLayout(buttons);
    // Ties the dialog to its size hint, so it refits when a language changes the text lengths.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::VersionText() const {
    return m_version->text();
}

void AboutDialog::Relabel() {
    setWindowTitle(Context().Text(text::kTextAboutTitle));
    m_version->setText(Context().Text(text::kTextAboutVersion));
    m_ok->SetCaption(Context().Text(text::kTextOk));
}

AboutDialog* ShowAbout(panels::AppContext& context, QWidget* parent) {
    auto* about = new AboutDialog(context, parent);
    // Closing also deletes the dialog, so the returned pointer is valid only while the box is
    // open.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
    return about;
}

}  // namespace korvo::dialogs

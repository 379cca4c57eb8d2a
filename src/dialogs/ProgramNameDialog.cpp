/*
 * Lets the user edit one program's name in a field that starts with the name held in the model,
 * and reports the result through a signal without writing to the model itself. SetupControls
 * builds the widgets and fills the field, SetupConnections wires the two buttons, and Relabel sets
 * the texts for the current language. The controls must exist before the other two run, because
 * both dereference them.
 */
#include "dialogs/ProgramNameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/NameField.h"
#include "controls/SkinButton.h"
#include "dialogs/ProgramNames.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

ProgramNameDialog::ProgramNameDialog(panels::AppContext& context, int program, QWidget* parent)
    : SkinnedDialog(context, parent), m_program(program) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
}

QString ProgramNameDialog::CurrentName(const model::ParamModel& model, int program) {
    return ProgramNameText(model, program, kProgramNameFieldLength);
}

QString ProgramNameDialog::Name() const {
    return m_name->text();
}

void ProgramNameDialog::SetupControls() {
    setObjectName("ProgramNameDialog");
    m_label = new QLabel(this);
    m_name = new controls::NameField(this);
    m_name->setObjectName("programName");
    m_name->setFixedSize(110, 26);
    m_name->SetName(CurrentName(Context().Model(), m_program));
    m_ok = MakeButton("ok");
    m_cancel = MakeButton("cancel");

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    entry->addWidget(m_label);
    entry->addWidget(m_name);
    entry->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 14);
    column->setSpacing(14);
    column->addLayout(entry);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // With the old name focused and fully selected, the first key typed replaces it.
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void ProgramNameDialog::SetupConnections() {
    connect(m_ok, &controls::SkinButton::clicked, this, &ProgramNameDialog::OnOk);
    connect(m_cancel, &controls::SkinButton::clicked, this, &ProgramNameDialog::reject);
}

// Leaves the name field alone, so a change of language keeps what has been typed so far.
void ProgramNameDialog::Relabel() {
    setWindowTitle(Context().Text(text::kTextProgramNameTitle));
    m_label->setText(Context().Text(text::kTextProgramNameLabel));
    m_ok->SetCaption(Context().Text(text::kTextOk));
    m_cancel->SetCaption(Context().Text(text::kTextCancel));
}

void ProgramNameDialog::OnOk() {
    if (!m_name->CommitName()) {
        return;  // the field shows the last good name again; nothing is stored
    }
    // The signal goes out before accept, so a directly connected receiver runs while the dialog is
    // still open.
    emit NameConfirmed(Name());
    accept();
}

}  // namespace korvo::dialogs

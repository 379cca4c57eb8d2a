#pragma once

#include "panels/SkinnedDialog.h"

class QLabel;

namespace korvo::controls {
class NameField;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::dialogs {

// Asks for the name a program is stored under: at most seven letters or digits, starting with
// the program's current name. Open it with open(); OK emits NameConfirmed and closes it,
// Cancel closes it without.
class ProgramNameDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    ProgramNameDialog(panels::AppContext& context, int program, QWidget* parent = nullptr);

    int Program() const { return m_program; }
    QString Name() const;

    // The name a program entry shows in this field: its first 8 characters, spaces trimmed.
    static QString CurrentName(const model::ParamModel& model, int program);

signals:
    void NameConfirmed(const QString& name);

protected:
    void Relabel() override;

private:
    void SetupControls();
    void SetupConnections();
    void OnOk();

    int m_program;
    QLabel* m_label = nullptr;
    controls::NameField* m_name = nullptr;
    controls::SkinButton* m_ok = nullptr;
    controls::SkinButton* m_cancel = nullptr;
};

}  // namespace korvo::dialogs

#pragma once

#include <QPointer>

#include "dialogs/ProgramNameDialog.h"
#include "panels/SkinnedDialog.h"

class QTableWidget;

namespace korvo::controls {
class SkinButton;
}

namespace korvo::dialogs {



// The list of the twelve stored programs, for recalling one (mode 0) or storing the settings as
// one (mode 1). Open it with open(). OK needs a link and a selected row; in load mode it emits
// LoadChosen(program) and closes; in save mode it asks for the name (ProgramNameDialog), writes
// it into the program's name entry, emits SaveChosen(program) and closes. The window queues the
// device commands that follow.
class ProgramListDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    enum : int { kLoad = 0, kSave = 1 };
    static constexpr int kPrograms = 12;

    ProgramListDialog(panels::AppContext& context, int mode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    // The selected row (0..11), −1 when none.
    int SelectedRow() const;
    void SelectRow(int row);
    // The open name dialog of a save, if any.
    ProgramNameDialog* NameDialog() const { return m_nameDialog; }

signals:
    void LoadChosen(int program);
    void SaveChosen(int program);

protected:
    void Relabel() override;

private:
    void SetupControls();
    void SetupConnections();
    void FillList();
    void OnOk();
    void AskName(int program);
    void OnNameConfirmed(int program, const QString& name);

    int m_mode;
    QTableWidget* m_list = nullptr;
    controls::SkinButton* m_ok = nullptr;
    controls::SkinButton* m_cancel = nullptr;
    QPointer<ProgramNameDialog> m_nameDialog;
};

}  // namespace korvo::dialogs

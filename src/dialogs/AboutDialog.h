#pragma once

#include "panels/SkinnedDialog.h"

class QLabel;

namespace korvo::controls {
class SkinButton;
}

namespace korvo::dialogs {

// The about box: the program's name and version and an OK button that closes it.
class AboutDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    explicit AboutDialog(panels::AppContext& context, QWidget* parent = nullptr);

    QString VersionText() const;

protected:
    void Relabel() override;

private:
    void SetupControls();

    QLabel* m_version = nullptr;
    controls::SkinButton* m_ok = nullptr;
};

// Opens the about box window-modal over parent; it deletes itself when closed.
AboutDialog* ShowAbout(panels::AppContext& context, QWidget* parent);

}  // namespace korvo::dialogs

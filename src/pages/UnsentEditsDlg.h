#pragma once

#include <QStringList>
#include <vector>

#include "pages/SkinnedDialog.h"
#include "session/UnsentEdits.h"

class QLabel;
class QListWidget;

namespace korvo::pages {

// An edit the device does not hold, in words: "Input 3: EQ band 4", "global output switch".
QString DescribeEdit(const AppContext& context, const session::UnsentEdit& edit);

// Lists the edits the device did not take before the link failed (or that were made while it
// was down), after the link came back and the device's image was read again. "Send them again"
// applies them over that image; "Discard" keeps the device's settings.
class UnsentEditsDlg : public SkinnedDialog {
    Q_OBJECT
public:
    UnsentEditsDlg(AppContext& context, QWidget* parent = nullptr);

    QStringList Lines() const;

signals:
    void SendAgainChosen();

protected:
    void Relabel() override;

private:
    void SetupControls();

    QLabel* m_intro = nullptr;
    QListWidget* m_list = nullptr;
    controls::XPButton* m_sendAgain = nullptr;
    controls::XPButton* m_discard = nullptr;
};

}  // namespace korvo::pages

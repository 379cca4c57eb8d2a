#pragma once

#include <QTimer>

#include "pages/SkinnedDialog.h"

class QLabel;

namespace korvo::pages {

// The waiting notice while the device works. Mode 1 ("Downloading.......") closes itself
// 3 s after it opened; any other mode ("Waiting......") stays until the window closes it.
// The operator cannot close it (no frame, Escape ignored).
class WaitingDlg : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kDownloadMode = 1;
    static constexpr int kDownloadCloseMs = 3000;

    WaitingDlg(AppContext& context, int mode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    QString Message() const;

protected:
    void Relabel() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupControls();

    int m_mode;
    QLabel* m_text = nullptr;
    QTimer m_closeTimer;
};

}  // namespace korvo::pages

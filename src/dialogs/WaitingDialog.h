#pragma once

#include <QTimer>

#include "panels/SkinnedDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvo::dialogs {

// The waiting notice while the device works. Mode 1 ("Downloading.......") closes itself
// 3 s after it opened; any other mode ("Waiting......") stays until the window closes it.
// The operator cannot close it (no frame, Escape ignored), except where stopping loses nothing:
// a cancellable notice (a read of the device) shows a Cancel button.
class WaitingDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kDownloadMode = 1;
    static constexpr int kDownloadCloseMs = 3000;

    WaitingDialog(panels::AppContext& context, int mode, QWidget* parent = nullptr);

    int Mode() const { return m_mode; }
    QString Message() const;
    // A long transfer moves on: the bar shows `done` of `total` (reports or bytes; total 0 while
    // unknown) and the line below says so, or that a wait expired and the frame is retried.
    void SetProgress(int done, int total, bool reports, bool retrying);
    int ProgressValue() const;
    int ProgressMaximum() const;
    QString ProgressText() const;
    // A run of several transfers (a backup) names its step above the bar.
    void SetStep(const QString& text);
    QString StepText() const;
    // Shows the Cancel button; pressing it emits CancelRequested (the window decides what stops).
    void SetCancellable(bool on);
    bool Cancellable() const;

signals:
    void CancelRequested();

protected:
    void Relabel() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupControls();

    int m_mode;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_step = nullptr;
    int m_done = 0;
    int m_total = 0;
    bool m_reports = false;
    bool m_retrying = false;
    QTimer m_closeTimer;
};

}  // namespace korvo::dialogs

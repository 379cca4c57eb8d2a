/*
 * Builds a frameless notice whose message is fixed by its mode, with a step line, a progress bar
 * with text and a Cancel button that start hidden until a setter reveals them. SetProgress keeps
 * its arguments in members and Relabel turns them into words, so the text can be rebuilt without a
 * new report. In download mode, showing the dialog starts a single-shot timer whose close() passes
 * through closeEvent, and hiding it stops that timer.
 */
#include "dialogs/WaitingDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Skin.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

constexpr int kWaitingText = 210;      // "请等候......" / "Waiting......"
constexpr int kDownloadingText = 212;  // "正在下载......." / "Downloading......."
QColor Background() {
    return {88, 88, 88};
}

}  // namespace

WaitingDialog::WaitingDialog(panels::AppContext& context, int mode, QWidget* parent)
    : SkinnedDialog(context, parent), m_mode(mode) {
    SetupControls();
    // SetupControls has to run first, because Relabel writes through m_text and m_cancel.
    FollowLanguage();
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kDownloadCloseMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &WaitingDialog::close);
}

void WaitingDialog::SetupControls() {
    setObjectName("WaitingDialog");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background());
    pal.setColor(QPalette::WindowText, controls::skin::FieldText());
    setPalette(pal);
    m_text = new QLabel(this);
    m_text->setObjectName("message");
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(controls::skin::UiFont(16, true));
    m_text->setMinimumWidth(240);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("progress");
    m_bar->setTextVisible(false);
    m_bar->hide();  // shown once a long transfer reports
    m_progress = new QLabel(this);
    m_progress->setObjectName("progressText");
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->hide();
    m_step = new QLabel(this);
    m_step->setObjectName("step");
    m_step->setAlignment(Qt::AlignCenter);
    m_step->hide();  // shown by a run of several transfers
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName("cancel");
    m_cancel->hide();  // only where stopping loses nothing
    // The click is only passed on as a signal; the dialog stays open until its owner closes it.
    connect(m_cancel, &QPushButton::clicked, this, &WaitingDialog::CancelRequested);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 22);
    column->addWidget(m_text);
    column->addWidget(m_step);
    column->addWidget(m_bar);
    column->addWidget(m_progress);
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // The window keeps to the layout's size hint, so it grows and shrinks as the hidden rows come
    // and go, and it cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString WaitingDialog::Message() const {
    return m_text->text();
}

// A retry takes precedence over the counts. With neither a retry nor a known total the old
// progress text stays in the label, which SetProgress hides in that case.
void WaitingDialog::Relabel() {
    m_text->setText(Context().Text(m_mode == kDownloadMode ? kDownloadingText : kWaitingText));
    m_cancel->setText(Context().Text(text::kTextProgressCancel));
    if (m_retrying) {
        m_progress->setText(Context().Text(text::kTextProgressRetrying));
    } else if (m_total > 0) {
        const int id = m_reports ? text::kTextProgressReports : text::kTextProgressBytes;
        m_progress->setText(Context().Text(id).arg(m_done).arg(m_total));
    }
}

void WaitingDialog::SetProgress(int done, int total, bool reports, bool retrying) {
    m_done = done;
    m_total = total;
    m_reports = reports;
    m_retrying = retrying;
    m_bar->setRange(0, std::max(total, 0));  // 0..0: busy until the size is known
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range. The clamp keeps the bar in bounds: 120 of 100 fills it at 100, and a total of -1
    // counts as 0, giving the busy bar.
    m_bar->setValue(std::clamp(done, 0, std::max(total, 0)));
    m_bar->show();
    // A retry is announced even while the total is still unknown.
    m_progress->setVisible(retrying || total > 0);
    Relabel();
}

int WaitingDialog::ProgressValue() const {
    return m_bar->value();
}

int WaitingDialog::ProgressMaximum() const {
    return m_bar->maximum();
}

// isVisible is also false while the dialog itself is not on screen, so text set before it is shown
// reads as empty until then.
QString WaitingDialog::ProgressText() const {
    return m_progress->isVisible() ? m_progress->text() : QString();
}

void WaitingDialog::SetStep(const QString& text) {
    m_step->setText(text);
    m_step->setVisible(!text.isEmpty());
}

QString WaitingDialog::StepText() const {
    return m_step->isVisible() ? m_step->text() : QString();
}

void WaitingDialog::SetCancellable(bool on) {
    m_cancel->setVisible(on);
}

bool WaitingDialog::Cancellable() const {
    // isHidden looks at the button's own flag, so the answer is right even before the dialog is
    // shown.
    return !m_cancel->isHidden();
}

void WaitingDialog::showEvent(QShowEvent* event) {
    SkinnedDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window, and must not start the countdown afresh.
    if (m_mode == kDownloadMode && !event->spontaneous()) {
        m_closeTimer.start();
    }
}

// Qt marks a close request from the window system, such as Alt+F4, as spontaneous. A close() call
// from code, the timer's included, is not, and so goes through to the base class.
void WaitingDialog::closeEvent(QCloseEvent* event) {
    // Only the window (or the download timer) closes the notice, never the operator.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    SkinnedDialog::closeEvent(event);
}

void WaitingDialog::hideEvent(QHideEvent* event) {
    // Without this, a notice hidden after 2 s and shown again in another way could still be closed
    // by the old countdown.
    m_closeTimer.stop();
    SkinnedDialog::hideEvent(event);
}

}  // namespace korvo::dialogs

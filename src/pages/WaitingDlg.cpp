/*
 * Shows a frameless notice whose one line of text is chosen by the mode given to the constructor.
 * In download mode, showing it starts a single-shot timer whose timeout calls close; in other
 * modes the timer stays idle. Relabel writes into the label, so SetupControls has to run before
 * it.
 */
#include "pages/WaitingDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace {

constexpr int kWaitingText = 210;      // "请等候......" / "Waiting......"
constexpr int kDownloadingText = 212;  // "正在下载......." / "Downloading......."
QColor Background() {
    return {88, 88, 88};
}

}  // namespace

WaitingDlg::WaitingDlg(AppContext& context, int mode, QWidget* parent)
    : SkinnedDialog(context, parent), m_mode(mode) {
    SetupControls();
    FollowLanguage();
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kDownloadCloseMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &WaitingDlg::close);
}

void WaitingDlg::SetupControls() {
    setObjectName("WaitingDlg");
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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 22);
    column->addWidget(m_text);
    // The window follows the layout's size hint and cannot be resized by hand. The label's minimum
    // of 240 plus margins of 28 on both sides keeps it at least 296 wide.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString WaitingDlg::Message() const {
    return m_text->text();
}

void WaitingDlg::Relabel() {
    m_text->setText(Context().Text(m_mode == kDownloadMode ? kDownloadingText : kWaitingText));
}

void WaitingDlg::showEvent(QShowEvent* event) {
    SkinnedDialog::showEvent(event);
    if (m_mode == kDownloadMode && !event->spontaneous()) {
        m_closeTimer.start();
    }
}

void WaitingDlg::closeEvent(QCloseEvent* event) {
    // Only the window (or the download timer) closes the notice, never the operator.
    if (event->spontaneous()) {
        // A close() from code, the timer's included, arrives as a non-spontaneous event and goes
        // on to the base class.
        event->ignore();
        return;
    }
    SkinnedDialog::closeEvent(event);
}

void WaitingDlg::hideEvent(QHideEvent* event) {
    // Drops a pending timeout, so close is not called on a notice already hidden.
    m_closeTimer.stop();
    SkinnedDialog::hideEvent(event);
}

}  // namespace korvo::pages

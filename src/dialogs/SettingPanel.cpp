/*
 * Builds a frameless dialog shell that replaces the window system's title bar with its own title
 * label, close button, outline and mouse dragging. Derived dialogs put their content into the body
 * layout, which the constructor creates, so it is ready when their own constructors run. The three
 * mouse handlers share m_dragging and m_dragOffset: a press starts a drag, moves follow it and a
 * release ends it.
 */
#include "dialogs/SettingPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/SkinButton.h"

namespace korvo::dialogs {

namespace skin = controls::skin;

namespace {
constexpr int kMargin = 16;
constexpr int kSpacing = 12;
constexpr int kCloseSide = 26;
constexpr int kTitlePixels = 17;
constexpr int kHeadingPixels = 13;
}  // namespace

SettingPanel::SettingPanel(panels::AppContext& context, QWidget* parent) : panels::SkinnedDialog(context, parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_title = new QLabel(this);
    m_title->setObjectName("title");
    m_title->setFont(skin::UiFont(kTitlePixels, true));
    m_close = new controls::SkinButton(this);
    m_close->setObjectName("close");
    m_close->SetIcon(skin::Icon::Close);
    m_close->setFixedSize(kCloseSide, kCloseSide);
    // Without keyboard focus the close button is not reached with Tab, so focus goes to the
    // controls in the body.
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    // The right margin is 10 rather than 16, which lets the close button sit nearer the edge; the
    // body adds its own 6 to get back to 16.
    column->setContentsMargins(kMargin, kMargin - 4, kMargin - 6, kMargin);
    column->setSpacing(kSpacing);
    column->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 6, 0);
    m_body->setSpacing(kSpacing);
    column->addLayout(m_body);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString SettingPanel::Title() const {
    return m_title->text();
}

void SettingPanel::SetTitle(const QString& title) {
    m_title->setText(title);
    // The window title is set as well, because the window system may still show it, for example in
    // the task bar.
    setWindowTitle(title);
}

// The row is appended to the body, so call this after the other content has been added.
controls::SkinButton* SettingPanel::AddOkRow() {
    auto* ok = MakeButton("ok");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    m_body->addLayout(row);
    return ok;
}

// The label is a child of the panel but in no layout yet; the caller has to place it.
QLabel* SettingPanel::MakeHeading(const QString& objectName) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setFont(skin::UiFont(kHeadingPixels, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, skin::TextDim());
    label->setPalette(pal);
    return label;
}

// Takes the size its rows need, then opens centred over its owner.
void SettingPanel::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Sizing comes before the base handler, so that handler sees the final size. Spontaneous
        // events, such as a restore from minimised, keep the size as it is.
        adjustSize();
    }
    panels::SkinnedDialog::showEvent(event);
}

void SettingPanel::paintEvent(QPaintEvent* event) {
    panels::SkinnedDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(skin::BorderLight(), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts a pen of width 1 on whole pixels: in a panel 300 wide the side
    // lines are centred at 0.5 and 299.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SettingPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset from the frame's corner stays fixed during a drag. A press at (500, 300) on a
        // frame at (400, 250) gives (100, 50), so a move to (520, 310) puts the frame at (420,
        // 260).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    panels::SkinnedDialog::mousePressEvent(event);
}

void SettingPanel::mouseMoveEvent(QMouseEvent* event) {
    // The button state is checked too, so a release that never arrived here does not leave the
    // panel following the mouse.
    if (m_dragging && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    panels::SkinnedDialog::mouseMoveEvent(event);
}

void SettingPanel::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    panels::SkinnedDialog::mouseReleaseEvent(event);
}

}  // namespace korvo::dialogs

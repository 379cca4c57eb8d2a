/*
 * Gives the dialogs derived from it a common look, placement and keyboard behaviour, and keeps
 * them in step with the application. The constructor only sets palette and font; a derived
 * constructor builds its controls and then calls FollowLanguage, and FollowDevice if it shows the
 * model. From then on signals of the context and session lead to the virtual Relabel and
 * ReloadFromModel. Placement is worked out when the dialog is shown, because its final size is
 * needed for it.
 */
#include "panels/SkinnedDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "text/StringTable.h"

namespace korvo::panels {

namespace skin = controls::skin;

namespace {

// `box` moved, not resized, to lie inside `area` where it fits there.
QRect KeptInside(QRect box, const QRect& area) {
    // The size test keeps the clamp valid, as its lower bound must not exceed its upper one.
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919 a box 400 wide
    // may start at 1520 at most.
    if (box.width() <= area.width()) {
        box.moveLeft(std::clamp(box.left(), area.left(), area.right() + 1 - box.width()));
    }
    if (box.height() <= area.height()) {
        box.moveTop(std::clamp(box.top(), area.top(), area.bottom() + 1 - box.height()));
    }
    return box;
}

QString FromTable(int id, text::Language language) {
    // The view's length is passed on explicitly, so the text need not end in a null character.
    const std::string_view text = text::Text(id, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The context is held by reference and must outlive the dialog.
SkinnedDialog::SkinnedDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    // setColor without a group sets the role for all groups, so the Disabled colours have to be
    // set after the general ones or they would be overwritten.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::Window());
    pal.setColor(QPalette::WindowText, skin::Text());
    pal.setColor(QPalette::Base, skin::FieldBackground());
    pal.setColor(QPalette::AlternateBase, skin::Panel());
    pal.setColor(QPalette::Text, skin::FieldText());
    pal.setColor(QPalette::Button, skin::Raised());
    pal.setColor(QPalette::ButtonText, skin::Text());
    pal.setColor(QPalette::Highlight, skin::Accent());
    pal.setColor(QPalette::HighlightedText, skin::AccentText());
    pal.setColor(QPalette::PlaceholderText, skin::TextDim());
    // A greyed control's label dims with it.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, skin::TextDisabled());
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, skin::TextDisabled());
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(skin::UiFont(13));
    setSizeGripEnabled(false);
}

void SkinnedDialog::showEvent(QShowEvent* event) {
    // The base class may position the dialog itself, so it runs first and the placement below has
    // the last word.
    QDialog::showEvent(event);
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the dialog then stays where the operator left it.
    if (owner == nullptr || event->spontaneous()) {
        return;
    }
    const QRect area = owner->frameGeometry();
    // Frame sizes are used throughout, because move() places the frame too. An owner at x 100 and
    // 800 wide puts a dialog 400 wide at x 300.
    QRect placed(QPoint(0, 0), frameGeometry().size());
    placed.moveCenter(area.center());
    // Kept on the screen under the window's centre; a window larger than that screen (a
    // screenshot rendered off-screen) keeps it centred on the window.
    if (const QScreen* screen = QGuiApplication::screenAt(area.center())) {
        const QRect free = screen->availableGeometry();
        if (area.width() <= free.width() && area.height() <= free.height()) {
            placed = KeptInside(placed, free);
        }
    }
    move(placed.topLeft());
}

// Relabel is pure virtual here, so this cannot be called from the base constructor. It labels once
// immediately, then on each change.
void SkinnedDialog::FollowLanguage() {
    Relabel();
    connect(&m_context, &AppContext::LanguageChanged, this, [this] { Relabel(); });
}

// Unlike FollowLanguage this does not load anything immediately, so the derived constructor shows
// the first values itself. With the dialog as receiver, the connections end when it is destroyed.
void SkinnedDialog::FollowDevice() {
    auto& session = m_context.Session();
    connect(&session, &session::Session::ImageLoaded, this, [this] { ReloadFromModel(); });
    connect(&session, &session::Session::SystemBlockLoaded, this, [this] { ReloadFromModel(); });
    connect(&session, &session::Session::DeviceChanged, this, [this] { ReloadFromModel(); });
}

controls::SkinButton* SkinnedDialog::MakeButton(const QString& objectName) {
    auto* button = new controls::SkinButton(this);
    button->setObjectName(objectName);
    button->setFixedHeight(28);
    button->setMinimumWidth(76);
    // Strong focus includes focus by click, so pressing the button also takes the focus from a
    // field being edited.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Measures with the button's current font, so a different font must be set first. A widest caption
// of 60 gives 60 + 24 = 84, while one of 40 stays at the minimum of 76.
void SkinnedDialog::FitCaption(controls::SkinButton* button, const QString& chinese,
                               const QString& english) {
    const QFontMetrics metrics(button->font());
    const int widest =
        std::max(metrics.horizontalAdvance(chinese), metrics.horizontalAdvance(english));
    button->setMinimumWidth(std::max(76, widest + 24));
}

// QDialog would reject on Escape and press a default button on Enter, so these keys are kept from
// it.
void SkinnedDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // The focus leaves the field being edited, which commits it; the dialog stays.
            setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

QString SkinnedDialog::Chinese(int id) {
    return FromTable(id, text::Language::Chinese);
}

QString SkinnedDialog::English(int id) {
    return FromTable(id, text::Language::English);
}

}  // namespace korvo::panels

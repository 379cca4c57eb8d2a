#pragma once

#include <QAbstractButton>
#include <QTimer>

#include "controls/Skin.h"

namespace korvo::controls {

class NameField;

// The painted push or toggle button: off/on faces, each with hover and pressed looks, a
// disabled look, optional auto-repeat while held and optional in-place rename on double click.
class SkinButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kRepeatMs = 80;
    static constexpr int kRenameInset = 5;

    explicit SkinButton(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }
    void SetTextColours(const QColor& normal, const QColor& hover);
    // Colour of the lit (on) face; the accent by default, red for mute buttons.
    void SetLitColour(const QColor& colour);
    void SetIcon(skin::Icon icon);
    // Room left and right of the caption (6 pixels unless set); narrow buttons use less.
    void SetTextPadding(int pixels);
    // Draws the disabled look for the current on state and disables the button.
    void SetDisabledLook(bool disabled);
    void EnableAutoRepeat(bool enable) { m_autoRepeat = enable; }
    void EnableRename(bool enable) { m_renameEnabled = enable; }
    void SetHoverSound(bool enable) { m_hoverSound = enable; }
    bool IsHovered() const { return m_hover; }
    // Opens the name field over the button (what a double click does when rename is enabled).
    void StartRename();
    NameField* RenameField() const { return m_edit; }

    QSize sizeHint() const override;

signals:
    void AutoRepeatTick(int id, int count);       // kAutoRepeatTick
    void CaptionEdited(int id, QString caption);  // kCaptionEdited

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    void OnRepeat();
    void FinishRename();
    QColor FaceColour() const;

    int m_id = 0;
    bool m_on = false;
    bool m_hover = false;
    bool m_autoRepeat = false;
    bool m_renameEnabled = false;
    bool m_hoverSound = false;
    int m_tickCount = 0;
    int m_textPadding = 6;
    QColor m_textNormal;
    QColor m_textHover;
    QColor m_lit;
    skin::Icon m_icon = skin::Icon::None;
    QTimer m_repeat;
    NameField* m_edit = nullptr;
};

}  // namespace korvo::controls

#pragma once

#include <QAbstractButton>
#include <QImage>

#include "controls/Skin.h"

namespace korvo::controls {

// The image button: a normal and an alternate image (or, without images, a painted tile with an
// icon and caption), a selected state that shows the alternate look, toggle and hover tracking.
class TileButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TileButton(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    void LoadStdImage(const QImage& image);
    void LoadAltImage(const QImage& image);
    // Skin pictogram `index` as a `size` tile, normal and lit. Unlike a loaded image it is drawn
    // again at the pixel ratio of wherever it is painted (a window moved to a 2x screen).
    void SetPictogram(int index, QSize size);
    void SetIcon(skin::Icon icon);
    void SetCaption(const QString& caption);
    void SetTextColour(const QColor& colour);
    // Redraws only when the flag changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // With toggle, each click flips the selected state.
    void SetToggle(bool toggle) { m_toggle = toggle; }
    void SetTooltipText(const QString& tip) { setToolTip(tip); }
    bool IsHovered() const { return m_hover; }
    // How many times the selected state caused a redraw request (for checks of redundant sets).
    int SelectionRedraws() const { return m_selectionRedraws; }

    QSize sizeHint() const override;

signals:
    void HoverChanged(int id, int entered);  // kImageHover: 1 on enter, 0 on leave

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintTile(QPainter& painter);
    void PaintImage(QPainter& painter);
    void DrawPictogram(qreal ratio);

    int m_id = 0;
    QImage m_normal;
    QImage m_alternate;
    int m_pictogram = -1;  // none: the images are the loaded ones
    QSize m_pictogramSize;
    skin::Icon m_icon = skin::Icon::None;
    QColor m_textColour;
    bool m_selected = false;
    bool m_toggle = false;
    bool m_hover = false;
    int m_selectionRedraws = 0;
};

}  // namespace korvo::controls

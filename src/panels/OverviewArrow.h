#pragma once

#include <QAbstractButton>

namespace korvo::panels {

// The overview page's large arrow buttons: the side buttons beside the channel strips and the
// switches of the lower page. A painted face with a chevron and a caption; the selected button
// is lit and shows which side or lower page is active.
class OverviewArrow : public QAbstractButton {
    Q_OBJECT

public:
    enum class Direction { Left, Right, Down };

    OverviewArrow(Direction direction, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintChevron(QPainter& painter, const QRectF& box, const QColor& ink) const;
    void PaintCaption(QPainter& painter, const QRectF& box, const QColor& ink) const;

    Direction m_direction;
    bool m_selected = false;
    bool m_hover = false;
};

}  // namespace korvo::panels

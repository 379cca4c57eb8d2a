#pragma once

#include <QAbstractButton>
#include <QColor>

namespace korvo::panels {

// A comparison button of the response graph: captioned with a channel number, pressed in the
// channel's colour with a black caption, released grey with a white caption. The graph decides
// the state; a click only reports.
class CompareButton : public QAbstractButton {
    Q_OBJECT
public:
    CompareButton(const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    void SetPressed(bool pressed);
    bool IsPressed() const { return m_pressed; }
    void SetColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    bool m_pressed = false;
};

}  // namespace korvo::panels

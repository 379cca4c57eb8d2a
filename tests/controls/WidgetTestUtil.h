/*
 * Builds mouse and wheel events and delivers them with sendEvent, which runs the widget's handler
 * before it returns, so a test can check the result on its next line.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace korvo::controls::testing {

// Mouse events with the left button held, sent straight to a widget.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt keeps the button that caused an event apart from those held: a move has no causing
    // button, and a release no longer counts its button as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// 120 is one wheel notch, so 60 is half of one; the sign gives the direction.
inline void SendWheel(QWidget* widget, int amount) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, amount), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace korvo::controls::testing

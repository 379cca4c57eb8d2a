#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/MessageHook.h"
#include "text/Language.h"

namespace korvo::controls {

class ValueField;

// The pair of arrows bound to one ValueField: steps the raw value by the field's stepping mode.
// While an arrow is held it repeats every 400 ms and reports on those ticks and on release.
class StepArrows : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRepeatMs = 400;

    explicit StepArrows(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    void SetBuddy(ValueField* field);
    ValueField* Buddy() const { return m_field; }
    // Also sets the field's range and takes the field's type as the stepping mode.
    void SetRange(int min, int max);
    // Outside min..max the value stays and the operator is told "Set Pos Error!".
    void SetPos(int value);
    // The field's value after applying a pending edit.
    int GetPos();
    void Disable(bool disabled);
    void SetLanguage(text::Language language) { m_language = language; }
    void SetMessageHook(MessageHook hook) { m_messageHook = std::move(hook); }
    // One arrow step (+1 up, −1 down) that reports at once.
    void StepOnce(int delta);

    QSize sizeHint() const override { return {18, 26}; }

signals:
    void ValueChanged(int id, int value);  // kNumValueChanged

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    void Step(int delta);
    void OnRepeat();
    void Notify();
    void PaintArrow(QPainter& painter, const QRectF& box, bool up) const;

    int m_id = 0;
    QPointer<ValueField> m_field;
    int m_min = 0;
    int m_max = 0;
    int m_value = 0;
    int m_mode = 0;
    bool m_held = false;
    int m_heldDelta = 0;
    bool m_changed = false;
    text::Language m_language = text::Language::Chinese;
    MessageHook m_messageHook;
    QTimer m_repeat;
};

}  // namespace korvo::controls

#pragma once

#include <QColor>
#include <QLineEdit>

#include "text/DisplayType.h"

namespace korvo::controls {

// The numeric field: holds a raw device value and shows it by its display type; typed text is
// committed back to a raw value when the field loses the focus.
class ValueField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kWheelStep = 120;

    explicit ValueField(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    void SetType(int type, const QString& suffix = {});
    int Type() const { return m_spec.type; }
    void SetScale(double scale) { m_spec.scale = scale; }
    void SetOffset(double offset) { m_spec.offset = offset; }
    void SetTemperature(int temperature) { m_spec.temperature = temperature; }
    // Stores the range; the field then holds and shows min (the paired spin calls it).
    void SetRange(int min, int max);
    int Min() const { return m_spec.min; }
    int Max() const { return m_spec.max; }
    // Holds and shows value, also outside min..max (what the device holds, until edited).
    void SetValue(int value);
    bool InRange(int value) const;
    // Applies a pending edit by the pending-read rule first.
    int GetValue();
    int StoredValue() const { return m_value; }
    bool IsPending() const { return m_pending; }
    // Background and disabled background; an invalid colour draws no background.
    void SetColours(const QColor& background, const QColor& disabledBackground);
    void SetTextColour(const QColor& colour);
    void Disable(bool disabled);
    const text::FieldSpec& Field() const { return m_spec; }
    // Focus-loss commit: applies the typed text, re-displays and notifies when pending. Text that
    // does not read as a value (however it came in) restores the shown value without a notice.
    void Commit();

signals:
    void ValueChanged(int id, int value);  // kNumValueChanged

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    void Redisplay();
    void ApplyPalette();
    static bool IsAcceptedCharacter(QChar c);

    int m_id = 0;
    text::FieldSpec m_spec;
    int m_value = 0;
    bool m_pending = false;
    bool m_disabled = false;
    int m_wheel = 0;
    QColor m_textColour;
    QColor m_background;
    QColor m_disabledBackground;
};

}  // namespace korvo::controls

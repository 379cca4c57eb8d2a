#pragma once

#include <QWidget>
#include <string>

#include "controls/HexMask.h"

namespace korvo::controls {

// The hex byte field of a GPIO command: up to sixteen bytes typed as hex digit pairs, laid into
// the two-line template as they are typed.
class HexBytesField : public QWidget {
    Q_OBJECT

public:
    explicit HexBytesField(QWidget* parent = nullptr, int controlId = 0);

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    // The laid text ("\r\n" between the lines), as the owner reads it.
    QString Text() const;
    void SetText(const QString& text);
    const HexMask& Mask() const { return m_mask; }

    QSize sizeHint() const override;

signals:
    void Committed(int id);  // kMaskedTextCommitted

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetupControls();
    void Commit();
    QPointF TextOrigin() const;

    int m_id = 0;
    HexMask m_mask;
    std::string m_committed;  // the laid text the owner last set or heard of
};

}  // namespace korvo::controls

#pragma once

#include <QStringList>
#include <QWidget>

namespace korvo::controls {

class SelectorPopup;

// The drop-down selector: a button showing the current item that opens its list below (or
// above) itself; choosing an item or stepping with the wheel reports (notification id, index).
class Selector : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWheelStep = 120;

    explicit Selector(QWidget* parent = nullptr, int notificationId = 0);

    // The id the selection notification carries.
    void Attach(int notificationId) { m_notificationId = notificationId; }
    int NotificationId() const { return m_notificationId; }

    void AddItem(const QString& text);
    void ClearItems();
    int Count() const { return static_cast<int>(m_items.size()); }
    // Limited to the items (the last one when beyond it); −1 when there are none.
    void SetCurrentIndex(int index);
    int CurrentIndex() const { return m_current; }
    QString ItemText(int index) const;
    QString CurrentText() const { return ItemText(m_current); }

    void OpenList();
    bool IsListOpen() const;
    SelectorPopup* List() const { return m_list; }

    QSize sizeHint() const override;

signals:
    void SelectionChosen(int notificationId, int index);  // kSelectionChosen

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupControls();
    void SetupConnections();
    void OnChosen(int index);
    void StepTo(int index);

    int m_notificationId = 0;
    QStringList m_items;
    int m_current = -1;
    int m_wheel = 0;
    bool m_hover = false;
    bool m_pressed = false;
    SelectorPopup* m_list = nullptr;
};

}  // namespace korvo::controls

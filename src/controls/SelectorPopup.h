#pragma once

#include <QStringList>
#include <QWidget>

namespace korvo::controls {

// The drop-down list window of a selector: a borderless pop-up list of items. The item under
// the pointer is highlighted; a click on an item chooses it, a release or click elsewhere
// closes the list and restores the previous selection.
class SelectorPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 22;
    static constexpr int kTextPadding = 10;

    explicit SelectorPopup(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    // Opens at a global rectangle with the given item selected.
    void Open(const QRect& globalRect, int current);
    int Current() const { return m_current; }
    int ContentWidth() const;
    int ContentHeight() const { return static_cast<int>(m_items.size()) * kRowHeight; }
    // Row at a point of the widget, or −1.
    int RowAt(const QPoint& point) const;
    void ScrollToRow(int row);

signals:
    void Chosen(int index);
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Choose(int row);
    void Cancel();
    int MaxScroll() const;

    QStringList m_items;
    int m_current = -1;
    int m_previous = -1;
    int m_scroll = 0;
};

}  // namespace korvo::controls

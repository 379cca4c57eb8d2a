#pragma once

#include <QPoint>

#include "panels/SkinnedDialog.h"

class QLabel;
class QVBoxLayout;

namespace korvo::dialogs {

// Base of the Setting menu's dialogs: a frameless panel with its title at the top left, a close
// button at the top right, a body below, a painted outline, and dragging by the free area.
// The close button rejects the dialog.
class SettingPanel : public panels::SkinnedDialog {
    Q_OBJECT
public:
    SettingPanel(panels::AppContext& context, QWidget* parent);

    QString Title() const;
    controls::SkinButton* CloseButton() const { return m_close; }

protected:
    QVBoxLayout* Body() const { return m_body; }
    void SetTitle(const QString& title);
    // The row under the body with the OK button at the right; the caller captions it.
    controls::SkinButton* AddOkRow();
    // A label in the panel's section style.
    QLabel* MakeHeading(const QString& objectName);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    controls::SkinButton* m_close = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

}  // namespace korvo::dialogs

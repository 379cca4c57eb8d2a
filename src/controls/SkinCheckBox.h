#pragma once

#include <QAbstractButton>
#include <QColor>

namespace korvo::controls {

// The painted check box: a box with a check mark when on, the text left or right of it. Each
// click toggles the on flag.
class SkinCheckBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit SkinCheckBox(QWidget* parent = nullptr, const QString& text = {});

    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    void SetTextOnLeft(bool left);
    // Background colour (grey 240 by default); an invalid colour draws none.
    void SetBackgroundColour(const QColor& colour);
    void SetTextColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    bool m_textOnLeft = false;
    QColor m_background;
    QColor m_textColour;
};

// A group frame whose caption is padded by one space on each side.
class GroupFrame : public QWidget {
    Q_OBJECT

public:
    explicit GroupFrame(QWidget* parent = nullptr, const QString& caption = {});

    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }
    void SetColours(const QColor& frame, const QColor& caption);
    // Room the caption takes at the top, for placing children.
    int CaptionHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_frame;
    QColor m_captionColour;
};

}  // namespace korvo::controls

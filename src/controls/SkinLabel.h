#pragma once

#include <QColor>
#include <QWidget>

namespace korvo::controls {

// A label with its own font (default face "Arial", size 14) and colours.
class SkinLabel : public QWidget {
    Q_OBJECT

public:
    enum Style { Normal = 0, Bold = 1, Italic = 2, Underline = 4 };

    explicit SkinLabel(QWidget* parent = nullptr, const QString& text = {});

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetFontFace(const QString& face, int pixelSize, int style = Normal);
    // Text colour and background; an invalid background draws none.
    void SetColours(const QColor& text, const QColor& background = {});
    void SetAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColour;
    QColor m_background;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A label drawn without background, in its own colour and font, aligned left, centre or right,
// optionally centred vertically and shortened with an ellipsis.
class OverlayLabel : public QWidget {
    Q_OBJECT

public:
    explicit OverlayLabel(QWidget* parent = nullptr, const QString& text = {});

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetTextColour(const QColor& colour);
    void SetAlignment(Qt::Alignment alignment);
    void SetEllipsis(bool ellipsis);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_ellipsis = false;
};

}  // namespace korvo::controls

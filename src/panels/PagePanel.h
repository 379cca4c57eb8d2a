#pragma once

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace korvo::controls {
class OverlayLabel;
}

namespace korvo::panels {

class AppContext;

// A framed group of a channel page: its heading on the left of a header row (room for buttons
// on the right), its controls in a grid below.
class PagePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 26;
    // Inside the frame: left, right and bottom; the header row starts kTopPadding down.
    static constexpr int kPadding = 8;
    static constexpr int kTopPadding = 2;
    static constexpr int kSpacing = 6;

    PagePanel(const AppContext& context, int titleId, QWidget* parent = nullptr);

    QHBoxLayout* Header() const { return m_header; }
    QGridLayout* Grid() const { return m_grid; }
    QString Title() const;
    // The grid takes the panel's spare height (by default it keeps its own and sits at the top).
    void ExpandGrid();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    controls::OverlayLabel* m_title = nullptr;
    QHBoxLayout* m_header = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// A label whose text is string-table entry textId; RelabelTree rewrites it in the language of
// the moment. Column headings are dim and centred, row headings bright and left-aligned.
enum class LabelRole { Column, Row, Title };
controls::OverlayLabel* MakeLabel(const AppContext& context, int textId, LabelRole role,
                                        QWidget* parent);
// Every label made by MakeLabel below root takes its text in the context's language.
void RelabelTree(QWidget* root, const AppContext& context);

}  // namespace korvo::panels

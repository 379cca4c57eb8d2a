/*
 * Lays out and paints a framed panel, and makes the labels that can change language later. The
 * panel is one column of header row, grid and trailing stretch, which derived panels fill through
 * Header and Grid. MakeLabel stores the text id on each label, and RelabelTree reads it back to
 * fetch the text again, so no list of labels is needed.
 */
#include "panels/PagePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/SkinLabel.h"
#include "controls/Skin.h"
#include "panels/AppContext.h"

namespace korvo::panels {

namespace skin = controls::skin;

namespace {
// Key shared by MakeLabel and RelabelTree; a label without it is left alone when the language
// changes.
constexpr const char* kTextIdProperty = "korvoTextId";
constexpr qreal kRadius = 6.0;
}  // namespace

PagePanel::PagePanel(const AppContext& context, int titleId, QWidget* parent) : QWidget(parent) {
    auto* column = m_column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kTopPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    m_header = new QHBoxLayout;
    m_header->setSpacing(kSpacing);
    m_title = MakeLabel(context, titleId, LabelRole::Title, this);
    m_title->setFixedHeight(kHeaderHeight);
    // The title takes the spare width, which pushes widgets added to the header later to the right
    // edge.
    m_header->addWidget(m_title, 1);
    column->addLayout(m_header);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(kSpacing);
    column->addLayout(m_grid);
    // Must stay the last item of the column, because ExpandGrid removes whatever is last.
    column->addStretch(1);
}

QString PagePanel::Title() const {
    return m_title->Text();
}

// Call at most once per panel: after the first call the grid itself is the last item and would be
// deleted by a second.
void PagePanel::ExpandGrid() {
    QLayoutItem* stretch = m_column->takeAt(m_column->count() - 1);
    // takeAt hands the item over to the caller, so it has to be deleted here.
    delete stretch;
    m_column->setStretchFactor(m_grid, 1);
}

void PagePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one pixel pen on whole pixels and keeps the frame inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient bed(box.topLeft(), box.bottomLeft());
    bed.setColorAt(0.0, skin::Panel().lighter(116));
    bed.setColorAt(1.0, skin::Panel());
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(bed);
    painter.drawRoundedRect(box, kRadius, kRadius);
    // Accent tick before the heading and a rule under the header row.
    const qreal ruleY = kTopPadding + kHeaderHeight + 2.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(skin::Accent());
    painter.drawRoundedRect(QRectF(box.left() + 1.5, 8, 3, kHeaderHeight - 10), 1.5, 1.5);
    painter.setPen(QPen(skin::BorderLight(), 1.0));
    // ruleY is 2 + 26 + 2.5 = 30.5, inside the 6 pixel gap between header and grid. It comes from
    // the constants, not the layout, so header widgets must not be taller than kHeaderHeight.
    painter.drawLine(QPointF(box.left() + kPadding, ruleY), QPointF(box.right() - kPadding, ruleY));
}

controls::OverlayLabel* MakeLabel(const AppContext& context, int textId, LabelRole role,
                                        QWidget* parent) {
    auto* label = new controls::OverlayLabel(parent, context.Text(textId));
    label->setProperty(kTextIdProperty, textId);
    // Only column headings get a fixed height here; the constructor sets the title's, and row
    // labels keep their own.
    switch (role) {
        case LabelRole::Column:
            label->SetAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            label->SetTextColour(skin::TextDim());
            label->setFont(skin::UiFont(12));
            label->setFixedHeight(16);
            break;
        case LabelRole::Row:
            label->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->SetTextColour(skin::Text());
            label->setFont(skin::UiFont(13, true));
            break;
        case LabelRole::Title:
            label->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->SetTextColour(skin::Text());
            label->setFont(skin::UiFont(15, true));
            break;
    }
    return label;
}

// Searches all descendants at any depth, so one call on a page also reaches the panels nested in
// it.
void RelabelTree(QWidget* root, const AppContext& context) {
    for (auto* label : root->findChildren<controls::OverlayLabel*>()) {
        const QVariant id = label->property(kTextIdProperty);
        if (id.isValid()) {
            label->SetText(context.Text(id.toInt()));
        }
    }
}

}  // namespace korvo::panels

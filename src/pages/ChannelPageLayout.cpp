// Building and painting of the channel pages' shared groups; their behaviour is in ChannelPage.cpp.
//
//   channel buttons
//   response graph ........................ | crossover, the page's own groups (right column)
//   gain | EQ: nine band panels, reset, bypass | the page's corner groups (corner column)
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "panels/ResponseGraph.h"
#include "panels/ChannelButtons.h"
#include "pages/ChannelPage.h"
#include "panels/CrossoverBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "panels/PagePanel.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace skin = controls::skin;

namespace {
constexpr int kMargin = 10;
constexpr int kSpacing = 8;
constexpr int kRightWidth = 372;  // crossover and dynamics beside the graph
constexpr int kBandGap = 2;       // between two band panels
// The panels take nearly all the width the group has until they are at their widest; then the
// gaps between them take the rest, so the panels spread over the group.
constexpr int kBandStretch = 100;
constexpr int kBandGapStretch = 1;
constexpr int kBandCount = dsp::ChannelFilterSet::kBandFilters;
constexpr int kEqWidth =
    kBandCount * panels::EqBandPanel::kWidth + (kBandCount - 1) * kBandGap + 2 * panels::PagePanel::kPadding;
// Height beyond their own the graph and the bottom row share 5:4, so that a tall window gives
// the band and level faders length as well as the graph.
constexpr int kGraphStretch = 5;
constexpr int kBottomStretch = 4;

// The column beside the band panels: as wide as the one beside the graph where the window has
// the width (so the two line up), narrower where it has not.
class CornerBox : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {kRightWidth, QWidget::sizeHint().height()}; }
};
constexpr int kEqButtonWidth = 104;
constexpr int kEqButtonHeight = 24;
constexpr int kEqButtonFontPixels = 12;
}  // namespace

void ChannelPage::SetupControls() {
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    m_buttons = new panels::ChannelButtons(this);
    column->addWidget(m_buttons);
    column->addLayout(BuildTopRow(), kGraphStretch);
    column->addLayout(BuildBottomRow(), kBottomStretch);
}

// The graph takes the width the right column leaves.
QLayout* ChannelPage::BuildTopRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    m_graph = new panels::ResponseGraph(Context(), m_side, this);
    m_graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_graph->setMinimumSize(1, 1);
    connect(m_graph, &panels::ResponseGraph::OnGraphEdited, this, &ChannelPage::OnGraphEdited);
    row->addWidget(m_graph, 1);
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(kSpacing);
    m_crossover = new panels::CrossoverBlock(Context(), this);
    m_rightColumn->addWidget(m_crossover);
    auto* right = new QWidget(this);
    right->setFixedWidth(kRightWidth);
    right->setLayout(m_rightColumn);
    row->addWidget(right);
    return row;
}

// Width beyond their own goes to the level group and the band panels alike (a band panel's
// share per panel), up to their widest; past that the panels spread out.
QLayout* ChannelPage::BuildBottomRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    m_gain = new panels::GainBlock(Context(), this);
    m_gain->setMinimumWidth(panels::EqBandPanel::kWidth);  // as wide as a band panel
    m_gain->setMaximumWidth(panels::EqBandPanel::kMaxWidth);
    m_gain->setMaximumHeight(panels::EqBandPanel::kMaxHeight + panels::PagePanel::kHeaderHeight + kSpacing * 3);
    row->addWidget(m_gain, 1);
    row->addWidget(BuildEqArea(), kBandCount);
    m_cornerColumn = new QVBoxLayout;
    m_cornerColumn->setContentsMargins(0, 0, 0, 0);
    m_cornerColumn->setSpacing(kSpacing);
    auto* corner = new CornerBox(this);
    corner->setLayout(m_cornerColumn);
    row->addWidget(corner);
    return row;
}

// The nine band panels stand side by side in the EQ group, under its reset and bypass buttons.
panels::PagePanel* ChannelPage::BuildEqArea() {
    m_eqPanel = new panels::PagePanel(Context(), text::kTextEqHeading, this);
    m_eqPanel->setMinimumWidth(kEqWidth);
    m_eqPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_eqReset = new controls::SkinButton(m_eqPanel);
    m_eqBypass = new controls::SkinButton(m_eqPanel);
    for (auto* button : {m_eqReset, m_eqBypass}) {
        button->setFixedSize(kEqButtonWidth, kEqButtonHeight);
        button->setFont(skin::UiFont(kEqButtonFontPixels));
        m_eqPanel->Header()->addWidget(button);
    }
    m_eqReset->SetCaption(Context().Text(text::kTextEqReset));
    m_eqBypass->SetCaption(Context().Text(text::kTextEqBypass));
    auto* bands = new QHBoxLayout;
    bands->setSpacing(kBandGap);
    for (int b = 0; b < kBandCount; ++b) {
        auto* panel = new panels::EqBandPanel(Context(), m_eqPanel);
        panel->Setup(b, m_side, m_graph);
        if (b > 0) {
            bands->addStretch(kBandGapStretch);
        }
        bands->addWidget(panel, kBandStretch);
        m_bands[static_cast<std::size_t>(b)] = panel;
    }
    m_eqPanel->Grid()->addLayout(bands, 0, 0);
    m_eqPanel->ExpandGrid();  // the panels take the group's height: longer faders
    return m_eqPanel;
}

void ChannelPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::Window());
}

}  // namespace korvo::pages

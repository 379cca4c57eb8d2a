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
#include "controls/XPButton.h"
#include "pages/CFStatic.h"
#include "pages/ChannelButtons.h"
#include "pages/ChannelPage.h"
#include "pages/CrossoverBlock.h"
#include "pages/EQ_Dlg.h"
#include "pages/GainBlock.h"
#include "pages/PagePanel.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace skin = controls::skin;

namespace {
constexpr int kMargin = 10;
constexpr int kSpacing = 8;
constexpr int kGainWidth = EQ_Dlg::kWidth;  // the level group is as wide as a band panel
constexpr int kRightWidth = 372;            // crossover and dynamics beside the graph
constexpr int kBandGap = 2;                 // between two band panels
constexpr int kBandCount = dsp::CKTVEQ::kBandFilters;
constexpr int kEqWidth =
    kBandCount * EQ_Dlg::kWidth + (kBandCount - 1) * kBandGap + 2 * PagePanel::kPadding;
constexpr int kEqButtonWidth = 104;
constexpr int kEqButtonHeight = 24;
constexpr int kEqButtonFontPixels = 12;
}  // namespace

void ChannelPage::SetupControls() {
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    m_buttons = new ChannelButtons(this);
    column->addWidget(m_buttons);
    column->addLayout(BuildTopRow(), 1);
    column->addLayout(BuildBottomRow());
}

// The graph takes the width the right column leaves and the height the bottom row leaves.
QLayout* ChannelPage::BuildTopRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    m_graph = new CFStatic(Context(), m_side, this);
    m_graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_graph->setMinimumSize(1, 1);
    connect(m_graph, &CFStatic::OnGraphEdited, this, &ChannelPage::OnGraphEdited);
    row->addWidget(m_graph, 1);
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(kSpacing);
    m_crossover = new CrossoverBlock(Context(), this);
    m_rightColumn->addWidget(m_crossover);
    auto* right = new QWidget(this);
    right->setFixedWidth(kRightWidth);
    right->setLayout(m_rightColumn);
    row->addWidget(right);
    return row;
}

QLayout* ChannelPage::BuildBottomRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    m_gain = new GainBlock(Context(), this);
    m_gain->setFixedWidth(kGainWidth);
    row->addWidget(m_gain);
    row->addWidget(BuildEqArea());
    m_cornerColumn = new QVBoxLayout;
    m_cornerColumn->setContentsMargins(0, 0, 0, 0);
    m_cornerColumn->setSpacing(kSpacing);
    auto* corner = new QWidget(this);
    corner->setLayout(m_cornerColumn);
    row->addWidget(corner, 1);
    return row;
}

// The nine band panels stand side by side in the EQ group, under its reset and bypass buttons.
PagePanel* ChannelPage::BuildEqArea() {
    m_eqPanel = new PagePanel(Context(), text::kTextEqHeading, this);
    m_eqPanel->setFixedWidth(kEqWidth);
    m_eqReset = new controls::XPButton(m_eqPanel);
    m_eqBypass = new controls::XPButton(m_eqPanel);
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
        auto* panel = new EQ_Dlg(Context(), m_eqPanel);
        panel->Setup(b, m_side, m_graph);
        bands->addWidget(panel);
        m_bands[static_cast<std::size_t>(b)] = panel;
    }
    m_eqPanel->Grid()->addLayout(bands, 0, 0);
    return m_eqPanel;
}

void ChannelPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::Window());
}

}  // namespace korvo::pages

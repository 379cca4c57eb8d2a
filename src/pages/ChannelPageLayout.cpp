// Building and painting of the channel pages' shared groups; their behaviour is in ChannelPage.cpp.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/XPButton.h"
#include "pages/ChannelButtons.h"
#include "pages/ChannelPage.h"
#include "pages/CrossoverBlock.h"
#include "pages/GainBlock.h"
#include "pages/PagePanel.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace skin = controls::skin;

namespace {
constexpr int kMargin = 10;
constexpr int kSpacing = 8;
constexpr int kGraphHeight = 236;
constexpr int kGainWidth = 112;
constexpr int kRightWidth = 372;
constexpr int kEqButtonWidth = 104;
constexpr int kEqButtonHeight = 24;
}  // namespace

void ChannelPage::SetupControls() {
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    m_buttons = new ChannelButtons(this);
    column->addWidget(m_buttons);
    column->addWidget(BuildGraphArea());
    auto* lower = new QHBoxLayout;
    lower->setSpacing(kSpacing);
    m_gain = new GainBlock(Context(), this);
    m_gain->setFixedWidth(kGainWidth);
    lower->addWidget(m_gain);
    lower->addWidget(BuildEqArea(), 1);
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setSpacing(kSpacing);
    m_crossover = new CrossoverBlock(Context(), this);
    m_rightColumn->addWidget(m_crossover);
    auto* right = new QWidget(this);
    right->setFixedWidth(kRightWidth);
    right->setLayout(m_rightColumn);
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(right);
    column->addLayout(lower, 1);
}

// The response graph stands here.
QWidget* ChannelPage::BuildGraphArea() {
    m_graphArea = new QWidget(this);
    m_graphArea->setFixedHeight(kGraphHeight);
    m_graphArea->setAttribute(Qt::WA_NoSystemBackground);
    return m_graphArea;
}

// The nine band panels stand in the EQ group, under its reset and bypass buttons.
PagePanel* ChannelPage::BuildEqArea() {
    m_eqPanel = new PagePanel(Context(), text::kTextEqHeading, this);
    m_eqReset = new controls::XPButton(m_eqPanel);
    m_eqBypass = new controls::XPButton(m_eqPanel);
    for (auto* button : {m_eqReset, m_eqBypass}) {
        button->setFixedSize(kEqButtonWidth, kEqButtonHeight);
        button->setFont(skin::UiFont(12));
        m_eqPanel->Header()->addWidget(button);
    }
    m_eqReset->SetCaption(Context().Text(text::kTextEqReset));
    m_eqBypass->SetCaption(Context().Text(text::kTextEqBypass));
    m_bandArea = new QWidget(m_eqPanel);
    m_eqPanel->Grid()->addWidget(m_bandArea, 0, 0);
    m_eqPanel->ExpandGrid();
    return m_eqPanel;
}

void ChannelPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), skin::Window());
    // Until the graph paints itself, its place shows an empty plot.
    const QRectF plot = QRectF(m_graphArea->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(skin::Border(), 1.0));
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(plot, 6, 6);
}

}  // namespace korvo::pages

// Building and painting of the overview page; its behaviour is in OverviewPage.cpp.
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "controls/SkinLabel.h"
#include "controls/Skin.h"
#include "panels/AutoMixerPanel.h"
#include "panels/ChannelStrip.h"
#include "pages/OverviewPage.h"
#include "panels/RoutingMatrix.h"
#include "panels/OverviewArrow.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace skin = controls::skin;

namespace {
constexpr int kMargin = 10;
constexpr int kUpperStretch = 3;  // the strips take about 60 % of the height
constexpr int kLowerStretch = 2;
constexpr int kSideButtonWidth = 36;
constexpr int kSwitchWidth = 150;
}  // namespace

// The order matters: RelabelSide and OnLanguageChanged dereference the strips, caption, buttons
// and lower pages without null checks, so both areas must be built first.
void OverviewPage::SetupControls() {
    // paintEvent fills the whole background itself.
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin + 4);
    m_upper = BuildUpper();
    m_lower = BuildLower();
    layout->addWidget(m_upper, kUpperStretch);
    layout->addWidget(m_lower, kLowerStretch);
    RelabelSide();
    OnLanguageChanged();
}

QWidget* OverviewPage::BuildUpper() {
    auto* upper = new QWidget(this);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    m_inputsButton = new panels::OverviewArrow(panels::OverviewArrow::Direction::Left, upper);
    m_outputsButton = new panels::OverviewArrow(panels::OverviewArrow::Direction::Right, upper);
    for (panels::OverviewArrow* button : {m_inputsButton, m_outputsButton}) {
        button->setFixedWidth(kSideButtonWidth);
        // The width stays fixed while the height expands, so the two buttons run down the full
        // height on either side of the strips.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* centre = new QVBoxLayout;
    centre->setSpacing(6);
    m_caption = new controls::OverlayLabel(upper);
    m_caption->SetAlignment(Qt::AlignCenter);
    m_caption->SetTextColour(skin::Accent());
    m_caption->setFont(skin::UiFont(17, true));
    m_caption->setFixedHeight(24);
    centre->addWidget(m_caption);
    auto* strips = new QHBoxLayout;
    strips->setSpacing(4);
    for (int k = 0; k < model::kChannels; ++k) {
        // The array position is the channel number that Strip(k) relies on. Equal stretch factors
        // give the strips equal shares of the width.
        m_strips.at(static_cast<std::size_t>(k)) = new panels::ChannelStrip(k, upper);
        strips->addWidget(m_strips.at(static_cast<std::size_t>(k)), 1);
    }
    centre->addLayout(strips, 1);
    row->addWidget(m_inputsButton);
    row->addLayout(centre, 1);
    row->addWidget(m_outputsButton);
    m_inputsButton->SetSelected(true);
    return upper;
}

QWidget* OverviewPage::BuildLower() {
    auto* lower = new QWidget(this);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    auto* switches = new QVBoxLayout;
    switches->setSpacing(8);
    m_mixerButton = new panels::OverviewArrow(panels::OverviewArrow::Direction::Down, lower);
    m_autoMixerButton = new panels::OverviewArrow(panels::OverviewArrow::Direction::Down, lower);
    for (panels::OverviewArrow* button : {m_mixerButton, m_autoMixerButton}) {
        button->setFixedSize(kSwitchWidth, 52);
        switches->addWidget(button);
    }
    // Takes up the spare height, keeping the two switches together at the top.
    switches->addStretch(1);
    // This and the setCurrentWidget call below match the initial value of m_showMixer; change all
    // three together.
    m_mixerButton->SetSelected(true);
    m_stack = new QStackedWidget(lower);
    // The local keeps the concrete type, which the connection needs because m_mixer is held as a
    // plain QWidget pointer.
    auto* mixer = new panels::RoutingMatrix(Context(), m_stack);
    connect(this, &OverviewPage::OutputLinkChanged, mixer, &panels::RoutingMatrix::RefreshRow);
    m_mixer = mixer;
    m_autoMixer = new panels::AutoMixerPanel(Context(), m_stack);
    m_stack->addWidget(m_mixer);
    m_stack->addWidget(m_autoMixer);
    m_stack->setCurrentWidget(m_mixer);
    row->addLayout(switches);
    row->addWidget(m_stack, 1);
    return lower;
}

// Takes everything from m_side, so a caller changing sides must set that first, as ShowSide does.
void OverviewPage::RelabelSide() {
    const bool inputs = m_side == model::Side::Input;
    m_caption->SetText(
        Context().Text(inputs ? text::kTextInputsCaption : text::kTextOutputsCaption));
    m_inputsButton->SetSelected(inputs);
    m_outputsButton->SetSelected(!inputs);
}

void OverviewPage::OnLanguageChanged() {
    QStringList entries;
    // Labels count from 1 while list indexes count from 0: index 0 gets the label for 1 and index
    // 15, with 16 channels, the label for 16.
    for (int group = 1; group <= model::kChannels; ++group) {
        entries << Context().Text(text::kTextLinkEntry).arg(group);
    }
    for (panels::ChannelStrip* strip : m_strips) {
        strip->SetLinkItems(entries);
        strip->SetMuteCaption(Context().Text(text::kTextMute));
        strip->SetLanguage(Context().Language());
    }
    m_inputsButton->SetCaption(Context().Text(text::kTextInputsButton));
    m_outputsButton->SetCaption(Context().Text(text::kTextOutputsButton));
    m_mixerButton->SetCaption(Context().Text(text::kTextMatrixMixer));
    m_autoMixerButton->SetCaption(Context().Text(text::kTextAutoMixer));
    // The caption above the strips depends on the language as well as on the side.
    RelabelSide();
    for (QWidget* lower : {m_mixer.data(), m_autoMixer.data()}) {
        if (panels::Page* page = LowerPage(lower)) {
            page->OnLanguageChanged();
        }
    }
}

void OverviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), skin::Window());
    // The two areas are plain widgets without painting of their own, so their beds are drawn here,
    // behind their children. Their geometry is already in this page's coordinates.
    for (const QWidget* area : {m_upper, m_lower}) {
        // A one-pixel pen is centred on its path, so the half-pixel inset makes it cover whole
        // pixels. An area at x = 10 with width 100 gets edges at 10.5 and 109.5, which fill pixel
        // columns 10 and 109.
        const QRectF box = QRectF(area->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The gradient spans this box alone, so both areas run through the full shading, from 25 %
        // lighter than the window colour at the top to 8 % at the bottom, whatever their heights.
        QLinearGradient bed(box.topLeft(), box.bottomLeft());
        bed.setColorAt(0.0, skin::Window().lighter(125));
        bed.setColorAt(1.0, skin::Window().lighter(108));
        painter.setPen(QPen(skin::Border(), 1.0));
        painter.setBrush(bed);
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(QPen(skin::BorderLight(), 1.0));
        // The highlight starts and ends 8 pixels in, equal to the corner radius, so it stays on
        // the straight part of the top edge, just under the border.
        painter.drawLine(QPointF(box.left() + 8, box.top() + 1),
                         QPointF(box.right() - 8, box.top() + 1));
    }
}

}  // namespace korvo::pages

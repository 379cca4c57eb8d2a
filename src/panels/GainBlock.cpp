/*
 * Builds the level group and keeps its fader and field on one raw gain value. An edit of either
 * control is written to the other and then sent out as GainEdited, while the Show methods carry
 * values the other way, from the caller to the controls. The buttons only forward their clicks, so
 * their look changes when the caller calls ShowOnFlag or ShowPolarity.
 */
#include "panels/GainBlock.h"

#include <QGridLayout>
#include <algorithm>

#include "controls/Fader.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace skin = controls::skin;

namespace {
constexpr int kButtonHeight = 28;
}  // namespace

GainBlock::GainBlock(const AppContext& context, QWidget* parent)
    : PagePanel(context, text::kTextGainHeading, parent) {
    m_mute = new controls::SkinButton(this);
    m_mute->SetLitColour(skin::Danger());
    m_mute->SetIcon(skin::Icon::Mute);
    m_polarity = new controls::SkinButton(this);
    for (auto* button : {m_mute, m_polarity}) {
        button->setFixedHeight(kButtonHeight);
        button->setFont(skin::UiFont(13));
    }
    m_fader = new controls::Fader(this);
    m_fader->SetVertical(true);
    m_fader->SetMargin(0, 4, 0, 4);
    m_fader->SetThumbSize(20, 30);
    m_fader->SetTickCount(12);
    m_fader->SetRangeMax(kGainMax);
    m_fader->setMinimumSize(40, 120);
    m_field = new SpinField(SpinField::ForField("input.{}.gain"), this);
    QGridLayout* grid = Grid();
    grid->addWidget(m_mute, 0, 0);
    grid->addWidget(m_polarity, 1, 0);
    grid->addWidget(m_fader, 2, 0, Qt::AlignHCenter);
    grid->addWidget(m_field, 3, 0);
    grid->setRowStretch(2, 1);
    // Row 2's stretch can only use height that the grid receives, so the panel's trailing stretch
    // has to go for the fader to grow.
    ExpandGrid();
    connect(m_mute, &QAbstractButton::clicked, this, &GainBlock::MuteClicked);
    connect(m_polarity, &QAbstractButton::clicked, this, &GainBlock::PolarityClicked);
    // Shared by both fader signals, so a listener cannot tell from GainEdited which of the two it
    // came from.
    auto faderMoved = [this] {
        const int raw = m_fader->GetInvertPos();
        m_field->Show(raw);
        emit GainEdited(raw);
    };
    connect(m_fader, &controls::Fader::PositionChanging, this, faderMoved);
    connect(m_fader, &controls::Fader::PositionChanged, this, faderMoved);
    connect(m_field, &SpinField::Edited, this, [this](int raw) {
        m_fader->SetInvertPos(raw);
        emit GainEdited(raw);
    });
    Relabel(context);
}

void GainBlock::ShowOnFlag(int on) {
    m_mute->SetOn(on == 0);
}

void GainBlock::ShowPolarity(int polarity) {
    m_polarity->SetIcon(polarity == 0 ? skin::Icon::Minus : skin::Icon::Plus);
}

void GainBlock::ShowGain(int raw) {
    // Out-of-range values are limited for display only: 60 shows as 48 and -3 as 0, and the
    // caller's value stays as it was.
    const int gain = std::clamp(raw, 0, kGainMax);
    m_fader->SetInvertPos(gain);
    m_field->Show(gain);
}

// The constructor ends with this call, so the buttons and the field must exist by then.
// RelabelTree covers the heading.
void GainBlock::Relabel(const AppContext& context) {
    m_mute->SetCaption(context.Text(text::kTextMute));
    m_polarity->SetCaption(context.Text(text::kTextPolarity));
    m_field->SetLanguage(context.Language());
    RelabelTree(this, context);
}

}  // namespace korvo::panels

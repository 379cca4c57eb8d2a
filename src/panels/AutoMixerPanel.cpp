/*
 * Connects the automatic mixer's controls to its block of bytes inside the model's system block. A
 * handler clamps or checks the new value, brings the partner control into line, writes the block
 * and marks the register, which leaves the sending to the session. The refresh methods run the
 * other way, from block to controls, and mark nothing. No copy of the values is kept here, so the
 * block remains the one source for both directions.
 */
#include "panels/AutoMixerPanel.h"

#include <algorithm>

#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SkinLabel.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace am = model::automixer;
namespace block = model::automix;

AutoMixerPanel::AutoMixerPanel(AppContext& context, QWidget* parent) : Page(context, parent) {
    // The offset, width, maximum and label id of the three rows must be in place before
    // SetupControls, because BuildGlobalRow takes the ranges of the arrows and the slider from
    // row.max.
    m_globals.at(MasterGain) = {block::kMasterGain, true, am::kMasterGainMax,
                                text::kTextAutoMixGain};
    m_globals.at(Slope) = {block::kSlope, false, am::kSlopeMax, text::kTextAutoMixSlope};
    m_globals.at(Response) = {block::kResponse, true, am::kResponseMax, text::kTextAutoMixResponse};
    SetupControls();
    SetupConnections();
    // Also loads the values, since RefreshLanguage ends with RefreshAll.
    RefreshLanguage();
}

void AutoMixerPanel::SetupConnections() {
    for (int input = 0; input < model::kChannels; ++input) {
        const Strip& s = m_strips.at(Index(input));
        // Typing in the field and stepping the arrows share one handler, which reads the value
        // from the arrows in both cases.
        connect(s.field, &controls::ValueField::ValueChanged, this,
                [this, input] { OnGainField(input); });
        connect(s.arrows, &controls::StepArrows::ValueChanged, this,
                [this, input] { OnGainField(input); });
        // Both fader signals store the gain, so the model follows the thumb during a drag and also
        // gets the final position.
        connect(s.fader, &controls::Fader::PositionChanging, this,
                [this, input] { OnGainFader(input); });
        connect(s.fader, &controls::Fader::PositionChanged, this,
                [this, input] { OnGainFader(input); });
        connect(s.priority, &controls::Selector::SelectionChosen, this,
                [this, input](int, int index) { OnPriority(input, index); });
        for (controls::SkinButton* button : {s.automatic, s.mute}) {
            // The input and the button are captured by value, as the loop variables are gone by
            // the time a click arrives.
            connect(button, &QAbstractButton::clicked, this,
                    [this, input, button] { OnModeButton(input, button); });
        }
    }
    for (int g = 0; g < kGlobals; ++g) {
        const auto global = static_cast<Global>(g);
        const GlobalRow& row = m_globals.at(Index(g));
        connect(row.field, &controls::ValueField::ValueChanged, this,
                [this, global] { OnGlobalField(global); });
        connect(row.arrows, &controls::StepArrows::ValueChanged, this,
                [this, global] { OnGlobalField(global); });
        connect(row.slider, &controls::Fader::PositionChanging, this,
                [this, global](int, int position) { OnGlobalSlider(global, position); });
        connect(row.slider, &controls::Fader::PositionChanged, this,
                [this, global](int, int position) { OnGlobalSlider(global, position); });
    }
    // The switch stores only a finished move (release, key, wheel), never while dragged.
    connect(m_switch, &controls::Fader::PositionChanged, this,
            [this](int, int position) { OnSwitchMoved(position); });
    connect(m_outputMute, &QAbstractButton::clicked, this, &AutoMixerPanel::OnOutputMute);
}

std::span<std::uint8_t> AutoMixerPanel::Block() {
    // A writable view into the model, not a copy: assigning through it changes the system block
    // directly. The block:: offsets count from the start of this view.
    return std::span(Context().Model().System()).subspan(model::sys::kAutoMix, block::kSize);
}

// Without an open link the session marks nothing, so nothing is sent later either.
void AutoMixerPanel::Mark(int registerId, int index) {
    Context().Session().MarkRegister(registerId, static_cast<std::uint8_t>(index));
}

// --- per input ---------------------------------------------------------------------------

void AutoMixerPanel::OnGainField(int input) {
    // The arrows are the field's buddy and hold its position. The clamp keeps the value within
    // 0..kGainMax before it is narrowed to a byte.
    const int raw = std::clamp(GainArrows(input)->GetPos(), 0, am::kGainMax);
    // The vertical gain fader is set and read through the inverted calls throughout. Mixing in
    // SetPos or GetPos here would turn its direction against the stored value.
    GainFader(input)->SetInvertPos(raw);
    StoreGain(input, raw);
}

void AutoMixerPanel::OnGainFader(int input) {
    const int raw = std::clamp(GainFader(input)->GetInvertPos(), 0, am::kGainMax);
    GainArrows(input)->SetPos(raw);
    StoreGain(input, raw);
}

void AutoMixerPanel::StoreGain(int input, int raw) {
    // Gains lie one byte per input from kGain on, so input 3 is stored at kGain + 3. The register
    // is marked with the same input as its index.
    Block()[Index(block::kGain + input)] = static_cast<std::uint8_t>(raw);
    Mark(am::kGainRegister, input);
}

void AutoMixerPanel::OnPriority(int input, int index) {
    // Covers the -1 that stands for no selection as well as an index above the top level; the
    // block then stays unchanged and nothing is marked.
    if (index < 0 || index > am::kPriorityMax) {
        return;
    }
    Block()[Index(block::kPriority + input)] = static_cast<std::uint8_t>(index);
    Mark(am::kPriorityRegister, input);
}

void AutoMixerPanel::OnModeButton(int input, controls::SkinButton* button) {
    // The clicked button flips first, because the mode byte below is built from the state of both
    // buttons. Auto and mute share that byte, so a click on one writes the other's state again.
    button->SetOn(!button->IsOn());
    Block()[Index(block::kInputFlags + input)] =
        am::Mode(AutoButton(input)->IsOn(), MuteButton(input)->IsOn());
    Mark(am::kModeRegister, input);
}

// --- mixer as a whole --------------------------------------------------------------------

int AutoMixerPanel::GlobalValue(Global g) {
    const GlobalRow& row = m_globals.at(Index(g));
    // The row decides the width: wide values are read as 16 bits, the others as one byte.
    // StoreGlobal has to make the same choice, or a write would spill into the neighbouring byte
    // or lose the high one.
    return row.wide ? model::ReadU16(Block(), row.offset) : Block()[Index(row.offset)];
}

void AutoMixerPanel::StoreGlobal(Global g, int raw) {
    const GlobalRow& row = m_globals.at(Index(g));
    if (row.wide) {
        model::WriteU16(Block(), row.offset, static_cast<std::uint16_t>(raw));
    } else {
        Block()[Index(row.offset)] = static_cast<std::uint8_t>(raw);
    }
    // The three values, the switch and the output mute share one register, marked with the default
    // index 0.
    Mark(am::kGlobalRegister);
}

void AutoMixerPanel::OnGlobalField(Global g) {
    const GlobalRow& row = m_globals.at(Index(g));
    const int raw = std::clamp(row.arrows->GetPos(), 0, row.max);
    row.slider->SetPos(raw);
    StoreGlobal(g, raw);
}

void AutoMixerPanel::OnGlobalSlider(Global g, int position) {
    const GlobalRow& row = m_globals.at(Index(g));
    const int raw = std::clamp(position, 0, row.max);
    row.arrows->SetPos(raw);
    StoreGlobal(g, raw);
}

void AutoMixerPanel::OnSwitchMoved(int position) {
    Block()[Index(block::kOn)] = position != 0 ? 1 : 0;
    Mark(am::kGlobalRegister);
}

void AutoMixerPanel::OnOutputMute() {
    std::uint8_t& on = Block()[Index(block::kOutputOn)];
    // The byte says that the output is on, so its sense is opposite to the button's: a stored 1
    // becomes 0 and the button lights; the next click writes 1 and it goes dark.
    on = on != 0 ? 0 : 1;
    m_outputMute->SetOn(on == 0);  // lit red while the mixer's output is muted
    Mark(am::kGlobalRegister);
}

// --- refresh -----------------------------------------------------------------------------

void AutoMixerPanel::RefreshStrip(int input) {
    const auto bytes = Block();
    // Bytes from the device may exceed the range. Only the displayed value is limited; the byte in
    // the block stays as it was until an edit.
    const int gain = std::min<int>(bytes[Index(block::kGain + input)], am::kGainMax);
    GainFader(input)->SetInvertPos(gain);
    GainArrows(input)->SetPos(gain);
    Priority(input)->SetCurrentIndex(
        std::min<int>(bytes[Index(block::kPriority + input)], am::kPriorityMax));
    const std::uint8_t mode = bytes[Index(block::kInputFlags + input)];
    AutoButton(input)->SetOn(am::IsAutomatic(mode));
    MuteButton(input)->SetOn(am::IsMuted(mode));
    // Inputs count from 0 in code and from 1 on screen, so input 0 is labelled 1.
    StripLabel(input)->SetText(Context().Text(text::kTextAutoMixStrip).arg(input + 1));
}

void AutoMixerPanel::RefreshGlobals() {
    for (int g = 0; g < kGlobals; ++g) {
        const GlobalRow& row = m_globals.at(Index(g));
        // GlobalValue widens both storage widths to int, so one comparison with row.max serves the
        // three rows.
        const int raw = std::min(GlobalValue(static_cast<Global>(g)), row.max);
        row.arrows->SetPos(raw);
        row.slider->SetPos(raw);
        row.label->SetText(Context().Text(row.labelId));
    }
    m_outputMute->SetOn(Block()[Index(block::kOutputOn)] == 0);
    m_switch->SetPos(Block()[Index(block::kOn)] != 0 ? 1 : 0);
}

void AutoMixerPanel::RefreshAll() {
    for (int input = 0; input < model::kChannels; ++input) {
        RefreshStrip(input);
    }
    RefreshGlobals();
}

}  // namespace korvo::panels

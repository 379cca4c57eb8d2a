/*
 * Declares the mixer page, with its state split into one Strip per input and one GlobalRow per
 * global value. Construction first describes the global rows, then builds the widgets, connects
 * them and loads texts and values. After that, user edits go through the On... handlers and the
 * Store... methods into the model, while model and language changes come back through the two Page
 * overrides.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/MixerRules.h"
#include "panels/Page.h"

class QGridLayout;
class QVBoxLayout;

namespace korvo::controls {
class Fader;
class Selector;
class OverlayLabel;
class ValueField;
class StepArrows;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

// The automatic microphone mixer in the overview's lower half: 16 input strips (gain, priority,
// auto and mute) and the mixer's master gain, slope, response time, output mute and switch.
// Every edit writes the automixer bytes of the system block and marks their register.
class AutoMixerPanel : public Page {
    Q_OBJECT

public:
    // The three global values with a field, arrows and a slider each.
    enum Global { MasterGain, Slope, Response, kGlobals };

    explicit AutoMixerPanel(AppContext& context, QWidget* parent = nullptr);

    // Values are reloaded here together with the strip and global labels, as those texts are set
    // in the same pass.
    void RefreshFromModel() override { RefreshAll(); }
    // A language change reloads the values too, because RefreshLanguage finishes with RefreshAll.
    void OnLanguageChanged() override { RefreshLanguage(); }
    void RefreshAll();
    void RefreshLanguage();

    // The accessors look up with at(), so an input outside the strips throws std::out_of_range
    // instead of reading past the array. The pointers are set once the constructor has run.
    controls::OverlayLabel* StripLabel(int input) const {
        return m_strips.at(Index(input)).label;
    }
    controls::Fader* GainFader(int input) const { return m_strips.at(Index(input)).fader; }
    controls::ValueField* GainField(int input) const { return m_strips.at(Index(input)).field; }
    controls::StepArrows* GainArrows(int input) const { return m_strips.at(Index(input)).arrows; }
    controls::Selector* Priority(int input) const { return m_strips.at(Index(input)).priority; }
    controls::SkinButton* AutoButton(int input) const { return m_strips.at(Index(input)).automatic; }
    controls::SkinButton* MuteButton(int input) const { return m_strips.at(Index(input)).mute; }
    controls::ValueField* GlobalField(Global g) const { return m_globals.at(Index(g)).field; }
    controls::StepArrows* GlobalArrows(Global g) const { return m_globals.at(Index(g)).arrows; }
    controls::Fader* GlobalSlider(Global g) const { return m_globals.at(Index(g)).slider; }
    controls::SkinButton* OutputMuteButton() const { return m_outputMute; }
    controls::Fader* Switch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The widgets belong to their Qt parent; the struct only points to them and must not delete
    // them.
    struct Strip {
        controls::OverlayLabel* label = nullptr;
        controls::Fader* fader = nullptr;
        controls::ValueField* field = nullptr;
        controls::StepArrows* arrows = nullptr;
        controls::Selector* priority = nullptr;
        controls::SkinButton* automatic = nullptr;
        controls::SkinButton* mute = nullptr;
    };
    // Filled in two steps: the constructor sets offset, width, maximum and label id, then
    // BuildGlobalRow adds the widgets. Assigning a fresh description later would reset the widget
    // pointers to null.
    struct GlobalRow {
        int offset = 0;     // in the automixer block
        bool wide = false;  // u16 little-endian, else u8
        int max = 0;
        int labelId = 0;
        controls::OverlayLabel* label = nullptr;
        controls::ValueField* field = nullptr;
        controls::StepArrows* arrows = nullptr;
        controls::Fader* slider = nullptr;
    };

    // Converts an int for container indexing. A negative value turns into a huge one, which at()
    // rejects but the unchecked [] of a span does not.
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    void SetupControls();
    void SetupConnections();
    QWidget* BuildStrips();
    QWidget* BuildGlobals();
    void BuildStrip(QGridLayout* grid, int input);
    void BuildGlobalRow(QVBoxLayout* column, Global g);

    std::span<std::uint8_t> Block();
    // The index names the input for the per-input registers; the global register uses the default
    // 0.
    void Mark(int registerId, int index = 0);
    void OnGainField(int input);
    void OnGainFader(int input);
    void StoreGain(int input, int raw);
    void OnPriority(int input, int index);
    void OnModeButton(int input, controls::SkinButton* button);
    void OnGlobalField(Global g);
    void OnGlobalSlider(Global g, int position);
    void StoreGlobal(Global g, int raw);
    // Not const, since it reads through Block(), which hands out writable bytes.
    int GlobalValue(Global g);
    void OnSwitchMoved(int position);
    void OnOutputMute();
    void RefreshStrip(int input);
    void RefreshGlobals();

    std::array<Strip, model::kChannels> m_strips{};
    // Indexed by the Global enum, whose last entry, kGlobals, gives the size: MasterGain is 0,
    // Slope 1, Response 2.
    std::array<GlobalRow, kGlobals> m_globals{};
    controls::OverlayLabel* m_heading = nullptr;
    controls::OverlayLabel* m_outputLabel = nullptr;
    controls::OverlayLabel* m_switchLabel = nullptr;
    controls::SkinButton* m_outputMute = nullptr;
    controls::Fader* m_switch = nullptr;
};

}  // namespace korvo::panels

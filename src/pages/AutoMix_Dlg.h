/*
 * Declares the page that shows and edits the automatic mixer. Its widgets are kept in two tables,
 * one strip per input and one row per global value, and the handlers take an input number or a
 * Global to say which is meant. A global row also carries the place, width and limit of its value,
 * so the three values can share the same functions.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/MixerRules.h"
#include "pages/Page.h"
#include "session/SessionOps.h"

// Forward declarations are enough here because the class holds only pointers to these types; code
// that uses the widgets needs their own headers.
class QGridLayout;
class QVBoxLayout;

namespace korvo::controls {
class BitmapSlider;
class ComBoxBtn;
class CTransparentStatic;
class NumEdit;
class NumSpin;
class XPButton;
}  // namespace korvo::controls

namespace korvo::pages {

// The automatic microphone mixer in the overview's lower half: 16 input strips (gain, priority,
// auto and mute) and the mixer's master gain, slope, response time, output mute and switch.
// Every edit writes the automixer bytes of the system block and marks their register.
class AutoMix_Dlg : public Page {
    Q_OBJECT

public:
    // The three global values with a field, arrows and a slider each.
    enum Global { MasterGain, Slope, Response, kGlobals };

    explicit AutoMix_Dlg(AppContext& context, QWidget* parent = nullptr);

    // The Page hooks just forward, so a refresh through Page and a direct call to RefreshAll or
    // RefreshLanguage do the same work.
    void RefreshFromModel() override { RefreshAll(); }
    void OnLanguageChanged() override { RefreshLanguage(); }
    void RefreshAll();
    void RefreshLanguage();

    // The strip accessors take a 0-based input. at() throws std::out_of_range for a bad one, and
    // since Index turns -1 into a huge number, negative inputs are caught as well.
    controls::CTransparentStatic* StripLabel(int input) const {
        return m_strips.at(Index(input)).label;
    }
    controls::BitmapSlider* GainFader(int input) const { return m_strips.at(Index(input)).fader; }
    controls::NumEdit* GainField(int input) const { return m_strips.at(Index(input)).field; }
    controls::NumSpin* GainArrows(int input) const { return m_strips.at(Index(input)).arrows; }
    controls::ComBoxBtn* Priority(int input) const { return m_strips.at(Index(input)).priority; }
    controls::XPButton* AutoButton(int input) const { return m_strips.at(Index(input)).automatic; }
    controls::XPButton* MuteButton(int input) const { return m_strips.at(Index(input)).mute; }
    // kGlobals is the count and not a value: passing it asks for index 3 of a three-element array,
    // and at() throws.
    controls::NumEdit* GlobalField(Global g) const { return m_globals.at(Index(g)).field; }
    controls::NumSpin* GlobalArrows(Global g) const { return m_globals.at(Index(g)).arrows; }
    controls::BitmapSlider* GlobalSlider(Global g) const { return m_globals.at(Index(g)).slider; }
    controls::XPButton* OutputMuteButton() const { return m_outputMute; }
    controls::BitmapSlider* Switch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The controls of one input. The pointers start as null, so the accessors have nothing usable
    // to return until the strip is built.
    struct Strip {
        controls::CTransparentStatic* label = nullptr;
        controls::BitmapSlider* fader = nullptr;
        controls::NumEdit* field = nullptr;
        controls::NumSpin* arrows = nullptr;
        controls::ComBoxBtn* priority = nullptr;
        controls::XPButton* automatic = nullptr;
        controls::XPButton* mute = nullptr;
    };
    // One global value: where it lies in the automixer block, its limit, its label text and the
    // controls that show it.
    struct GlobalRow {
        int offset = 0;     // in the automixer block
        // A value above 255 needs the wide form: 300 is 0x012C, stored as 2C and then 01.
        bool wide = false;  // u16 little-endian, else u8
        int max = 0;
        int labelId = 0;
        controls::CTransparentStatic* label = nullptr;
        controls::NumEdit* field = nullptr;
        controls::NumSpin* arrows = nullptr;
        controls::BitmapSlider* slider = nullptr;
    };

    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    void SetupControls();
    void SetupConnections();
    QWidget* BuildStrips();
    QWidget* BuildGlobals();
    void BuildStrip(QGridLayout* grid, int input);
    void BuildGlobalRow(QVBoxLayout* column, Global g);

    // A span owns nothing; it is a writable view, so storing through it changes the viewed bytes
    // themselves.
    std::span<std::uint8_t> Block();
    void Mark(session::SettingsBlock block, int index = 0);
    void OnGainField(int input);
    void OnGainFader(int input);
    void StoreGain(int input, int raw);
    void OnPriority(int input, int index);
    // A strip has two such buttons, automatic and mute, so the handler is told the button as well
    // as the input.
    void OnModeButton(int input, controls::XPButton* button);
    void OnGlobalField(Global g);
    void OnGlobalSlider(Global g, int position);
    void StoreGlobal(Global g, int raw);
    int GlobalValue(Global g);
    void OnSwitchMoved(int position);
    void OnOutputMute();
    void RefreshStrip(int input);
    void RefreshGlobals();

    std::array<Strip, model::kChannels> m_strips{};
    // Indexed by Global, so a new global value goes before kGlobals in the enum, which sizes this
    // array.
    std::array<GlobalRow, kGlobals> m_globals{};
    controls::CTransparentStatic* m_heading = nullptr;
    controls::CTransparentStatic* m_outputLabel = nullptr;
    controls::CTransparentStatic* m_switchLabel = nullptr;
    controls::XPButton* m_outputMute = nullptr;
    controls::BitmapSlider* m_switch = nullptr;
};

}  // namespace korvo::pages

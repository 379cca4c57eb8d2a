#pragma once

#include <array>

#include "model/MixerRules.h"
#include "panels/SkinnedDialog.h"

namespace korvo::controls {
class Fader;
class OverlayLabel;
class ValueField;
class StepArrows;
}  // namespace korvo::controls

namespace korvo::panels {

// The crosspoint level editor of one output: a knob and a field per source column. It writes
// only the level bits (the route stays), copies the piece to the linked outputs and tells the
// matrix page which level changed. Enter and Escape do not close it; the close box does. What
// the device changes while it is open is shown at once.
class CrosspointLevelEditor : public SkinnedDialog {
    Q_OBJECT

public:
    static constexpr int kColumns = model::mixer::kColumns;

    CrosspointLevelEditor(AppContext& context, int output, QWidget* parent = nullptr);

    int Output() const { return m_output; }
    controls::Fader* Knob(int column) const { return m_knobs.at(Index(column)); }
    controls::ValueField* Field(int column) const { return m_fields.at(Index(column)); }
    controls::StepArrows* Arrows(int column) const { return m_arrows.at(Index(column)); }

signals:
    // Level of (output, column) changed in the model.
    void LevelChanged(int output, int column);

protected:
    void Relabel() override;
    void ReloadFromModel() override;

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    void SetupControls();
    void SetupConnections();
    QWidget* BuildColumn(int column);
    void LoadFromModel();
    void OnFieldChanged(int column);
    void OnKnobMoved(int column);
    void Apply(int column, int level);

    int m_output = 0;
    controls::OverlayLabel* m_hint = nullptr;
    std::array<controls::OverlayLabel*, kColumns> m_captions{};
    std::array<controls::Fader*, kColumns> m_knobs{};
    std::array<controls::ValueField*, kColumns> m_fields{};
    std::array<controls::StepArrows*, kColumns> m_arrows{};
};

}  // namespace korvo::panels

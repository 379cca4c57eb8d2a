#pragma once

#include <array>

#include "model/ChannelEdits.h"
#include "panels/PagePanel.h"

namespace korvo::controls {
class Selector;
}

namespace korvo::panels {

class SpinField;

// The crossover group of a channel page: a high-pass and a low-pass row, each with a frequency
// field, a type list (Linkwitz-Riley, Bessel, Butterworth) and a slope list that depends on the
// type. It shows what the page gives it and reports the operator's choices.
class CrossoverBlock : public PagePanel {
    Q_OBJECT

public:
    using Crossover = model::Crossover;

    CrossoverBlock(const AppContext& context, QWidget* parent = nullptr);

    // Frequency, type and slope of one crossover slot as stored.
    void Show(Crossover which, int hz, int type, int slope);
    void ShowFrequency(Crossover which, int hz);
    // Rebuilds the slope list for a type (a type without a list leaves it as it is) and selects
    // the slope.
    void ShowSlope(Crossover which, int type, int slope);
    // Type names in the context's language; the selections stay.
    void Relabel(const AppContext& context);

    SpinField* Frequency(Crossover which) const { return Row(which).frequency; }
    controls::Selector* TypeList(Crossover which) const { return Row(which).type; }
    controls::Selector* SlopeList(Crossover which) const { return Row(which).slope; }

signals:
    void FrequencyEdited(model::Crossover which, int hz);
    void TypeChosen(model::Crossover which, int type);
    void SlopeChosen(model::Crossover which, int slope);

private:
    struct Controls {
        SpinField* frequency = nullptr;
        controls::Selector* type = nullptr;
        controls::Selector* slope = nullptr;
        int slopeListType = -1;  // the type whose slope list is shown
    };

    void AddRow(const AppContext& context, Crossover which, int labelId, int gridRow);
    const Controls& Row(Crossover which) const { return m_rows[Index(which)]; }
    Controls& Row(Crossover which) { return m_rows[Index(which)]; }
    static std::size_t Index(Crossover which) { return which == Crossover::HighPass ? 0 : 1; }

    std::array<Controls, 2> m_rows{};
    const AppContext& m_context;
};

}  // namespace korvo::panels

#pragma once

#include <array>

#include "panels/PagePanel.h"

namespace korvo::controls {
class Fader;
}

namespace korvo::panels {

class SpinField;

// The delay group of the output page: a fader and three fields (milliseconds, metres, feet)
// that are views of one raw value 0..1470. Any of them moves the other three.
class DelayBlock : public PagePanel {
    Q_OBJECT

public:
    static constexpr int kDelayMax = 1470;
    enum View { kMs = 0, kMetres = 1, kFeet = 2 };

    explicit DelayBlock(const AppContext& context, QWidget* parent = nullptr);

    void Show(int raw);
    void Relabel(const AppContext& context);

    controls::Fader* Fader() const { return m_fader; }
    SpinField* Field(View view) const { return m_fields.at(static_cast<std::size_t>(view)); }

signals:
    void Edited(int raw);

private:
    void OnEdited(int raw, const SpinField* from);

    controls::Fader* m_fader = nullptr;
    std::array<SpinField*, 3> m_fields{};
};

}  // namespace korvo::panels

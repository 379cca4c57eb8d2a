#pragma once

#include <cstdint>
#include <span>

#include "panels/PagePanel.h"

namespace korvo::controls {
class Fader;
}

namespace korvo::panels {

class SpinField;

// The automatic gain group of the input page: the on/off switch above the threshold, target,
// ratio, attack and release fields, one a row. Edits report the input record offset of the field.
class AutoGainBlock : public PagePanel {
    Q_OBJECT

public:
    explicit AutoGainBlock(const AppContext& context, QWidget* parent = nullptr);

    // Shows the automatic gain bytes of an input record (the whole record).
    void Show(std::span<const std::uint8_t> record);
    void ShowField(int recordOffset, int raw);
    void Relabel(const AppContext& context);

    controls::Fader* Switch() const { return m_switch; }
    SpinField* Field(int recordOffset) const;

signals:
    void Edited(int recordOffset, int raw);

private:
    void AddField(const AppContext& context, int headingId, int recordOffset, SpinField* field);

    controls::Fader* m_switch = nullptr;
    SpinField* m_threshold = nullptr;
    SpinField* m_target = nullptr;
    SpinField* m_ratio = nullptr;
    SpinField* m_attack = nullptr;
    SpinField* m_release = nullptr;
    int m_fieldRows = 0;
};

}  // namespace korvo::panels

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "panels/PagePanel.h"

namespace korvo::controls {
class Selector;
}

namespace korvo::panels {

class SpinField;

// Dynamics rows of a channel page (noise gate, compressor, limiter): threshold, attack, release
// and ratio, four bytes in a row of the channel record. Each row reports edits with the record
// offset of the byte.
class DynamicsBlock : public PagePanel {
    Q_OBJECT

public:
    // Byte order inside a row's four bytes.
    enum Field { kThreshold = 0, kAttack = 1, kRelease = 2, kRatio = 3, kFieldCount = 4 };

    struct RowSpec {
        int labelId = 0;          // row heading; 0 for none
        int recordOffset = 0;     // offset of the threshold byte
        int thresholdOffset = 0;  // shown threshold = raw − thresholdOffset
        bool ratioShown = true;   // a hidden ratio still shows (keeps) its byte
    };

    DynamicsBlock(const AppContext& context, int titleId, const std::vector<RowSpec>& rows,
                  QWidget* parent = nullptr);

    // Shows the four bytes of a row (limited to each control's range).
    void Show(int row, std::span<const std::uint8_t> bytes);
    void Relabel(const AppContext& context);

    SpinField* Threshold(int row) const { return At(row).threshold; }
    SpinField* Attack(int row) const { return At(row).attack; }
    controls::Selector* ReleaseList(int row) const { return At(row).release; }
    SpinField* Ratio(int row) const { return At(row).ratio; }

signals:
    void Edited(int recordOffset, int raw);

private:
    struct Controls {
        SpinField* threshold = nullptr;
        SpinField* attack = nullptr;
        controls::Selector* release = nullptr;
        SpinField* ratio = nullptr;
    };

    void AddRow(const AppContext& context, const RowSpec& spec, int gridRow);
    const Controls& At(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }

    std::vector<Controls> m_rows;
};

}  // namespace korvo::panels

/*
 * Edits the crosspoint bytes in the output records, each holding a route bit and a level. Changes
 * to whole rows, columns or the full matrix are built from single route changes, which also copy
 * the affected piece to linked outputs. Only the hidden half of a column is written directly,
 * without that copy.
 */
#include "model/MixerRules.h"

#include <algorithm>

#include "model/ParamModel.h"

namespace korvo::model::mixer {

namespace {

std::size_t At(int index) {
    return static_cast<std::size_t>(index);
}

std::uint8_t& Byte(ParamModel& model, int output, int column) {
    return model.Output(output)[At(out::kCrosspoints + column)];
}

}  // namespace

bool ValidCrosspoint(int output, int column) {
    return output >= 0 && output < kChannels && column >= 0 && column < kColumns;
}

// Does no bounds check: callers keep output in 0..15 and column in 0..17.
std::uint8_t Crosspoint(const ParamModel& model, int output, int column) {
    return model.Output(output)[At(out::kCrosspoints + column)];
}

void SetRoute(ParamModel& model, int output, int column, bool routed) {
    if (!ValidCrosspoint(output, column)) {
        return;
    }
    std::uint8_t& byte = Byte(model, output, column);
    byte = WithRoute(byte, routed);
    // A piece carries eight columns, so linked outputs also take the neighbours: column 3 is in
    // piece 14 with columns 0..7.
    model.CopyOutputPieceToLinked(output, PieceOf(column));
}

void SetLevel(ParamModel& model, int output, int column, int level) {
    if (!ValidCrosspoint(output, column)) {
        return;
    }
    std::uint8_t& byte = Byte(model, output, column);
    byte = WithLevel(byte, level);
    model.CopyOutputPieceToLinked(output, PieceOf(column));
}

void SetRow(ParamModel& model, int output, bool routed) {
    for (int column = 0; column < kColumns; ++column) {
        SetRoute(model, output, column, routed);
    }
}

void SetColumn(ParamModel& model, int column, bool routed, bool upperHalfShown) {
    if (!ValidCrosspoint(0, column)) {
        return;
    }
    const int first = FirstOutput(upperHalfShown);
    for (int output = first; output < first + kHalfRows; ++output) {
        SetRoute(model, output, column, routed);
    }
    // Read after the loop, so that it has the new route bit. Turning a route on at raw level 80
    // makes 0x50 into 0xD0, and all eight hidden outputs take 0xD0.
    const std::uint8_t shown = Crosspoint(model, first, column);
    const int hidden = FirstOutput(!upperHalfShown);
    for (int output = hidden; output < hidden + kHalfRows; ++output) {
        Byte(model, output, column) = shown;
    }
}

void SetAll(ParamModel& model, bool routed, bool upperHalfShown) {
    for (int column = 0; column < kColumns; ++column) {
        SetColumn(model, column, routed, upperHalfShown);
    }
}

bool RouteCounts::RowFull(int output) const {
    // at() throws std::out_of_range for an output outside 0..15.
    return perOutput.at(At(output)) == kColumns;
}

bool RouteCounts::ColumnFull(int column) const {
    return perColumn.at(At(column)) == kChannels;
}

bool RouteCounts::AllRouted() const {
    return std::ranges::all_of(perColumn, [](int count) { return count == kChannels; });
}

RouteCounts CountRoutes(const ParamModel& model) {
    RouteCounts counts;
    for (int output = 0; output < kChannels; ++output) {
        for (int column = 0; column < kColumns; ++column) {
            if (Routed(Crosspoint(model, output, column))) {
                ++counts.perOutput[At(output)];
                ++counts.perColumn[At(column)];
            }
        }
    }
    return counts;
}

}  // namespace korvo::model::mixer

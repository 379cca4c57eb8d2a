/*
 * Fixed colours for drawing the response graph. Channel colours come from one table per side, and
 * the handle outline reuses them for the low channels; the other functions return constants.
 */
#include "panels/GraphPalette.h"

#include <array>

namespace korvo::panels::graph {

namespace {

struct Rgb {
    int r, g, b;
};

constexpr int kPlainOutlineChannels = 8;

constexpr std::array<Rgb, 16> kInputColours = {{
    {0, 255, 255},
    {223, 18, 123},
    {2, 123, 192},
    {255, 255, 0},
    {255, 102, 102},
    {153, 0, 153},
    {153, 255, 0},
    {255, 153, 204},
    {0, 150, 255},
    {123, 18, 123},
    {2, 123, 192},
    {155, 155, 0},
    {155, 102, 102},
    {153, 100, 153},
    {153, 155, 55},
    {55, 153, 4},
}};

// From index 8 on the entries equal those of kInputColours, so colour tells the sides apart only
// for the first eight channels.
constexpr std::array<Rgb, 16> kOutputColours = {{
    {255, 0, 0},
    {0, 192, 0},
    {128, 128, 192},
    {255, 64, 255},
    {0, 192, 192},
    {192, 168, 0},
    {125, 128, 0},
    {0, 0, 255},
    {0, 150, 255},
    {123, 18, 123},
    {2, 123, 192},
    {155, 155, 0},
    {155, 102, 102},
    {153, 100, 153},
    {153, 155, 55},
    {55, 153, 4},
}};

}  // namespace

QColor ChannelColour(model::Side side, int channel) {
    // The tables must keep the same length, or the two branches would have no common array type to
    // bind to.
    const auto& table = side == model::Side::Input ? kInputColours : kOutputColours;
    // The remainder keeps the index inside the table: channel 16 takes entry 0 again.
    const Rgb c = table[static_cast<std::size_t>(channel) % table.size()];
    return {c.r, c.g, c.b};
}

QColor HandleOutline(model::Side side, int channel) {
    // Channels count from 0 here: 7 is the last with its own colour, and 8 or a negative number
    // gives black.
    return channel >= 0 && channel < kPlainOutlineChannels ? ChannelColour(side, channel)
                                                           : QColor(0, 0, 0);
}

QColor LabelText() {
    return {100, 100, 100};
}
QColor LabelOutline() {
    return {60, 60, 60};
}
QColor PlotOutline() {
    return {0, 180, 0};
}
QColor GridLine() {
    return {21, 100, 21};
}
QColor SelectedArea() {
    return {68, 86, 98};
}
QColor MarkerIdle() {
    return {150, 150, 150};
}
QColor HandleFill() {
    return {225, 225, 225};
}
QColor InfoBackdrop() {
    return {0, 0, 0, 190};
}
QColor ButtonReleased() {
    return {72, 72, 72};
}

}  // namespace korvo::panels::graph

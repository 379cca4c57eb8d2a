#pragma once

#include <QColor>

#include "model/ParamModel.h"

namespace korvo::panels::graph {

// Colours of the response graph. A channel's curve, its pressed comparison button and (for
// channels 1..8) its bandwidth handle outlines share one colour per side.
QColor ChannelColour(model::Side side, int channel);
// Outline of the bandwidth handles: the curve colour for channels 1..8, black for 9..16.
QColor HandleOutline(model::Side side, int channel);

QColor LabelText();       // axis labels (100, 100, 100)
QColor LabelOutline();    // outline of the label area
QColor PlotOutline();     // (0, 180, 0)
QColor GridLine();        // (21, 100, 21)
QColor SelectedArea();    // (68, 86, 98)
QColor MarkerIdle();      // ring of a flat band or a crossover that is off
QColor HandleFill();      // inside of a bandwidth handle
QColor InfoBackdrop();    // translucent plate behind the info text
QColor ButtonReleased();  // comparison button face while released

}  // namespace korvo::panels::graph

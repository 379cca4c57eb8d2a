#pragma once

#include <QImage>

namespace korvo::controls {

// Hover look of an image button: every colour channel × 1.05 + 0.05 of full scale, limited.
QImage HoverImage(const QImage& image);

// Disabled look: grey of 0.3 red + 0.59 green + 0.11 blue; alpha kept.
QImage GreyImage(const QImage& image);

}  // namespace korvo::controls

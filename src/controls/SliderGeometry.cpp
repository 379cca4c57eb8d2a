#include "controls/SliderGeometry.h"

#include <algorithm>

namespace korvo::controls {

int SliderGeometry::Travel() const { return std::max(0, length - marginA - marginB - thumb); }

int SliderGeometry::FirstCentre() const { return marginA + thumb / 2; }

int SliderGeometry::LastCentre() const { return FirstCentre() + Travel(); }

int SliderGeometry::ClampCentre(int pixel) const {
    return std::clamp(pixel, FirstCentre(), LastCentre());
}

int SliderGeometry::ThumbCentre(int position) const {
    if (max == min) {
        return FirstCentre();
    }
    const long long offset = static_cast<long long>(position - min) * Travel() / (max - min);
    return FirstCentre() + static_cast<int>(offset);
}

int SliderGeometry::PositionAt(int pixel) const {
    if (Travel() == 0) {
        return min;
    }
    const int centre = ClampCentre(pixel);
    const long long along = centre - FirstCentre();
    int position = min + static_cast<int>(along * (max - min) / Travel());
    // Both directions truncate, so the plain quotient can fall one short of the position whose
    // thumb is drawn at this pixel; take the last position drawn at or before it.
    while (position < max && ThumbCentre(position + 1) <= centre) {
        ++position;
    }
    return position;
}

}  // namespace korvo::controls

#pragma once

namespace korvo::controls {

// Pixel geometry of a fader along its track: length L of the track, thumb size T along it,
// margins a (left or top) and b (right or bottom) that the thumb centre never enters.
struct SliderGeometry {
    int length = 0;
    int thumb = 0;
    int marginA = 0;
    int marginB = 0;
    int min = 0;
    int max = 100;

    // Room the thumb centre travels in: L − a − b − T (never below 0).
    int Travel() const;
    // Lowest and highest pixel of the thumb centre.
    int FirstCentre() const;
    int LastCentre() const;
    // Pixel limited to the thumb centre's travel.
    int ClampCentre(int pixel) const;
    // Thumb centre of a position (truncated toward zero).
    int ThumbCentre(int position) const;
    // Position of a thumb centre pixel, after clamping the pixel: the last position whose thumb
    // centre is at or before the pixel, so that PositionAt(ThumbCentre(p)) == p whenever the
    // travel has at least one pixel per position.
    int PositionAt(int pixel) const;
};

}  // namespace korvo::controls

/*
 * Turns raw delay values into milliseconds, then into metres or feet by the speed of sound.
 */
#include "text/DelayUnits.h"

namespace korvo::text {

double SpeedOfSound(int temperature) { return 331.0 + 0.6 * (temperature - 50); }

double DelayMs(int value) {
    if (value <= kDelayFineLimit) {
        return static_cast<double>(value) / kDelaySamplesPerMs;
    }
    // Raw 481 gives 1 + 10 = 11 ms, one whole millisecond above raw 480.
    return (value - kDelayFineLimit) + kDelayFineLimitMs;
}

double MaxDelayMs(int max) { return (max - kDelayFineLimit) + kDelayFineLimitMs; }

double DelayMetres(int value, int temperature) {
    return SpeedOfSound(temperature) / 1000.0 * DelayMs(value);
}

double DelayFeet(int value, int temperature) {
    return DelayMetres(value, temperature) * kFeetPerMetre;
}

}  // namespace korvo::text

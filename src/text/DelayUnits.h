#pragma once

namespace korvo::text {

// Delay values: one raw step is one sample at 48 kHz (1/48 ms) up to raw 480 (10 ms); above
// that a raw step is 1 ms.
inline constexpr int kDelaySamplesPerMs = 48;
inline constexpr int kDelayFineLimit = 480;
inline constexpr double kDelayFineLimitMs = 10.0;
inline constexpr double kFeetPerMetre = 3.281;
// Air temperature setting: degrees Celsius plus 50; 71 is 21 degrees.
inline constexpr int kDefaultTemperature = 71;

// Speed of sound in m/s at a temperature setting: 331 + 0.6 × (setting − 50).
double SpeedOfSound(int temperature);

// Delay in milliseconds of a raw delay value.
double DelayMs(int value);

// Longest delay in milliseconds of a field whose raw maximum is max.
double MaxDelayMs(int max);

// Delay in metres and feet of a raw value at a temperature setting.
double DelayMetres(int value, int temperature);
double DelayFeet(int value, int temperature);

}  // namespace korvo::text

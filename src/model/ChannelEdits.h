#pragma once

// The rules of a channel edit that the channel pages and korvoctl share: crossover order and
// slope lists, automatic gain threshold and target, the global output switch. Each function
// writes the live record (through the channel's filter set where a filter holds the bytes);
// copying the edited piece to the link group stays with the caller.

#include "model/ParamModel.h"

namespace korvo::model {

enum class Crossover { HighPass, LowPass };

// Automatic gain: threshold raw − 48 dB, target raw − 40 dB.
inline constexpr int kAgcThresholdMax = 28;
inline constexpr int kAgcTargetMax = 40;
inline constexpr int kAgcTargetOverThreshold = 8;  // equal dB: target raw = threshold raw − 8

// Record offset of a crossover slot.
int CrossoverOffset(Side side, Crossover which);
// Piece that holds both crossover slots.
int CrossoverPiece(Side side);
// Piece of EQ band b (0..9).
int BandPiece(Side side, int band);

// Entries of the slope list of a crossover type: 12/24/36/48 dB for Linkwitz-Riley, 12/18/24 dB
// for Bessel and Butterworth; 0 for a type byte no list belongs to.
int CrossoverSlopeCount(int type);

// Stores a crossover frequency (20..20000 Hz) that never passes the other crossover: a high-pass
// above the low-pass takes the low-pass frequency and the other way round. Returns what was
// stored. The filter is recomputed.
int SetCrossoverFrequency(ParamModel& model, Side side, int channel, Crossover which, int hz);
// Stores a crossover type; for Bessel and Butterworth a slope index above their list returns to
// 0 (12 dB). The filter is recomputed.
void SetCrossoverType(ParamModel& model, Side side, int channel, Crossover which, int type);
void SetCrossoverSlope(ParamModel& model, Side side, int channel, Crossover which, int slope);

// Automatic gain threshold and target of an input: the threshold never ends above the target
// (in dB). Each returns the raw value stored.
int SetAgcThreshold(ParamModel& model, int channel, int raw);
int SetAgcTarget(ParamModel& model, int channel, int raw);

// An output switched on while every output is off (system offset 4 is 0) switches the outputs
// on again (value 1). True when the switch changed: the caller marks register 4 and redraws the
// window's Mute button.
bool ApplyOutputOnRule(ParamModel& model, int channel);

}  // namespace korvo::model

// The demo room the simulator starts with, and its moving meters.
#include <algorithm>
#include <array>

#include "model/ByteOrder.h"
#include "sim/VirtualDevice.h"

namespace korvo::sim {

namespace {

using model::WriteU16;

// Indexed by channel from 0, in step with the crosspoint numbers in ShapeOutput: PC-L, PC-R and
// VC-RX stand at 12, 13 and 14, so moving a name here means moving its route there.
constexpr std::array<const char*, model::kChannels> kInputNames = {
    "LECTERN", "CHAIR",  "DELEG1",  "DELEG2",  "DELEG3", "DELEG4", "DELEG5", "DELEG6",
    "WLESS1",  "WLESS2", "CEILMIC", "AUDIENC", "PC-L",   "PC-R",   "VC-RX",  "MUSIC"};
constexpr std::array<const char*, model::kChannels> kOutputNames = {
    "MAIN-L", "MAIN-R", "CEIL-1", "CEIL-2",  "CEIL-3", "CEIL-4", "DELAY",  "FOLDBK",
    "REC-L",  "REC-R",  "VC-TX",  "HEARING", "STREAM", "LOBBY",  "SPARE1", "SPARE2"};
constexpr std::array<const char*, model::kPrograms> kProgramNames = {
    "Meeting", "Lecture", "Video", "Panel", "Train",   "Dinner",
    "Hybrid",  "Music",   "Quiet", "Press", "Service", "Night"};

constexpr int kMicInputs = 12;  // inputs 1..12 are microphones, 13..16 line sources

void ShapeMicrophone(model::ParamModel& m, int ch) {
    auto& in = m.Input(ch);
    WriteU16(in, model::in::kHighPass, 80);
    in[model::in::kHighPass + 3] = 1;                  // 24 dB/oct
    // A band takes 8 bytes and its gain sits 2 bytes in, so band 3 is index 2. Both gains fit
    // steps of 0.1 dB around 200: 170 is 30 steps below it, 225 is 25 above.
    WriteU16(in, model::in::kBands + 2 * 8 + 2, 170);  // band 3 at 97 Hz: -3 dB
    WriteU16(in, model::in::kBands + 7 * 8 + 2, 225);  // band 8 at 3110 Hz: +2.5 dB
    in[model::in::kCompThreshold] = 40;                // -20 dB
    in[model::in::kCompRatio] = 2;                     // 1:3
    m.System()[model::sys::kAutoMix + model::automix::kInputFlags + ch] = 3;  // on, automixing
}

void ShapeOutput(model::ParamModel& m, int ch) {
    auto& out = m.Output(ch);
    // The loop clears the crosspoints first, because the cases below only add routes. Bit 7 is the
    // route switch and the low seven bits hold the level in 1 dB steps with 100 as 0 dB: 0x0F is
    // 15, hence -85 dB, and 94 is -6 dB.
    for (int c = 0; c < model::out::kCrosspointCount; ++c) {
        out[model::out::kCrosspoints + c] = 0x0F;  // not routed, level -85 dB
    }
    if (ch < 8 || ch == 10 || ch == 11) {
        out[model::out::kCrosspoints + 16] = 0x80 | 100;  // automixer bus at 0 dB
    }
    if (ch < 2 || ch >= 8) {
        out[model::out::kCrosspoints + 12] = 0x80 | 94;   // PC-L
        out[model::out::kCrosspoints + 13] = 0x80 | 94;   // PC-R
        out[model::out::kCrosspoints + 14] = 0x80 | 100;  // far end
    }
    if (ch >= 2 && ch <= 5) {
        WriteU16(out, model::out::kLowPass, 16000);
        WriteU16(out, model::out::kHighPass, 100);
    }
    if (ch == 6) {
        // 240 for 5 ms makes 48 units per millisecond.
        WriteU16(out, model::out::kDelay, 240);  // 5 ms
    }
}

// Scrambles a number with shifts and with multiplications that wrap at 32 bits. It keeps no state,
// so a given phase and channel produce the same meter movement in every run.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

void VirtualDevice::LoadDemoImage() {
    LoadFactoryImage();
    auto& m = *m_image;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        m.SetChannelName(model::Side::Input, ch, kInputNames[static_cast<std::size_t>(ch)]);
        m.SetChannelName(model::Side::Output, ch, kOutputNames[static_cast<std::size_t>(ch)]);
        if (ch < kMicInputs) {
            ShapeMicrophone(m, ch);
        }
        ShapeOutput(m, ch);
    }
    m.System()[model::sys::kAutoMix + model::automix::kOn] = 1;
    // The twelve low bits are set, as many as kMicInputs; the mask does not follow that constant
    // by itself.
    model::WriteU16(m.System(), model::sys::kPhantom, 0x0FFF);
    m.SetProgramName(0, "Meeting");
    // Wall-panel keys carry icons that suit the program names below.
    constexpr std::array<std::uint8_t, model::kPrograms> kWallIcons = {10, 0, 2,  3,  11, 4,
                                                                       9,  7, 15, 13, 14, 17};
    std::ranges::copy(kWallIcons, m.System().begin() + model::sys::kWallIcons);
    m.CopyAutoMixToImage();
    m.CopyLiveToShadow();
    m.LoadShadowIntoLive();
    // Taken after the shaping above, since each stored program starts as a copy of this capture.
    const StoredProgram demo = Capture();
    for (int p = 0; p < model::kPrograms; ++p) {
        auto& program = m_programs[static_cast<std::size_t>(p)];
        program = demo;
        m.SetProgramName(p + 1, kProgramNames[static_cast<std::size_t>(p)]);
        // Each program differs a little: the main outputs' gain steps down by 1 dB per program.
        for (int out = 0; out < 2; ++out) {
            // Goes into the stored record, not the live output: program 1 gets 48, program 12 gets
            // 37.
            WriteU16(program.outputs[static_cast<std::size_t>(out)], model::out::kGain,
                     static_cast<std::uint16_t>(48 - p));
        }
    }
}

// Meter bytes run from 64 (silence) to 112 (full scale). Microphones take turns talking; line
// inputs play steadily; outputs follow the loudest routed input.
void VirtualDevice::StepLevels() {
    ++m_levelPhase;
    auto& levels = m_image->Levels();
    // The talker moves on every 25 steps, so a round of twelve microphones takes 300. At phase 50
    // it is input index 2.
    const std::uint32_t talker = (m_levelPhase / 25) % kMicInputs;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        // The factor 31 exceeds the channel count, so neighbouring steps do not share seeds. The
        // result 0..5 puts quiet microphones at 66..71 and line inputs at 92..97.
        const std::uint32_t noise = Mix(m_levelPhase * 31U + static_cast<std::uint32_t>(ch)) % 6;
        int level = ch < kMicInputs ? 66 + static_cast<int>(noise) : 92 + static_cast<int>(noise);
        if (ch < kMicInputs && static_cast<std::uint32_t>(ch) == talker) {
            level = 96 + static_cast<int>(Mix(m_levelPhase) % 14);
        }
        if (m_image->Input(ch)[model::in::kOn] == 0) {
            level = 64;
        }
        levels[static_cast<std::size_t>(ch)] = static_cast<std::uint8_t>(level);
    }
    const bool allMuted = m_image->System()[model::sys::kGlobalOutput] == 0;
    // Needs the finished input levels in entries 0..15 and writes its own to 16..31. Only the
    // route bit counts, not the crosspoint's level. With the loudest line input at 95 and the
    // talker at 104, a main output shows max(93, 103) = 103.
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto& out = m_image->Output(ch);
        int level = 64;
        for (int c = 0; c < model::kChannels; ++c) {
            if ((out[model::out::kCrosspoints + c] & 0x80) != 0) {
                level = std::max(level, static_cast<int>(levels[static_cast<std::size_t>(c)]) - 2);
            }
        }
        if ((out[model::out::kCrosspoints + 16] & 0x80) != 0) {
            level = std::max(level, static_cast<int>(levels[talker]) - 1);
        }
        // Comes last so that a switched-off output or the global mute overrides whatever was
        // routed.
        if (out[model::out::kOn] == 0 || allMuted) {
            level = 64;
        }
        levels[static_cast<std::size_t>(model::kChannels + ch)] = static_cast<std::uint8_t>(level);
    }
}

}  // namespace korvo::sim

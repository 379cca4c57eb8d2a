// The field catalogue: every dotted key, where its value lives, its raw range, how it is shown
// and what an edit of it does. korvoctl's get, set, dump and preset commands and the window's
// controls all use it.
#include "model/FieldCatalogue.h"

#include "model/RegisterIds.h"

#include <array>
#include <string>
#include <unordered_map>

#include "dsp/FilterSection.h"
#include "model/ChannelEdits.h"
#include "model/Layout.h"
#include "model/MixerRules.h"
#include "model/SettingEdits.h"

namespace korvo::model {

namespace {

namespace d = text::display;
namespace slot = dsp::band_slot;

// These tables pair a raw value with its text. Listed takes a row's largest raw value from the
// last entry, so the entry with the highest raw value has to stay last.
constexpr std::array kOnOff = std::to_array<Choice>({{0, "OFF"}, {1, "ON"}});
constexpr std::array kPolarity = std::to_array<Choice>({{0, "-"}, {1, "+"}});
constexpr std::array kRelease =
    std::to_array<Choice>({{0, "2X"}, {1, "4X"}, {2, "6X"}, {3, "8X"}, {4, "16X"}, {5, "32X"}});
constexpr std::array kCrossoverType =
    std::to_array<Choice>({{0, "Link_Ril"}, {1, "Bessel"}, {2, "BTWorth"}});
constexpr std::array kBandType = std::to_array<Choice>({{0, "PEQ"}, {1, "Lo_Shf"}, {2, "Hi_Shf"}});
constexpr std::array kShelfSlope = std::to_array<Choice>({{0, "6dB"}, {1, "12dB"}});
constexpr std::array kFeedback =
    std::to_array<Choice>({{0, "OFF"}, {1, "FBX1"}, {2, "FBX2"}, {3, "FBX3"}, {4, "FBX4"}});
constexpr std::array kSource =
    std::to_array<Choice>({{0, "NONE"}, {1, "ANALOG"}, {2, "GENERATOR"}});
constexpr std::array kWave =
    std::to_array<Choice>({{0, "NONE"}, {1, "SINE"}, {2, "WHITE"}, {3, "PINK"}});
constexpr std::array kSensitivity =
    std::to_array<Choice>({{0, "0dB"}, {1, "-10dB"}, {2, "-20dB"}, {3, "-30dB"}, {4, "-40dB"}});
constexpr std::array kWallIcon = std::to_array<Choice>(
    {{0, "LECTERN"},  {1, "PROJECTOR"},  {2, "VIDEO-CALL"}, {3, "MICROPHONE"}, {4, "LIGHT"},
     {5, "SCREEN"},   {6, "SPEAKER"},    {7, "MUSIC"},      {8, "TV"},         {9, "LAPTOP"},
     {10, "MEETING"}, {11, "PRESENTER"}, {12, "CURTAIN"},   {13, "CAMERA"},    {14, "PHONE"},
     {15, "POWER"},   {16, "DAY"},       {17, "NIGHT"},     {18, "FILM"},      {19, "CLOCK"}});
constexpr std::array kMeetingMode = std::to_array<Choice>({{0, "CHAIRMAN"}, {1, "FREE"}});
constexpr std::array kLanguage = std::to_array<Choice>({{0, "zh"}, {1, "en"}});
// Register 4: 0 = every output muted, anything else = outputs on (255 as the window writes it).
constexpr std::array kGlobalMute = std::to_array<Choice>({{0, "ON"}, {255, "OFF"}});
constexpr std::array kMixMode =
    std::to_array<Choice>({{0, "MANUAL-MUTED"}, {1, "MANUAL"}, {2, "AUTO-MUTED"}, {3, "AUTO"}});
// The system.aec row lowers its maximum to 2 after Listed has read this table, so 3 has a text
// here but lies outside that row's raw range.
constexpr std::array kEchoRole =
    std::to_array<Choice>({{0, "OFF"}, {1, "LOCAL"}, {2, "REMOTE"}, {3, "BOTH"}});

text::FieldSpec FieldOf(int type, int min, int max, double scale = 1.0, double offset = 0.0) {
    text::FieldSpec spec;
    spec.type = type;
    spec.min = min;
    spec.max = max;
    spec.scale = scale;
    spec.offset = offset;
    return spec;
}

// The raw range is given once, in the spec, and copied to the row's own min and max. The two are
// separate afterwards: a caller may change one without the other, as the generator frequency does.
FieldDef Plain(std::string_view pattern, Area area, Access access, int offset, text::FieldSpec spec,
               std::string_view unit = {}) {
    return {.pattern = pattern,
            .area = area,
            .access = access,
            .offset = offset,
            .min = spec.min,
            .max = spec.max,
            .spec = spec,
            .unit = unit};
}

// The largest raw value comes from the last choice, so the list must not be empty: kOnOff gives 1,
// kGlobalMute gives 255 although it names just two values. The row may keep referring to the list,
// so pass one with static lifetime. Access stays at the FieldDef default unless the caller sets it
// afterwards.
FieldDef Listed(std::string_view pattern, Area area, int offset, std::span<const Choice> choices) {
    return {.pattern = pattern,
            .area = area,
            .offset = offset,
            .max = choices.back().raw,
            .shown = Shown::Choice,
            .choices = choices};
}

// The wrappers here take a row by value and return the changed copy, so they can be nested in one
// expression. A row has a single rule: a second WithRule replaces the first.
FieldDef WithRule(FieldDef def, Rule rule) {
    def.rule = rule;
    return def;
}

// For rows on a channel that must not carry the linked flag: feedback, source and the generator.
// Name and link rows clear the same flag themselves.
FieldDef Unlinked(FieldDef def) {
    def.linked = false;
    return def;
}

// The limit 127 stands twice, in the row's raw range and in the display spec, because this row is
// not built through Plain. Change both together.
FieldDef Ratio(std::string_view pattern, Area area, int offset) {
    return {.pattern = pattern,
            .area = area,
            .offset = offset,
            .max = 127,
            .shown = Shown::Ratio,
            .spec = FieldOf(d::kRatio, 0, 127)};
}

// Name, on, polarity, gain and delay sit at the same offsets in input and output records.
void AddStrip(std::vector<FieldDef>& rows, const std::string_view (&names)[5], Area area) {
    // The five names are matched by position: name, on, polarity, gain, delay. A text has no raw
    // number, so this row's maximum is 0.
    rows.push_back({.pattern = names[0],
                    .area = area,
                    .access = Access::Text,
                    .max = 0,
                    .shown = Shown::Text,
                    .rule = Rule::ChannelName,
                    .linked = false});
    // Switching an output on or off has a rule of its own; the same field of an input has none.
    rows.push_back(WithRule(Listed(names[1], area, in::kOn, kOnOff),
                            area == Area::Output ? Rule::OutputOn : Rule::None));
    rows.push_back(Listed(names[2], area, in::kPolarity, kPolarity));
    rows.push_back(
        Plain(names[3], area, Access::U16, in::kGain, FieldOf(d::kGainOff, 0, 48, 1, 36), "dB"));
    rows.push_back(Plain(names[4], area, Access::U16, in::kDelay, FieldOf(d::kMs, 0, 1470), "ms"));
}

// Expects four consecutive bytes from `offset`: threshold, attack, release, ratio. With a block at
// 40 they are read at 40, 41, 42 and 43. `thresholdOffset` goes into the display spec alone, so
// the raw threshold range stays 0..80 for gate, compressor and limiter.
void AddDynamics(std::vector<FieldDef>& rows, const std::string_view (&names)[4], Area area,
                 int offset, int thresholdOffset) {
    rows.push_back(Plain(names[0], area, Access::U8, offset,
                         FieldOf(d::kNumGain, 0, 80, 1, thresholdOffset), "dB"));
    rows.push_back(
        Plain(names[1], area, Access::U8, offset + 1, FieldOf(d::kNumGain, 0, 97, 1, -3), "ms"));
    rows.push_back(Listed(names[2], area, offset + 2, kRelease));
    rows.push_back(Ratio(names[3], area, offset + 3));
}

// Expects a two-byte frequency at `offset`, the type at +2 and the slope at +3. `highPass` selects
// just the rule of the frequency; type and slope follow the same rules for both filters.
void AddCrossover(std::vector<FieldDef>& rows, const std::string_view (&names)[3], Area area,
                  int offset, bool highPass) {
    rows.push_back(
        WithRule(Plain(names[0], area, Access::U16, offset, FieldOf(d::kFreq, 20, 20000), "Hz"),
                 highPass ? Rule::HighPassFreq : Rule::LowPassFreq));
    rows.push_back(
        WithRule(Listed(names[1], area, offset + 2, kCrossoverType), Rule::CrossoverType));
    // The slope has no choice list, so its limit of 3 is written here instead of being taken from
    // a last entry.
    rows.push_back({.pattern = names[2],
                    .area = area,
                    .offset = offset + 3,
                    .max = 3,
                    .shown = Shown::Slope,
                    .rule = Rule::CrossoverSlope});
}

// Makes one row stand for the same field in every equaliser band. Expand steps kSize bytes per
// band, so the row's own offset has to be that of the first band.
FieldDef Band(FieldDef def) {
    def.secondCount = kEqBands;
    def.secondStride = slot::kSize;
    return def;
}

// `offset` is where the first band slot begins, and the slot constants are added to it. Five rows
// are pushed whatever the number of bands; Band makes Expand turn them into one key per band.
void AddBands(std::vector<FieldDef>& rows, const std::string_view (&names)[5], Area area,
              int offset) {
    rows.push_back(Band(WithRule(Plain(names[0], area, Access::U16, offset + slot::kFrequency,
                                       FieldOf(d::kFreq, 20, 20000), "Hz"),
                                 Rule::BandFreq)));
    rows.push_back(Band(WithRule(Plain(names[1], area, Access::U16, offset + slot::kGain,
                                       FieldOf(d::kFdbPlain, 0, 400, 0.1, 20), "dB"),
                                 Rule::BandGain)));
    rows.push_back(Band(
        WithRule(Plain(names[2], area, Access::U16, offset + slot::kQIndex, FieldOf(d::kQ, 0, 299)),
                 Rule::BandQ)));
    rows.push_back(
        Band(WithRule(Listed(names[3], area, offset + slot::kKind, kBandType), Rule::BandType)));
    rows.push_back(Band(
        WithRule(Listed(names[4], area, offset + slot::kSlope, kShelfSlope), Rule::BandSlope)));
}

// The order of pushes becomes the order of keys in AllKeys, which MatchKeys keeps in its result
// and which decides the first match in the lookups by byte.
void AddInputRows(std::vector<FieldDef>& rows) {
    const Area a = Area::Input;
    AddStrip(
        rows,
        {"input.{}.name", "input.{}.on", "input.{}.polarity", "input.{}.gain", "input.{}.delay"},
        a);
    rows.push_back(
        Unlinked(WithRule(Listed("input.{}.fbx", a, in::kFeedback, kFeedback), Rule::Feedback)));
    AddCrossover(rows, {"input.{}.hpf.freq", "input.{}.hpf.type", "input.{}.hpf.slope"}, a,
                 in::kHighPass, true);
    AddCrossover(rows, {"input.{}.lpf.freq", "input.{}.lpf.type", "input.{}.lpf.slope"}, a,
                 in::kLowPass, false);
    AddBands(rows,
             {"input.{}.eq.{}.freq", "input.{}.eq.{}.gain", "input.{}.eq.{}.q",
              "input.{}.eq.{}.type", "input.{}.eq.{}.slope"},
             a, in::kBands);
    AddDynamics(rows,
                {"input.{}.gate.threshold", "input.{}.gate.attack", "input.{}.gate.release",
                 "input.{}.gate.ratio"},
                a, in::kGateThreshold, 100);
    AddDynamics(rows,
                {"input.{}.comp.threshold", "input.{}.comp.attack", "input.{}.comp.release",
                 "input.{}.comp.ratio"},
                a, in::kCompThreshold, 60);
    rows.push_back(Listed("input.{}.agc.on", a, in::kAgcOn, kOnOff));
    rows.push_back(WithRule(Plain("input.{}.agc.threshold", a, Access::U8, in::kAgcThreshold,
                                  FieldOf(d::kNumGain, 0, kAgcThresholdMax, 1, 48), "dB"),
                            Rule::AgcThreshold));
    rows.push_back(WithRule(Plain("input.{}.agc.target", a, Access::U8, in::kAgcTarget,
                                  FieldOf(d::kNumGain, 0, kAgcTargetMax, 1, 40), "dB"),
                            Rule::AgcTarget));
    rows.push_back(Plain("input.{}.agc.ratio", a, Access::U8, in::kAgcRatio,
                         FieldOf(d::kFdbPlain, 0, 50, 0.1, -1)));
    rows.push_back(Plain("input.{}.agc.attack", a, Access::U16, in::kAgcAttack,
                         FieldOf(d::kNumGain, 0, 495, 1, -5), "ms"));
    rows.push_back(Plain("input.{}.agc.release", a, Access::U16, in::kAgcRelease,
                         FieldOf(d::kNumGain, 0, 495, 1, -5), "ms"));
    rows.push_back(
        Unlinked(WithRule(Listed("input.{}.source", a, in::kSource, kSource), Rule::Source)));
    rows.push_back(
        Unlinked(WithRule(Listed("input.{}.gen.wave", a, in::kGenWave, kWave), Rule::GenWave)));
    rows.push_back(
        Unlinked(WithRule(Plain("input.{}.gen.level", a, Access::U8, in::kGenLevel,
                                FieldOf(d::kNumGain, 0, kGenLevelMax, 1, kGenLevelMax), "dB"),
                          Rule::GenLevel)));
    // 0 is the start-up value (no frequency chosen yet): stored and taken back raw, never typed.
    FieldDef frequency =
        Unlinked(WithRule(Plain("input.{}.gen.freq", a, Access::U16, in::kGenFrequency,
                                FieldOf(d::kNumGain, kGenFrequencyMin, kGenFrequencyMax), "Hz"),
                          Rule::GenFrequency));
    // Plain has put kGenFrequencyMin into both the row and its spec. Just the row's raw minimum is
    // lowered, so the display spec still starts at kGenFrequencyMin.
    frequency.min = 0;
    rows.push_back(frequency);
}

void AddOutputRows(std::vector<FieldDef>& rows) {
    const Area a = Area::Output;
    AddStrip(rows,
             {"output.{}.name", "output.{}.on", "output.{}.polarity", "output.{}.gain",
              "output.{}.delay"},
             a);
    AddDynamics(rows,
                {"output.{}.limiter.threshold", "output.{}.limiter.attack",
                 "output.{}.limiter.release", "output.{}.limiter.ratio"},
                a, out::kLimiterThreshold, 60);
    AddCrossover(rows, {"output.{}.hpf.freq", "output.{}.hpf.type", "output.{}.hpf.slope"}, a,
                 out::kHighPass, true);
    AddCrossover(rows, {"output.{}.lpf.freq", "output.{}.lpf.type", "output.{}.lpf.slope"}, a,
                 out::kLowPass, false);
    AddBands(rows,
             {"output.{}.eq.{}.freq", "output.{}.eq.{}.gain", "output.{}.eq.{}.q",
              "output.{}.eq.{}.type", "output.{}.eq.{}.slope"},
             a, out::kBands);
    // Route and level are two views of the same byte: both rows start at kCrosspoints and differ
    // in their access kind. Listed leaves the access at its default, so it is set here.
    FieldDef route = Listed("output.{}.mix.{}.route", a, out::kCrosspoints, kOnOff);
    route.access = Access::Route;
    FieldDef level = Plain("output.{}.mix.{}.level", a, Access::Level, out::kCrosspoints,
                           FieldOf(d::kNumGain, 0, 100, 1, 100), "dB");
    // Both rows are completed before they are copied into the list. With a stride of 1 there is
    // one byte per crosspoint, so the fifth one lies at kCrosspoints + 4. Route goes in first,
    // which RecordKeyAt depends on for its answer.
    for (FieldDef* def : {&route, &level}) {
        def->secondCount = out::kCrosspointCount;
        def->secondStride = 1;
        rows.push_back(*def);
    }
}

// Adds what a row outside the channel records needs: its register, how many numbered entries it
// has and how far apart they lie. A count of 0 suits a pattern without {}, since Expand makes one
// key of it anyway.
FieldDef Block(FieldDef def, Area area, int registerId, int count, int stride, bool perChannel) {
    def.area = area;
    def.registerId = registerId;
    def.firstCount = count;
    def.firstStride = stride;
    def.perChannelMark = perChannel;
    return def;
}

// Offsets here count from the start of the automix block, not of the system block; SystemKeyAt
// converts between the two. The per-input rows ask for a mark per channel, while the five single
// values share kAutoMixGlobal and do not.
void AddAutoMixRows(std::vector<FieldDef>& rows) {
    namespace am = automix;
    namespace mix = automixer;
    const Area a = Area::AutoMix;
    rows.push_back(Block(Listed("automix.input.{}.mode", a, am::kInputFlags, kMixMode), a,
                         reg::kAutoMixMode, 16, 1, true));
    rows.push_back(Block(Plain("automix.input.{}.priority", a, Access::U8, am::kPriority,
                               FieldOf(d::kNumGain, 0, mix::kPriorityMax)),
                         a, reg::kAutoMixPriority, 16, 1, true));
    rows.push_back(Block(Plain("automix.input.{}.gain", a, Access::U8, am::kGain,
                               FieldOf(d::kNumGain, 0, mix::kGainMax, 1, mix::kGainOffset), "dB"),
                         a, reg::kAutoMixGain, 16, 1, true));
    rows.push_back(Block(Plain("automix.slope", a, Access::U8, am::kSlope,
                               FieldOf(d::kFloatNum, 0, mix::kSlopeMax, 0, -100)),
                         a, reg::kAutoMixGlobal, 0, 0, false));
    rows.push_back(
        Block(Listed("automix.on", a, am::kOn, kOnOff), a, reg::kAutoMixGlobal, 0, 0, false));
    rows.push_back(Block(Listed("automix.output", a, am::kOutputOn, kOnOff), a, reg::kAutoMixGlobal,
                         0, 0, false));
    rows.push_back(Block(Plain("automix.response", a, Access::U16, am::kResponse,
                               FieldOf(d::kNumGain, 0, mix::kResponseMax, 1, -5), "ms"),
                         a, reg::kAutoMixGlobal, 0, 0, false));
    rows.push_back(Block(Plain("automix.master", a, Access::U16, am::kMasterGain,
                               FieldOf(d::kFdbPlain, 0, mix::kMasterGainMax, 0.1, 72), "dB"),
                         a, reg::kAutoMixGlobal, 0, 0, false));
}

// Keeps a row out of presets. Most system rows and the meeting rows use it; system.aec does not
// and keeps the FieldDef default.
FieldDef DeviceOnly(FieldDef def) {
    def.inPreset = false;
    return def;
}

// Meeting levels "0", "-1" .. "-72" are stored as their list index 0..72.
std::span<const Choice> MeetingLevels() {
    // The texts are built before the choices that read them. Both are static, so the returned span
    // and the texts behind it stay valid until the program ends. Index 0 gives "0", index 12 gives
    // "-12".
    static const auto texts = [] {
        std::array<std::string, meeting::kLevels> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i] = std::to_string(-static_cast<int>(i));
        }
        return t;
    }();
    static const auto choices = [] {
        std::array<Choice, meeting::kLevels> c;
        for (std::size_t i = 0; i < c.size(); ++i) {
            c[i] = {static_cast<int>(i), texts[i]};
        }
        return c;
    }();
    return choices;
}

void AddMeetingRows(std::vector<FieldDef>& rows) {
    const Area s = Area::System;
    // The lambda shares its name with the namespace. A name in front of :: is looked up among
    // namespaces and types, not variables, so meeting::kMode still means the namespace. Everything
    // pushed through it gets the Meeting rule, the kMeeting register and no place in presets.
    auto meeting = [&](FieldDef def, int count, int stride) {
        rows.push_back(DeviceOnly(
            Block(WithRule(def, Rule::Meeting), s, reg::kMeeting, count, stride, false)));
    };
    meeting(Listed("meeting.mode", s, sys::kMeeting + meeting::kMode, kMeetingMode), 0, 0);
    meeting(Plain("meeting.participants", s, Access::U8, sys::kMeeting + meeting::kCount,
                  FieldOf(d::kNumGain, 0, kChannels - 1, 1, -1)),
            0, 0);
    // Start of the first input's entry. The three rows below add their field within the entry, and
    // Expand adds kInputStride for each further input.
    const int first = sys::kMeeting + meeting::kInputs;
    meeting(Listed("meeting.input.{}.mode", s, first + meeting::kSeatMode, kMeetingMode), 16,
            meeting::kInputStride);
    meeting(Listed("meeting.input.{}.level.a", s, first + meeting::kLevelA, MeetingLevels()), 16,
            meeting::kInputStride);
    meeting(Listed("meeting.input.{}.level.b", s, first + meeting::kLevelB, MeetingLevels()), 16,
            meeting::kInputStride);
}

void AddSystemRows(std::vector<FieldDef>& rows) {
    const Area s = Area::System;
    rows.push_back(DeviceOnly(Block(Listed("system.language", s, sys::kLanguage, kLanguage), s,
                                    reg::kLanguage, 0, 0, false)));
    // The lock can be read but not set: it carries the ReadOnly rule and passes 0 in place of a
    // register id.
    FieldDef lock =
        Plain("system.lock", s, Access::U8, sys::kPanelLock, FieldOf(d::kNumGain, 0, 255));
    rows.push_back(DeviceOnly(Block(WithRule(lock, Rule::ReadOnly), s, 0, 0, 0, false)));
    // Listed takes the maximum 255 from kGlobalMute, so the raw range is 0..255 although just its
    // two ends have a text.
    FieldDef mute =
        WithRule(Listed("system.mute", s, sys::kGlobalOutput, kGlobalMute), Rule::GlobalMute);
    rows.push_back(DeviceOnly(Block(mute, s, reg::kGlobalOutput, 0, 0, false)));
    // The stride of 0 gives all sixteen keys the same offset, so the key's index, not its offset,
    // tells the channels apart. The sensitivity row below works the same way. HoldsByte turns both
    // away because their bytes are shared.
    FieldDef phantom = Listed("system.phantom.{}", s, sys::kPhantom, kOnOff);
    phantom.access = Access::Bit16;
    rows.push_back(DeviceOnly(Block(phantom, s, reg::kPhantom, 16, 0, false)));
    FieldDef sensitivity = Listed("system.sensitivity.{}", s, sys::kSensitivity, kSensitivity);
    sensitivity.access = Access::Nibble;
    rows.push_back(DeviceOnly(Block(sensitivity, s, reg::kSensitivity, 16, 0, false)));
    // This row lives in the extra system bytes, not the system block, and has one entry more than
    // there are channels. Its entries share offset 0 and are told apart by index.
    FieldDef echo = Listed("system.aec.{}", Area::SysExtra, 0, kEchoRole);
    echo.access = Access::EchoRole;
    echo.max = 2;
    rows.push_back(Block(echo, Area::SysExtra, reg::kEcho, kChannels + 1, 0, false));
    FieldDef icon =
        WithRule(Listed("system.wall.{}.icon", s, sys::kWallIcons, kWallIcon), Rule::WallIcon);
    rows.push_back(DeviceOnly(Block(icon, s, reg::kWallPanel, 12, 1, false)));
    // Program names are numbered from 0, so the first key is system.program.0.name. Their separate
    // area keeps them out of SystemKeyAt, which accepts just System and AutoMix rows.
    FieldDef name{.pattern = "system.program.{}.name",
                  .area = Area::ProgramName,
                  .access = Access::Text,
                  .offset = sys::kProgramNames,
                  .firstCount = sys::kProgramEntries,
                  .firstBase = 0,
                  .firstStride = sys::kProgramNameSize,
                  .max = 0,
                  .shown = Shown::Text,
                  .rule = Rule::DeviceOnlyName,
                  .linked = false};
    rows.push_back(name);
}

// Both rows have offset 0, and the access kind says which link table is meant. They stay out of
// presets and do not carry the linked flag themselves.
void AddLinkRows(std::vector<FieldDef>& rows) {
    for (const auto& [pattern, access] : {std::pair{"link.input.{}", Access::InputLink},
                                          std::pair{"link.output.{}", Access::OutputLink}}) {
        FieldDef def = Plain(pattern, Area::Links, access, 0, FieldOf(d::kNumGain, 0, 15, 1, -1));
        def.inPreset = false;
        def.linked = false;
        rows.push_back(def);
    }
}

// Built on the first call and not changed afterwards. Keys hold pointers to these rows, so the
// vector must not grow or be rebuilt once Expand has run.
const std::vector<FieldDef>& Rows() {
    static const std::vector<FieldDef> rows = [] {
        std::vector<FieldDef> r;
        AddInputRows(r);
        AddOutputRows(r);
        AddAutoMixRows(r);
        AddSystemRows(r);
        AddMeetingRows(r);
        AddLinkRows(r);
        return r;
    }();
    return rows;
}

// The first number replaces the first {}, and the second search then finds the one that is left.
// "input.{}.eq.{}.freq" with 3 and 2 becomes "input.3.eq.2.freq"; a pattern without {} comes back
// unchanged.
std::string Fill(std::string_view pattern, int first, int second) {
    std::string name(pattern);
    const auto one = name.find("{}");
    if (one != std::string::npos) {
        name.replace(one, 2, std::to_string(first));
    }
    const auto two = name.find("{}");
    if (two != std::string::npos) {
        name.replace(two, 2, std::to_string(second));
    }
    return name;
}

// Makes one key for every pair of indices and stores the address of `def` in it, so `def` must be
// a row in Rows() and not a temporary.
void Expand(const FieldDef& def, std::vector<Key>& keys) {
    // Without a {} there is nothing to number, so the row gives a single first index whatever its
    // firstCount; automix.on passes 0 and still gets its key.
    const bool indexed = def.pattern.find("{}") != std::string_view::npos;
    const int firstCount = indexed ? def.firstCount : 1;
    const int secondCount = def.secondCount > 0 ? def.secondCount : 1;
    for (int f = 0; f < firstCount; ++f) {
        for (int s = 0; s < secondCount; ++s) {
            // Names and indices count differently. The name shows f plus firstBase and s plus 1,
            // while the key keeps f and s from zero. For s = 4 the name says 5 and the offset
            // moves by 4 second strides.
            keys.push_back(Key{Fill(def.pattern, f + def.firstBase, s + 1), &def, f, s,
                               def.offset + f * def.firstStride + s * def.secondStride});
        }
    }
}

}  // namespace

// The vector is complete before anyone sees it and stays as it is, so pointers to its keys, which
// the lookups below return, remain valid until the program ends.
const std::vector<Key>& AllKeys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        for (const FieldDef& def : Rows()) {
            Expand(def, k);
        }
        return k;
    }();
    return keys;
}

// Needs the exact, filled-in name and returns null for an unknown one.
const Key* FindKey(std::string_view name) {
    static const std::unordered_map<std::string_view, const Key*> index = [] {
        std::unordered_map<std::string_view, const Key*> map;
        for (const Key& key : AllKeys()) {
            // The map's string views point into the names held by AllKeys, which outlive it. If
            // two keys had the same name, emplace would keep the first.
            map.emplace(key.name, &key);
        }
        return map;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// A wildcard works just as a final ".*"; a star elsewhere is looked up as a literal name and finds
// nothing. Matches come in catalogue order, and an empty result means there were none.
std::vector<const Key*> MatchKeys(std::string_view pattern) {
    std::vector<const Key*> found;
    if (pattern.ends_with(".*")) {
        // Drops the star but keeps the dot, so "input.1.*" searches for "input.1." and does not
        // take in input.10.
        const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
        for (const Key& key : AllKeys()) {
            if (key.name.starts_with(prefix)) {
                found.push_back(&key);
            }
        }
    } else if (const Key* key = FindKey(pattern)) {
        found.push_back(key);
    }
    return found;
}

// Compares the pattern as written, with its {} still in place. A filled-in name such as one from
// FindKey finds a row only when the pattern has no {}.
const FieldDef* FindRow(std::string_view pattern) {
    for (const FieldDef& def : Rows()) {
        if (def.pattern == pattern) {
            return &def;
        }
    }
    return nullptr;
}

// Takes the unfilled pattern and indices from zero, not the numbers shown in names: second 0 is
// the band named 1. A pattern without a second {} has just second 0. Null when the pattern is
// unknown or an index is out of range.
const Key* FieldKey(std::string_view pattern, int first, int second) {
    for (const Key& key : AllKeys()) {
        if (key.first == first && key.second == second && key.def->pattern == pattern) {
            return &key;
        }
    }
    return nullptr;
}

namespace {

// Everything but U16 counts as one byte, texts included. That is enough because HoldsByte rejects
// texts, bit fields and tables by their access kind.
int SizeOf(const FieldDef& def) {
    return def.access == Access::U16 ? 2 : 1;
}

// Only plain byte fields name a byte: bit fields and tables share theirs with other keys.
bool HoldsByte(const Key& key, int offset) {
    const Access access = key.def->access;
    const bool plain = access == Access::U8 || access == Access::U16 || access == Access::Route ||
                       access == Access::Level;
    // A two-byte value answers for both of its bytes: at offset 10 it holds 10 and 11, but not 12.
    return plain && offset >= key.offset && offset < key.offset + SizeOf(*key.def);
}

}  // namespace

// `channel` counts from zero and `offset` from the start of the record. The first match wins, so a
// crosspoint byte is named by its route key, whose rows come before the level ones. Null for bytes
// no plain field holds, such as those of a name.
const Key* RecordKeyAt(Area area, int channel, int offset) {
    for (const Key& key : AllKeys()) {
        if (key.def->area == area && key.first == channel && HoldsByte(key, offset)) {
            return &key;
        }
    }
    return nullptr;
}

const Key* SystemKeyAt(int offset) {
    for (const Key& key : AllKeys()) {
        const Area area = key.def->area;
        // `offset` counts from the start of the system block, but AutoMix keys count from their
        // own block, so kAutoMix is subtracted for them. The second byte of the response, at
        // kAutoMix + kResponse + 1, becomes kResponse + 1 and finds automix.response.
        const int at = area == Area::AutoMix ? offset - sys::kAutoMix : offset;
        // The area test is needed because offsets repeat between areas: an input record's field
        // could have the same number as a system byte.
        if ((area == Area::System || area == Area::AutoMix) && HoldsByte(key, at)) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace korvo::model

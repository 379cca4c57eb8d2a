/*
 * Checks both directions between the raw integer a field holds and the text it shows, for fields
 * described by a FieldSpec. FormatValue makes the text, CommitText turns typed text into a raw
 * value limited to the field, PendingRead may give no value at all, and ReadsAsValue decides
 * whether text counts as a number. For gain types such as 42 and 25 the shown number is raw *
 * scale - offset, so reading adds the offset and divides by the scale. The expectations are tied
 * together by round-trip tests, so a changed format needs a matching change in its reading.
 * Stepping and error texts are checked last.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/DisplayType.h"

namespace korvo::text {
namespace {

// Suffix and temperature keep the FieldSpec defaults; a test that needs them sets them on the
// returned copy. The offset is subtracted for display: with offset 36, raw 1 shows as -35.
FieldSpec FieldOf(int type, int min, int max, double scale = 1.0, double offset = 0.0) {
    FieldSpec spec;
    spec.type = type;
    spec.min = min;
    spec.max = max;
    spec.scale = scale;
    spec.offset = offset;
    return spec;
}

struct ShownCase {
    // The lambda at the instantiation turns this into the test's name, so GoogleTest needs it
    // unique in its list and free of spaces and punctuation.
    const char* name;
    FieldSpec spec;
    int value;
    std::string shown;
};

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, MatchesTheTypeFormat) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.spec, c.value), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShownText,
    ::testing::Values(
        ShownCase{"GainOffAtMin", FieldOf(42, 0, 48, 1, 36), 0, "OFF"},
        ShownCase{"GainOne", FieldOf(42, 0, 48, 1, 36), 1, "-35"},
        ShownCase{"GainUnity", FieldOf(42, 0, 48, 1, 36), 36, "0"},
        ShownCase{"GainTop", FieldOf(42, 0, 48, 1, 36), 48, "12"},
        ShownCase{"MsFine", FieldOf(0, 0, 1470), 24, "0.500"},
        ShownCase{"MsTenExactly", FieldOf(0, 0, 1470), 480, "10"},
        ShownCase{"MsCoarse", FieldOf(0, 0, 1470), 1470, "1000"},
        ShownCase{"MetresAtTenMs", FieldOf(1, 0, 1470), 480, "3.436"},
        ShownCase{"MetresMax", FieldOf(1, 0, 1470), 1470, "344"},
        ShownCase{"FeetAtTenMs", FieldOf(2, 0, 1470), 480, "11.27"},
        ShownCase{"FeetShort", FieldOf(2, 0, 1470), 48, "1.127"},
        ShownCase{"QIndexZero", FieldOf(11, 0, 299), 0, "144.3"},
        ShownCase{"QIndexOne", FieldOf(11, 0, 299), 1, "72.13"},
        ShownCase{"QIndexThree", FieldOf(11, 0, 299), 3, "36.070"},
        ShownCase{"QLast", FieldOf(11, 0, 299), 299, "0.404"},
        ShownCase{"FloatNumLow", FieldOf(14, 0, 200, 1, -100), 0, "1.00"},
        ShownCase{"FloatNumHigh", FieldOf(14, 0, 200, 1, -100), 200, "3.00"},
        ShownCase{"RatioFirst", FieldOf(41, 0, 127), 0, "1:1"},
        ShownCase{"RatioInfinite", FieldOf(41, 0, 127), 127, "1:∞"},
        ShownCase{"EqGainTenths", FieldOf(25, 0, 400, 0.1, 20), 215, "1.5"},
        ShownCase{"EqGainZeroHasNoSign", FieldOf(25, 0, 400, 0.1, 20), 200, "0.0"},
        ShownCase{"EqGainBottom", FieldOf(25, 0, 400, 0.1, 20), 0, "-20.0"},
        ShownCase{"FreqOutsideTheFieldRangeShowsAsHeld", FieldOf(4, 20, 2000), 5000, "5000"},
        ShownCase{"FreqAboveTheAudioBandShowsItsTop", FieldOf(4, 20, 20000), 30000, "20000"},
        ShownCase{"FreqBelowTheAudioBandShowsItsFoot", FieldOf(4, 2000, 20000), 0, "20"},
        ShownCase{"GainDb", FieldOf(27, 0, 100), 12, "12dB"},
        ShownCase{"UnsetScaleCountsAsOne", FieldOf(20, 0, 72, 0, 72), 70, "-2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized cases run under the name Types/ShownText, so a plain TEST can reuse ShownText
// without mixing fixtures in one suite.
TEST(ShownText, SuffixFollowsTheNumber) {
    FieldSpec spec = FieldOf(10, 0, 100, 0.5, 10);
    spec.suffix = "dB";
    // 21 * 0.5 - 10 = 0.5, and type 10 keeps one decimal.
    EXPECT_EQ(FormatValue(spec, 21), "0.5dB");
    spec.type = 20;
    // Type 20 shows whole numbers, so the same 0.5 loses its fraction.
    EXPECT_EQ(FormatValue(spec, 21), "0dB");
    spec.type = 27;
    spec.suffix = "!";
    // Type 27 writes its own dB before the suffix: 40 * 0.5 - 10 = 10, then dB, then the suffix.
    EXPECT_EQ(FormatValue(spec, 40), "10dB!");
}

TEST(ShownText, DistanceFollowsTheTemperature) {
    FieldSpec spec = FieldOf(1, 0, 1470);
    spec.temperature = 50;  // 0 degrees: 331 m/s
    // 331 m/s over the 10 ms of raw 480 is 3.310 m, against 3.436 at the default temperature.
    EXPECT_EQ(FormatValue(spec, 480), "3.310");
}

struct TypedCase {
    const char* name;
    FieldSpec spec;
    const char* text;
    int committed;
};

class TypedText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, CommitsTheRawValue) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(CommitText(c.spec, c.text), c.committed);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypedText,
    ::testing::Values(
        TypedCase{"GainFive", FieldOf(42, 0, 48, 1, 36), "5", 41},
        TypedCase{"GainAboveRange", FieldOf(42, 0, 48, 1, 36), "20", 48},
        TypedCase{"GainBelowRange", FieldOf(42, 0, 48, 1, 36), "-99", 0},
        TypedCase{"GainNotANumber", FieldOf(42, 0, 48, 1, 36), "OFF", 36},
        TypedCase{"MsHalf", FieldOf(0, 0, 1470), "0.5", 24},
        TypedCase{"MsEleven", FieldOf(0, 0, 1470), "11", 481},
        TypedCase{"MsBeyond", FieldOf(0, 0, 1470), "2000", 1470},
        TypedCase{"MsNegative", FieldOf(0, 0, 1470), "-3", 0},
        TypedCase{"MetresBackToTenMs", FieldOf(1, 0, 1470), "3.436", 480},
        TypedCase{"MetresMax", FieldOf(1, 0, 1470), "344", 1470},
        TypedCase{"MetresRoundsHalfStep", FieldOf(1, 0, 1470), "0.1", 14},
        TypedCase{"FeetBackToTenMs", FieldOf(2, 0, 1470), "11.27", 480},
        TypedCase{"FeetBeyond", FieldOf(2, 0, 1470), "5000", 1470},
        TypedCase{"QHundred", FieldOf(11, 0, 299), "100", 1},
        TypedCase{"QTwoHundred", FieldOf(11, 0, 299), "200", 0},
        TypedCase{"QTiny", FieldOf(11, 0, 299), "0.1", 299},
        TypedCase{"QExact", FieldOf(11, 0, 299), "1.414", 99},
        TypedCase{"FloatNumAbove", FieldOf(14, 0, 200, 1, -100), "5", 200},
        TypedCase{"FloatNumBelow", FieldOf(14, 0, 200, 1, -100), "0.5", 0},
        TypedCase{"FloatNumMiddle", FieldOf(14, 0, 200, 1, -100), "1.15", 15},
        TypedCase{"FreqLimitedToAudioBand", FieldOf(4, 20, 20000), "5", 20},
        TypedCase{"FreqLimitedToFieldRange", FieldOf(4, 20, 2000), "5000", 2000},
        TypedCase{"FreqReadsInteger", FieldOf(4, 20, 20000), "1000.7", 1000},
        TypedCase{"EqGainTenths", FieldOf(25, 0, 400, 0.1, 20), "-19.9", 1},
        TypedCase{"EqGainBeyond", FieldOf(25, 0, 400, 0.1, 20), "25", 400},
        TypedCase{"RatioBareNumber", FieldOf(41, 0, 127), "5", 5},
        TypedCase{"RatioEditedShownText", FieldOf(41, 0, 127), "1:8", 7},
        TypedCase{"RatioInfinite", FieldOf(41, 0, 127), "1:∞", 127}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedText, ShownTextReadsBackToItsValue) {
    // Committing the text a field shows must keep its value wherever the shown text has the
    // resolution of the raw value (distances above 10 ms are shown in whole units).
    const FieldSpec specs[] = {FieldOf(0, 0, 1470),           FieldOf(1, 0, 480),
                               FieldOf(2, 0, 480),            FieldOf(11, 0, 299),
                               FieldOf(14, 0, 200, 1, -100),  FieldOf(25, 0, 400, 0.1, 20),
                               FieldOf(42, 0, 48, 1, 36),     FieldOf(20, 0, 84, 1, 72)};
    for (const FieldSpec& spec : specs) {
        // Raw 0 of type 42 would come back as 0 + 36 = 36, so its sweep starts one step higher.
        const int first = spec.type == 42 ? spec.min + 1 : spec.min;  // "OFF" reads as 0 dB
        for (int value = first; value <= spec.max; ++value) {
            EXPECT_EQ(CommitText(spec, FormatValue(spec, value)), value)
                << "type " << spec.type << " value " << value;
        }
    }
}

// Whatever path text came in by, only a plain number with the field's own decorations reads
// as a value; everything else is refused whole rather than read as its leading number or 0.
TEST(TypedText, OnlyANumberWithTheFieldsDecorationsReadsAsAValue) {
    // This field carries two decorations, the dB of type 27 and its own suffix; the cases below
    // accept both together or either one alone.
    FieldSpec gainDb = FieldOf(27, 0, 84, 1, 72);
    gainDb.suffix = "%";
    FieldSpec fdb = FieldOf(10, 0, 400, 0.1, 20);
    fdb.suffix = "dB";
    const FieldSpec gainOff = FieldOf(42, 0, 48, 1, 36);
    const FieldSpec ratio = FieldOf(41, 0, 127);
    struct Case {
        // A reference, so the specs above must outlive the array of cases.
        const FieldSpec& spec;
        const char* text;
        bool reads;
    };
    // Outer spaces are accepted, but inner spaces and a leading plus are not. OFF is refused
    // although type 42 shows it at raw 0, and 5dB is refused because gainOff has no decoration.
    const Case cases[] = {
        {gainOff, "-16", true},   {gainOff, " 7 ", true},     {gainOff, "-.5", true},
        {gainOff, "12.", true},   {gainOff, "ab c?!", false}, {gainOff, "", false},
        {gainOff, "-", false},    {gainOff, ".", false},      {gainOff, "1-2", false},
        {gainOff, "3..5", false}, {gainOff, "5 5", false},    {gainOff, "OFF", false},
        {gainOff, "+5", false},   {gainOff, "5dB", false},    {gainDb, "-3dB%", true},
        {gainDb, "-3%", true},    {gainDb, "-3dB", true},     {gainDb, "dB%", false},
        {fdb, "-19.9dB", true},   {fdb, "-19.9 dB", true},    {fdb, "-19.9dBx", false},
        {ratio, "1:8", true},     {ratio, "1:∞", true},       {ratio, "5", true},
        {ratio, "1:8x", false},   {ratio, "1:2:3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadsAsValue(c.spec, c.text), c.reads) << c.spec.type << " '" << c.text << "'";
    }
    // The text a field shows always reads back, so returning to it is never refused.
    const FieldSpec* shown[] = {&gainDb, &fdb, &ratio};
    // gainOff is not in this list, since the OFF it shows at raw 0 is refused above.
    for (const FieldSpec* spec : shown) {
        for (int value = spec->min; value <= spec->max; ++value) {
            EXPECT_TRUE(ReadsAsValue(*spec, FormatValue(*spec, value)))
                << spec->type << " " << FormatValue(*spec, value);
        }
    }
}

struct PendingCase {
    const char* name;
    FieldSpec spec;
    const char* text;
    // Empty means that the text yields no value, which differs from reading as 0.
    std::optional<int> read;
};

class PendingText : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingText, ReadsOnlyNumbersWithinTheSpan) {
    const PendingCase& c = GetParam();
    EXPECT_EQ(PendingRead(c.spec, c.text), c.read);
}

// Text beyond the span is not pulled to a limit as CommitText does: a gain of 20 gives nothing
// here but commits 48. For type 0 the span reaches 1000 ms whatever the field's maximum, so 900 is
// accepted, becomes 480 + 890 = 1370 and is then limited to 600.
INSTANTIATE_TEST_SUITE_P(
    Types, PendingText,
    ::testing::Values(
        PendingCase{"GainInRange", FieldOf(42, 0, 48, 1, 36), "5", 41},
        PendingCase{"GainBeyondKeepsValue", FieldOf(42, 0, 48, 1, 36), "20", std::nullopt},
        PendingCase{"MsWithinThousandGivesMax", FieldOf(0, 0, 600), "900", 600},
        PendingCase{"MsBeyondThousandKeepsValue", FieldOf(0, 0, 1470), "2000", std::nullopt},
        PendingCase{"MsNegativeKeepsValue", FieldOf(0, 0, 1470), "-1", std::nullopt},
        PendingCase{"FeetWithoutHalfStep", FieldOf(2, 0, 1470), "0.1", 4},
        PendingCase{"MetresKeepHalfStep", FieldOf(1, 0, 1470), "0.1", 14},
        PendingCase{"QBeyondKeepsValue", FieldOf(11, 0, 299), "200", std::nullopt},
        PendingCase{"FreqOutsideFieldRange", FieldOf(4, 20, 2000), "5000", std::nullopt},
        PendingCase{"FreqInRange", FieldOf(4, 20, 20000), "440", 440}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    int type;
    int base;
    // Gives the direction; the distance moved depends on the type and the base.
    int delta;
    int expected;
};

TEST(SpinStep, FollowsTheTypeStepping) {
    // For type 41 an upward step from 0 or 4 lands on 5, 10 moves by one to 11, and from 11 on
    // steps are five wide. Going down, 12 stops at 11 instead of passing it, and 125 + 5 is
    // limited to 127. Type 11 runs backwards because its Q falls as the index rises, so stepping
    // up from 5 gives 4.
    const StepCase cases[] = {
        {41, 0, +1, 5},    {41, 4, +1, 5},   {41, 10, +1, 11}, {41, 11, +1, 16},
        {41, 20, -1, 15},  {41, 12, -1, 11}, {41, 16, -1, 11}, {41, 0, -1, 0},
        {41, 125, +1, 127}, {40, 11, +1, 16}, {11, 5, +1, 4},  {11, 0, +1, 0},
        {11, 299, -1, 299}, {20, 5, +1, 6},  {20, 127, +1, 127}, {0, 0, -1, 0},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(SpinStep(c.type, c.base, c.delta, 0, c.type == 11 ? 299 : 127), c.expected)
            << "type " << c.type << " base " << c.base << " delta " << c.delta;
    }
}

// The Chinese text starts with the names of the type's group, two for type 14. Type 42 has no
// name, which leaves the leading space.
TEST(SetPosError, NamesTheTypeGroupInChinese) {
    EXPECT_EQ(SetPosErrorText(4, Language::English), "Set Pos Error!");
    EXPECT_EQ(SetPosErrorText(4, Language::Chinese), "FREQ 设定Pos错误!");
    EXPECT_EQ(SetPosErrorText(14, Language::Chinese), "FloatNum  FloatNum2 设定Pos错误!");
    EXPECT_EQ(SetPosErrorText(42, Language::Chinese), " 设定Pos错误!");
}

}  // namespace
}  // namespace korvo::text

// The key table and the reading and showing of values.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "cli/KeyEdit.h"
#include "cli/KeyOutput.h"
#include "cli/KeyValue.h"
#include "model/FieldCatalogue.h"

namespace korvo::cli {
namespace {

// Walks the whole table once, then probes names at the edges of the numbering. When a count of
// channels, bands or sources changes, both lists of names have to move with it.
TEST(KeyTableTest, EveryKeyIsUniqueAndTheFamiliesAreComplete) {
    std::set<std::string> names;
    for (const Key& key : AllKeys()) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        // Addresses are compared, not names: FindKey must hand out the table's own entry, so
        // AllKeys has to refer to one lasting table.
        EXPECT_EQ(FindKey(key.name), &key);
    }
    for (const char* name :
         {"input.1.name", "input.16.eq.10.slope", "input.16.gen.freq", "input.7.fbx",
          "input.2.gate.ratio", "input.2.agc.release", "output.16.limiter.ratio",
          "output.1.mix.18.level", "output.16.mix.1.route", "automix.input.16.gain",
          "automix.master", "system.aec.17", "system.program.0.name", "system.program.12.name",
          "system.sensitivity.16", "link.output.16"}) {
        EXPECT_NE(FindKey(name), nullptr) << name;
    }
    // Most of these are one step outside a range, such as input 17, band 11 or mix source 19. The
    // others are a gate on an output, which only inputs have, and a channel without a field.
    for (const char* name :
         {"input.17.gain", "input.0.gain", "input.1.eq.11.freq", "output.1.mix.19.route",
          "output.1.gate.threshold", "system.aec.18", "system.program.13.name", "input.1"}) {
        EXPECT_EQ(FindKey(name), nullptr) << name;
    }
}

// An offset counts bytes inside one slot's record, and first is the zero-based slot, so input 3
// gives 2. Bands take 8 bytes each: the gain of input band 2 is 48 + 8 + 2 = 58, and the type of
// output band 10 is 32 + 9 * 8 + 7 = 111.
TEST(KeyTableTest, OffsetsFollowTheRecordLayouts) {
    EXPECT_EQ(FindKey("input.3.hpf.freq")->offset, 40);
    EXPECT_EQ(FindKey("input.3.hpf.freq")->first, 2);
    EXPECT_EQ(FindKey("input.1.eq.2.gain")->offset, 48 + 8 + 2);
    EXPECT_EQ(FindKey("output.1.eq.10.type")->offset, 32 + 72 + 7);
    EXPECT_EQ(FindKey("output.4.mix.17.route")->offset, 128);
    EXPECT_EQ(FindKey("automix.input.5.priority")->offset, 16 + 4);
    // Program names are numbered from 0, so here the number in the key is already the slot.
    EXPECT_EQ(FindKey("system.program.3.name")->first, 3);
}

TEST(KeyTableTest, PrefixesSelectGroupsOfKeys) {
    EXPECT_EQ(MatchKeys("input.3.hpf.*").size(), 3u);
    // Ten bands with five keys each.
    EXPECT_EQ(MatchKeys("input.3.eq.*").size(), 50u);
    EXPECT_EQ(MatchKeys("input.1.*").size(), MatchKeys("input.2.*").size());
    // The star stands for whole parts after a dot; cutting a part short matches nothing, although
    // hpf keys exist.
    EXPECT_TRUE(MatchKeys("input.3.hp*").empty());
    EXPECT_TRUE(MatchKeys("nothing.*").empty());
}

TEST(KeyTableTest, PresetFilesHoldChannelAutomixAndEchoKeysOnly) {
    const auto keys = PresetKeys();
    std::set<std::string> names;
    for (const Key* key : keys) {
        names.insert(key->name);
    }
    EXPECT_TRUE(names.contains("system.program.0.name"));
    EXPECT_TRUE(names.contains("system.aec.5"));
    EXPECT_TRUE(names.contains("automix.slope"));
    EXPECT_FALSE(names.contains("system.program.1.name"));
    EXPECT_FALSE(names.contains("system.mute"));
    EXPECT_FALSE(names.contains("system.phantom.1"));
    EXPECT_FALSE(names.contains("link.input.1"));
}

// Each test gets a fresh model with start-up values, so edits made through Set do not leak into
// the next test. Parsing needs the model as well as the key, because the accepted range can depend
// on other values in the slot.
class KeyValueTest : public ::testing::Test {
protected:
    ParsedValue Shown(const char* key, const char* text) {
        return ParseShown(*model, *FindKey(key), text);
    }
    std::string Show(const char* key) { return FormatShown(*model, *FindKey(key)); }
    // A refused text fails the test and skips ApplyValue, but the fatal assertion returns only
    // from this helper; the calling test runs on.
    void Set(const char* key, const char* text) {
        const ParsedValue parsed = Shown(key, text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ApplyValue(*model, *FindKey(key), parsed.value, {});
    }

    std::unique_ptr<model::ParamModel> model = std::make_unique<model::ParamModel>();
};

struct ParseCase {
    const char* key;
    const char* text;
    int raw;  // -1: refused
};

// Most scales are a shift and a factor. Input gain is dB + 36, so -3dB gives 33; EQ gain is (dB +
// 20) * 10, so -3.5 gives 165; the automix master is (dB + 72) * 10, so 12 gives 840. OFF and the
// lowest gain share raw 0.
TEST_F(KeyValueTest, ShownValuesReadAsThePagesReadThem) {
    // Delay has two step sizes. Up to 10 ms a step is 1/48 ms, so 1.5ms gives 72 and 10 gives 480;
    // above that a step is 1 ms, so 11 gives 481 and 1000 gives 480 + 990 = 1470.
    const ParseCase cases[] = {
        {"input.1.gain", "OFF", 0},
        {"input.1.gain", "-36", 0},
        {"input.1.gain", "0", 36},
        {"input.1.gain", "12", 48},
        {"input.1.gain", "-3dB", 33},
        {"input.1.gain", "13", -1},
        {"input.1.gain", "loud", -1},
        {"input.1.gain", "", -1},
        {"input.1.gain", "3x", -1},
        {"input.1.comp.ratio", "1:4", 3},
        {"input.1.comp.ratio", "1:∞", 127},
        {"input.1.comp.ratio", "1:inf", 127},
        {"input.1.comp.ratio", "4", -1},
        {"input.1.comp.ratio", "1:0", -1},
        {"input.1.gate.threshold", "-100", 0},
        {"input.1.gate.threshold", "-20", 80},
        {"input.1.comp.attack", "3", 0},
        {"input.1.comp.release", "16x", 4},
        {"output.1.delay", "10", 480},
        {"output.1.delay", "9.979", 479},
        {"output.1.delay", "11", 481},
        {"output.1.delay", "1000", 1470},
        {"output.1.delay", "1.5ms", 72},
        {"output.1.delay", "1001", -1},
        {"input.1.eq.1.gain", "-20", 0},
        {"input.1.eq.1.gain", "20", 400},
        {"input.1.eq.1.gain", "-3.5", 165},
        {"input.1.eq.1.gain", "20.1", -1},
        {"input.1.hpf.freq", "20000", 20000},
        {"input.1.hpf.freq", "100Hz", 100},
        {"input.1.hpf.freq", "19", -1},
        {"input.1.hpf.freq", "100.5", -1},
        {"input.1.hpf.type", "bessel", 1},
        {"input.1.hpf.type", "Chebyshev", -1},
        {"automix.slope", "3.00", 200},
        {"automix.slope", "1", 0},
        {"automix.master", "-72", 0},
        {"automix.master", "12", 840},
        {"automix.response", "5000", 4995},
        {"automix.input.1.mode", "auto-muted", 2},
        {"output.1.mix.18.level", "0", 100},
        {"output.1.mix.18.level", "-85", 15},
        {"link.input.1", "16", 15},
        {"link.input.1", "0", -1},
        {"link.input.1", "17", -1},
        {"system.mute", "ON", 0},
        {"system.mute", "OFF", 255},
        {"input.1.agc.ratio", "6.0", 50},
        {"input.1.agc.ratio", "0.9", -1},
        {"system.aec.16", "REMOTE", 2},
        {"system.aec.17", "REMOTE", -1},
        {"system.aec.17", "LOCAL", 1},
        {"system.aec.1", "BOTH", -1},
        {"input.1.gen.level", "0", 72},
        {"input.1.gen.freq", "5", -1},
        {"system.sensitivity.1", "-40dB", 4},
        {"input.1.polarity", "+", 1},
    };
    for (const ParseCase& c : cases) {
        const ParsedValue parsed = Shown(c.key, c.text);
        if (c.raw < 0) {
            EXPECT_FALSE(parsed.ok()) << c.key << "=" << c.text << " read as " << parsed.value.raw;
            // A refusal has to name the key, so that a command with several edits shows which one
            // was wrong.
            EXPECT_NE(parsed.error.find(c.key), std::string::npos) << parsed.error;
        } else {
            ASSERT_TRUE(parsed.ok()) << c.key << "=" << c.text << ": " << parsed.error;
            EXPECT_EQ(parsed.value.raw, c.raw) << c.key << "=" << c.text;
        }
    }
}

TEST_F(KeyValueTest, RawValuesMustBeIntegersWithinTheKeysRange) {
    EXPECT_EQ(ParseRaw(*model, *FindKey("input.1.gain"), "48").value.raw, 48);
    EXPECT_FALSE(ParseRaw(*model, *FindKey("input.1.gain"), "49").ok());
    EXPECT_FALSE(ParseRaw(*model, *FindKey("input.1.gain"), "4.5").ok());
    EXPECT_FALSE(ParseRaw(*model, *FindKey("input.1.gain"), "-1").ok());
    EXPECT_FALSE(
        ParseRaw(*model, *FindKey("system.mute"), "7").ok());  // only 0 and 255 are choices
    // Seven characters are the most a channel name takes; the eighth is refused, not cut off.
    EXPECT_EQ(ParseRaw(*model, *FindKey("input.1.name"), "Lectern").value.text, "Lectern");
    EXPECT_FALSE(ParseRaw(*model, *FindKey("input.1.name"), "Lecterns").ok());  // eight characters
}

TEST_F(KeyValueTest, RangesFollowTheStateOfTheSlot) {
    EXPECT_TRUE(Shown("input.1.hpf.slope", "48dB").ok());
    EXPECT_FALSE(Shown("input.1.hpf.slope", "18dB").ok());
    Set("input.1.hpf.type", "Bessel");
    EXPECT_FALSE(Shown("input.1.hpf.slope", "48dB").ok());
    // The raw slope is an index into the choices of the present filter type, so a slope text has
    // to be parsed after the type is applied.
    EXPECT_EQ(Shown("input.1.hpf.slope", "18dB").value.raw, 1);
    EXPECT_EQ(Show("input.1.hpf.slope"), "12dB");

    // A low shelf stops at 2000 Hz and a high shelf starts there. The type must be in the model
    // before the frequency is parsed, or the wider range of the start-up type would apply.
    Set("input.1.eq.4.type", "Lo_Shf");
    EXPECT_FALSE(Shown("input.1.eq.4.freq", "5000").ok());
    EXPECT_TRUE(Shown("input.1.eq.4.freq", "2000").ok());
    Set("output.2.eq.10.type", "Hi_Shf");
    EXPECT_FALSE(Shown("output.2.eq.10.freq", "1999").ok());
}

// Whatever a key shows reads back as the value it shows: the text of get can be given to set.
TEST_F(KeyValueTest, EveryShownValueReadsBackToItself) {
    // Keys that share a definition also share its text rules, so the first settable one stands for
    // the rest and keeps the run short.
    std::set<const FieldDef*> seen;
    for (const Key& key : AllKeys()) {
        if (!seen.insert(key.def).second || !CheckSettable(key, false).empty() || IsTextKey(key)) {
            continue;
        }
        // A start-up value that cannot be typed (generator frequency 0) is left out.
        const int lo = key.def->shown == Shown::Field ? std::max(key.def->min, key.def->spec.min)
                                                      : key.def->min;
        const int hi = key.def->max;
        // A span of 19980 gives a step of 13; spans below 3000 are tried value by value.
        const int step = std::max(1, (hi - lo) / 1500);  // wide frequency ranges are sampled
        // The last step is shortened so that the upper limit itself is tried: from 0 to 10 in
        // steps of 4 the values are 0, 4, 8 and 10.
        for (int raw = lo; raw <= hi; raw = raw < hi && raw + step > hi ? hi : raw + step) {
            const ParsedValue direct = ParseRaw(*model, key, std::to_string(raw));
            if (!direct.ok()) {
                continue;  // not a choice, or outside the slot's present range
            }
            // The model is not reset between keys. The last value tried for a filter type stays in
            // place and decides which slopes and frequencies ParseRaw lets through later.
            ApplyValue(*model, key, direct.value, {});
            // The text is checked against what the model now holds, not against the number tried.
            const Value stored = ReadValue(*model, key);
            const std::string shown = FormatShown(*model, key);
            const ParsedValue back = ParseShown(*model, key, shown);
            ASSERT_TRUE(back.ok()) << key.name << " shows '" << shown << "': " << back.error;
            if (key.def->spec.type == text::display::kQ && key.def->shown == Shown::Field) {
                // Neighbouring Q values can share their three shown decimals.
                ApplyValue(*model, key, back.value, {});
                EXPECT_EQ(FormatShown(*model, key), shown) << key.name;
            } else {
                EXPECT_EQ(back.value.raw, stored.raw) << key.name << " shows '" << shown << "'";
            }
        }
    }
}

}  // namespace
}  // namespace korvo::cli

// Field edits through the catalogue: the rules korvoctl and the window share, with the bytes
// each leaves written out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ByteOrder.h"
#include "model/FieldCatalogue.h"
#include "model/FieldChanges.h"
#include "model/FieldEdits.h"
#include "model/Layout.h"

namespace korvo::model {
namespace {

class FieldEditsTest : public ::testing::Test {
protected:
    FieldEditsTest() {
        hooks.markRegister = [this](int id, std::uint8_t channel) {
            events.push_back("mark " + std::to_string(id) + "/" + std::to_string(channel));
        };
        hooks.queueChannel = [this](Side side, int channel) {
            events.push_back((side == Side::Input ? "record in " : "record out ") +
                             std::to_string(channel));
        };
    }

    void Set(const char* name, int raw) {
        const Key* key = FindKey(name);
        ASSERT_NE(key, nullptr) << name;
        ApplyField(*model, *key, {raw, {}}, hooks);
    }
    int Get(const char* name) { return ReadField(*model, *FindKey(name)).raw; }

    std::unique_ptr<ParamModel> model = std::make_unique<ParamModel>();
    FieldHooks hooks;
    std::vector<std::string> events;
};

// Output 1's crosspoint of input 2 (record byte 113); output 2 is linked with output 1.
TEST_F(FieldEditsTest, CrosspointsKeepTheOtherHalfOfTheirByteAndReadLevelsAbove100As100) {
    struct Case {
        const char* key;
        std::uint8_t before;
        int raw;
        std::uint8_t after;
    };
    const Case writes[] = {
        {"output.1.mix.2.level", 0x85, 50, 0xB2},   // route bit kept
        {"output.1.mix.2.level", 0x7F, 0, 0x00},    // stray level bits gone
        {"output.1.mix.2.level", 0x80, 120, 0xE4},  // beyond 100: limited to 100
        {"output.1.mix.2.route", 0xB2, 0, 0x32},    // level kept
        {"output.1.mix.2.route", 0x64, 1, 0xE4},
    };
    model->Links(Side::Output)[1] = 0;
    for (const Case& c : writes) {
        model->Output(0)[113] = c.before;
        Set(c.key, c.raw);
        EXPECT_EQ(model->Output(0)[113], c.after) << c.key << " " << c.raw;
        EXPECT_EQ(model->Output(1)[113], c.after) << "the linked output takes the byte";
    }
    const std::pair<std::uint8_t, std::pair<int, int>> reads[] = {
        {0xFF, {1, 100}}, {0x65, {0, 100}}, {0xE4, {1, 100}}, {0x32, {0, 50}}, {0x80, {1, 0}}};
    for (const auto& [byte, shown] : reads) {
        model->Output(0)[113] = byte;
        EXPECT_EQ(Get("output.1.mix.2.route"), shown.first) << int(byte);
        EXPECT_EQ(Get("output.1.mix.2.level"), shown.second) << int(byte);
    }
}

// Band 1 has a filter object, band 10 only bytes: both keep a shelf on its side of 2000 Hz.
TEST_F(FieldEditsTest, AShelfMovesTo2000HzOnlyFromTheWrongSide) {
    struct Case {
        std::uint8_t hzLow, hzHigh;  // frequency bytes before
        int kind;
        std::uint8_t afterLow, afterHigh;
    };
    const Case cases[] = {
        {0x88, 0x13, 1, 0xD0, 0x07},  // low shelf at 5000 Hz: 2000 Hz
        {0xF4, 0x01, 2, 0xD0, 0x07},  // high shelf at 500 Hz: 2000 Hz
        {0xF4, 0x01, 1, 0xF4, 0x01},  // low shelf at 500 Hz stays
        {0x88, 0x13, 2, 0x88, 0x13},  // high shelf at 5000 Hz stays
        {0x88, 0x13, 0, 0x88, 0x13},  // peaking keeps any frequency
    };
    for (const int band : {1, 10}) {
        const auto at = static_cast<std::size_t>(in::kBands + (band - 1) * 8);
        const std::string key = "input.4.eq." + std::to_string(band) + ".type";
        for (const Case& c : cases) {
            auto record = model->Live(Side::Input, 3);
            record[at + 7] = 0;
            record[at] = c.hzLow;
            record[at + 1] = c.hzHigh;
            model->FilterSet(Side::Input, 3).Rebind();
            Set(key.c_str(), c.kind);
            EXPECT_EQ(record[at], c.afterLow) << key << " kind " << c.kind;
            EXPECT_EQ(record[at + 1], c.afterHigh) << key << " kind " << c.kind;
            EXPECT_EQ(record[at + 7], c.kind) << key;
        }
    }
}

TEST_F(FieldEditsTest, GlobalMuteSetsRegister4AndEveryOutputsOnFlag) {
    for (int ch = 0; ch < kChannels; ++ch) {
        model->Output(ch)[8] = ch % 2;
    }
    Set("system.mute", 0);
    EXPECT_EQ(model->System()[4], 0x00);
    for (int ch = 0; ch < kChannels; ++ch) {
        EXPECT_EQ(model->Output(ch)[8], 0) << ch;
    }
    Set("system.mute", 255);
    EXPECT_EQ(model->System()[4], 0xFF);
    for (int ch = 0; ch < kChannels; ++ch) {
        EXPECT_EQ(model->Output(ch)[8], 1) << ch;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"mark 4/0", "mark 4/0"}));
}

// The joining channel's group goes into the link table and the system block's copy of it (the
// bytes registers 48 and 64 carry), and the whole record is written.
TEST_F(FieldEditsTest, JoiningALinkGroupWritesTheTableTheSystemCopyAndTheRecord) {
    model->Links(Side::Output)[1] = 0;  // outputs 1 and 2 form group 0
    model->Output(1)[8] = 0;
    Set("link.output.3", 0);
    EXPECT_EQ(model->Links(Side::Output)[2], 0);
    EXPECT_EQ(model->System()[64 + 2], 0x00);
    EXPECT_EQ(model->Output(2)[8], 0) << "output 3 takes output 2's settings";
    EXPECT_EQ(events, (std::vector<std::string>{"mark 64/0", "record out 2"}));

    events.clear();
    Set("link.input.5", 9);
    EXPECT_EQ(model->Links(Side::Input)[4], 9);
    EXPECT_EQ(model->System()[48 + 4], 0x09);
    EXPECT_EQ(events, (std::vector<std::string>{"record in 4", "mark 48/0"}));

    events.clear();
    Set("link.input.5", 9);  // the same group again: nothing
    EXPECT_TRUE(events.empty());
}

TEST_F(FieldEditsTest, GeneratorFieldsKeepTheirLimitsAndTheStartUpFrequency) {
    Set("input.2.gen.freq", 20000);
    EXPECT_EQ(model->Input(1)[140], 0x20);
    EXPECT_EQ(model->Input(1)[141], 0x4E);
    Set("input.2.gen.freq", 0);  // the start-up value comes back as it was
    EXPECT_EQ(model->Input(1)[140], 0x00);
    EXPECT_EQ(model->Input(1)[141], 0x00);
    Set("input.2.gen.level", 72);
    EXPECT_EQ(model->Input(1)[138], 0x48);
    Set("input.2.gen.level", 90);  // beyond 72: limited
    EXPECT_EQ(model->Input(1)[138], 0x48);
}

TEST_F(FieldEditsTest, KeysAreFoundByRowAndIndexAndByTheirBytes) {
    EXPECT_EQ(FieldKey("input.{}.gain", 2)->name, "input.3.gain");
    EXPECT_EQ(FieldKey("output.{}.eq.{}.freq", 15, 9)->name, "output.16.eq.10.freq");
    EXPECT_EQ(FieldKey("input.{}.gain", 16), nullptr);
    EXPECT_EQ(RecordKeyAt(Area::Input, 2, 11)->name, "input.3.gain");  // second byte of the gain
    EXPECT_EQ(RecordKeyAt(Area::Output, 0, 113)->name, "output.1.mix.2.route");
    EXPECT_EQ(SystemKeyAt(4)->name, "system.mute");
    EXPECT_EQ(SystemKeyAt(194)->name, "automix.on");
}

// A step is named by the fields it changed, with their raw values before and after.
TEST_F(FieldEditsTest, AStepReadsAsTheFieldsItChanged) {
    model->Output(0)[113] = 0x85;
    model->System()[194] = 0;
    const ModelSnapshot before = ModelSnapshot::Of(*model);
    Set("input.3.hpf.freq", 300);     // 20 Hz: bytes 14 00 -> 2C 01
    Set("output.1.mix.2.level", 90);  // 0x85 -> 0xDA: the level only
    model->System()[194] = 1;         // automix.on
    const EditStep step = EditStep::Between(before, *model, {});

    const auto fields = FieldChangesOf(step);
    std::vector<std::tuple<std::string, int, int>> seen;
    for (const FieldChange& f : fields) {
        seen.emplace_back(f.key->name, f.before, f.after);
    }
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, int, int>>{
                        {"output.1.mix.2.level", 5, 90},
                        {"input.3.hpf.freq", 20, 300},
                        {"automix.on", 0, 1},
                    }));
}

}  // namespace
}  // namespace korvo::model

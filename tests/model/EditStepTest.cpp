// The undo record of one operator action: which bytes changed, and writing them back the way an
// edit does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "model/ByteOrder.h"
#include "model/EditStep.h"
#include "model/ParamModel.h"

namespace korvo::model {
namespace {

struct Marked {
    int id;
    std::uint8_t channel;
    bool operator==(const Marked&) const = default;
};

class EditStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.CopyLiveToShadow();  // what the device holds
        model.TakeShadowEdits();
        before = ModelSnapshot::Of(model);
    }
    EditStep Step() { return EditStep::Between(before, model, model.TakeShadowEdits()); }
    EditStep::MarkRegister Recorder() {
        return [this](int id, std::uint8_t channel) { marked.push_back({id, channel}); };
    }
    // The pieces of a channel that differ from what the device last got (what the change scanner
    // would send).
    std::vector<int> Unsent(Side side, int channel) const {
        std::vector<int> pieces;
        const auto live = model.Live(side, channel);
        const auto shadow = model.Shadow(side, channel);
        for (int p = 0; p < ParamModel::PieceCount(side); ++p) {
            const auto at = static_cast<std::size_t>(p * kPieceSize);
            if (!std::equal(live.begin() + at, live.begin() + at + kPieceSize,
                            shadow.begin() + at)) {
                pieces.push_back(p);
            }
        }
        return pieces;
    }

    std::unique_ptr<ParamModel> owned = std::make_unique<ParamModel>();
    ParamModel& model = *owned;
    ModelSnapshot before;
    std::vector<Marked> marked;
};

// Inputs 1 and 2 share a link group: an EQ edit of input 1 is copied into input 2's record and
// last-sent image, because the device copies it itself; only input 1's piece goes out.
TEST_F(EditStepTest, UndoOfALinkedBandEditRestoresBothChannelsAndSendsOnlyTheEditedOnesPiece) {
    model.Links(Side::Input)[1] = model.Links(Side::Input)[0];
    before = ModelSnapshot::Of(model);
    auto& band = model.FilterSet(Side::Input, 0).Filter(0);
    const int oldGain = band.SlotGainRaw();
    band.SetGainRaw(oldGain + 40);
    band.Recompute(true);
    model.CopyPieceToLinked(Side::Input, 0, in::kFirstBandPiece);
    const EditStep step = Step();
    ASSERT_EQ(model.FilterSet(Side::Input, 1).Filter(0).SlotGainRaw(), oldGain + 40);
    model.CopyLiveToShadow();  // the change scanner sent input 1's piece

    step.Undo(model, Recorder());
    EXPECT_EQ(model.FilterSet(Side::Input, 0).Filter(0).SlotGainRaw(), oldGain);
    EXPECT_EQ(model.FilterSet(Side::Input, 1).Filter(0).SlotGainRaw(), oldGain);
    EXPECT_EQ(Unsent(Side::Input, 0), std::vector<int>{in::kFirstBandPiece});
    EXPECT_TRUE(Unsent(Side::Input, 1).empty()) << "the device copies input 1's piece itself";
    EXPECT_TRUE(marked.empty());

    model.CopyLiveToShadow();
    step.Redo(model, Recorder());
    EXPECT_EQ(model.FilterSet(Side::Input, 1).Filter(0).SlotGainRaw(), oldGain + 40);
    EXPECT_EQ(Unsent(Side::Input, 0), std::vector<int>{in::kFirstBandPiece});
    EXPECT_TRUE(Unsent(Side::Input, 1).empty());
}

TEST_F(EditStepTest, SystemBytesMarkTheRegistersThatCarryThem) {
    const struct {
        const char* what;
        int offset;
        int registerId;
    } cases[] = {
        {"global output switch", 4, 4},
        {"register 131 lives at offset 135", 135, 131},
        {"first byte of the 72-byte register 70", 552, 70},
        {"last byte of register 70", 623, 70},
        {"a GPIO pin", 408 + 100, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        marked.clear();
        model.System()[static_cast<std::size_t>(c.offset)] ^= 0x5A;
        const EditStep step = Step();
        step.Undo(model, Recorder());
        EXPECT_EQ(model.System()[static_cast<std::size_t>(c.offset)],
                  before.system[static_cast<std::size_t>(c.offset)]);
        ASSERT_EQ(marked.size(), 1U);
        EXPECT_EQ(marked[0].id, c.registerId);
    }
    EXPECT_TRUE(RegistersAtSystemOffset(0).empty());
}

TEST_F(EditStepTest, LinkTablesAndExtraBytesMarkTheirRegisters) {
    model.Links(Side::Output)[5] = 2;
    model.SysExtra()[3] ^= 1;
    const EditStep step = Step();
    step.Undo(model, Recorder());
    EXPECT_EQ(model.Links(Side::Output)[5], before.outputLinks[5]);
    EXPECT_EQ(marked, (std::vector<Marked>{{64, 0}, {176, 0}}));
}

// A run of clicks on one field is one step; another field starts a new one.
TEST_F(EditStepTest, ARunOnOneFieldIsAbsorbedIntoOneStep) {
    auto& record = model.Input(2);
    const auto at = static_cast<std::size_t>(in::kHighPass);
    const std::uint8_t first = record[at];
    record[at] = static_cast<std::uint8_t>(first + 1);
    EditStep run = Step();
    before = ModelSnapshot::Of(model);
    record[at] = static_cast<std::uint8_t>(first + 2);
    ASSERT_TRUE(run.Absorb(Step()));

    before = ModelSnapshot::Of(model);
    model.Input(3)[at] ^= 1;
    const EditStep other = Step();
    EXPECT_FALSE(run.Absorb(other));
    other.Undo(model, Recorder());

    run.Undo(model, Recorder());
    EXPECT_EQ(record[at], first);
    run.Redo(model, Recorder());
    EXPECT_EQ(record[at], first + 2);

    before = ModelSnapshot::Of(model);
    record[at] = first;
    ASSERT_TRUE(run.Absorb(Step()));
    EXPECT_TRUE(run.ChangesNothing());
}

TEST_F(EditStepTest, PlacesNameThePiecesAndRegistersTouched) {
    model.SetChannelName(Side::Output, 4, "STAGE");
    model.System()[135] ^= 1;
    const auto places = Step().Places();
    ASSERT_EQ(places.size(), 2U);
    EXPECT_FALSE(places[0].isRegister);
    EXPECT_EQ(places[0].side, Side::Output);
    EXPECT_EQ(places[0].channel, 4);
    EXPECT_EQ(places[0].piece, 0);
    EXPECT_TRUE(places[1].isRegister);
    EXPECT_EQ(places[1].registerId, 131);
}

// A step takes the next gesture into itself only when that changed no value the step did not
// (the next click of a run on one field); two fields of one piece are two steps.
TEST_F(EditStepTest, AStepTakesTheNextGestureOnlyWhenItChangesNoOtherValue) {
    auto& record = model.Input(0);
    const auto gainTo = [&record](int raw) {
        return [&record, raw] { WriteU16(record, in::kGain, static_cast<std::uint16_t>(raw)); };
    };
    const auto toggle = [&record](int offset) {
        return [&record, offset] { record[static_cast<std::size_t>(offset)] ^= 1; };
    };
    const auto both = [](std::function<void()> a, std::function<void()> b) {
        return [a, b] {
            a();
            b();
        };
    };
    const struct {
        const char* what;
        std::function<void()> first;
        std::function<void()> next;
        bool merges;
    } cases[] = {
        {"two clicks on the gain", gainTo(20), gainTo(21), true},
        {"a gain run across a byte boundary", gainTo(255), gainTo(256), true},
        {"the gain, then the mute of the same piece", gainTo(20), toggle(in::kOn), false},
        {"the mute, then the polarity beside it", toggle(in::kOn), toggle(in::kPolarity), false},
        {"the gain, then the gain and the mute", gainTo(20), both(gainTo(21), toggle(in::kOn)),
         false},
        {"the gain and the mute, then the gain", both(gainTo(20), toggle(in::kOn)), gainTo(21),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteU16(record, in::kGain, 30);
        SetUp();
        c.first();
        EditStep step = Step();
        before = ModelSnapshot::Of(model);
        c.next();
        EXPECT_EQ(step.Absorb(Step()), c.merges);
    }
}

// A store writes the program's name into the name table; only the store sends it, so an undo
// could never take it back: it is no step, and no "register 0" of one.
TEST_F(EditStepTest, ProgramNamesAreNeverPartOfAStep) {
    ASSERT_TRUE(model.SetProgramName(4, "PODIUM"));
    EXPECT_TRUE(Step().Empty());

    ASSERT_TRUE(model.SetProgramName(5, "LECTERN"));
    model.Input(3)[in::kOn] ^= 1;
    const auto places = Step().Places();
    ASSERT_EQ(places.size(), 1U);
    EXPECT_FALSE(places[0].isRegister);
    EXPECT_EQ(places[0].channel, 3);
}

// A click changed the low byte of a frequency only; someone else then changed its high byte.
// Undoing the click anyway puts back the number it started from, not a mix of the two.
TEST_F(EditStepTest, UndoWritesBackWholeValuesNeverAMixOfTwoNumbers) {
    auto& record = model.Input(1);
    WriteU16(record, in::kHighPass, 1000);  // 0x03E8
    SetUp();
    WriteU16(record, in::kHighPass, 1001);  // 0x03E9: the low byte only
    const EditStep step = Step();
    WriteU16(record, in::kHighPass, 1257);  // 0x04E9: the high byte only
    step.Undo(model, Recorder());
    EXPECT_EQ(ReadU16(record, in::kHighPass), 1000);
    step.Redo(model, Recorder());
    EXPECT_EQ(ReadU16(record, in::kHighPass), 1001);
}

// What the device (or anyone) changed since a step: for an undo, a value that is no longer what
// the step left; for a redo, one that is no longer what the undo left.
TEST_F(EditStepTest, ChangedSinceFindsTheValuesSomeoneElseChanged) {
    auto& record = model.Input(2);
    WriteU16(record, in::kGain, 30);
    SetUp();
    WriteU16(record, in::kGain, 31);
    model.Output(4)[out::kOn] ^= 1;
    const EditStep step = Step();
    const ValueRef gain{EditArea::Input, 2, in::kGain, 2};
    const ValueRef outputOn{EditArea::Output, 4, out::kOn, 1};
    ASSERT_EQ(step.Values(), (std::vector<ValueRef>{gain, outputOn}));

    const struct {
        const char* what;
        std::function<void()> meanwhile;
        std::vector<ValueRef> changed;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"the mute beside the gain", [&] { record[in::kOn] ^= 1; }, {}},
        {"the gain's high byte", [&] { WriteU16(record, in::kGain, 31 + 256); }, {gain}},
        {"the output's on flag", [&] { model.Output(4)[out::kOn] ^= 1; }, {outputOn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        step.Redo(model, Recorder());
        record[in::kOn] = before.inputs[2][in::kOn];
        c.meanwhile();
        EXPECT_EQ(step.ChangedSince(model, true), c.changed);
        step.Undo(model, Recorder());
        c.meanwhile();
        EXPECT_EQ(step.ChangedSince(model, false), c.changed) << "and before a redo";
    }
}

// Keeping the device's value: the step forgets that value and still undoes the rest.
TEST_F(EditStepTest, ADroppedValueIsLeftAsItIsWhileTheRestIsUndone) {
    WriteU16(model.Input(0), in::kGain, 30);
    SetUp();
    WriteU16(model.Input(0), in::kGain, 40);
    model.Input(0)[in::kPolarity] ^= 1;
    EditStep step = Step();
    WriteU16(model.Input(0), in::kGain, 44);  // the wall panel
    const auto changed = step.ChangedSince(model, true);
    ASSERT_EQ(changed, (std::vector<ValueRef>{{EditArea::Input, 0, in::kGain, 2}}));
    EXPECT_EQ(step.Only(changed).Places().size(), 1U);
    step.Drop(changed);
    step.Undo(model, Recorder());
    EXPECT_EQ(ReadU16(model.Input(0), in::kGain), 44);
    EXPECT_EQ(model.Input(0)[in::kPolarity], before.inputs[0][in::kPolarity]);
    step.Redo(model, Recorder());
    EXPECT_EQ(ReadU16(model.Input(0), in::kGain), 44) << "the value is the device's for good";
}

}  // namespace
}  // namespace korvo::model

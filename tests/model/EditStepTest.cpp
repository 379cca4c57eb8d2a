// The undo record of one operator action: which bytes changed, and writing them back the way an
// edit does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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

}  // namespace
}  // namespace korvo::model

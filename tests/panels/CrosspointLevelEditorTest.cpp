// The crosspoint level editor opened from the matrix page.
#include <gtest/gtest.h>

#include <QTest>

#include "panels/MixerFixture.h"
#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "panels/CrosspointLevelEditor.h"

namespace korvo::panels::testing {
namespace {

namespace mx = model::mixer;
using model::Side;

class LevelEditorTest : public MixerTest {
protected:
    CrosspointLevelEditor& Open(int row) {
        Click(mixer.OutputButton(row));
        EXPECT_NE(mixer.Editor(), nullptr);
        return *mixer.Editor();
    }
    // The operator types a dB text into column c's field and leaves it.
    static void Type(CrosspointLevelEditor& editor, int column, const char* text) {
        editor.Field(column)->selectAll();
        QTest::keyClicks(editor.Field(column), text);
        editor.Field(column)->Commit();
    }
};

TEST_F(LevelEditorTest, OpensWithoutBlockingAndKeepsItsOutputLitUntilClosed) {
    Byte(0, 16) = 0x80 | 100;
    Byte(0, 17) = 0x00;
    Byte(0, 5) = 0xFF;  // a device byte with a level beyond 100
    CrosspointLevelEditor& editor = Open(0);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Out1");
    EXPECT_TRUE(mixer.OutputButton(0)->IsOn());
    EXPECT_FALSE(mixer.OutputButton(1)->IsOn());
    EXPECT_EQ(editor.Field(16)->text(), "0");
    EXPECT_EQ(editor.Field(17)->text(), "-100");
    EXPECT_EQ(editor.Knob(16)->GetInvertPos(), 100);
    EXPECT_EQ(editor.Field(0)->text(), "-85");
    EXPECT_EQ(editor.Field(5)->text(), "0") << "shown limited to the top of the range";
    EXPECT_EQ(editor.Knob(5)->GetInvertPos(), 100);

    for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&editor, key);
        EXPECT_TRUE(editor.isVisible()) << "key " << key;
    }
    editor.close();
    EXPECT_FALSE(mixer.OutputButton(0)->IsOn());
}

TEST_F(LevelEditorTest, LevelEditsKeepTheRouteAndShowInBothPlaces) {
    Byte(0, 16) = 0x0F;  // AM unrouted, -85
    CrosspointLevelEditor& editor = Open(0);

    Type(editor, 16, "0");
    EXPECT_EQ(Byte(0, 16), 100) << "level raw 100, still unrouted";
    EXPECT_EQ(editor.Field(16)->text(), "0");
    EXPECT_EQ(editor.Knob(16)->GetInvertPos(), 100);
    EXPECT_EQ(Cell(0, 16).Caption(), "0");
    EXPECT_FALSE(Cell(0, 16).IsOn());

    Type(editor, 16, "-100");
    EXPECT_EQ(Byte(0, 16), 0);
    EXPECT_EQ(Cell(0, 16).Caption(), "-100");

    Type(editor, 3, "-250");  // beyond the range: limited to raw 0, the route stays on
    EXPECT_EQ(Byte(0, 3), 0x80);
    EXPECT_TRUE(Cell(0, 3).IsOn());
}

TEST_F(LevelEditorTest, KnobOfALinkedOutputCopiesThePieceToItsPartner) {
    Model().Links(Side::Output)[1] = 0;  // outputs 1 and 2 linked
    Byte(0, 6) = 0x33;
    Byte(1, 6) = 0x8F;
    Byte(1, 9) = 0x8A;  // piece 15: must stay
    mixer.RefreshAll();
    CrosspointLevelEditor& editor = Open(0);

    editor.Knob(2)->setFocus();
    QTest::keyClick(editor.Knob(2), Qt::Key_Home);  // knob to the top: level raw 100

    EXPECT_EQ(Byte(0, 2), 0x80 | 100);
    EXPECT_EQ(editor.Field(2)->text(), "0");
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(Byte(1, c), Byte(0, c)) << "byte " << 112 + c;
    }
    EXPECT_EQ(Byte(1, 9), 0x8A);
    EXPECT_EQ(Cell(1, 2).Caption(), "0");
    EXPECT_FALSE(Cell(1, 6).IsOn()) << "the partner's row shows the copied piece";
}

TEST_F(LevelEditorTest, EditsOfAnOutputOnTheLowerHalfReachTheModel) {
    Click(mixer.LowerButton());
    CrosspointLevelEditor& editor = Open(4);
    EXPECT_EQ(editor.windowTitle(), "Out13");
    Type(editor, 0, "-6");
    EXPECT_EQ(Byte(12, 0), 0x80 | 94);
    EXPECT_EQ(Byte(4, 0), 0x8F) << "output 5 is untouched";
    EXPECT_EQ(Cell(4, 0).Caption(), "-6");
}

// One rule for a crosspoint byte: the matrix and the level editor read its level alike, a
// device byte with a level above 100 included.
TEST_F(LevelEditorTest, MatrixAndEditorReadEveryLevelByteAlike) {
    struct Case {
        std::uint8_t byte;
        const char* shown;
    };
    const Case cases[] = {{0x00, "-100"}, {0x8F, "-85"}, {0x64, "0"}, {0xE4, "0"},
                          {0x65, "0"},    {0x7F, "0"},   {0xFF, "0"}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        Byte(0, static_cast<int>(k)) = cases[k].byte;
    }
    mixer.RefreshAll();
    CrosspointLevelEditor& editor = Open(0);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const int column = static_cast<int>(k);
        SCOPED_TRACE(int(cases[k].byte));
        EXPECT_EQ(Cell(0, column).Caption(), cases[k].shown);
        EXPECT_EQ(editor.Field(column)->text(), cases[k].shown);
        EXPECT_EQ(Byte(0, column), cases[k].byte) << "shown, not written";
    }
}

// What the device changes while the editor is open shows at once in the editor.
TEST_F(LevelEditorTest, DeviceChangesShowWhileOpen) {
    CrosspointLevelEditor& editor = Open(0);
    Byte(0, 4) = 0x80 | 70;
    emit session.DeviceChanged(7, 0);
    EXPECT_EQ(editor.Field(4)->text(), "-30");
    EXPECT_EQ(editor.Knob(4)->GetInvertPos(), 70);
    Byte(0, 17) = 40;
    emit session.ImageLoaded(0);
    EXPECT_EQ(editor.Field(17)->text(), "-60");
}

}  // namespace
}  // namespace korvo::panels::testing

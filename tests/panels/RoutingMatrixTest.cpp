// The matrix page: single, row, column and select-all toggles, halves, link copies, refreshes.
#include <gtest/gtest.h>

#include "panels/MixerFixture.h"
#include "text/Language.h"

namespace korvo::panels::testing {
namespace {

namespace mx = model::mixer;
using model::Side;

TEST_F(MixerTest, ClickOnALinkedOutputChangesItsGroupAndCopiesTheWholePiece) {
    // A link entry holds the index of the channel it follows, so 0 in entry 1 ties output 2 to
    // output 1.
    Model().Links(Side::Output)[1] = 0;  // outputs 1 and 2 linked
    Byte(0, 5) = 0x20;                   // output 1, input 6: unrouted, level raw 32
    // Bit 7 is the route and the low bits are the level: 0x8F is routed at raw 15. It differs from
    // output 1's 0x20, so a copy of the whole piece can be told from a copy of the clicked byte
    // alone.
    Byte(1, 5) = 0x8F;
    // With live and shadow equal at this point, only what the click changes is left for the send
    // engine to find.
    Model().CopyLiveToShadow();
    mixer.RefreshAll();

    Click(&Cell(0, 2));  // output 1, input 3: routed by default, now off

    EXPECT_FALSE(mx::Routed(Byte(0, 2)));
    EXPECT_FALSE(mx::Routed(Byte(1, 2)));
    EXPECT_EQ(Byte(1, 5), 0x20) << "the linked output takes the whole piece";
    EXPECT_FALSE(Cell(1, 2).IsOn()) << "the linked output's cell on show follows";
    EXPECT_FALSE(Cell(1, 5).IsOn());
    // The caption is the raw level minus 100: 0x20 is 32, which gives -68.
    EXPECT_EQ(Cell(1, 5).Caption(), "-68");
    EXPECT_TRUE(mx::Routed(Byte(2, 2))) << "output 3 is not in the group";

    // The piece scan sends piece 14 of output 1 first; output 2's piece differs from what the
    // device holds, so it follows; output 3 has nothing to send.
    session.Tick();
    ASSERT_EQ(port.frames.size(), 1u);
    const auto frame = protocol::DecodeFrame(port.frames.back());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->head.code, protocol::code::kWrite);
    EXPECT_EQ(frame->head.sub, protocol::sub::kOutputPiece);
    EXPECT_EQ(frame->head.channel, 0);
    // Pieces are eight bytes long, so item 14 starts at byte 14 * 8 = 112 of the output record.
    EXPECT_EQ(frame->head.item, 14);
    const auto piece = [](const model::OutputRecord& r) {
        return std::vector(r.begin() + 112, r.begin() + 120);
    };
    // One tick sends one frame, so output 2's copy is still unsent here and its live piece differs
    // from the shadow.
    EXPECT_NE(piece(Model().Output(1)), piece(Model().OutputShadow(1)));
    EXPECT_EQ(piece(Model().Output(2)), piece(Model().OutputShadow(2)));
}

// The row toggle fills a row that is not full (even 17 of 18) and clears a full one.
TEST_F(MixerTest, RowToggleFillsAnyRowThatIsNotFull) {
    struct Case {
        const char* name;
        int routedBefore;
        bool routedAfter;
    };
    for (const Case& c :
         {Case{"17 of 18", 17, true}, Case{"none", 0, true}, Case{"full", 18, false}}) {
        SCOPED_TRACE(c.name);
        for (int column = 0; column < mx::kColumns; ++column) {
            // Each case rewrites the route of all 18 columns, so nothing carries over from the
            // case before; 17 leaves just the last column off.
            Byte(3, column) = mx::WithRoute(Byte(3, column), column < c.routedBefore);
        }
        // The bytes were changed behind the page's back. The refresh brings its cells and route
        // counts up to date before the click decides between filling and clearing.
        mixer.RefreshAll();
        Click(mixer.RowButton(3));
        for (int column = 0; column < mx::kColumns; ++column) {
            EXPECT_EQ(mx::Routed(Byte(3, column)), c.routedAfter) << "column " << column;
            EXPECT_EQ(Cell(3, column).IsOn(), c.routedAfter);
        }
        EXPECT_EQ(mixer.RowButton(3)->IsOn(), c.routedAfter);
    }
}

// Outputs in the half on show gain the route and keep their own level, while outputs in the hidden
// half take output 1's complete byte, level included.
TEST_F(MixerTest, ColumnToggleFromTheUpperHalfGivesOutputs9To16Output1sByte) {
    RouteEverything(false);
    Byte(0, 4) = 0x2A;  // output 1, input 5: level raw 42
    Byte(3, 4) = 0x05;
    // Outputs 9 to 16 get the raw levels 8 to 15, none of them 42, so a level that was wrongly
    // kept would show up below.
    for (int o = 8; o < model::kChannels; ++o) {
        Byte(o, 4) = static_cast<std::uint8_t>(o);
    }
    mixer.RefreshAll();

    Click(mixer.ColumnHeader(4));

    // Setting the route adds 0x80 to the byte: 0x2A becomes 0xAA, and output 4's 0x05 becomes
    // 0x85.
    EXPECT_EQ(Byte(0, 4), 0xAA);
    EXPECT_EQ(Byte(3, 4), 0x85) << "outputs on show keep their levels";
    for (int o = 8; o < model::kChannels; ++o) {
        EXPECT_EQ(Byte(o, 4), 0xAA) << "output " << o + 1;
    }
    EXPECT_TRUE(mixer.ColumnHeader(4)->IsOn());
    EXPECT_FALSE(mixer.ColumnHeader(5)->IsOn());
}

TEST_F(MixerTest, ColumnHeaderIsLitOnlyWhenAllSixteenOutputsRouteIt) {
    RouteEverything(true);
    Byte(13, 16) = mx::WithRoute(Byte(13, 16), false);  // output 14 (not on show) drops AM
    mixer.RefreshAll();
    EXPECT_FALSE(mixer.ColumnHeader(16)->IsOn());
    EXPECT_TRUE(mixer.ColumnHeader(17)->IsOn());
    EXPECT_FALSE(mixer.SelectAllButton()->IsOn());
    // Row buttons stand for the outputs on show, here 1 to 8, which are all still full. The
    // missing route of output 14 shows only in the column and select-all buttons until the lower
    // half is opened.
    for (int row = 0; row < RoutingMatrix::kRows; ++row) {
        EXPECT_TRUE(mixer.RowButton(row)->IsOn()) << "row " << row;
    }
    Click(mixer.LowerButton());
    // On the lower half a row stands for output index row + 8, so index 13 is row 5.
    EXPECT_FALSE(mixer.RowButton(5)->IsOn()) << "output 14's row";
    EXPECT_FALSE(Cell(5, 16).IsOn());
}

// Select-all on a full matrix clears all 16 outputs; the very next row or column toggle then
// sets its routes (the counts are current, not left from before the select-all).
TEST_F(MixerTest, SelectAllClearsEverythingAndTheNextToggleSetsRoutes) {
    // The captions are compared in English, so the language is set first and the page relabelled.
    context.SetLanguage(text::Language::English);
    mixer.RefreshLanguage();
    RouteEverything(true);
    mixer.RefreshAll();
    ASSERT_TRUE(mixer.SelectAllButton()->IsOn());
    EXPECT_EQ(mixer.SelectAllButton()->Caption(), "Deselect all");

    Click(mixer.SelectAllButton());
    for (int o = 0; o < model::kChannels; ++o) {
        for (int c = 0; c < mx::kColumns; ++c) {
            ASSERT_FALSE(mx::Routed(Byte(o, c))) << o << "," << c;
        }
    }
    EXPECT_FALSE(mixer.SelectAllButton()->IsOn());
    EXPECT_EQ(mixer.SelectAllButton()->Caption(), "Select all");
    EXPECT_FALSE(mixer.ColumnHeader(0)->IsOn());

    // There is no refresh between these clicks: row 3 fills only if select-all itself brought the
    // row count down to 0. A stale count of 18 would make this click clear the row.
    Click(mixer.RowButton(2));
    for (int c = 0; c < mx::kColumns; ++c) {
        EXPECT_TRUE(mx::Routed(Byte(2, c))) << "column " << c;
    }
    // Column 8 has one route by now, the one row 3 just set, so the toggle fills the column for
    // all 16 outputs, shown or not.
    Click(mixer.ColumnHeader(7));
    for (int o = 0; o < model::kChannels; ++o) {
        EXPECT_TRUE(mx::Routed(Byte(o, 7))) << "output " << o + 1;
    }

    // Row 3 and column 8 give 18 + 16 - 1 = 33 routes out of 288. The matrix is not full, so
    // select-all sets every route instead of clearing.
    Click(mixer.SelectAllButton());
    EXPECT_TRUE(mx::CountRoutes(Model()).AllRouted());
    EXPECT_EQ(mixer.SelectAllButton()->Caption(), "Deselect all");
}

TEST_F(MixerTest, HalvesShowTheirOutputsAndLevelTexts) {
    Model().SetChannelName(Side::Output, 9, "Rear");
    Model().SetChannelName(Side::Input, 0, "Lectern");
    // 0x80 | 100 is routed at raw 100, the caption "0"; the 0x00 below is unrouted at raw 0, the
    // caption "-100".
    Byte(9, 16) = 0x80 | 100;
    Byte(9, 17) = 0x00;
    ASSERT_TRUE(mixer.UpperButton()->IsOn());
    EXPECT_EQ(mixer.OutputButton(1)->Caption(), "OUT2");

    // No refresh follows the model edits above, so switching halves must itself read the names,
    // levels and routes again.
    Click(mixer.LowerButton());
    EXPECT_FALSE(mixer.UpperHalfShown());
    EXPECT_TRUE(mixer.LowerButton()->IsOn());
    EXPECT_FALSE(mixer.UpperButton()->IsOn());
    EXPECT_EQ(mixer.OutputButton(1)->Caption(), "Rear");
    EXPECT_EQ(mixer.ColumnHeader(0)->Caption(), "Lectern");
    EXPECT_EQ(mixer.ColumnHeader(16)->Caption(), "AM");
    EXPECT_EQ(mixer.ColumnHeader(17)->Caption(), "AEC/AEN");
    EXPECT_EQ(Cell(1, 16).Caption(), "0");
    EXPECT_TRUE(Cell(1, 16).IsOn());
    EXPECT_EQ(Cell(1, 17).Caption(), "-100");
    EXPECT_FALSE(Cell(1, 17).IsOn());
    EXPECT_EQ(Cell(0, 0).Caption(), "-85") << "factory level raw 15";

    Click(&Cell(1, 17));
    EXPECT_TRUE(mx::Routed(Byte(9, 17))) << "a click on the lower half edits output 10";
    EXPECT_EQ(Byte(1, 17), 0x8F) << "output 2 is left alone";
}

// A device push of one crosspoint reaches the page through the window's page refresh.
TEST_F(MixerTest, RefreshAfterADeviceChangeUpdatesCellsAndSelection) {
    RouteEverything(true);
    Byte(6, 9) = 0x00;
    mixer.RefreshAll();
    ASSERT_FALSE(mixer.ColumnHeader(9)->IsOn());
    ASSERT_FALSE(mixer.RowButton(6)->IsOn());

    // Routed at raw 90, so the caption is 90 - 100 = -10. This was the only route missing from the
    // matrix, so its column, its row and select-all must light up together.
    Byte(6, 9) = 0x80 | 90;  // what the dispatch writes for change kind 7
    // This refresh has to recount the routes as well as redraw the cell, or the three buttons
    // checked below would stay dark.
    mixer.RefreshFromModel();

    EXPECT_TRUE(Cell(6, 9).IsOn());
    EXPECT_EQ(Cell(6, 9).Caption(), "-10");
    EXPECT_TRUE(mixer.ColumnHeader(9)->IsOn());
    EXPECT_TRUE(mixer.RowButton(6)->IsOn());
    EXPECT_TRUE(mixer.SelectAllButton()->IsOn());
}

TEST_F(MixerTest, LanguageSwitchRelabelsSelectAllForItsState) {
    RouteEverything(false);
    mixer.RefreshAll();
    EXPECT_EQ(mixer.SelectAllButton()->Caption(), "全选");
    context.SetLanguage(text::Language::English);
    // The matrix is empty, so the new label must be the "select" wording in the new language; a
    // full matrix would read "Deselect all".
    mixer.OnLanguageChanged();
    EXPECT_EQ(mixer.SelectAllButton()->Caption(), "Select all");
}

}  // namespace
}  // namespace korvo::panels::testing

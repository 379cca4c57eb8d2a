/*
 * Checks text lookup by id and language, by one combined number, and the rules that the table's
 * rows must keep.
 */
#include <gtest/gtest.h>

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::text {
namespace {

TEST(StringTable, GivesTheTextOfTheLanguage) {
    EXPECT_EQ(Text(202, Language::Chinese), "系统");
    EXPECT_EQ(Text(202, Language::English), "System");
    EXPECT_EQ(Text(kTextSetPosError, Language::English), "Set Pos Error!");
}

// Adding 10000 to an id selects English, so 10202 is row 202 in English; 209 without it selects
// Chinese. Rows 208 and 209 name each language in its own script.
TEST(StringTable, CombinedIdsPickTheLanguage) {
    EXPECT_EQ(TextByFullId(10208), "中文");
    EXPECT_EQ(TextByFullId(209), "English");
    EXPECT_EQ(TextByFullId(10202), "System");
}

TEST(StringTable, UnknownIdIsEmpty) {
    EXPECT_TRUE(Text(1, Language::Chinese).empty());
    EXPECT_TRUE(Text(99999, Language::English).empty());
}

TEST(StringTable, EveryRowHasBothLanguages) {
    // An empty string also answers an unknown id, so a blank cell would look like a missing row.
    for (const StringRow& row : StringRows()) {
        EXPECT_FALSE(row.chinese.empty()) << row.id;
        EXPECT_FALSE(row.english.empty()) << row.id;
        EXPECT_TRUE(row.id < static_cast<int>(Language::English) || row.id >= kFirstNewTextId)
            << row.id << " collides with the English numbering";
    }
}

}  // namespace
}  // namespace korvo::text

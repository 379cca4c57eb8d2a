// The central-control command list and its korvoctl output.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <regex>

#include "CliRun.h"
#include "protocol/CentralCommands.h"
#include "text/StringTable.h"

namespace korvo {
namespace {

using protocol::CentralCommandRow;

// Builds the central-control list with its names looked up in one language and checks it in two
// ways: directly as rows, then as korvoctl prints it. Rows come in list order, with a level-1
// group first, then its commands, either directly below it or below a sub-group row whose command
// is empty. Find depends on that order, because a row does not name its own parents.
std::vector<CentralCommandRow> Rows(text::Language language) {
    return protocol::CentralCommandList(
        [language](int id) { return std::string(text::Text(id, language)); });
}

// The row named `name` under the level-1 group `group` and, when given, the sub-group `sub`.
const CentralCommandRow* Find(const std::vector<CentralCommandRow>& rows, const std::string& group,
                              const std::string& sub, const std::string& name) {
    // The headings passed so far stand in for a row's parents. The level-1 test comes first
    // because group rows have an empty command too and would otherwise be taken for sub-groups.
    std::string currentGroup;
    std::string currentSub;
    for (const auto& row : rows) {
        if (row.level == 1) {
            currentGroup = row.name;
        } else if (row.command.empty()) {
            currentSub = row.name;
        } else if (currentGroup == group && (sub.empty() || currentSub == sub) &&
                   row.name == name) {
            // Points into rows, so the caller must keep that vector alive and unchanged while
            // using the result.
            return &row;
        }
    }
    return nullptr;
}

TEST(CentralCommandsTest, EightGroupsOf1802Rows) {
    const auto rows = Rows(text::Language::English);
    // 8 groups, 42 sub-groups and 1752 commands. The sub-groups are 3 per mute group, 2 per
    // volume-step group and 16 per adjust group: 6 + 4 + 32.
    ASSERT_EQ(rows.size(), 1802u);
    std::vector<std::string> groups;
    // regex_match must consume the whole string, so an extra byte, a lower-case digit or a
    // trailing space fails the row.
    const std::regex command("48 18 00 0[2-6] [0-9A-F]{2} [0-9A-F]{2} 00 4D");
    int commands = 0;
    for (const auto& row : rows) {
        if (row.level == 1) {
            groups.push_back(row.name);
            EXPECT_TRUE(row.command.empty());
        } else if (!row.command.empty()) {
            ++commands;
            EXPECT_TRUE(std::regex_match(row.command, command)) << row.command;
        }
    }
    const std::vector<std::string> expected = {"Call scenario",
                                               "Save scenario",
                                               "Audio Matrix IN(Mute Switch Command)",
                                               "Audio Matrix OUT(Mute Switch Command)",
                                               "Audio Matrix IN(Volume +/-)",
                                               "Audio Matrix OUT(Volume +/-)",
                                               "Audio Matrix IN(Adjust Volume)",
                                               "Audio Matrix OUT(Adjust Volume)"};
    EXPECT_EQ(groups, expected);
    // Mute groups hold 3 actions for 16 channels, step groups 2 for 16, and adjust groups 49
    // settings for 16: OFF and -35 to 12 dB.
    EXPECT_EQ(commands, 12 + 12 + 48 + 48 + 32 + 32 + 784 + 784);
}

TEST(CentralCommandsTest, TheDocumentedCommands) {
    const auto rows = Rows(text::Language::English);
    const std::string setIn = "Audio Matrix IN(Adjust Volume)";
    struct Case {
        std::string group, sub, name, command;
    };
    // In the adjust rows the sixth byte is the gain plus 36: 0dB gives 0x24, 12dB gives 0x30,
    // -35dB gives 0x01, and OFF takes 0. The fifth byte is the channel, with 0x80 added for
    // outputs, so OUT16 is 0x90.
    const Case cases[] = {
        {setIn, "IN1", "OFF", "48 18 00 06 01 00 00 4D"},
        {setIn, "IN1", "0dB", "48 18 00 06 01 24 00 4D"},
        {setIn, "IN1", "12dB", "48 18 00 06 01 30 00 4D"},
        {setIn, "IN16", "-35dB", "48 18 00 06 10 01 00 4D"},
        {"Audio Matrix OUT(Mute Switch Command)", "Turn-to-mute", "OUT16",
         "48 18 00 04 90 03 00 4D"},
        {"Audio Matrix IN(Mute Switch Command)", "Non-mute", "IN2", "48 18 00 04 02 02 00 4D"},
        {"Audio Matrix OUT(Volume +/-)", "Volume -", "OUT1", "48 18 00 05 81 02 00 4D"},
        {"Call scenario", "", "Call Mode 12", "48 18 00 02 0C 00 00 4D"},
        {"Save scenario", "", "Save Mode 1", "48 18 00 03 01 00 00 4D"},
    };
    for (const Case& c : cases) {
        const CentralCommandRow* row = Find(rows, c.group, c.sub, c.name);
        ASSERT_NE(row, nullptr) << c.group << " / " << c.sub << " / " << c.name;
        EXPECT_EQ(row->command, c.command) << c.name;
    }
}

TEST(CentralCommandsTest, ChineseNamesComeFromTheStringTable) {
    const auto rows = Rows(text::Language::Chinese);
    EXPECT_EQ(rows.front().name, "调用场景");
    EXPECT_EQ(rows[1].name, "调用模式 1");
    // Group, sub-group and command name must all match, so this one lookup covers the Chinese text
    // at each level.
    EXPECT_NE(Find(rows, "会议矩阵OUT(静音开关)", "静音翻转", "OUT16"), nullptr);
}

TEST(CentralCommandsTest, KorvoctlPrintsEveryCommandOrEveryRow) {
    using cli::testing::RunCli;
    const auto text = RunCli({"central-commands"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = cli::testing::Lines(text.out);
    // Plain output leaves out the 50 heading rows and puts their names on each command's line
    // instead. JSON keeps them, hence 1802 below.
    EXPECT_EQ(lines.size(), 1752);
    EXPECT_TRUE(lines.contains(
        "Audio Matrix OUT(Mute Switch Command)\tTurn-to-mute / OUT16\t48 18 00 04 90 03 00 4D"));

    const auto json = RunCli({"--lang", "zh", "central-commands", "--json"});
    ASSERT_EQ(json.status, 0);
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 1802);
    const QJsonObject last = array.last().toObject();
    EXPECT_EQ(last["group"].toString(), QStringLiteral("会议矩阵OUT(音量设定)"));
    EXPECT_EQ(last["name"].toString(), "12dB");
    EXPECT_EQ(last["command"].toString(), "48 18 00 06 90 30 00 4D");
    EXPECT_EQ(last["level"].toInt(), 3);
}

}  // namespace
}  // namespace korvo

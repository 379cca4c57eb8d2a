// central-commands: the fixed commands of the room controller, as the window's list shows them.
#include "cli/Commands.h"
#include "cli/KeyOutput.h"
#include "protocol/CentralCommands.h"
#include "text/StringTable.h"

namespace korvo::cli {

namespace {

// fromStdString reads the bytes as UTF-8, which the Chinese names need.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A level 1 row sets the group and is also printed itself, with its own name as the group. Rows
// below it repeat that group until the next level 1 row. No rows give an empty array.
void PrintJson(QTextStream& out, const std::vector<protocol::CentralCommandRow>& rows) {
    out << u'[';
    QString group;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.level == 1) {
            group = Q(row.name);
        }
        // The separator goes in front of each object, so no comma follows the last one.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"level\": " << row.level
            << ", \"group\": " << JsonString(group) << ", \"name\": " << JsonString(Q(row.name))
            << ", \"command\": " << JsonString(Q(row.command)) << u'}';
    }
    out << "\n]\n";
}

// One line per command: group, the names below the group joined by " / ", the hex text.
void PrintText(QTextStream& out, const std::vector<protocol::CentralCommandRow>& rows) {
    QString group;
    QString subGroup;
    for (const auto& row : rows) {
        if (row.level == 1) {
            group = Q(row.name);
            subGroup.clear();
            continue;
        }
        // Below level 1, a row without a command is a heading: it is remembered, not printed.
        if (row.command.empty()) {
            subGroup = Q(row.name);
            continue;
        }
        // Only level 3 names carry the heading. With group A, heading B and a level 3 row C, the
        // name column reads "B / C"; a level 2 command shows its name alone.
        const QString name =
            row.level == 3 ? subGroup + QStringLiteral(" / ") + Q(row.name) : Q(row.name);
        out << group << u'\t' << name << u'\t' << Q(row.command) << u'\n';
    }
}

}  // namespace

Outcome RunCentralCommands(const CommandContext& context, CommandArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    QStringList words;
    // Runs after --json is taken, so any option still left is unknown and any word is one too
    // many.
    if (Outcome usage = args.Positional(words); !usage.Ok() || !words.isEmpty()) {
        return usage.Ok() ? Outcome::Usage(QStringLiteral("central-commands takes no argument '%1'")
                                               .arg(words.first()))
                          : usage;
    }
    const auto language = static_cast<text::Language>(static_cast<int>(context.options.language));
    const auto rows = protocol::CentralCommandList(
        [language](int id) { return std::string(text::Text(id, language)); });
    json ? PrintJson(context.out, rows) : PrintText(context.out, rows);
    return Outcome::Success();
}

}  // namespace korvo::cli

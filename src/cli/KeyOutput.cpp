/*
 * Selects keys, prints their values as plain lines, differences or JSON, and turns the KEY=VALUE
 * words of set into edits of a model. Keys travel as pointers to the entries of AllKeys, so they
 * are compared by address and stay in table order when a whole list is taken. For an edit,
 * ParseAssignments checks the words, ApplyAssignments changes the model, and ReportChanges then
 * tells which values were stored otherwise than asked. Text bound for a plain line goes through
 * PlainText, text bound for JSON through JsonString.
 */
#include "cli/KeyOutput.h"

#include <algorithm>

#include "cli/KeyValue.h"

namespace korvo::cli {

namespace {

QString Name(const Key& key) {
    return QString::fromStdString(key.name);
}

QString ValueText(const model::ParamModel& model, const Key& key, bool raw) {
    return QString::fromStdString(raw ? FormatRaw(model, key) : FormatShown(model, key));
}

// The line and paragraph separators U+2028 and U+2029 are not in the control category, yet they
// break lines, so they are tested by name.
bool IsControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

}  // namespace

std::vector<const Key*> DeviceKeys() {
    std::vector<const Key*> keys;
    for (const Key& key : AllKeys()) {
        keys.push_back(&key);
    }
    return keys;
}

int PrintDifferences(QTextStream& out, const model::ParamModel& a, const model::ParamModel& b,
                     const std::vector<const Key*>& keys, bool raw, const QString& prefix) {
    int lines = 0;
    for (const Key* key : keys) {
        // Compares the stored values, not their printed form, so two values that look alike in
        // shown units still give a line.
        if (ReadValue(a, *key) == ReadValue(b, *key)) {
            continue;
        }
        const auto text = [&](const model::ParamModel& m) {
            return PlainText(ValueText(m, *key, raw));
        };
        out << prefix << QString::fromStdString(key->name) << ": " << text(a) << " -> " << text(b)
            << u'\n';
        ++lines;
    }
    return lines;
}

std::vector<const Key*> PresetKeys() {
    std::vector<const Key*> keys;
    for (const Key& key : AllKeys()) {
        // Of the program names only that of program 0 belongs to a preset file; the field
        // definition is shared by all program names, so the index has to be tested as well.
        if (key.def->inPreset && (key.def->area != Area::ProgramName || key.first == 0)) {
            keys.push_back(&key);
        }
    }
    return keys;
}

// Appends to keys in the order the names were given, and a key matched by two names is added
// twice. After a usage error the list may already hold the matches of earlier names.
Outcome ResolveKeys(const QStringList& names, bool presetFile, std::vector<const Key*>& keys) {
    const std::vector<const Key*> allowed = presetFile ? PresetKeys() : DeviceKeys();
    for (const QString& name : names) {
        const auto found = MatchKeys(name.toStdString());
        std::size_t added = 0;
        for (const Key* key : found) {
            // A group such as system.* may match keys that a preset file lacks; these are dropped
            // silently as long as one key of the group remains.
            if (std::ranges::find(allowed, key) != allowed.end()) {
                keys.push_back(key);
                ++added;
            }
        }
        // Nothing usable was found: either the name matches no key at all, or it matches keys that
        // are all outside the allowed list.
        if (added == 0) {
            return Outcome::Usage(
                found.empty() ? QStringLiteral("unknown key '%1'").arg(name)
                              : QStringLiteral("%1 is not stored in a preset file").arg(name));
        }
    }
    return Outcome::Success();
}

void PrintKeys(QTextStream& out, const model::ParamModel& model,
               const std::vector<const Key*>& keys, bool raw) {
    for (const Key* key : keys) {
        out << Name(*key) << u'=' << PlainText(ValueText(model, *key, raw)) << u'\n';
    }
}

QString JsonString(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            quoted += u'\\';
            quoted += c;
        } else if (c.unicode() < 0x20) {
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            quoted += c;
        }
    }
    return quoted + u'"';
}

QString PlainText(const QString& text) {
    constexpr int kLatinEnd = 0x100;
    QString shown;
    for (const QChar c : text) {
        // Doubling the backslash keeps the output unambiguous: a name holding the four characters
        // \x0A prints as \\x0A, a real line feed as \x0A.
        if (c == u'\\') {
            shown += QStringLiteral("\\\\");
        } else if (IsControl(c)) {
            const bool latin = c.unicode() < kLatinEnd;
            shown += (latin ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                     QString::number(c.unicode(), 16).rightJustified(latin ? 2 : 4, u'0').toUpper();
        } else {
            shown += c;
        }
    }
    return shown;
}

void PrintJson(QTextStream& out, const model::ParamModel& model,
               const std::vector<const Key*>& keys) {
    out << u'{';
    bool first = true;
    for (const Key* key : keys) {
        const QString raw = ValueText(model, *key, true);
        // The comma is written before each entry but the first, so none trails the last one. Raw
        // numbers stand bare, and only text keys are quoted.
        out << (first ? "\n  " : ",\n  ") << JsonString(Name(*key)) << ": "
            << (IsTextKey(*key) ? JsonString(raw) : raw);
        first = false;
    }
    out << "\n}\n";
}

Outcome ParseAssignments(const QStringList& words, bool presetFile,
                         std::vector<Assignment>& assignments) {
    if (words.isEmpty()) {
        return Outcome::Usage(QStringLiteral("nothing to set: give KEY=VALUE"));
    }
    for (const QString& word : words) {
        const qsizetype eq = word.indexOf(u'=');
        // Refuses both a missing sign (-1) and an empty key (0), as in "=5".
        if (eq <= 0) {
            return Outcome::Usage(QStringLiteral("'%1' is not KEY=VALUE").arg(word));
        }
        const Key* key = FindKey(word.left(eq).toStdString());
        if (key == nullptr) {
            return Outcome::Usage(QStringLiteral("unknown key '%1'").arg(word.left(eq)));
        }
        const std::string refused = CheckSettable(*key, presetFile);
        if (!refused.empty()) {
            return Outcome::Usage(QString::fromStdString(refused));
        }
        // The split is at the first equals sign, so input.1.name=A=B asks for the name A=B. The
        // value is still unread text here, since its meaning may depend on the edits before it.
        assignments.push_back({key, word.mid(eq + 1).toStdString(), {}});
    }
    return Outcome::Success();
}

Outcome ApplyAssignments(model::ParamModel& model, std::vector<Assignment>& assignments, bool raw,
                         const EditHooks& hooks) {
    const std::string refused = model::AssignValues(model, assignments, raw, hooks);
    return refused.empty() ? Outcome::Success() : Outcome::Usage(QString::fromStdString(refused));
}

Outcome ReportChanges(QTextStream& err, const std::vector<ValueChange>& changes, bool strict) {
    for (const ValueChange& change : changes) {
        // The four texts are filled in by one arg call, so a percent sign followed by a digit in
        // the value asked is not taken for a placeholder.
        const QString what =
            QStringLiteral("%1=%2 %3 %4")
                .arg(Name(*change.key), QString::fromStdString(change.asked),
                     strict ? QStringLiteral("would be stored as") : QStringLiteral("is stored as"),
                     QString::fromStdString(change.stored));
        // With strict the first change ends the loop and nothing goes to err; the caller has to
        // stop on this outcome, because the model already holds the changed values.
        if (strict) {
            return Outcome::Usage(what + QStringLiteral(" (--strict)"));
        }
        err << "korvoctl: warning: " << what << u'\n';
    }
    return Outcome::Success();
}

}  // namespace korvo::cli

/*
 * Turns what an HTTP client sends, a list of key patterns or a JSON body, into catalogue keys and
 * value texts, with a Refusal for the first thing found wrong. A write passes ReadPutBody, which
 * checks names, rights and JSON types, and then TryAssignments, which tries the resulting list on
 * a scratch model. A read needs only ResolvePatterns. Rights count only when `panel` is set; they
 * rest on a key's catalogue pattern and the configured outputs. No state is kept between calls.
 */
#include "server/ValueRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace korvo::server {

namespace {

using model::Key;

// Names of the patterns of the catalogue rows the panel may touch.
constexpr std::string_view kPanelReadGlobal[] = {
    "system.mute", "system.lock", "system.language", "system.program.{}.name", "system.wall.{}.icon"};
constexpr std::string_view kPanelOutputRead[] = {"output.{}.gain", "output.{}.on", "output.{}.name"};
// Differs from the read list only by lacking the name: a panel can show an output's name but not
// change it.
constexpr std::string_view kPanelOutputSet[] = {"output.{}.gain", "output.{}.on"};
// Integers in JSON beyond this are no stored value of any key.
constexpr double kLargestRaw = 1e9;

// Compares the pattern of the catalogue row, with its {} left in, not the key's own name, so one
// entry covers every index.
bool IsRow(const Key& key, std::span<const std::string_view> patterns) {
    return std::ranges::any_of(patterns, [&key](std::string_view p) { return key.def->pattern == p; });
}

// key.first counts from 0, the outputs from 1: with outputs {1, 2}, a key whose first is 1 passes
// as output 2, and one whose first is 2 does not. An empty list lets no output through.
bool IsPanelOutput(const Key& key, const PanelOutputs& outputs) {
    return std::ranges::find(outputs, key.first + 1) != outputs.end();
}

Refusal Bad(const QString& detail) {
    return {400, detail};
}

// The text of a JSON value as korvoctl's parser reads it, or why it cannot be one.
bool ValueText(const QJsonValue& value, bool raw, const Key& key, std::string& text,
               QString& why) {
    const QString name = QString::fromStdString(key.name);
    // A string is passed on unread, even with raw set; whether it is a fitting value shows only in
    // TryAssignments.
    if (value.isString()) {
        text = value.toString().toStdString();
        return true;
    }
    if (value.isDouble() && !model::IsTextKey(key)) {
        const double number = value.toDouble();
        // The bound also keeps the cast to long long further down within range.
        if (!std::isfinite(number) || std::fabs(number) > kLargestRaw) {
            why = QStringLiteral("value out of range for %1").arg(name);
            return false;
        }
        if (raw && number != std::floor(number)) {
            why = QStringLiteral("raw value for %1 is not an integer").arg(name);
            return false;
        }
        // Shortest text that reads back as the same number ("-6.5", "12").
        text = QString::number(number, 'g', 15).toStdString();
        // Whole numbers are written through an integer, so 12.0 becomes "12" and -0.0 becomes "0"
        // without a sign.
        if (number == std::floor(number)) {
            text = std::to_string(static_cast<long long>(number));
        }
        return true;
    }
    why = model::IsTextKey(key) ? QStringLiteral("value for %1 must be a string").arg(name)
                                : QStringLiteral("value for %1 must be a string or a number").arg(name);
    return false;
}

}  // namespace

bool PanelMayRead(const Key& key, const PanelOutputs& outputs) {
    if (IsRow(key, kPanelReadGlobal)) {
        return true;
    }
    return IsRow(key, kPanelOutputRead) && IsPanelOutput(key, outputs);
}

bool PanelMaySet(const Key& key, const PanelOutputs& outputs) {
    if (key.def->pattern == "system.mute") {
        return true;
    }
    return IsRow(key, kPanelOutputSet) && IsPanelOutput(key, outputs);
}

Refusal ResolvePatterns(const QString& patterns, bool panel, const PanelOutputs& outputs,
                        std::vector<const Key*>& keys) {
    const QStringList names = patterns.split(u',', Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        return Bad(QStringLiteral("keys=PATTERN[,PATTERN...] is missing"));
    }
    for (const QString& name : names) {
        const std::vector<const Key*> found = model::MatchKeys(name.trimmed().toStdString());
        if (found.empty()) {
            return Bad(QStringLiteral("unknown key '%1'").arg(name));
        }
        // Counts the keys the caller may read, including those already in the list, so naming a
        // pattern twice gives no 403. For a panel, a pattern that matches readable and other keys
        // yields just the readable ones.
        std::size_t allowed = 0;
        for (const Key* key : found) {
            if (panel && !PanelMayRead(*key, outputs)) {
                continue;
            }
            ++allowed;
            if (std::ranges::find(keys, key) == keys.end()) {
                keys.push_back(key);
            }
        }
        if (allowed == 0) {
            return {403, QStringLiteral("%1 is not the room panel's to read").arg(name)};
        }
    }
    return {};
}

Refusal ReadPutBody(const QByteArray& body, bool raw, bool panel, const PanelOutputs& outputs,
                    std::vector<model::Assignment>& assignments) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Bad(QStringLiteral("the body is not a JSON object"));
    }
    const QJsonObject object = document.object();
    if (object.isEmpty()) {
        return Bad(QStringLiteral("nothing to set"));
    }
    // QJsonObject sorts its keys; each key appears once in it.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Key* key = model::FindKey(it.key().toStdString());
        if (key == nullptr) {
            return Bad(QStringLiteral("unknown key '%1'").arg(it.key()));
        }
        // Comes before the rights check, so a key that cannot be set gives a panel 400 as well,
        // not 403.
        if (const std::string refused = model::CheckSettable(*key, false); !refused.empty()) {
            return Bad(QString::fromStdString(refused));
        }
        if (panel && !PanelMaySet(*key, outputs)) {
            return {403, QStringLiteral("%1 is not the room panel's to set").arg(it.key())};
        }
        model::Assignment assignment{key, {}, {}};
        QString why;
        if (!ValueText(it.value(), raw, *key, assignment.value, why)) {
            return Bad(why);
        }
        // Entries stay in the list when a later key is refused, so it is complete only if the
        // result is not Refused().
        assignments.push_back(std::move(assignment));
    }
    return {};
}

Refusal TryAssignments(model::ParamModel& scratch, std::vector<model::Assignment>& assignments,
                       bool raw) {
    if (const std::string refused = model::AssignValues(scratch, assignments, raw, {});
        !refused.empty()) {
        return Bad(QString::fromStdString(refused));
    }
    // Compared only once the whole set is in, so that the effect of one assignment on another
    // shows. Just the first difference is reported.
    const std::vector<model::ValueChange> changes = model::ChangedValues(scratch, assignments, raw);
    if (!changes.empty()) {
        const model::ValueChange& change = changes.front();
        return Bad(QStringLiteral("%1=%2 would be stored as %3")
                       .arg(QString::fromStdString(change.key->name),
                            QString::fromStdString(change.asked),
                            QString::fromStdString(change.stored)));
    }
    return {};
}

}  // namespace korvo::server

// camera: one camera command through the processor's camera line, or its bytes with --print.
#include <array>

#include "cli/CliTexts.h"
#include "cli/CommandReport.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "protocol/CameraCommands.h"
#include "protocol/CameraFrames.h"

namespace korvo::cli {

namespace {

using protocol::CameraAction;
using protocol::CameraProtocol;

// The COMMAND words in the order of the camera command table (rows 0..20).
constexpr std::array<const char*, protocol::kCameraActions> kActionWords{
    "recall", "store",      "clear",     "panorama",  "up",         "down",      "left",
    "right",  "up-left",    "up-right",  "down-left", "down-right", "stop",      "tele",
    "wide",   "focus-near", "focus-far", "iris-open", "iris-close", "zoom-stop", "focus-stop"};

// The index of a word is cast straight to CameraProtocol in ParseCamera, so the order here must
// follow the enum: "pelco-p" is entry 2 and becomes the protocol with value 2. Too many words fail
// to compile, but a missing one would leave a null entry.
constexpr std::array<const char*, protocol::kCameraProtocols> kProtocolWords{"visca", "pelco-d",
                                                                             "pelco-p", "samsung"};

constexpr const char* kUsage =
    "usage: korvoctl camera PROTOCOL CAMERA COMMAND [--speed S] [--preset P] [--print]";

// Ignores case, so "VISCA" finds entry 0. The result doubles as an enum value, and -1 means the
// word is not in the table.
template <std::size_t N>
int WordIndex(const std::array<const char*, N>& words, const QString& word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word.compare(QLatin1StringView(words[i]), Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Feeds the usage errors from the same table that WordIndex searches, so the words offered are the
// words accepted.
template <std::size_t N>
QString WordList(const std::array<const char*, N>& words) {
    QStringList list;
    for (const char* word : words) {
        list << QLatin1StringView(word);
    }
    return list.join(QStringLiteral(", "));
}

// A preset command names its preset (a store must not overwrite preset 1 unasked); any other
// command has none to take.
Outcome CheckPreset(CameraAction action, const QString& word, const std::optional<int>& preset) {
    // These three are the actions that work on a stored position; the two checks below then refuse
    // both a missing and a superfluous --preset.
    const bool presetAction = action == CameraAction::Recall || action == CameraAction::Store ||
                              action == CameraAction::Clear;
    if (presetAction && !preset) {
        return Outcome::Usage(QStringLiteral("%1 needs --preset P (%2..%3)")
                                  .arg(word)
                                  .arg(protocol::camera::kMinPreset)
                                  .arg(protocol::camera::kMaxPreset));
    }
    if (!presetAction && preset) {
        return Outcome::Usage(
            QStringLiteral("--preset goes with recall, store and clear, not with '%1'").arg(word));
    }
    return Outcome::Success();
}

// The three words and the two options as one camera target and action; usage errors name the
// value that is wrong and its range for the protocol.
Outcome ParseCamera(CommandArgs& args, protocol::CameraTarget& target, CameraAction& action) {
    // Both options are taken out before Positional runs, because Positional rejects any leftover
    // word that starts with "--".
    std::optional<int> speed;
    std::optional<int> preset;
    // This range is the one shared by the protocols; the tighter limit of a single protocol can be
    // checked only once the protocol word is known, further down.
    if (Outcome o = args.TakeInt(QStringLiteral("--speed"), protocol::camera::kMinSpeed,
                                 protocol::camera::kMaxSpeed, speed);
        !o.Ok()) {
        return o;
    }
    if (Outcome o = args.TakeInt(QStringLiteral("--preset"), protocol::camera::kMinPreset,
                                 protocol::camera::kMaxPreset, preset);
        !o.Ok()) {
        return o;
    }
    QStringList words;
    if (Outcome o = args.Positional(words); !o.Ok()) {
        return o;
    }
    // PROTOCOL, CAMERA and COMMAND, with the options already removed; fewer or more words give the
    // usage line.
    if (words.size() != 3) {
        return Outcome::Usage(QString::fromLatin1(kUsage));
    }
    const int protocolIndex = WordIndex(kProtocolWords, words[0]);
    if (protocolIndex < 0) {
        return Outcome::Usage(QStringLiteral("unknown camera protocol '%1' (one of %2)")
                                  .arg(words[0], WordList(kProtocolWords)));
    }
    // Set first because the camera limit, the set of commands and the top speed below are all
    // looked up by protocol.
    target.protocol = static_cast<CameraProtocol>(protocolIndex);
    const QString protocolName = QString::fromLatin1(protocol::CameraProtocolName(target.protocol));
    bool ok = false;
    target.camera = words[1].toInt(&ok);
    const int maxCamera = protocol::MaxCameraNumber(target.protocol);
    // toInt yields 0 when it fails, so ok is tested as well as the range; "x" and an excessive
    // number get the same message, which quotes the word as typed.
    if (!ok || target.camera < protocol::camera::kMinCamera || target.camera > maxCamera) {
        return Outcome::Usage(QStringLiteral("%1 camera number must be 1..%2, not '%3'")
                                  .arg(protocolName)
                                  .arg(maxCamera)
                                  .arg(words[1]));
    }
    const int actionIndex = WordIndex(kActionWords, words[2]);
    if (actionIndex < 0) {
        return Outcome::Usage(QStringLiteral("unknown camera command '%1' (one of %2)")
                                  .arg(words[2], WordList(kActionWords)));
    }
    action = static_cast<CameraAction>(actionIndex);
    // A word can be in the table and still be missing from the chosen protocol, so a known command
    // may be refused here.
    if (!protocol::CameraHasAction(target.protocol, action)) {
        return Outcome::Usage(QStringLiteral("%1 has no command '%2'").arg(protocolName, words[2]));
    }
    target.speed = speed.value_or(protocol::camera::kDefaultSpeed);
    // The default speed passes through this check too, not only one given with --speed.
    const int maxSpeed = protocol::MaxCameraSpeed(target.protocol);
    if (target.speed > maxSpeed) {
        return Outcome::Usage(
            QStringLiteral("%1 speed must be 1..%2").arg(protocolName).arg(maxSpeed));
    }
    if (Outcome o = CheckPreset(action, words[2], preset); !o.Ok()) {
        return o;
    }
    // For recall, store and clear CheckPreset has made sure a value is present, so the fallback
    // only fills the field for actions that take no preset.
    target.preset = preset.value_or(protocol::camera::kMinPreset);
    return Outcome::Success();
}

}  // namespace

Outcome RunCamera(const CommandContext& context, CommandArgs& args) {
    // Must be taken before ParseCamera, whose call to Positional would report --print as an
    // unknown option.
    const bool print = args.TakeFlag(QStringLiteral("--print"));
    protocol::CameraTarget target;
    CameraAction action = CameraAction::Stop;
    if (Outcome usage = ParseCamera(args, target, action); !usage.Ok()) {
        return usage;
    }
    // Built before any link exists, so usage errors and --print finish without touching a device.
    const auto bytes = protocol::BuildCameraCommand(target, action);
    if (print) {
        context.out << QString::fromStdString(protocol::HexPairs(bytes)) << u'\n';
        return Outcome::Success();
    }
    DeviceLink link(context.options);
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    // A camera movement is never sent twice: without an answer it is reported not confirmed.
    protocol::SendData frame = protocol::BuildCameraCommandFrame(bytes);
    // The order matters: the head is read from the frame before the frame is moved away, and the
    // ledger follows the link before the frame is queued, so that an answer finds its item already
    // waiting.
    EditLedger ledger;
    const std::size_t item = ledger.AddItem(QStringLiteral("camera"), {{}, {}, true});
    ledger.Need(item, protocol::HeadOf(frame.buffer));
    FollowAnswers(link, ledger);
    link.Session().Commands().Append(std::move(frame));
    // A failed wait does not return early; LedgerOutcome gets it together with the ledger and
    // forms the final result from both.
    const Outcome waited = AwaitLedger(link, ledger);
    return LedgerOutcome(context, QStringLiteral("camera"), link, ledger, waited);
}

}  // namespace korvo::cli

// gpio export|import|show: the six GPIO pins as a ".gpio" file, to and from the device.
#include "cli/CliTexts.h"
#include "cli/CommandReport.h"
#include "cli/Commands.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "files/GpioFile.h"
#include "files/GpioLayout.h"
#include "model/RegisterIds.h"
#include "session/GpioFileText.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

using files::GpioBlock;
using files::GpioParam;
using files::GpioSecond;
namespace gpio = files::gpio;

constexpr const char* kUsage = "usage: korvoctl gpio export|import|show FILE";
constexpr int kNibble = 4;
constexpr int kLowNibble = 0x0F;

// One pin described in words with the texts of the given language.
class PinWords {
public:
    PinWords(QTextStream& out, text::Language language) : m_out(out), m_language(language) {}

    void Print(files::ConstGpioRecord record, int pin) {
        // The record itself decides which labels and options apply, so the same byte can be worded
        // differently from one pin to the next.
        const files::GpioLayout layout = files::LayoutOf(record);
        m_out << "Pin " << pin + 1 << u'\n';
        Line(text::kTextGpioDirection, Option(gpio::DirectionOptions(), record[gpio::kDirection]));
        Line(layout.controlLabel, Option(layout.controlOptions, record[gpio::kControlType]));
        Line(text::kTextGpioActive,
             record[gpio::kActive] != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
        Line(layout.triggerLabel, Option(layout.triggerOptions, record[gpio::kTriggerType]));
        // A pin whose layout has no parameter gets no such line, and the same holds for the second
        // value below.
        if (layout.param != GpioParam::None) {
            Line(layout.paramLabel, Param(record, layout.param));
        }
        if (layout.second != GpioSecond::None) {
            Line(layout.secondLabel, Second(record, layout.second));
        }
    }

private:
    QString Text(int id) const { return QString::fromUtf8(text::Text(id, m_language)); }
    // The option's text, or the value itself when no option has that index.
    QString Option(std::span<const int> options, int index) const {
        // Shows values from a file that no option covers: with three options, index 1 gives the
        // second text and index 7 prints "7". Only the upper bound is tested, so the index must
        // not be negative.
        return index < static_cast<int>(options.size())
                   ? Text(options[static_cast<std::size_t>(index)])
                   : QString::number(index);
    }
    QString Channel(int index) const {
        // Channels are stored from 0 and shown from 1.
        return QStringLiteral("%1 %2").arg(Text(text::kTextChannelEntry)).arg(index + 1);
    }
    QString Param(files::ConstGpioRecord record, GpioParam param) const {
        // One byte holds two values. For 0x2B the high half is 2 and the low half 11, so a route
        // reads as source channel 3 here and destination channel 12 in Second.
        const int high = record[gpio::kChannelSel] >> kNibble;
        const int low = record[gpio::kChannelSel] & kLowNibble;
        switch (param) {
            case GpioParam::Scene:
                return QString::asprintf(gpio::kSceneFormat, record[gpio::kSceneOrCount]);
            case GpioParam::RouteSource:
                return Channel(high);
            case GpioParam::SideChannel:
                // Here the high half picks a direction text and the low half the channel: 0x13
                // gives the second direction option and channel 4.
                return Option(gpio::DirectionOptions(), high) + u' ' + Channel(low);
            case GpioParam::Command:
                // Line breaks in the command become spaces, so the value stays on its one output
                // line.
                return QString::fromStdString(files::GpioCommandText(record)).replace(u'\n', u' ');
            case GpioParam::None:
                break;
        }
        // Reached for None, and for a value outside the enumeration.
        return {};
    }
    QString Second(files::ConstGpioRecord record, GpioSecond second) const {
        switch (second) {
            case GpioSecond::RouteDestination:
                return Channel(record[gpio::kChannelSel] & kLowNibble);
            case GpioSecond::GainStep:
                // The byte is stored with an offset so that it can stand for negative values: a
                // byte 3 below kGainStepZero prints -3. Level works the same way with its own zero
                // point.
                return QString::number(record[gpio::kStepLevel] - gpio::kGainStepZero);
            case GpioSecond::Level:
                return QString::number(record[gpio::kStepLevel] - gpio::kLevelZero);
            case GpioSecond::None:
                break;
        }
        return {};
    }
    void Line(int label, const QString& value) {
        m_out << "  " << Text(label) << ": " << value << u'\n';
    }

    QTextStream& m_out;
    text::Language m_language;
};

text::Language LanguageOf(const CommandContext& context) {
    // Converts by number, so the two language enumerations must keep equal values for the same
    // language.
    return static_cast<text::Language>(static_cast<int>(context.options.language));
}

// Every failed read has one heading, then the file and the cause.
Outcome ReadFailure(const CommandContext& context, const files::GpioFileReport& report,
                    const std::string& path) {
    const text::Language language = LanguageOf(context);
    return Outcome::Failure(QString::fromUtf8(text::Text(text::kTextGpioShortFile, language)) +
                            QStringLiteral(": ") +
                            session::GpioReadCause(report, QString::fromStdString(path), language));
}

Outcome WriteFailure(const CommandContext& context, const std::string& path) {
    return Outcome::Failure(
        QString::fromUtf8(text::Text(text::kTextGpioWriteError, LanguageOf(context))) +
        QStringLiteral(": ") + QString::fromStdString(path));
}

Outcome Export(const CommandContext& context, const std::string& chosen) {
    DeviceLink link(context.options);
    // Open is enough here, since an export only reads; a locked panel does not stop it. It also
    // loads the image from which the pins are taken below.
    if (Outcome opened = link.Open(); !opened.Ok()) {
        return opened;
    }
    // The path can differ from the one the user typed, so this one is used for writing, for the
    // failure text and for the line printed on success.
    const std::string path = files::GpioSavePath(chosen);
    const auto status = files::WriteGpioFile(path, files::ModelGpioPageForm(link.Model()));
    if (status != files::GpioFileStatus::Ok) {
        return WriteFailure(context, path);
    }
    context.out << QString::fromStdString(path) << u'\n';
    return Outcome::Success();
}

Outcome Import(const CommandContext& context, const std::string& path) {
    GpioBlock page{};
    // The file is read before the device is opened, so an unreadable file ends the command without
    // any contact with the device.
    if (const auto read = files::ReadGpioFile(path, page); !read.Ok()) {
        return ReadFailure(context, read, path);
    }
    DeviceLink link(context.options);
    if (Outcome opened = OpenUnlocked(context, link); !opened.Ok()) {
        return opened;
    }
    // The pins go as register 192; after the link came back the device's block is compared and
    // the register sent again where it differs.
    const protocol::FrameHead write{protocol::code::kWrite, protocol::sub::kRegister, 0, 0,
                                    static_cast<std::uint8_t>(model::reg::kGpio)};
    EditLedger ledger;
    const std::size_t item = ledger.AddItem(QStringLiteral("gpio"));
    // Used for the first write and handed to the ledger as a hook for sending again. The model is
    // filled before the register is marked, so what goes out is the file's content. Calling it
    // again adds no second need, because the ledger keeps equal frames once.
    const auto send = [&link, &ledger, &page, item, write] {
        files::StoreGpioPageForm(link.Model(), page);
        link.Session().MarkRegister(model::reg::kGpio, 0);
        ledger.Need(item, write);
    };
    // Compares in page form, the same form in which the file was read and Export writes.
    const auto held = [&link, &page] {
        return files::ModelGpioPageForm(link.Model()) == page;
    };
    // The hooks refer to link, ledger and page, all locals of this function, so they must not be
    // called after it returns.
    ledger.SetHooks(item, {held, send, false});
    // Answers are followed before the first send, so the reply to that write cannot be missed.
    FollowAnswers(link, ledger);
    send();
    const Outcome waited = AwaitLedger(link, ledger);
    // A failed wait is not returned directly: the ledger goes along with it, so the report can
    // draw on what was answered.
    return LedgerOutcome(context, QStringLiteral("gpio import"), link, ledger, waited);
}

// Works on the file alone and opens no link, so it needs no device.
Outcome Show(const CommandContext& context, const std::string& path) {
    GpioBlock page{};
    if (const auto read = files::ReadGpioFile(path, page); !read.Ok()) {
        return ReadFailure(context, read, path);
    }
    PinWords words(context.out, LanguageOf(context));
    // Pins are numbered from 0 here; Print adds 1 for the heading.
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        words.Print(files::PinRecord(page, pin), pin);
    }
    return Outcome::Success();
}

}  // namespace

Outcome RunGpio(const CommandContext& context, CommandArgs& args) {
    QStringList words;
    if (Outcome usage = args.Positional(words); !usage.Ok()) {
        return usage;
    }
    // Both the action and the file are required. The check also guards the reads of words[0] and
    // words[1] below.
    if (words.size() != 2) {
        return Outcome::Usage(QString::fromLatin1(kUsage));
    }
    const std::string path = words[1].toStdString();
    if (words[0] == u"export") {
        return Export(context, path);
    }
    if (words[0] == u"import") {
        return Import(context, path);
    }
    if (words[0] == u"show") {
        return Show(context, path);
    }
    // An unknown action gets the same usage text as a wrong number of words, and by then neither a
    // file nor a device has been touched.
    return Outcome::Usage(QString::fromLatin1(kUsage));
}

}  // namespace korvo::cli

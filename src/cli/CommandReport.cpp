#include "cli/CommandReport.h"

#include "cli/CliTexts.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

constexpr int kProgramChangeKind = 1;
const QString kNoItems = QStringLiteral("-");

QString ListOrDash(const QStringList& items) {
    return items.isEmpty() ? kNoItems : items.join(u' ');
}

}  // namespace

void FollowAnswers(DeviceLink& link, EditLedger& ledger) {
    QObject::connect(&link.Session(), &session::Session::FrameAnswered, &link,
                     [&ledger](const protocol::FrameHead& sent, const protocol::FrameHead& reply) {
                         ledger.OnAnswered(sent, reply);
                     });
    // Connected after the link's own handler, which notes the frame in flight first.
    QObject::connect(&link.Session(), &session::Session::DeviceChanged, &link,
                     [&link, &ledger](int kind, int) {
                         if (kind == kProgramChangeKind) {
                             ledger.Freeze(link.InFlightAtProgramChange());
                         }
                     });
}

Outcome AwaitLedger(DeviceLink& link, const EditLedger& ledger) {
    return link.Await([&] { return ledger.AllApplied() || ledger.DeviceReportedError(); });
}

Outcome LedgerOutcome(const CommandContext& context, const QString& command, DeviceLink& link,
                      const EditLedger& ledger, const Outcome& waited) {
    const links::TextLanguage language = context.options.language;
    if (waited.Ok() && ledger.AllApplied() && !ledger.DeviceReportedError()) {
        return Outcome::Success();
    }
    QString reason = link.FailureReason();
    if (waited.Ok() && ledger.DeviceReportedError()) {
        reason = TableText(text::kTextDeviceError, language);
    }
    const QString lines[] = {
        TableText(text::kTextDidNotComplete, language).arg(command, reason),
        TableText(text::kTextApplied, language).arg(ListOrDash(ledger.AppliedLabels())),
        TableText(text::kTextNotApplied, language).arg(ListOrDash(ledger.PendingLabels())),
    };
    return Outcome::Failure(QStringList(std::begin(lines), std::end(lines)).join(u'\n'));
}

}  // namespace korvo::cli

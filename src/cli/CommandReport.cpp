/*
 * Ties the session's signals to an EditLedger and turns the ledger's final state into a command's
 * outcome. A command fills its ledger, calls FollowAnswers, waits with AwaitLedger and passes the
 * result to LedgerOutcome. While the wait runs the event loop, the connected handlers move the
 * ledger's items on, so the three functions share no state besides the link and the ledger.
 */
#include "cli/CommandReport.h"

#include "cli/CliTexts.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

const QString kNoItems = QStringLiteral("-");

QString ListOrDash(const QStringList& items) {
    // The dash keeps a report line from ending in nothing when no item is in that state.
    return items.isEmpty() ? kNoItems : items.join(u' ');
}

}  // namespace

// Call it once per link and ledger, since a second call would report each event twice, and before
// the event loop runs again, or frames written meanwhile go unnoticed. Having link as the context
// object makes Qt drop the connections when link is destroyed.
void FollowAnswers(DeviceLink& link, EditLedger& ledger) {
    session::Session& session = link.Session();
    QObject::connect(&session, &session::Session::FrameWritten, &link,
                     [&ledger](const protocol::FrameHead& sent) { ledger.OnWritten(sent); });
    QObject::connect(&session, &session::Session::FrameAnswered, &link,
                     [&ledger](const protocol::FrameHead& sent, const protocol::FrameHead&) {
                         ledger.OnAnswered(sent);
                     });
    QObject::connect(&session, &session::Session::FrameRefused, &link,
                     [&ledger](const protocol::FrameHead& sent) {
                         // A refused name cancels its program frame, and the refusal is reported
                         // with the program frame's head: the name (unless answered) was refused.
                         if (sent.code == protocol::code::kStoreProgram ||
                             sent.code == protocol::code::kWriteImage) {
                             // The ledger hears of two refusals here, the name first. If a store
                             // to slot 3 is refused, it gets the kProgramName write for slot 3 and
                             // then, below, the store itself.
                             ledger.OnRefused(protocol::FrameHead{protocol::code::kWrite,
                                                                  protocol::sub::kProgramName,
                                                                  sent.slot, 0, 0});
                         }
                         ledger.OnRefused(sent);
                     });
    QObject::connect(&session, &session::Session::FrameNotConfirmed, &link,
                     [&ledger](const protocol::FrameHead& sent) { ledger.OnGivenUp(sent); });
    // Connected after the link's own handler, which notes the frame in flight first.
    QObject::connect(&session, &session::Session::DeviceChanged, &link,
                     [&link, &ledger](protocol::DeviceChange kind, int) {
                         if (kind == protocol::DeviceChange::Reread) {
                             ledger.Freeze(link.InFlightAtProgramChange());
                         }
                     });
    // The image read after the program change: the report is made against it.
    QObject::connect(&session, &session::Session::ImageLoaded, &link, [&ledger](int) {
        // Images are also loaded on connecting and after a reconnect; those must not trigger a
        // recheck, so only a frozen ledger takes this path.
        if (ledger.Frozen()) {
            ledger.Recheck();
        }
    });
    // Resumed comes after the image was read again and the link groups were reset, so the ledger
    // can judge its items by the model at this point.
    QObject::connect(&link, &DeviceLink::Resumed, &link, [&ledger] { ledger.Resume(); });
}

Outcome AwaitLedger(DeviceLink& link, const EditLedger& ledger) {
    // Await tests the condition before it starts its loop, so a ledger that is already finished
    // returns at once.
    return link.Await([&] { return ledger.Finished(); });
}

Outcome LedgerOutcome(const CommandContext& context, const QString& command, DeviceLink& link,
                      const EditLedger& ledger, const Outcome& waited) {
    const text::Language language = context.options.language;
    // Both tests are needed: a wait that ended well only says that the ledger is finished, and its
    // items may still have been refused.
    if (waited.Ok() && ledger.AllApplied()) {
        return Outcome::Success();
    }
    QString reason = link.FailureReason();
    // A refusal takes precedence over the link's reason. If one of two items is refused and the
    // link is fine, FailureReason falls through to its "link closed" text, which would mislead
    // here.
    if (ledger.AnyRefused()) {
        reason = TableText(text::kTextDeviceRefusedIt, language);
    }
    const QString lines[] = {
        TableText(text::kTextDidNotComplete, language).arg(command, reason),
        TableText(text::kTextApplied, language).arg(ListOrDash(ledger.Labels(ItemState::Applied))),
        TableText(text::kTextReportNotConfirmed, language)
            .arg(ListOrDash(ledger.Labels(ItemState::NotConfirmed))),
        TableText(text::kTextNotApplied, language)
            .arg(ListOrDash(ledger.Labels(ItemState::NotApplied))),
    };
    return Outcome::Failure(QStringList(std::begin(lines), std::end(lines)).join(u'\n'));
}

}  // namespace korvo::cli

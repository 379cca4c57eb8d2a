#pragma once

#include <QString>

#include "cli/CommandContext.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "cli/Outcome.h"

namespace korvo::cli {

// Follows the device's answers into the ledger: every answered frame, and the program change
// after which nothing more counts (except the answer to the frame then in flight).
void FollowAnswers(DeviceLink& link, EditLedger& ledger);

// Waits until every item of the ledger was applied, the device reported an error, or the wait
// failed.
Outcome AwaitLedger(DeviceLink& link, const EditLedger& ledger);

// The end of a command that asked the device to take something: success when every item was
// applied; else a failure naming the command, the reason and the applied and the other items.
Outcome LedgerOutcome(const CommandContext& context, const QString& command, DeviceLink& link,
                      const EditLedger& ledger, const Outcome& waited);

}  // namespace korvo::cli

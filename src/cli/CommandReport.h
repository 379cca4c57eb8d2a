#pragma once

#include <QString>

#include "cli/CommandContext.h"
#include "cli/DeviceLink.h"
#include "cli/EditLedger.h"
#include "cli/Outcome.h"

namespace korvo::cli {

// Follows the device into the ledger: every frame written, answered, refused or given up; the
// program change after which nothing more counts (except the answer to the frame then in
// flight) and the image read after it; the link coming back after a loss.
void FollowAnswers(DeviceLink& link, EditLedger& ledger);

// Waits until nothing more can happen to the ledger's items, or the wait failed.
Outcome AwaitLedger(DeviceLink& link, const EditLedger& ledger);

// The end of a command that asked the device to take something: success when every item was
// applied; else a failure naming the command and the reason, then the applied, the not
// confirmed and the not applied items.
Outcome LedgerOutcome(const CommandContext& context, const QString& command, DeviceLink& link,
                      const EditLedger& ledger, const Outcome& waited);

}  // namespace korvo::cli

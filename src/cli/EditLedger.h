#pragma once

// korvoctl's delivery ledger is the session's (session/EditLedger.h).
#include "cli/KeyEdit.h"
#include "session/EditLedger.h"

namespace korvo::cli {

using session::EditLedger;
using session::ItemState;
using session::LedgerItemHooks;
using session::SetRecorder;

}  // namespace korvo::cli

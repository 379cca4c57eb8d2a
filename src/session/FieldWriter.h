#pragma once

// The window's way to edit a field of the catalogue: the model edit with its rule and link
// copies, the register marks, and the whole-record write a link-group join needs. The change
// scanner sends the channel pieces that now differ.

#include <string_view>

#include "model/FieldEdits.h"

namespace korvo::session {

class Session;

// Writes a value within the key's range as an operator's edit.
void WriteField(Session& session, const model::Key& key, const model::FieldValue& value);
// The same for the row `pattern` of the catalogue at 0-based indexes; false (nothing written)
// when the row has no such key.
bool WriteField(Session& session, std::string_view pattern, int first, int raw, int second = 0);

}  // namespace korvo::session

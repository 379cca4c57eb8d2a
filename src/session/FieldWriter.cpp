/*
 * Puts an operator's edit into the model and hands ApplyField two hooks, which carry register
 * marks and whole-channel frames to the session; the pattern overload first looks up the key, then
 * takes the same path.
 */
#include "session/FieldWriter.h"

#include "protocol/FrameBuilders.h"
#include "session/Session.h"

namespace korvo::session {

void WriteField(Session& session, const model::Key& key, const model::FieldValue& value) {
    model::FieldHooks hooks;
    hooks.markRegister = [&session](int id, std::uint8_t channel) {
        session.MarkRegister(id, channel);
    };
    hooks.queueChannel = [&session](model::Side side, int channel) {
        // Without a link no frame is queued, but ApplyField still gets the edit.
        if (session.IsConnected()) {
            session.Commands().Append(protocol::BuildChannelFrame(session.Model(), side, channel));
        }
    };
    model::ApplyField(session.Model(), key, value, hooks);
}

bool WriteField(Session& session, std::string_view pattern, int first, int raw, int second) {
    const model::Key* key = model::FieldKey(pattern, first, second);
    if (key == nullptr) {
        return false;
    }
    WriteField(session, *key, {raw, {}});
    return true;
}

}  // namespace korvo::session

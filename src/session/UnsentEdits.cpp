/*
 * Keeps the edits and program operations that a lost link cut off and works out which of them the
 * device lacks once its image has been read again. NoteLinkLost opens the record and names the
 * device; after that TakeOperatorValues collects the bytes whose live value differs from the
 * shadow, which has to happen before a new image replaces them. Settle compares the collected work
 * with the newly read model and groups it into edits, leaving the record as it is. Apply puts
 * chosen edits back into the model and hands frames, registers and stores to the command; Clear
 * ends the record.
 */
#include "session/UnsentEdits.h"

#include <algorithm>
#include <array>

#include "model/RegisterMap.h"
#include "protocol/CameraCommands.h"
#include "protocol/CameraFrames.h"
#include "protocol/Frame.h"

namespace korvo::session {

namespace {

using model::Side;

constexpr std::array<Side, 2> kSides{Side::Input, Side::Output};

bool IsProgramFrame(const protocol::FrameHead& head) {
    return head.code == protocol::code::kStoreProgram || head.code == protocol::code::kWriteImage;
}

bool PieceInRange(Side side, int channel, int piece) {
    return channel >= 0 && channel < model::kChannels && piece >= 0 &&
           piece < model::ParamModel::PieceCount(side);
}

// Any code but a program store becomes an Import, so the head has to pass IsProgramFrame first.
UnsentEdit Operation(const protocol::FrameHead& head) {
    UnsentEdit op;
    op.kind = head.code == protocol::code::kStoreProgram ? UnsentEdit::Kind::Store
                                                         : UnsentEdit::Kind::Import;
    op.program = head.slot;
    return op;
}

}  // namespace

// The program names join the link name so that two processors reached over the same link can be
// told apart. Renaming a stored program on the device changes the identity too, and Settle then
// returns nothing for work noted under the old one.
std::string UnsentEdits::Identity(const std::string& link, const model::ParamModel& model) {
    std::string identity = link;
    for (int program = 1; program <= model::kPrograms; ++program) {
        identity += '\n';
        identity += model.ProgramName(program);
    }
    return identity;
}

// Reads the pending program frames, the frame in flight and the queue, so it must run while the
// command still holds them and its link is still the active one.
void UnsentEdits::NoteLinkLost(const protocol::Command& command, const model::ParamModel& model,
                               const std::string& device) {
    std::vector<protocol::FrameHead> cut = command.PendingProgramFrames();
    const auto kind = command.ActiveLink();
    if (kind != protocol::LinkKind::None) {
        const auto& send = command.SendBuffer(kind);
        // A frame with something left to send or a reply outstanding counts as cut off: the device
        // may not have carried it out.
        if (send.readyToSend != 0 || send.awaitingReply != 0) {
            cut.push_back(protocol::HeadOf(send));
        }
    }
    for (std::size_t i = 0; i < command.Queue().Size(); ++i) {
        cut.push_back(protocol::HeadOf(command.Queue().At(i).buffer));
    }
    for (const auto& head : cut) {
        // The same operation can turn up in more than one place, or again at a later loss. Kind
        // and program identify it, so a store of program 3 found twice stays one entry with the
        // name noted first.
        const bool known = std::ranges::any_of(m_operations, [&head](const UnsentEdit& op) {
            return op.program == head.slot &&
                   (op.kind == UnsentEdit::Kind::Store) == (head.code == protocol::code::kStoreProgram);
        });
        if (IsProgramFrame(head) && !known) {
            UnsentEdit op = Operation(head);
            // Names lie back to back by program number: program 3 starts three name sizes past
            // kProgramNames. The name is copied now because the device's own may replace it in the
            // model before the store is started again.
            if (op.kind == UnsentEdit::Kind::Store && model::IsProgramEntry(op.program)) {
                // The name it was to be stored under.
                const auto at = model.System().begin() + model::sys::kProgramNames +
                                op.program * model::sys::kProgramNameSize;
                op.bytes.assign(at, at + model::sys::kProgramNameSize);
            }
            m_operations.push_back(std::move(op));
        }
    }
    // A second loss before the work is cleared keeps the first identity, since the bytes collected
    // so far belong to that device.
    if (!m_lost || m_device.empty()) {
        m_device = device;
    }
    m_lost = true;
}

// A later entry for the same microphone replaces the earlier one whole. Settle slices the camera
// block by this number without checking it again, so a bad number or size must be turned away
// here.
void UnsentEdits::NoteCameraEntry(int mic, std::span<const std::uint8_t> entry) {
    if (mic >= 0 && mic < model::kChannels && entry.size() == model::camera::kEntrySize) {
        m_cameraEntries[mic].assign(entry.begin(), entry.end());
    }
}

// If the device held 10, the operator set 20, and after another outage set 30, the work is value
// 30 with base 10. Settle needs that first base to tell whether the device's byte changed
// meanwhile.
void UnsentEdits::Note(const Key& key, std::uint8_t value, std::uint8_t base) {
    const auto it = m_bytes.find(key);
    if (it == m_bytes.end()) {
        m_bytes.emplace(key, ByteWork{value, base});
    } else {
        it->second.value = value;  // the operator's latest value wins; the first base stays
    }
}

// Before a loss is noted, a live byte that differs from its shadow may simply be waiting to be
// sent, so nothing is collected.
void UnsentEdits::TakeOperatorValues(const model::ParamModel& model) {
    if (!m_lost) {
        return;
    }
    TakeLinkedCopies(model);
    TakeRecords(model);
    TakeRegisters(model);
}

void UnsentEdits::TakeRecords(const model::ParamModel& model) {
    for (const Side side : kSides) {
        const Area area = side == Side::Input ? Area::Input : Area::Output;
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = model.Live(side, ch);
            const auto shadow = model.Shadow(side, ch);
            for (std::size_t i = 0; i < live.size(); ++i) {
                // The shadow is what the device was last taken to hold, so it becomes the base.
                if (live[i] != shadow[i]) {
                    Note({area, ch, i}, live[i], shadow[i]);
                }
            }
        }
    }
}

// A channel linked to an edited one took the edit from the page with its shadow moved, since the
// device copies it; the device never saw the edit, so the copy is work of its own. The link
// groups are reset when the image is read again, so each channel goes on its own.
void UnsentEdits::TakeLinkedCopies(const model::ParamModel& model) {
    for (const Side side : kSides) {
        const Area area = side == Side::Input ? Area::Input : Area::Output;
        const auto& links = model.Links(side);
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto live = model.Live(side, ch);
            const auto shadow = model.Shadow(side, ch);
            for (std::size_t i = 0; i < live.size(); ++i) {
                const int piece = static_cast<int>(i / model::kPieceSize);
                // Pieces the device does not copy to linked channels have no copies with a moved
                // shadow to look for.
                if (live[i] == shadow[i] || !model::DeviceCopiesToLinked(side, piece)) {
                    continue;
                }
                for (int other = 0; other < model::kChannels; ++other) {
                    const auto copy = model.Live(side, other);
                    if (other != ch && links[static_cast<std::size_t>(other)] ==
                                           links[static_cast<std::size_t>(ch)] &&
                        copy[i] == live[i] && model.Shadow(side, other)[i] == live[i]) {
                        // The copy's own shadow already shows the new value, so the base comes
                        // from the edited channel. With channel 2 changed from 5 to 9 and channel
                        // 4 linked to it, channel 4 has live 9 and shadow 9 and is noted as value
                        // 9, base 5.
                        Note({area, other, i}, live[i], shadow[i]);
                    }
                }
            }
        }
    }
}

void UnsentEdits::TakeRegisters(const model::ParamModel& model) {
    for (const auto& source : model::RegisterSources()) {
        const auto now = model.RegisterPayload(source.id);
        const auto held = model.RegisterShadow(source.id);
        if (held.size() != now.size()) {
            continue;  // never seen from the device: nothing to compare with
        }
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] != held[i]) {
                Note({Area::Register, source.id, i}, now[i], held[i]);
                // Kept beside the bytes because Apply has to mark the register with the same
                // channel.
                m_registerChannels[source.id] = model.Registers().Entry(source.id).channel;
            }
        }
    }
}

// The live model must already show the device's image; otherwise the operator's own values would
// be found there and the work taken as held. Work of another device gives an empty list but stays
// in the record, so a later call with the right identity still finds it.
std::vector<UnsentEdit> UnsentEdits::Settle(const model::ParamModel& model,
                                            const std::string& device) const {
    std::vector<UnsentEdit> edits;
    if (device != m_device) {
        return edits;
    }
    std::map<std::tuple<Area, int, int>, UnsentEdit> grouped;  // area, channel or id, piece
    for (const auto& [key, work] : m_bytes) {
        const auto& [area, index, offset] = key;
        std::vector<std::uint8_t> now;
        int piece = 0;
        if (area == Area::Register) {
            now = model.RegisterPayload(index);
        } else {
            const Side side = area == Area::Input ? Side::Input : Side::Output;
            piece = static_cast<int>(offset / model::kPieceSize);
            if (!PieceInRange(side, index, piece)) {
                continue;
            }
            const auto bytes = model.Live(side, index).subspan(
                static_cast<std::size_t>(piece) * model::kPieceSize, model::kPieceSize);
            now.assign(bytes.begin(), bytes.end());
        }
        // Record offsets count from the start of the channel, payload offsets from the start of
        // the register. If a piece had 8 bytes, offset 19 would be position 3 of piece 2.
        const std::size_t at = area == Area::Register ? offset : offset % model::kPieceSize;
        // The size test comes first because a register's payload may now be shorter than when the
        // byte was noted.
        if (at >= now.size() || now[at] == work.value) {
            continue;  // the device holds it
        }
        UnsentEdit& edit = grouped[{area, index, piece}];
        // Empty bytes mean the lookup has just created this edit. All three images start as the
        // device's present bytes, so they differ only at positions that were edited.
        if (edit.bytes.empty()) {
            edit.kind = area == Area::Register ? UnsentEdit::Kind::Register : UnsentEdit::Kind::Piece;
            edit.side = area == Area::Output ? Side::Output : Side::Input;
            edit.channel = area == Area::Register ? 0 : index;
            edit.piece = piece;
            edit.registerId = area == Area::Register ? index : 0;
            const auto channel = m_registerChannels.find(index);
            edit.registerChannel =
                area == Area::Register && channel != m_registerChannels.end() ? channel->second : 0;
            edit.bytes = now;
            edit.baseBytes = now;
            edit.deviceBytes = now;
            edit.edited.assign(now.size(), 0);
        }
        edit.bytes[at] = work.value;
        edit.baseBytes[at] = work.base;
        edit.edited[at] = 1;
        // A conflict means the device's byte moved as well: base 10, operator 20, device now 15.
        // Had the device stayed at 10 there would be none. One such byte marks the whole edit.
        edit.conflict = edit.conflict || now[at] != work.base;
    }
    for (auto& [key, edit] : grouped) {
        edits.push_back(std::move(edit));
    }
    // Camera entries are compared and offered whole; no base was noted for them, so conflict is
    // not worked out here.
    for (const auto& [mic, entry] : m_cameraEntries) {
        const auto held = std::span(model.Camera()).subspan(
            static_cast<std::size_t>(mic) * model::camera::kEntrySize, model::camera::kEntrySize);
        if (!std::ranges::equal(held, entry)) {
            UnsentEdit edit;
            edit.kind = UnsentEdit::Kind::CameraEntry;
            edit.channel = mic;
            edit.bytes = entry;
            edit.deviceBytes.assign(held.begin(), held.end());
            edits.push_back(std::move(edit));
        }
    }
    // Operations cannot be checked against the image, so they are listed at each call for this
    // device, after the edits.
    edits.insert(edits.end(), m_operations.begin(), m_operations.end());
    return edits;
}

// Dropping the identity and m_lost together lets the next loss name its device afresh and stops
// collection until then.
void UnsentEdits::Clear() {
    m_bytes.clear();
    m_registerChannels.clear();
    m_operations.clear();
    m_cameraEntries.clear();
    m_device.clear();
    m_lost = false;
}

// Works from the given edits alone and leaves the record untouched, so ending it is up to the
// caller. The model must hold the device's image: bytes not flagged in edited stay as they are
// there, which keeps what the device changed elsewhere in the same piece or register.
void UnsentEdits::Apply(const std::vector<UnsentEdit>& edits, model::ParamModel& model,
                        protocol::Command& command) {
    for (const auto& edit : edits) {
        if (edit.kind == UnsentEdit::Kind::CameraEntry && !edit.useDevice &&
            edit.channel >= 0 && edit.channel < model::kChannels &&
            edit.bytes.size() == model::camera::kEntrySize) {
            // The model is changed first because the frame is built from it.
            std::ranges::copy(edit.bytes, model.Camera().begin() + edit.channel * model::camera::kEntrySize);
            command.Append(protocol::BuildMicEntryFrame(model, edit.channel));
            continue;
        }
        // Stores wait for the second loop, and an Import is not started again here. The size check
        // keeps the loops below from reading past the end of edited.
        if (edit.kind == UnsentEdit::Kind::Store || edit.kind == UnsentEdit::Kind::Import ||
            edit.kind == UnsentEdit::Kind::CameraEntry || edit.useDevice ||
            edit.edited.size() != edit.bytes.size()) {
            continue;
        }
        if (edit.kind == UnsentEdit::Kind::Piece) {
            if (!PieceInRange(edit.side, edit.channel, edit.piece) ||
                edit.bytes.size() != model::kPieceSize) {
                continue;
            }
            auto live = model.Live(edit.side, edit.channel)
                            .subspan(static_cast<std::size_t>(edit.piece) * model::kPieceSize,
                                     model::kPieceSize);
            // Only the live record is written and no frame is appended, so the bytes stand against
            // the shadow like an edit made on a page.
            for (std::size_t i = 0; i < live.size(); ++i) {
                if (edit.edited[i] != 0) {
                    live[i] = edit.bytes[i];
                }
            }
            model.FilterSet(edit.side, edit.channel).Rebind();
            continue;
        }
        // This is a copy; the model changes only through ApplyRegisterPayload, and the register is
        // marked for sending only if that succeeds.
        auto payload = model.RegisterPayload(edit.registerId);
        if (payload.size() != edit.bytes.size()) {
            continue;
        }
        for (std::size_t i = 0; i < payload.size(); ++i) {
            if (edit.edited[i] != 0) {
                payload[i] = edit.bytes[i];
            }
        }
        if (model.ApplyRegisterPayload(edit.registerId, payload)) {
            command.MarkRegister(edit.registerId, edit.registerChannel);
        }
    }
    // A store goes once the edits before it were acknowledged (Command holds it back till then).
    for (const auto& edit : edits) {
        if (edit.kind != UnsentEdit::Kind::Store || !model::IsProgramEntry(edit.program)) {
            continue;
        }
        // The name has to be back in the system block before the transfer starts. An edit without
        // a full-sized name leaves the model's present one in place.
        if (edit.bytes.size() == model::sys::kProgramNameSize) {
            std::ranges::copy(edit.bytes, model.System().begin() + model::sys::kProgramNames +
                                              edit.program * model::sys::kProgramNameSize);
        }
        command.StartProgramTransfer(protocol::code::kStoreProgram, edit.program);
    }
}

}  // namespace korvo::session

/*
 * Turns the head of a frame into a phrase for the operator. The frame's code picks the
 * string-table text, and for a plain write the sub-code picks it further; numbers from the head
 * then fill the text's placeholders. Codes and sub-codes without a case of their own share one
 * general text.
 */
#include "session/FrameNames.h"

#include "model/Layout.h"
#include "protocol/CameraCommands.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

namespace code = protocol::code;
namespace sub = protocol::sub;

QString T(int id, text::Language language) {
    // The length is passed on because a string_view need not end in a zero byte.
    const std::string_view view = text::Text(id, language);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QString DescribeWrite(const protocol::FrameHead& head, text::Language language) {
    // Used for channel pieces only, where item counts pieces of kPieceSize bytes: with a size of
    // 8, item 5 starts at byte 40 and the phrase says 40..47.
    const int first = head.item * model::kPieceSize;
    switch (head.sub) {
        case sub::kInputPiece:
        case sub::kOutputPiece:
            // Both texts take their arguments in one order: channel (0-based in the head, shown
            // from 1), first byte, last byte inclusive.
            return T(head.sub == sub::kInputPiece ? text::kTextRefusedInput : text::kTextRefusedOutput,
                     language)
                .arg(head.channel + 1)
                .arg(first)
                .arg(first + model::kPieceSize - 1);
        case sub::kProgramName:
            return T(text::kTextRefusedName, language).arg(head.slot);
        case sub::kRegister:
            return T(text::kTextRefusedRegister, language).arg(head.item);
        case sub::kRaw:
            // In a raw write item holds a kind, not an index; anything but a command or a
            // clear-all is worded as a microphone entry.
            if (head.item == protocol::camera::kKindCommand) {
                return T(text::kTextRefusedCamera, language);
            }
            return T(head.item == protocol::camera::kKindClearAll ? text::kTextRefusedClearAll
                                                                  : text::kTextRefusedMicEntry,
                     language);
        default:
            return T(text::kTextRefusedOther, language);
    }
}

}  // namespace

QString DescribeFrame(const protocol::FrameHead& head, text::Language language) {
    switch (head.code) {
        case code::kWrite:
            return DescribeWrite(head, language);
        case code::kChannelWrite:
            return T(head.sub == sub::kInputPiece ? text::kTextRefusedInputRecord
                                                  : text::kTextRefusedOutputRecord,
                     language)
                .arg(head.channel + 1);
        case code::kStoreProgram:
            return T(text::kTextRefusedStore, language).arg(head.slot);
        case code::kWriteImage:
            return T(text::kTextRefusedImport, language);
        case code::kReadImage:
            return head.slot == 0 ? T(text::kTextRefusedRead, language)
                                  : T(text::kTextRefusedRecall, language).arg(head.slot);
        case code::kSystem:
        case code::kLevels:
            return T(text::kTextRefusedRead, language);
        default:
            return T(text::kTextRefusedOther, language);
    }
}

}  // namespace korvo::session

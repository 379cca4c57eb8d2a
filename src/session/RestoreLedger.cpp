/*
 * Tallies what a restore has changed on the device and words the result. Writing names the program
 * whose frames follow; Answered and Lost then update the state of the programs, the current
 * settings and the registers, from which Lines makes its text. Writing must be called before the
 * answers it concerns arrive, since image and camera writes are credited to the program set last,
 * while stores and names go by the slot in the frame.
 */
#include "session/RestoreLedger.h"

#include <algorithm>

#include "session/BackupRun.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

namespace code = protocol::code;
namespace sub = protocol::sub;

// Slots count from 1 and m_programs has kPrograms + 1 elements, so this test also keeps the index
// in range; element 0 goes unused.
bool IsProgram(int slot) {
    return slot >= 1 && slot <= model::kPrograms;
}

bool IsCameraEntry(const protocol::FrameHead& head) {
    return head.code == code::kWrite && head.sub == sub::kRaw;
}

}  // namespace

void RestoreLedger::Answered(const protocol::FrameHead& head) {
    if (head.code == code::kStoreProgram && IsProgram(head.slot)) {
        m_programs[head.slot] = Held::Stored;
    } else if (head.code == code::kWrite && head.sub == sub::kProgramName && IsProgram(head.slot)) {
        // A name alone says nothing of the program's settings, so it must not replace Stored or
        // Unknown.
        if (m_programs[head.slot] == Held::AsBefore) {
            m_programs[head.slot] = Held::NameOnly;
        }
    } else if (head.code == code::kWriteImage) {
        // A whole image replaces the current settings: after Writing(3) they are program 3's,
        // after Writing(0) the backup's own.
        m_current = m_writing == 0 ? Current::FromBackup : Current::Program;
        m_currentProgram = m_writing;
        m_imageWritten = true;
    } else if (IsCameraEntry(head)) {
        // m_currentProgram and m_imageWritten are left alone, so Lines can still tell whose image
        // lies under the camera entries.
        m_current = Current::Partly;
        m_cameraProgram = m_writing;
    } else if (head.code == code::kWrite && head.sub == sub::kRegister) {
        m_registers.push_back(head.item);
    }
}

void RestoreLedger::Lost(const protocol::FrameHead& head) {
    const bool program = head.code == code::kStoreProgram ||
                         (head.code == code::kWrite && head.sub == sub::kProgramName);
    if (program && IsProgram(head.slot)) {
        if (m_programs[head.slot] != Held::Stored) {
            m_programs[head.slot] = Held::Unknown;
        }
    } else if (head.code == code::kWriteImage || IsCameraEntry(head)) {
        m_current = Current::Unknown;
    } else if (head.code == code::kWrite && head.sub == sub::kRegister) {
        // Nothing resets this flag, so one lost register outweighs all the answered ones in Lines.
        m_registersUnknown = true;
    }
}

QStringList RestoreLedger::Lines(text::Language language) const {
    const auto say = [language](int id) { return QString::fromUtf8(text::Text(id, language)); };
    QStringList lines{say(text::kTextOnDeviceNow)};
    for (int p = 1; p <= model::kPrograms; ++p) {
        switch (m_programs[static_cast<std::size_t>(p)]) {
            case Held::AsBefore:
                lines << say(text::kTextProgramAsBefore).arg(p);
                break;
            case Held::NameOnly:
                lines << say(text::kTextProgramNameOnly).arg(p);
                break;
            case Held::Stored:
                lines << say(text::kTextProgramFromBackup).arg(p);
                break;
            case Held::Unknown:
                lines << say(text::kTextProgramUnknown).arg(p);
                break;
        }
    }
    switch (m_current) {
        case Current::AsBefore:
            lines << say(text::kTextCurrentAsBefore);
            break;
        case Current::Partly: {
            const auto of = [&say](int program) {
                return program == 0 ? say(text::kTextBackupCurrentPhrase)
                                    : say(text::kTextBackupProgramPhrase).arg(program);
            };
            // With program 3's image answered and then a camera entry after Writing(0), the text
            // gets program 3 first and the current-settings phrase second.
            lines << (m_imageWritten ? say(text::kTextCurrentOfProgramPartly)
                                           .arg(of(m_currentProgram), of(m_cameraProgram))
                                     : say(text::kTextCurrentPartly).arg(of(m_cameraProgram)));
            break;
        }
        case Current::Program:
            lines << say(text::kTextCurrentOfProgram).arg(m_currentProgram);
            break;
        case Current::FromBackup:
            lines << say(text::kTextCurrentFromBackup);
            break;
        case Current::Unknown:
            lines << say(text::kTextCurrentUnknown);
            break;
    }
    // Each of these ids is looked up among the answered ones, so the order of answers does not
    // matter: if 1, 2 and 3 are expected and 3 and 1 were answered, the partial text lists "3, 1".
    const auto restored = RestoredRegisters();
    if (m_registersUnknown) {
        lines << say(text::kTextSystemUnknown);
    } else if (m_registers.empty()) {
        lines << say(text::kTextSystemAsBefore);
    } else if (std::ranges::all_of(restored, [this](int id) {
                   return std::ranges::find(m_registers, id) != m_registers.end();
               })) {
        lines << say(text::kTextSystemFromBackup);
    } else {
        QStringList ids;
        for (const int id : m_registers) {
            ids << QString::number(id);
        }
        lines << say(text::kTextSystemPartly).arg(ids.join(QStringLiteral(", ")));
    }
    return lines;
}

}  // namespace korvo::session

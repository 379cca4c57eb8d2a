#pragma once

#include <QStringList>
#include <array>
#include <vector>

#include "model/Layout.h"
#include "protocol/Frame.h"
#include "text/Language.h"

namespace korvo::session {

// What a restore has put on the device so far, learnt frame by frame from the device's answers,
// and said per program: from the backup, as before, only its name, or not known when a frame went
// out and its answer never came.
class RestoreLedger {
public:
    // The frames that follow write this program (0: the current settings at the end). Each
    // program's image goes to the current settings first, which the store then keeps.
    void Writing(int program) { m_writing = program; }
    void Answered(const protocol::FrameHead& head);
    void Lost(const protocol::FrameHead& head);

    // A heading, then one line per program, the current settings and the system settings.
    QStringList Lines(text::Language language) const;

private:
    enum class Held { AsBefore, NameOnly, Stored, Unknown };
    enum class Current { AsBefore, Partly, Program, FromBackup, Unknown };

    std::array<Held, model::kPrograms + 1> m_programs{};
    Current m_current = Current::AsBefore;
    int m_currentProgram = 0;     // the program whose whole image the current settings hold
    int m_cameraProgram = 0;      // Partly: whose camera entries were written over them
    bool m_imageWritten = false;  // Partly: over a program's whole image, not the settings before
    int m_writing = 0;
    std::vector<int> m_registers;
    bool m_registersUnknown = false;
};

}  // namespace korvo::session

#pragma once

#include <QString>
#include <cstdio>

#include "text/Language.h"

namespace korvo::cli {

// The one-line progress of a long image read or write on a terminal: rewritten in place with a
// carriage return while the transfer runs, ended with a line break when it is done. Nothing is
// printed when the stream is not a terminal, so piped output stays clean.
class ProgressLine {
public:
    ProgressLine(std::FILE* stream, text::Language language);

    bool Active() const { return m_terminal; }
    // done of total reports or bytes (total 0 while unknown); retrying once a wait expired.
    void Show(int done, int total, bool reports, bool retrying);
    // Ends the line if one is showing.
    void Finish();

private:
    std::FILE* m_stream;
    text::Language m_language;
    bool m_terminal;
    bool m_showing = false;
    int m_lastWidth = 0;
};

}  // namespace korvo::cli

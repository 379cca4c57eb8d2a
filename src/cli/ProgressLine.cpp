/*
 * Builds a progress text from the counts, adds a notice while retrying, and writes it over the
 * line before. Show remembers how many bytes it wrote, so the next call can blank out a longer
 * predecessor. Finish resets that state, and without a line showing it prints nothing.
 */
#include "cli/ProgressLine.h"

#include <unistd.h>

#include <algorithm>

#include "cli/CliTexts.h"
#include "text/TextIds.h"

namespace korvo::cli {

ProgressLine::ProgressLine(std::FILE* stream, text::Language language)
    : m_stream(stream), m_language(language), m_terminal(isatty(fileno(stream)) != 0) {}

void ProgressLine::Show(int done, int total, bool reports, bool retrying) {
    if (!m_terminal) {
        return;
    }
    QString text;
    if (total > 0) {
        const int id = reports ? text::kTextProgressReports : text::kTextProgressBytes;
        text = TableText(id, m_language).arg(done).arg(total);
    }
    if (retrying) {
        const QString again = TableText(text::kTextProgressRetrying, m_language);
        text = text.isEmpty() ? again : QStringLiteral("%1 (%2)").arg(text, again);
    }
    // Total unknown and no retry: there is nothing to say yet, so the line stays as it is.
    if (text.isEmpty()) {
        return;
    }
    const QByteArray line = QStringLiteral("korvoctl: %1").arg(text).toUtf8();
    // Blanks clear what a longer line before left behind.
    const int pad = std::max(0, m_lastWidth - static_cast<int>(line.size()));
    // "%*s" with an empty string prints `pad` spaces: a 24-byte line after a 30-byte one gets 6.
    std::fprintf(m_stream, "\r%s%*s", line.constData(), pad, "");
    std::fflush(m_stream);
    m_lastWidth = static_cast<int>(line.size());
    m_showing = true;
}

void ProgressLine::Finish() {
    if (m_showing) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
        m_showing = false;
        m_lastWidth = 0;
    }
}

}  // namespace korvo::cli

/*
 * Builds the sentences korvoctl prints about failures, in the language the caller asks for. String
 * table lookups go through TableText, which turns the table's UTF-8 into a QString, and the other
 * functions fill in the placeholders or join several texts. A preset failure is put together in
 * PresetReportText from a heading chosen by status, the path, and a cause chosen by issue. An
 * empty result stands for "nothing to report", so callers can test the string itself.
 */
#include "cli/CliTexts.h"

#include <QFileDevice>

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::cli {

namespace {

// One heading for every failed read, whatever the cause that follows it.
QString StatusText(files::PresetStatus status, text::Language language) {
    switch (status) {
        case files::PresetStatus::Ok:
            return {};
        case files::PresetStatus::OpenFailed:
        case files::PresetStatus::BadContent:
            return CliTextFor(CliText::MusicFileReadError, language);
        case files::PresetStatus::WriteFailed:
            return CliTextFor(CliText::MusicFileWriteError, language);
    }
    // Reached only with a value that is none of the cases above. The switch has no default, so a
    // compiler that checks enum switches can point out an enumerator without a case.
    return {};
}

// A version text from a file, printable: anything outside ASCII letters and signs as \xNN.
QString Printable(const std::string& text) {
    QString shown;
    for (const char c : text) {
        // char may be signed, so a byte such as 0xE9 would be negative and fail both the range
        // test and the two-digit hex form. As an example, the bytes 'V', '1', 0x0A come out as
        // "V1\x0a", quotes included.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F
                     ? QString(QChar(byte))
                     : QStringLiteral("\\x%1").arg(byte, 2, 16, QChar(u'0'));
    }
    return u'"' + shown + u'"';
}

QString IssueText(const files::PresetReport& report, text::Language language) {
    using files::PresetIssue;
    switch (report.issue) {
        case PresetIssue::None:
            return {};
        case PresetIssue::CannotOpen:
        case PresetIssue::CannotWrite:
            // The system's error text arrives as bytes in the local encoding, unlike the table's
            // texts, which are UTF-8.
            return TableText(text::kTextCannotOpen, language)
                .arg(QString::fromLocal8Bit(report.error));
        case PresetIssue::NotRegularFile:
            return TableText(text::kTextNotRegularFile, language);
        case PresetIssue::TooShort:
            return TableText(text::kTextFileTooShort, language).arg(report.bytes);
        case PresetIssue::TooLong:
            // Both texts take the same number; without a known size the wording changes, because
            // the byte count is then not the file's full length.
            return TableText(report.sizeKnown ? text::kTextFileTooLong : text::kTextFileLongerThan,
                             language)
                .arg(report.bytes);
        case PresetIssue::UnknownVersion:
            return TableText(text::kTextUnknownVersion, language).arg(Printable(report.version));
        case PresetIssue::ReadOnly:
            return TableText(text::kTextFileReadOnly, language);
    }
    return {};
}

}  // namespace

QString TableText(int textId, text::Language language) {
    const std::string_view text = text::Text(textId, language);
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString OutputFailureText(const QTextStream& out, text::Language language) {
    // QTextStream keeps its first error until it is reset, so one check covers all earlier writes.
    // The stream buffers, so flush it before calling, as RunLevels does, or a failure still
    // waiting in the buffer is missed.
    if (out.status() == QTextStream::Ok) {
        return {};
    }
    // The cast gives null when the stream has no device or one that is not a file; the fixed
    // English reason is then used, as it is when the file itself reports no error.
    const auto* file = qobject_cast<const QFileDevice*>(out.device());
    const QString reason = file != nullptr && file->error() != QFileDevice::NoError
                               ? file->errorString()
                               : QStringLiteral("write failed");
    return TableText(text::kTextCannotWriteOutput, language).arg(reason);
}

QString CliTextFor(CliText id, text::Language language) {
    int textId = 0;
    switch (id) {
        case CliText::MusicFileReadError:
            textId = text::kTextMusicFileReadError;
            break;
        case CliText::MusicFileWriteError:
            textId = text::kTextMusicFileWriteError;
            break;
        case CliText::Locked:
            // The window's word, then what it means and what to do.
            return TableText(text::kTextLocked, language) + QStringLiteral(": ") +
                   TableText(text::kTextLockedHint, language);
    }
    return TableText(textId, language);
}

QString PresetReportText(const files::PresetReport& report, const QString& path,
                         text::Language language) {
    if (report.status == files::PresetStatus::Ok) {
        return {};
    }
    QString text = StatusText(report.status, language) + QStringLiteral(": ") + path;
    const QString issue = IssueText(report, language);
    // A failed status with issue None still gives the heading and the path, just without a
    // dangling colon at the end.
    return issue.isEmpty() ? text : text + QStringLiteral(": ") + issue;
}

}  // namespace korvo::cli

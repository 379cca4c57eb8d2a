/*
 * Builds the message for a GPIO file that could not be read. The report's status picks the cause,
 * a bad field adds its pin, name, value and allowed range, and the path goes in front. An empty
 * cause means there is nothing to say, and the path is then left out too.
 */
#include "session/GpioFileText.h"

#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

QString TableText(int id, text::Language language) {
    return QString::fromUtf8(text::Text(id, language));
}

int FieldName(files::GpioField field) {
    switch (field) {
        case files::GpioField::Direction:
            return text::kTextGpioFieldDirection;
        case files::GpioField::ControlType:
            return text::kTextGpioFieldControlType;
        case files::GpioField::Active:
            return text::kTextGpioFieldActive;
        case files::GpioField::TriggerType:
            return text::kTextGpioFieldTrigger;
        case files::GpioField::ChannelSel:
            return text::kTextGpioFieldChannels;
        case files::GpioField::StepLevel:
            return text::kTextGpioFieldStepLevel;
        case files::GpioField::SceneOrCount:
            return text::kTextGpioFieldSceneCount;
        case files::GpioField::CommandBytes:
            return text::kTextGpioFieldCommand;
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can warn
    // when a new field lacks its name.
    return text::kTextGpioFieldDirection;
}

QString FieldText(const files::GpioFieldIssue& issue, text::Language language) {
    // A range of one value is shown as that number alone: 0 and 0 give "0", 0 and 1 give "0..1".
    const QString allowed = issue.min == issue.max
                                ? QString::number(issue.min)
                                : QStringLiteral("%1..%2").arg(issue.min).arg(issue.max);
    // Each arg() fills the lowest-numbered placeholder left, so this order (pin shown from 1,
    // field, value, allowed) must match the numbering in the table text.
    return TableText(text::kTextGpioFieldRange, language)
        .arg(issue.pin + 1)
        .arg(TableText(FieldName(issue.field), language))
        .arg(issue.value)
        .arg(allowed);
}

QString CauseText(const files::GpioFileReport& report, text::Language language) {
    switch (report.status) {
        case files::GpioFileStatus::OpenFailed:
            return report.notRegular ? TableText(text::kTextNotRegularFile, language)
                                     : TableText(text::kTextCannotOpen, language)
                                           .arg(QString::fromLocal8Bit(report.error));
        case files::GpioFileStatus::TooShort:
            return TableText(text::kTextFileTooShort, language).arg(report.bytes);
        case files::GpioFileStatus::BadField:
            return FieldText(report.issue, language);
        // A failed write is no reason for a failed read, so it gives an empty cause just as Ok
        // does.
        case files::GpioFileStatus::Ok:
        case files::GpioFileStatus::WriteFailed:
            break;
    }
    return {};
}

}  // namespace

QString GpioReadCause(const files::GpioFileReport& report, const QString& path,
                      text::Language language) {
    const QString cause = CauseText(report, language);
    return cause.isEmpty() ? QString() : path + QStringLiteral(": ") + cause;
}

}  // namespace korvo::session

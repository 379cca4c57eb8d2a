/*
 * Reads and writes program names, which sit as equally sized entries one after another in the
 * model's system block.
 */
#include "dialogs/ProgramNames.h"

#include <algorithm>

#include "model/Layout.h"

namespace korvo::dialogs {

namespace {

std::size_t EntryOffset(int program) {
    return static_cast<std::size_t>(model::sys::kProgramNames +
                                    program * model::sys::kProgramNameSize);
}

}  // namespace

QString ProgramNameText(const model::ParamModel& model, int program, int length) {
    const std::string name = model.ProgramName(program);
    // A name shorter than the requested length is taken whole, so the read stays inside the
    // string.
    const auto shown = std::min(name.size(), static_cast<std::size_t>(length));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(shown)).trimmed();
}

void StoreProgramName(model::ParamModel& model, int program, const QString& name) {
    // An invalid entry is ignored, because its offset could fall outside the names.
    if (!model::IsProgramEntry(program)) {
        return;
    }
    // The cut to seven characters leaves at least one trailing space: "Main" is stored as four
    // letters and four spaces.
    QByteArray bytes = name.left(kProgramStoredLength - 1).toLatin1();
    bytes = bytes.leftJustified(kProgramStoredLength, ' ', true);
    auto& system = model.System();
    std::copy(bytes.cbegin(), bytes.cend(),
              system.begin() + static_cast<std::ptrdiff_t>(EntryOffset(program)));
}

}  // namespace korvo::dialogs

// The steps of a backup and of a restore, and the comparisons after a restore.
#include <algorithm>

#include "files/PresetFile.h"
#include "model/RegisterMap.h"
#include "protocol/CameraCommands.h"
#include "protocol/FrameBuilders.h"
#include "session/BackupRun.h"
#include "text/TextIds.h"

namespace korvo::session {

namespace {

namespace code = protocol::code;
namespace sub = protocol::sub;
using Bytes = std::vector<std::uint8_t>;

constexpr std::array kRestoredRegisters{40, 70, 112, 130, 131, 132, 192};
constexpr std::size_t kComparedNameBytes = protocol::kNameBytesSent;

protocol::FrameHead Head(std::uint8_t frameCode, std::uint8_t frameSub, int slot = 0,
                         int item = 0) {
    return protocol::FrameHead{frameCode, frameSub, static_cast<std::uint8_t>(slot), 0,
                               static_cast<std::uint8_t>(item)};
}

std::size_t NameOffset(int program) {
    return static_cast<std::size_t>(model::sys::kProgramNames +
                                    program * model::sys::kProgramNameSize);
}

// The preset of the model with program name entry `program` in its name field.
Bytes PresetOf(model::ParamModel& model, int program) {
    Bytes bytes = files::EncodePreset(model);
    const auto name = model.System().begin() + static_cast<std::ptrdiff_t>(NameOffset(program));
    std::copy_n(name, files::preset::kNameEntrySize, bytes.begin() + files::preset::kNameOffset);
    return bytes;
}

// A camera entry as it is sent: with its own microphone number.
std::array<std::uint8_t, model::camera::kEntrySize> SentEntry(const model::CameraBlock& block,
                                                              int mic) {
    std::array<std::uint8_t, model::camera::kEntrySize> entry{};
    std::copy_n(block.begin() + mic * model::camera::kEntrySize, entry.size(), entry.begin());
    entry[model::camera::kMicNumber] = static_cast<std::uint8_t>(mic);
    return entry;
}

bool SameCamera(const model::CameraBlock& a, const model::CameraBlock& b) {
    for (int mic = 0; mic < model::kChannels; ++mic) {
        if (SentEntry(a, mic) != SentEntry(b, mic)) {
            return false;
        }
    }
    return true;
}

// Whether a name frame would change what the device holds: the frame carries the first seven
// bytes only (then zeros), so a name that matches in those stays as the device keeps it, padding
// and all, and is not written.
bool NameNeedsWriting(std::span<const std::uint8_t> held, std::span<const std::uint8_t> wanted) {
    return !std::equal(held.begin(), held.begin() + kComparedNameBytes, wanted.begin());
}

// A name as the device keeps it from a name frame: its first seven bytes, up to a NUL, without
// trailing spaces.
std::string ComparedName(std::span<const std::uint8_t> entry) {
    std::string name(entry.begin(), entry.begin() + kComparedNameBytes);
    name = name.substr(0, name.find('\0'));
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace

std::span<const int> RestoredRegisters() {
    return kRestoredRegisters;
}

void BackupRun::AddBackupSteps() {
    AddStep(
        Text(text::kTextStepReadCurrent), AddItem(Text(text::kTextItemCurrentRead)),
        [this] { RequestRead(0); },
        [this] {
            TakeImage(0);
            KeepLiveSettings();
        });
    for (int p = 1; p <= model::kPrograms; ++p) {
        AddStep(
            Text(text::kTextStepRecall).arg(p), AddItem(Text(text::kTextItemProgramRead).arg(p)),
            [this, p] { RequestRead(p); },
            [this, p] {
                TakeImage(p);
                m_imageComplete = p == model::kPrograms;
            });
    }
    m_writeBackStep = m_steps.size();
    AddCurrentSettingsSteps(Text(text::kTextStepWriteBack),
                            AddItem(Text(text::kTextItemWrittenBack)));
}

// The system block is read first: the name of the current settings is written only if the
// device no longer holds it.
void BackupRun::AddCurrentSettingsSteps(const QString& label, int item) {
    AddStep(
        label, -1,
        [this] {
            m_session.Commands().Append(protocol::BuildSystemReadFrame());
            Need(Head(code::kSystem, sub::kSystemBlock));
        },
        [this] { m_held = m_session.Model().System(); });
    AddStep(label, item, [this] { QueueCurrentSettings(); });
}

void BackupRun::AddRestoreSteps() {
    // What the device holds now: its camera block decides which entries need writing, its
    // names which names do.
    AddStep(
        Text(text::kTextStepReadCurrent), -1, [this] { RequestRead(0); },
        [this] { m_held = m_session.Model().System(); });
    for (int p = 1; p <= model::kPrograms; ++p) {
        AddStep(Text(text::kTextStepWriteProgram).arg(p),
                AddItem(Text(text::kTextItemProgramWritten).arg(p)),
                [this, p] { QueueProgram(p); });
        AddStep(
            Text(text::kTextStepReadBack).arg(p), -1, [this, p] { RequestRead(p); },
            [this, p] { CompareProgram(p); });
    }
    AddStep(Text(text::kTextStepWriteSystem), AddItem(Text(text::kTextItemSystemWritten)),
            [this] { QueueRegisters(); });
    AddCurrentSettingsSteps(Text(text::kTextStepWriteCurrent),
                            AddItem(Text(text::kTextItemCurrentWritten)));
    AddStep(
        Text(text::kTextStepCheckCurrent), -1, [this] { RequestRead(0); },
        [this] { CompareCurrentAndSystem(); });
}

void BackupRun::RequestRead(int program) {
    m_session.RequestImage(program);
    if (program == 0) {
        Need(Head(code::kSystem, sub::kSystemBlock));
    }
    Need(Head(code::kReadImage, 0, program));
}

void BackupRun::TakeImage(int program) {
    auto& model = m_session.Model();
    if (program == 0) {
        m_image.blocks.system = model.System();
    }
    // The name comes from the system block as read first: a recall does not change it.
    std::copy_n(m_image.blocks.system.begin() + static_cast<std::ptrdiff_t>(NameOffset(program)),
                model::sys::kProgramNameSize,
                model.System().begin() + static_cast<std::ptrdiff_t>(NameOffset(program)));
    m_image.presets[static_cast<std::size_t>(program)] = PresetOf(model, program);
    m_image.blocks.cameras[static_cast<std::size_t>(program)] = model.Camera();
}

// The live settings go somewhere safe before the first recall, or nothing is recalled.
void BackupRun::KeepLiveSettings() {
    if (!m_keep) {
        return;
    }
    if (const QString why = m_keep(m_image.presets[0]); !why.isEmpty()) {
        Fail(why);
    }
}

// The model takes the program's preset (live and shadow alike, so the change scanner sends
// nothing of it) and the program's name in name entry `program`.
void BackupRun::LoadPreset(int program) {
    auto& model = m_session.Model();
    const Bytes& preset = m_image.presets[static_cast<std::size_t>(program)];
    const auto entry0 = model.System().begin() + static_cast<std::ptrdiff_t>(NameOffset(0));
    std::array<std::uint8_t, files::preset::kNameEntrySize> keepName{};
    std::copy_n(entry0, keepName.size(), keepName.begin());
    files::DecodePreset(preset, model);
    std::ranges::copy(keepName, entry0);  // the name entry is the program's, not entry 0
    std::copy_n(preset.begin() + files::preset::kNameOffset, files::preset::kNameEntrySize,
                model.System().begin() + static_cast<std::ptrdiff_t>(NameOffset(program)));
}

void BackupRun::QueueCameraEntries(int program) {
    auto& held = m_session.Model().Camera();
    const auto& wanted = m_image.blocks.cameras[static_cast<std::size_t>(program)];
    for (int mic = 0; mic < model::kChannels; ++mic) {
        const auto entry = SentEntry(wanted, mic);
        if (entry == SentEntry(held, mic)) {
            continue;
        }
        m_session.Commands().Append(
            protocol::BuildRawFrame(protocol::camera::kKindMicEntry, entry));
        Need(Head(code::kWrite, sub::kRaw, 0, protocol::camera::kKindMicEntry));
        std::ranges::copy(entry, held.begin() + mic * model::camera::kEntrySize);
    }
}

// A program transfer (0xA5 store or 0xA7 image write) with the program's name frame first only
// when the device does not hold that name already (m_held), so a name the device keeps padded is
// not rewritten.
void BackupRun::QueueTransfer(std::uint8_t transferCode, int program) {
    auto& model = m_session.Model();
    const auto at = static_cast<std::ptrdiff_t>(NameOffset(program));
    const std::span<const std::uint8_t> held(m_held.begin() + at, model::sys::kProgramNameSize);
    const std::span<const std::uint8_t> wanted(model.System().begin() + at,
                                               model::sys::kProgramNameSize);
    if (NameNeedsWriting(held, wanted)) {
        m_session.StartProgramTransfer(transferCode, program);
        Need(Head(code::kWrite, sub::kProgramName, program));
    } else {
        model.SetProgramNumber(program);
        m_session.Commands().Append(protocol::BuildProgramFrame(model, transferCode, program));
    }
    Need(Head(transferCode, 0, program));
}

void BackupRun::QueueCurrentSettings() {
    m_ledger.Writing(0);
    // The camera entries go first: the device holds the last recalled program's camera block.
    QueueCameraEntries(0);
    LoadPreset(0);
    QueueTransfer(code::kWriteImage, 0);
}

void BackupRun::QueueProgram(int program) {
    m_ledger.Writing(program);
    QueueCameraEntries(program);
    LoadPreset(program);
    // The image goes to the current settings, which the store then keeps as the program.
    m_session.Commands().Append(
        protocol::BuildProgramFrame(m_session.Model(), code::kWriteImage, 0));
    Need(Head(code::kWriteImage, 0, 0));
    QueueTransfer(code::kStoreProgram, program);
}

void BackupRun::QueueRegisters() {
    auto& model = m_session.Model();
    for (const int id : kRestoredRegisters) {
        const model::RegisterSourceEntry* source = model::FindRegisterSource(id);
        const auto from = m_image.blocks.system.begin() + source->offset;
        std::copy_n(from, source->length, model.System().begin() + source->offset);
        m_session.Commands().Append(protocol::BuildRegisterWriteFrame(model, id));
        Need(Head(code::kWrite, sub::kRegister, 0, id));
    }
}

// Whether the model's image (names aside: they are compared with the system block) and camera
// block are the backup's of this program.
bool BackupRun::ImageMatches(int program) {
    auto& model = m_session.Model();
    Bytes read = PresetOf(model, program);
    const Bytes& wanted = m_image.presets[static_cast<std::size_t>(program)];
    std::copy_n(wanted.begin() + files::preset::kNameOffset, files::preset::kNameEntrySize,
                read.begin() + files::preset::kNameOffset);
    return read == wanted &&
           SameCamera(model.Camera(), m_image.blocks.cameras[static_cast<std::size_t>(program)]);
}

void BackupRun::CompareProgram(int program) {
    if (!ImageMatches(program)) {
        m_differences << Text(text::kTextDiffProgram).arg(program);
    }
}

void BackupRun::CompareCurrentAndSystem() {
    auto& model = m_session.Model();
    const auto& system = m_image.blocks.system;
    if (!ImageMatches(0)) {
        m_differences << Text(text::kTextDiffCurrent);
    }
    for (int p = 0; p <= model::kPrograms; ++p) {
        const auto at = static_cast<std::ptrdiff_t>(NameOffset(p));
        const std::span<const std::uint8_t> held(model.System().begin() + at,
                                                 model::sys::kProgramNameSize);
        const Bytes& preset = m_image.presets[static_cast<std::size_t>(p)];
        const std::span<const std::uint8_t> wanted(preset.begin() + files::preset::kNameOffset,
                                                   model::sys::kProgramNameSize);
        if (ComparedName(held) != ComparedName(wanted)) {
            m_differences << (p == 0 ? Text(text::kTextDiffCurrentName)
                                     : Text(text::kTextDiffName).arg(p));
        }
    }
    for (const int id : kRestoredRegisters) {
        const model::RegisterSourceEntry* source = model::FindRegisterSource(id);
        if (!std::equal(system.begin() + source->offset,
                        system.begin() + source->offset + source->length,
                        model.System().begin() + source->offset)) {
            m_differences << Text(text::kTextDiffRegister).arg(id);
        }
    }
}

}  // namespace korvo::session

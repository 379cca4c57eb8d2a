// The session's typed operations: what the window's pages ask of the device.
#include "model/EditStep.h"
#include "model/RegisterIds.h"
#include "protocol/CameraFrames.h"
#include "protocol/FrameBuilders.h"
#include "session/Session.h"

namespace korvo::session {

namespace {

int RegisterOf(SettingsBlock block) {
    namespace reg = model::reg;
    switch (block) {
        case SettingsBlock::Language:
            return reg::kLanguage;
        case SettingsBlock::GlobalOutput:
            return reg::kGlobalOutput;
        case SettingsBlock::Tracking:
            return reg::kTracking;
        case SettingsBlock::InputLinks:
            return reg::kInputLinks;
        case SettingsBlock::OutputLinks:
            return reg::kOutputLinks;
        case SettingsBlock::Meeting:
            return reg::kMeeting;
        case SettingsBlock::WallPanel:
            return reg::kWallPanel;
        case SettingsBlock::Phantom:
            return reg::kPhantom;
        case SettingsBlock::Sensitivity:
            return reg::kSensitivity;
        case SettingsBlock::Echo:
            return reg::kEcho;
        case SettingsBlock::AutoMixMode:
            return reg::kAutoMixMode;
        case SettingsBlock::AutoMixPriority:
            return reg::kAutoMixPriority;
        case SettingsBlock::AutoMixGain:
            return reg::kAutoMixGain;
        case SettingsBlock::AutoMixGlobal:
            return reg::kAutoMixGlobal;
    }
    return 0;
}

}  // namespace

bool Session::SendSettings(SettingsBlock block, int channel) {
    return MarkRegister(RegisterOf(block), static_cast<std::uint8_t>(channel));
}

// With the link up the target's own record (its name kept) goes out whole, so the device holds
// what the shadow now says. While a lost link is coming back the copy is kept as an edit the
// device does not hold. Without any link there is nothing to send: the next connect reads the
// device.
ChannelCopy Session::CopyChannel(model::Side side, int source, int target) {
    const bool synced = IsSynced();
    const bool kept = !synced && KeepsUnsentWork();
    side == model::Side::Input ? m_model->CopyInputChannel(source, target, !kept)
                               : m_model->CopyOutputChannel(source, target, !kept);
    if (synced) {
        m_command->Append(protocol::BuildChannelFrame(*m_model, side, target));
        return ChannelCopy::Sent;
    }
    return kept ? ChannelCopy::KeptUnsent : ChannelCopy::ModelOnly;
}

bool Session::SendGpioBlock(protocol::FrameDone done) {
    if (!IsConnected()) {
        return false;
    }
    auto frame = protocol::BuildRegisterWriteFrame(*m_model, model::reg::kGpio);
    frame.done = std::move(done);
    m_command->Append(std::move(frame));
    return true;
}

bool Session::SendCameraCommand(const std::vector<std::uint8_t>& command,
                                protocol::FrameDone done) {
    if (!IsConnected() || command.empty()) {
        return false;
    }
    auto frame = protocol::BuildCameraCommandFrame(command);
    frame.done = std::move(done);
    m_command->Append(std::move(frame));
    return true;
}

bool Session::ClearCameraPresets(const protocol::CameraTarget& target, protocol::FrameDone done) {
    if (!IsConnected()) {
        return false;
    }
    auto frame = protocol::BuildClearAllFrame(target);
    frame.done = std::move(done);
    m_command->Append(std::move(frame));
    return true;
}

// The whole entry goes as a kind 1 frame. While a lost link is coming back the entry is kept as
// unsent work for that device; without any link the model keeps the edit only.
void Session::SendMicEntry(int mic) {
    if (IsSynced()) {
        m_command->Append(protocol::BuildMicEntryFrame(*m_model, mic));
    } else {
        KeepCameraEntry(mic);
    }
}

bool Session::StoreProgram(int program) {
    return StartProgramTransfer(protocol::code::kStoreProgram, program);
}

bool Session::WriteImage() {
    return StartProgramTransfer(protocol::code::kWriteImage, 0);
}

void Session::ApplyEditStep(const model::EditStep& step, bool after) {
    const auto mark = [this](int id, std::uint8_t channel) { MarkRegister(id, channel); };
    after ? step.Redo(*m_model, mark) : step.Undo(*m_model, mark);
}

}  // namespace korvo::session

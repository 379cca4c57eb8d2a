#pragma once

#include <cstdint>
#include <span>

#include "model/ParamModel.h"
#include "protocol/SendDataQueue.h"

namespace korvo::protocol {

// Command frames a caller queues directly. Each comes closed (checksum, terminator, readyToSend).

// 0xA1/5: name bytes 0..6 of program-name entry `program` (0..12), then nine zero bytes.
SendData BuildNameFrame(const model::ParamModel& model, int program);
// 0xA1/7: a raw block for the camera page; item 1 one MicEntry, 2 camera command bytes,
// 3 clear all.
SendData BuildRawFrame(std::uint8_t item, std::span<const std::uint8_t> bytes);
// 0xA1/6: register `id` as a queued frame, so that its sender can hear when the device answered.
SendData BuildRegisterWriteFrame(const model::ParamModel& model, int id);
// 0xA2/6: read the system block.
SendData BuildSystemReadFrame();
// 0xA3: the whole live record of `channel` (0..15).
SendData BuildChannelFrame(const model::ParamModel& model, model::Side side, int channel);
// 0xA3 addressed to `target`, carrying the whole record of `source`, name included.
SendData BuildChannelCopyFrame(const model::ParamModel& model, model::Side side, int source,
                               int target);
// 0xA5 store program (1..12) and 0xA6 read the full image (0..12): eight zero bytes, bulkRead.
// 0xA7 write the full image: live inputs, live outputs, AutoMixBlock, SysExtraBlock (4552 bytes),
// bulkWrite, slot = program.
SendData BuildProgramFrame(const model::ParamModel& model, std::uint8_t code, int program);

// Change-scanner frames, built straight into a send buffer (closed, notFromQueue set).
void BuildPieceFrame(FrameBuffer& send, const model::ParamModel& model, model::Side side,
                     int channel, int piece);
void BuildRegisterFrame(FrameBuffer& send, const model::ParamModel& model, int id);
void BuildLevelPoll(FrameBuffer& send);

// Payload size of the image write.
inline constexpr int kImageWriteSize = 4552;
// Payload size of reads, stores and the level poll.
inline constexpr int kShortPayload = 8;
// Name frame: seven name bytes, nine zeros.
inline constexpr int kNameFrameSize = 16;
inline constexpr int kNameBytesSent = 7;

}  // namespace korvo::protocol

// Feeds arbitrary bytes to the ".gpio" reader as a file in a scratch folder (in memory where the
// system has one). A refused file leaves the block untouched and says why in a way that fits the
// bytes; an accepted one holds the file's first 144 bytes with every pin index set, passes the
// check again, and comes back unchanged through the model's device form and through a written
// and re-read file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzScratch.h"
#include "files/GpioFile.h"
#include "model/ParamModel.h"

namespace {

namespace gpio = korvo::files::gpio;
using korvo::files::GpioBlock;
using korvo::files::GpioFileStatus;

constexpr std::uint8_t kUntouched = 0xA5;

// A refusal must fit the bytes: too short only below 144 bytes, a bad field only with a value
// outside the range it names, for a pin that exists.
void CheckRefusal(const korvo::files::GpioFileReport& report, std::size_t size) {
    switch (report.status) {
        case GpioFileStatus::TooShort:
            if (size >= gpio::kBlockSize || report.bytes != size) {
                std::abort();
            }
            break;
        case GpioFileStatus::BadField: {
            const auto& issue = report.issue;
            if (size < gpio::kBlockSize || issue.pin < 0 || issue.pin >= gpio::kPins ||
                (issue.value >= issue.min && issue.value <= issue.max)) {
                std::abort();
            }
            break;
        }
        default:
            std::abort();  // the scratch file is always there and readable
    }
}

void CheckAccepted(const GpioBlock& block, const std::uint8_t* data,
                   const korvo::fuzz::Scratch& scratch) {
    for (int i = 0; i < gpio::kBlockSize; ++i) {
        const int pin = i / gpio::kRecordSize;
        const bool index = i % gpio::kRecordSize == gpio::kPinIndex;
        if (block[static_cast<std::size_t>(i)] != (index ? pin : data[i])) {
            std::abort();
        }
    }
    if (korvo::files::CheckGpioPageForm(block)) {
        std::abort();
    }
    // Building a model rebinds 32 filter sets: one serves every input.
    static auto model = std::make_unique<korvo::model::ParamModel>();
    korvo::files::StoreGpioPageForm(*model, block);
    if (korvo::files::ModelGpioPageForm(*model) != block) {
        std::abort();  // the device form must carry every accepted page value
    }
    const std::string again = scratch.Path("again.gpio");
    GpioBlock reread{};
    if (korvo::files::WriteGpioFile(again, block) != GpioFileStatus::Ok ||
        !korvo::files::ReadGpioFile(again, reread).Ok() || reread != block) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing past the block is read; a little more shows that extra bytes are ignored.
    if (size > gpio::kBlockSize + 16) {
        return -1;
    }
    static const korvo::fuzz::Scratch scratch;
    static const std::string path = scratch.Path("in.gpio");
    if (!korvo::fuzz::WriteWhole(path, data, size)) {
        std::abort();
    }
    GpioBlock block;
    block.fill(kUntouched);
    const auto report = korvo::files::ReadGpioFile(path, block);
    if (!report.Ok()) {
        CheckRefusal(report, size);
        if (!std::ranges::all_of(block, [](std::uint8_t b) { return b == kUntouched; })) {
            std::abort();
        }
        return 0;
    }
    if (size < gpio::kBlockSize) {
        std::abort();
    }
    CheckAccepted(block, data, scratch);
    return 0;
}

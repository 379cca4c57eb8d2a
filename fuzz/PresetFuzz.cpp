// Feeds arbitrary bytes to the preset reader. Byte 0 picks the run: the rest as a whole file, or
// laid over a valid file from offset 5 on (version text kept), so the body is read too. A file
// the reader accepts must write back to a file it accepts again, holding the same records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "files/PresetFile.h"
#include "model/ParamModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Building a model rebinds 32 filter sets; one model serves every input.
    static auto model = std::make_unique<korvo::model::ParamModel>();
    static auto again = std::make_unique<korvo::model::ParamModel>();
    if (size < 1) {
        return 0;
    }
    static const std::vector<std::uint8_t> valid = korvo::files::EncodePreset(*again);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) != 0) {
        constexpr std::size_t kBody = 5;
        std::vector<std::uint8_t> file = valid;
        std::copy_n(bytes.begin(), std::min(bytes.size(), file.size() - kBody), file.begin() + kBody);
        bytes = std::move(file);
    }
    if (korvo::files::DecodePreset(bytes, *model) != korvo::files::PresetStatus::Ok) {
        return 0;
    }
    const auto written = korvo::files::EncodePreset(*model);
    if (korvo::files::DecodePreset(written, *again) != korvo::files::PresetStatus::Ok) {
        std::abort();  // a preset it read must read back after writing
    }
    for (int ch = 0; ch < korvo::model::kChannels; ++ch) {
        if (!std::ranges::equal(model->Input(ch), again->Input(ch)) ||
            !std::ranges::equal(model->Output(ch), again->Output(ch))) {
            std::abort();
        }
    }
    return 0;
}

// Feeds arbitrary bytes to the preset reader. Byte 0 picks the run: the rest as a whole file, or
// laid over a valid file from offset 5 on (version text kept), so the body is read too.
// A refused file leaves the model as it was. An accepted one writes back as the same body
// behind the version text, and the written file is accepted again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "FuzzModel.h"
#include "files/PresetFile.h"
#include "model/ParamModel.h"

namespace {

using korvo::files::PresetStatus;
namespace preset = korvo::files::preset;

constexpr std::size_t kVersionBytes = 5;  // length byte and "1.00"

// A model for reading back only: its filter sets never bound, so a load copies bytes.
std::unique_ptr<korvo::model::ParamModel> Unbound() {
    auto model = std::make_unique<korvo::model::ParamModel>();
    for (int ch = 0; ch < korvo::model::kChannels; ++ch) {
        model->FilterSet(korvo::model::Side::Input, ch) = korvo::dsp::ChannelFilterSet();
        model->FilterSet(korvo::model::Side::Output, ch) = korvo::dsp::ChannelFilterSet();
    }
    return model;
}

// Whether a written file's body stands in the read file behind its version text "1.00", whose
// length the file may give in one, three or seven bytes.
bool SameBody(std::span<const std::uint8_t> written, std::span<const std::uint8_t> read) {
    const auto body = written.subspan(kVersionBytes);
    for (const std::size_t offset : {std::size_t{5}, std::size_t{8}, std::size_t{12}}) {
        if (read.size() >= offset + body.size() &&
            std::equal(read.begin() + static_cast<std::ptrdiff_t>(offset - 4),
                       read.begin() + static_cast<std::ptrdiff_t>(offset), preset::kVersion) &&
            std::ranges::equal(body, read.subspan(offset, body.size()))) {
            return true;
        }
    }
    return false;
}

struct Fixture {
    std::unique_ptr<korvo::model::ParamModel> model = std::make_unique<korvo::model::ParamModel>();
    std::vector<std::uint8_t> valid = korvo::files::EncodePreset(*model);
    korvo::fuzz::FilterProbe filters{*model};
    std::unique_ptr<korvo::model::ParamModel> again = Unbound();
    std::vector<std::uint8_t> held = valid;  // what the model holds, as a file
    std::vector<std::uint8_t> file;          // this input's file, reused
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The version text may carry a 32-bit length, so a whole file can be a little longer than
    // the usual one; nothing beyond that is read.
    if (size < 1 || size > preset::kFileSize + 16) {
        return -1;
    }
    static Fixture f;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) != 0) {
        f.file = f.valid;
        std::copy_n(input.begin(), std::min(input.size(), f.file.size() - kVersionBytes),
                    f.file.begin() + kVersionBytes);
    } else {
        f.file.assign(input.begin(), input.end());
    }
    const bool readable = korvo::files::CheckPresetBytes(f.file).status == PresetStatus::Ok;
    if (korvo::files::DecodePreset(f.file, *f.model) != PresetStatus::Ok) {
        if (readable || korvo::files::EncodePreset(*f.model) != f.held) {
            std::abort();  // a refused file must change nothing
        }
        return 0;
    }
    f.filters.BindNew();
    f.held = korvo::files::EncodePreset(*f.model);
    if (!SameBody(f.held, f.file)) {
        std::abort();  // the body written must be the body read
    }
    if (korvo::files::DecodePreset(f.held, *f.again) != PresetStatus::Ok ||
        korvo::files::EncodePreset(*f.again) != f.held) {
        std::abort();  // a written preset must read back to the same file
    }
    return 0;
}

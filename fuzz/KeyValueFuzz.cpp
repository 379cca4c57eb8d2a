// Feeds arbitrary "key=value" arguments to korvoctl's keys (the field catalogue) and value
// parser, then applies what they accept to a model, as `korvoctl set` and `korvoctl preset set`
// do; every number a key then shows raw must read back as the same value. Byte 0 picks shown
// or raw values, device or preset-file rules, and whether bytes 1..2 choose a key of the table
// (the rest is then the value) or the rest is a whole "key=value" argument.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cli/KeyEdit.h"
#include "cli/KeyValue.h"
#include "model/FieldCatalogue.h"
#include "model/ParamModel.h"

namespace {
constexpr std::size_t kMaxGroupKeys = 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An argument longer than a key, a name and a number with its unit shows nothing new.
    if (size < 1 || size > 256) {
        return -1;
    }
    static auto model = std::make_unique<korvo::model::ParamModel>();
    const bool raw = (data[0] & 1) != 0;
    const bool presetFile = (data[0] & 2) != 0;
    const bool pickKey = (data[0] & 4) != 0 && size >= 3;
    const std::string_view argument(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto equals = argument.find('=');
    std::string name(argument.substr(0, equals));
    std::string_view text = equals == std::string_view::npos ? std::string_view{} : argument.substr(equals + 1);
    if (pickKey) {
        const auto& keys = korvo::cli::AllKeys();
        name = keys[(data[1] | (data[2] << 8)) % keys.size()].name;
        text = argument.substr(2);
    }

    int marks = 0;
    const korvo::cli::EditHooks hooks{[&marks](int, std::uint8_t) { ++marks; }, {}};
    // A group ("input.*") can match hundreds of keys, each edit of a band recomputing its curve;
    // every key can be named alone (and picked by bytes 1..2), so a group edits 16 of its keys,
    // spread evenly over it.
    const auto matched = korvo::cli::MatchKeys(name);
    const std::size_t step = matched.size() / kMaxGroupKeys + 1;
    for (std::size_t i = 0; i < matched.size(); i += step) {
        const auto* key = matched[i];
        if (!korvo::cli::CheckSettable(*key, presetFile).empty()) {
            continue;
        }
        const auto parsed =
            raw ? korvo::cli::ParseRaw(*model, *key, text) : korvo::cli::ParseShown(*model, *key, text);
        if (parsed.ok()) {
            korvo::cli::ApplyValue(*model, *key, parsed.value, hooks);
        }
        (void)korvo::cli::FormatShown(*model, *key);
        // What `dump --raw` prints of a number, `set --raw` takes back as the same value.
        if (!korvo::cli::IsTextKey(*key)) {
            const auto again = korvo::cli::ParseRaw(*model, *key, korvo::cli::FormatRaw(*model, *key));
            if (!again.ok() || again.value != korvo::cli::ReadValue(*model, *key)) {
                std::abort();
            }
        }
    }
    return 0;
}

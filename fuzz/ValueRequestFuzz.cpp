// Feeds arbitrary bytes to korvod as the body of a PUT of values, then does what the service and
// its device jobs do with it: read the body, try the assignments on a copy of the model, and
// only when the trial passes apply them to the model with the session's hooks. Byte 0: bit 0
// raw values (raw=1), bit 1 the room panel (outputs 1, 2 and 16) instead of a full client.
// A refused request leaves the model's bytes as they were and queues nothing; an accepted one
// leaves the model as the trial did, and every key then holds its value, which its printed
// form (raw or shown, as asked) reads back as.
#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/KeyEdit.h"
#include "model/KeyValue.h"
#include "model/ModelCopy.h"
#include "model/ParamModel.h"
#include "server/ValueRequest.h"

namespace {

using korvo::model::Assignment;
using korvo::model::ParamModel;
using korvo::model::Side;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBodyLimit = 64 * 1024;  // korvod refuses larger bodies before reading

void Fail(const char* what) {
    std::fprintf(stderr, "value request: %s\n", what);
    std::abort();
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Every byte of the model an edit could reach: live records and their shadows, the blocks,
// link groups, register marks and the program number.
Bytes ModelBytes(const ParamModel& model) {
    Bytes out;
    for (const Side side : {Side::Input, Side::Output}) {
        for (int ch = 0; ch < korvo::model::kChannels; ++ch) {
            Append(out, model.Live(side, ch));
            Append(out, model.Shadow(side, ch));
        }
        for (const int group : model.Links(side)) {
            out.push_back(static_cast<std::uint8_t>(group));
        }
    }
    Append(out, model.System());
    Append(out, model.AutoMix());
    Append(out, model.SysExtra());
    Append(out, model.Camera());
    Append(out, model.Levels());
    for (int id = 1; id <= korvo::model::RegisterTable::kCount; ++id) {
        out.push_back(model.Registers().IsMarked(id) ? 1 : 0);
    }
    out.push_back(static_cast<std::uint8_t>(model.ProgramNumber()));
    return out;
}

struct Models {
    ParamModel pristine;  // start-up values; every input starts from them
    ParamModel live;
    ParamModel scratch;
};

// Each key of an accepted request holds the value it was given, and prints as text that reads
// back as that value.
void CheckReadBack(const ParamModel& model, const std::vector<Assignment>& assignments, bool raw) {
    for (const Assignment& a : assignments) {
        const korvo::model::FieldValue held = korvo::model::ReadValue(model, *a.key);
        if (!(held == a.parsed)) {
            Fail("an accepted key does not hold its value");
        }
        const std::string text =
            raw ? korvo::model::FormatRaw(model, *a.key) : korvo::model::FormatShown(model, *a.key);
        const korvo::model::ParsedValue again = raw ? korvo::model::ParseRaw(model, *a.key, text)
                                                    : korvo::model::ParseShown(model, *a.key, text);
        if (!again.ok() || !(again.value == held)) {
            std::fprintf(stderr, "%s printed as '%s'\n", a.key->name.c_str(), text.c_str());
            Fail("a key's printed value does not read back as the value it holds");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size - 1 > kBodyLimit) {
        return -1;
    }
    static auto models = std::make_unique<Models>();
    ParamModel& live = models->live;
    korvo::model::CopyModel(models->pristine, live);
    const bool raw = (data[0] & 1) != 0;
    const bool panel = (data[0] & 2) != 0;
    const korvo::server::PanelOutputs outputs{1, 2, 16};
    const QByteArray body(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const Bytes before = ModelBytes(live);

    std::vector<Assignment> assignments;
    korvo::server::Refusal refused =
        korvo::server::ReadPutBody(body, raw, panel, outputs, assignments);
    if (!refused.Refused()) {
        if (assignments.empty()) {
            Fail("an accepted body assigns nothing");
        }
        korvo::model::CopyModel(live, models->scratch);
        refused = korvo::server::TryAssignments(models->scratch, assignments, raw);
    }
    if (refused.Refused()) {
        if ((refused.status != 400 && refused.status != 403) || refused.detail.isEmpty()) {
            Fail("a refusal without a status or a cause");
        }
        // What goes to the device is what the model marks: registers marked for sending and
        // channel records whose live bytes differ from their shadows, all in these bytes.
        if (ModelBytes(live) != before) {
            Fail("a refused request changed the model or queued a write");
        }
        return 0;
    }

    if (!korvo::model::AssignValues(live, assignments, raw, {}).empty()) {
        Fail("values the trial accepted were refused on the model");
    }
    if (!korvo::model::SameSettings(live, models->scratch)) {
        Fail("the model does not hold what the trial held");
    }
    CheckReadBack(live, assignments, raw);
    return 0;
}

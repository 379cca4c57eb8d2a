// Every key of the field catalogue, set once through korvoctl's edit and once through the call
// the window's controls make (session::WriteField): both leave the same bytes, the same marked
// registers and the same queued records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/KeyEdit.h"
#include "cli/KeyOutput.h"
#include "cli/KeyValue.h"
#include "model/ByteOrder.h"
#include "protocol/Port.h"
#include "session/FieldWriter.h"
#include "session/Session.h"
#include "support/EventLoop.h"

namespace korvo::cli {
namespace {

using model::Side;

class SilentPort : public protocol::Port {
public:
    bool Write(std::span<const std::uint8_t>) override { return true; }
};

// What both paths start from: inputs 1 and 2 linked (with different settings), outputs 4 and 5
// linked, output 3 muted, every output switched off.
void Prepare(model::ParamModel& m) {
    m.Links(Side::Input)[1] = 0;
    m.Links(Side::Output)[4] = 3;
    model::WriteU16(m.Input(1), model::in::kGain, 20);
    model::WriteU16(m.Input(1), model::in::kHighPass, 300);
    m.Output(2)[model::out::kOn] = 0;
    m.Output(4)[model::out::kCrosspoints + 3] = 0x85;
    m.System()[model::sys::kGlobalOutput] = 0;
    for (const Side side : {Side::Input, Side::Output}) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            m.FilterSet(side, ch).Rebind();
        }
    }
}

// The lowest, the highest and a middle value the key accepts in the prepared model.
std::vector<Value> ValuesOf(const model::ParamModel& m, const Key& key) {
    if (IsTextKey(key)) {
        return {Value{0, "Ab"}};
    }
    std::vector<Value> values;
    const int mid = (key.def->min + key.def->max) / 2;
    for (const int raw : {key.def->min, mid, key.def->max}) {
        const ParsedValue parsed = ParseRaw(m, key, std::to_string(raw));
        if (parsed.ok() && std::ranges::find(values, parsed.value) == values.end()) {
            values.push_back(parsed.value);
        }
    }
    for (const Choice& choice : key.def->choices) {
        const ParsedValue parsed = ParseRaw(m, key, std::to_string(choice.raw));
        if (parsed.ok() && std::ranges::find(values, parsed.value) == values.end()) {
            values.push_back(parsed.value);
        }
    }
    return values;
}

template <typename Range>
bool Same(const Range& a, const Range& b) {
    return std::ranges::equal(a, b);
}

// The first place where the two models differ, or empty.
std::string Difference(const model::ParamModel& a, const model::ParamModel& b) {
    for (const Side side : {Side::Input, Side::Output}) {
        const char* name = side == Side::Input ? "input " : "output ";
        for (int ch = 0; ch < model::kChannels; ++ch) {
            if (!Same(a.Live(side, ch), b.Live(side, ch))) {
                return name + std::to_string(ch + 1) + " record";
            }
            if (!Same(a.Shadow(side, ch), b.Shadow(side, ch))) {
                return name + std::to_string(ch + 1) + " last-sent image";
            }
        }
        if (a.Links(side) != b.Links(side)) {
            return std::string(name) + "link table";
        }
    }
    if (!Same(a.System(), b.System())) {
        return "system block";
    }
    return Same(a.SysExtra(), b.SysExtra()) ? std::string() : "extra system bytes";
}

// Both paths start alike and take the same values one after the other, so every edit also meets
// the state the earlier ones left (links joined, crossovers moved, shelves chosen).
TEST(FieldPathsTest, EveryKeyLeavesTheSameBytesFromKorvoctlAndFromTheWindow) {
    korvo::testing::EnsureCoreApp();
    auto cli = std::make_unique<model::ParamModel>();
    Prepare(*cli);
    std::set<int> marks;
    std::size_t queued = 0;
    EditHooks hooks;
    hooks.markRegister = [&marks](int id, std::uint8_t) { marks.insert(id); };
    hooks.queueChannel = [&queued](Side, int) { ++queued; };

    SilentPort port;
    session::Session window;
    window.Commands().Attach(protocol::LinkKind::Network, port);
    Prepare(window.Model());
    auto& registers = window.Model().Registers();
    registers.ClearAll();
    for (const Key* key : DeviceKeys()) {
        if (!CheckSettable(*key, false).empty()) {
            continue;
        }
        const std::vector<Value> values = ValuesOf(*cli, *key);
        EXPECT_FALSE(values.empty()) << key->name << " takes none of its own values";
        for (const Value& value : values) {
            const std::string what = key->name + "=" + std::to_string(value.raw) + value.text;
            marks.clear();
            queued = 0;
            registers.ClearAll();
            const std::size_t queuedBefore = window.Commands().Queue().Size();

            ApplyValue(*cli, *key, value, hooks);
            session::WriteField(window, *key, value);

            ASSERT_EQ(Difference(*cli, window.Model()), "") << what;
            std::set<int> windowMarks;
            for (int id = 1; id <= model::RegisterTable::kCount; ++id) {
                if (registers.IsMarked(id)) {
                    windowMarks.insert(id);
                }
            }
            EXPECT_EQ(windowMarks, marks) << what;
            EXPECT_EQ(window.Commands().Queue().Size() - queuedBefore, queued) << what;
        }
    }
}

}  // namespace
}  // namespace korvo::cli

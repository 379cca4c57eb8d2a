/*
 * Maps a register id to the place its bytes live in the model. RegisterPayload and
 * ApplyRegisterPayload share this one table, which keeps reading and writing symmetrical.
 */
#include "model/RegisterMap.h"


namespace korvo::model {

namespace {
using S = RegisterSource;
// Each row gives id, length in bytes, source and offset. The id is not always the offset: register
// 131 is system byte 135. Link groups and the extra block carry offset 0, which their readers do
// not use.
constexpr RegisterSourceEntry kSources[] = {
    {1, 1, S::System, 1},       {2, 1, S::System, 2},         {3, 1, S::System, 3},
    {4, 1, S::System, 4},       {5, 1, S::System, 5},         {6, 1, S::System, 6},
    {7, 1, S::System, 7},       {12, 1, S::System, 12},       {13, 1, S::System, 13},
    {20, 2, S::System, 20},     {22, 2, S::System, 22},       {24, 8, S::System, 24},
    {32, 8, S::System, 32},     {40, 8, S::System, 40},       {48, 16, S::InputLinks, 0},
    {64, 16, S::OutputLinks, 0}, {70, 72, S::System, 552},    {80, 16, S::System, 80},
    {96, 16, S::System, 96},    {112, 16, S::System, 112},    {128, 1, S::System, 128},
    {129, 1, S::System, 129},   {130, 2, S::System, 130},     {131, 1, S::System, 135},
    {132, 8, S::System, 136},   {136, 16, S::System, 144},    {152, 16, S::System, 160},
    {168, 16, S::System, 176},  {176, 16, S::SysExtra, 0},    {184, 8, S::System, 192},
    {192, 144, S::System, 408}, {200, 8, S::System, 632},     {210, 2, S::System, 642},
};
}  // namespace

std::span<const RegisterSourceEntry> RegisterSources() {
    return kSources;
}

const RegisterSourceEntry* FindRegisterSource(int id) {
    for (const auto& e : RegisterSources()) {
        if (e.id == id) {
            return &e;
        }
    }
    // Ids without a row, such as 8, end here, so callers must test for null.
    return nullptr;
}

}  // namespace korvo::model

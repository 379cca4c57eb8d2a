// Whole-model and channel operations of ParamModel: shadow copies, automixer block copies,
// channel copy, EQ reset and link-group propagation.
#include <algorithm>
#include <utility>

#include "model/ParamModel.h"

namespace korvo::model {

namespace {

// The high-pass and low-pass settings share this one piece, so CopyFiltersOfPiece copies both
// together.
int CrossoverPiece(Side side) { return side == Side::Input ? in::kCrossoverPiece : out::kCrossoverPiece; }
int FirstBandPiece(Side side) { return side == Side::Input ? in::kFirstBandPiece : out::kFirstBandPiece; }
int BandOffset(Side side) { return side == Side::Input ? in::kBands : out::kBands; }

// Outputs: the limiter and crosspoint pieces are not linked in the device, so each linked output
// sends them itself.
bool IsUnlinkedOutputPiece(int piece) { return piece == 2 || piece == 14 || piece == 15 || piece == 16; }

}  // namespace

bool DeviceCopiesToLinked(Side side, int piece) {
    return side == Side::Input || !IsUnlinkedOutputPiece(piece);
}

void ParamModel::CopyLiveToShadow() {
    // Makes all channel records count as held by the device: afterwards live and shadow are equal
    // on both sides.
    m_inputShadow = m_input;
    m_outputShadow = m_output;
}

void ParamModel::LoadShadowIntoLive() {
    m_input = m_inputShadow;
    m_output = m_outputShadow;
    for (int ch = 0; ch < kChannels; ++ch) {
        // The assignments above replace bytes beneath the bound filter sets, so each set is
        // rebuilt to match its record again.
        m_inputFilters[Index(ch)].Rebind();
        m_outputFilters[Index(ch)].Rebind();
    }
}

void ParamModel::CopyAutoMixToSystem() {
    // From the full-image copy into the automixer area of the system block; CopyAutoMixToImage
    // goes the other way. Neither keeps the two in step by itself.
    std::copy(m_autoMix.begin(), m_autoMix.end(), m_system.begin() + sys::kAutoMix);
}

void ParamModel::CopyAutoMixToImage() {
    const auto begin = m_system.begin() + sys::kAutoMix;
    std::copy(begin, begin + automix::kSize, m_autoMix.begin());
}

std::set<ParamModel::PieceRef> ParamModel::TakeShadowEdits() {
    // Hands over the collected set and leaves an empty one in a single step, so each noted piece
    // is reported once.
    return std::exchange(m_shadowEdits, {});
}

void ParamModel::NoteShadowEdit(const PieceRef& piece) {
    m_shadowEdits.insert(piece);
}

void ParamModel::CopyInputChannel(int source, int target, bool shadowFollows) {
    CopyChannel(Side::Input, source, target, shadowFollows);
}

void ParamModel::CopyOutputChannel(int source, int target, bool shadowFollows) {
    CopyChannel(Side::Output, source, target, shadowFollows);
}

void ParamModel::CopyChannel(Side side, int source, int target, bool shadowFollows) {
    // Copying a channel onto itself would make source and destination ranges identical, which
    // std::copy does not allow.
    if (source == target) {
        return;
    }
    const auto from = Live(side, source);
    const auto to = Live(side, target);
    std::copy(from.begin() + kNameSize, from.end(), to.begin() + kNameSize);
    FilterSet(side, target).CopyFrom(FilterSet(side, source));
    if (shadowFollows) {
        // Takes the whole target record, name included, so a name change still pending on the
        // target also counts as sent.
        std::ranges::copy(to, Shadow(side, target).begin());
    }
}

void ParamModel::ResetChannelEq(Side side, int channel) {
    const int bands = BandOffset(side);
    const auto live = Live(side, channel);
    WriteDefaultBands(live, bands);
    // The edited channel's shadow is left alone, so its new band values still differ from it and
    // remain to be sent.
    FilterSet(side, channel).Rebind();
    const auto& links = Links(side);
    for (int other = 0; other < kChannels; ++other) {
        if (other == channel || links[Index(other)] != links[Index(channel)]) {
            continue;
        }
        const auto begin = live.begin() + bands;
        const auto end = begin + kEqBands * kPieceSize;
        std::copy(begin, end, Live(side, other).begin() + bands);
        // Linked channels get live and shadow alike, since the device makes these copies itself
        // and nothing has to be sent for them.
        std::copy(begin, end, Shadow(side, other).begin() + bands);
        FilterSet(side, other).Rebind();
        for (int piece = 0; piece < kEqBands; ++piece) {
            // Turns the byte offset of the bands into piece numbers: an offset of 3 * kPieceSize
            // would note pieces 3 to 12.
            m_shadowEdits.insert({side, other, bands / kPieceSize + piece});
        }
    }
}

void ParamModel::CopyInputPieceToLinked(int channel, int piece) { CopyPieceToLinked(Side::Input, channel, piece); }

void ParamModel::CopyOutputPieceToLinked(int channel, int piece) {
    CopyPieceToLinked(Side::Output, channel, piece);
}

void ParamModel::CopyPieceToLinked(Side side, int channel, int piece) {
    if (piece < 0 || piece >= PieceCount(side)) {
        return;
    }
    const auto first = static_cast<std::size_t>(piece * kPieceSize);
    const auto srcLive = Live(side, channel);
    const auto srcShadow = Shadow(side, channel);
    // For a piece the device does not link, the target takes the source's shadow, so the edit
    // stays pending there too. With source live 60 and shadow 48, a target at 48 becomes live 60,
    // shadow 48, and is sent. For a linked piece both become 60.
    const bool shadowFromSourceShadow = side == Side::Output && IsUnlinkedOutputPiece(piece);
    const auto& links = Links(side);
    for (int other = 0; other < kChannels; ++other) {
        if (other == channel || links[Index(other)] != links[Index(channel)]) {
            continue;
        }
        const auto live = Live(side, other);
        const auto shadow = Shadow(side, other);
        for (auto i = first; i < first + kPieceSize; ++i) {
            // A byte that already matches keeps its own shadow, so an earlier unsent difference on
            // the target is not lost at this step.
            if (live[i] != srcLive[i]) {
                live[i] = srcLive[i];
                shadow[i] = shadowFromSourceShadow ? srcShadow[i] : srcLive[i];
            }
        }
        // Crossover and band pieces get their full shadow from the live bytes, after the filter
        // settings are copied, so the shadow includes whatever that copy leaves in the record.
        if (CopyFiltersOfPiece(side, channel, other, piece)) {
            std::copy_n(live.begin() + static_cast<std::ptrdiff_t>(first), kPieceSize,
                        shadow.begin() + static_cast<std::ptrdiff_t>(first));
        }
        // Noted for every linked channel, even when its bytes were already equal.
        if (!shadowFromSourceShadow) {
            m_shadowEdits.insert({side, other, piece});
        }
    }
}

bool ParamModel::CopyFiltersOfPiece(Side side, int source, int target, int piece) {
    auto& from = FilterSet(side, source);
    auto& to = FilterSet(side, target);
    if (piece == CrossoverPiece(side)) {
        to.HighPass().CopySettingsFrom(from.HighPass(), false);
        to.LowPass().CopySettingsFrom(from.LowPass(), false);
        return true;
    }
    // Pieces ahead of the first band give a negative number and fail the range test; the third
    // piece after the first band piece is band 3.
    const int band = piece - FirstBandPiece(side);
    if (band >= 0 && band < dsp::ChannelFilterSet::kBandFilters) {
        to.Filter(band).CopySettingsFrom(from.Filter(band), false);
        return true;
    }
    return false;
}

}  // namespace korvo::model

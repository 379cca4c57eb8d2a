/*
 * Copies the settings of one channel to another on the same side and tells the user how it went.
 * Inputs and outputs have a Row of controls each, and RowOf picks the one for a side, so both
 * share one path. A copy button calls CopyChannel, which changes the model, sends the target's
 * frame if the session is synced, emits ChannelsCopied and then shows a message. List indexes
 * double as zero-based channel numbers, so the lists must hold the channels in order and nothing
 * else.
 */
#include "dialogs/ChannelCopyDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Selector.h"
#include "controls/SkinButton.h"
#include "protocol/FrameBuilders.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

using model::Side;

constexpr int kTitleText = 350;
constexpr int kSourceText = 351;
constexpr int kTargetText = 352;
constexpr int kInputText = 353;
constexpr int kOutputText = 354;
constexpr int kCopyText = 355;
constexpr int kInputEntryText = 108;  // "通道" / "Channel", then the number
constexpr int kOtherEntryText = 356;  // the same words for the other three lists
constexpr int kInputCopiedText = 200;
constexpr int kOutputCopiedText = 201;
constexpr int kSelectorWidth = 130;
constexpr int kRowHeight = 28;

}  // namespace

ChannelCopyDialog::ChannelCopyDialog(panels::AppContext& context, QWidget* parent)
    : SettingPanel(context, parent) {
    SetupControls();
    SetupConnections();
    FollowLanguage();
}

void ChannelCopyDialog::SetupControls() {
    setObjectName("ChannelCopyDialog");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    m_sourceHead = MakeHeading("sourceHead");
    m_targetHead = MakeHeading("targetHead");
    grid->addWidget(m_sourceHead, 0, 1);
    grid->addWidget(m_targetHead, 0, 2);
    int line = 1;
    for (Row* row : {&m_input, &m_output}) {
        const QString prefix = row == &m_input ? QStringLiteral("input") : QStringLiteral("output");
        row->label = new QLabel(this);
        row->source = new controls::Selector(this);
        row->source->setObjectName(prefix + "Source");
        row->target = new controls::Selector(this);
        row->target->setObjectName(prefix + "Target");
        for (auto* selector : {row->source, row->target}) {
            selector->setFixedSize(kSelectorWidth, kRowHeight);
        }
        row->copy = MakeButton(prefix + "Copy");
        grid->addWidget(row->label, line, 0);
        grid->addWidget(row->source, line, 1);
        grid->addWidget(row->target, line, 2);
        grid->addWidget(row->copy, line, 3);
        ++line;
    }
    Body()->addLayout(grid);
    m_ok = AddOkRow();
}

void ChannelCopyDialog::SetupConnections() {
    connect(m_input.copy, &QAbstractButton::clicked, this, [this] { CopyChannel(Side::Input); });
    connect(m_output.copy, &QAbstractButton::clicked, this, [this] { CopyChannel(Side::Output); });
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

// Clearing the list would lose the choice, so the index is read first and set again afterwards. It
// still means the same channel because a refill changes the words and not the number or order of
// entries. A list filled for the first time starts at index 0, the entry numbered 1.
void ChannelCopyDialog::FillChannels(controls::Selector* selector, const QString& word) {
    const int shown = selector->Count() > 0 ? selector->CurrentIndex() : 0;
    selector->ClearItems();
    for (int k = 1; k <= model::kChannels; ++k) {
        selector->AddItem(QStringLiteral("%1 %2").arg(word).arg(k));
    }
    selector->SetCurrentIndex(shown);
}

void ChannelCopyDialog::Relabel() {
    SetTitle(Context().Text(kTitleText));
    m_sourceHead->setText(Context().Text(kSourceText));
    m_targetHead->setText(Context().Text(kTargetText));
    m_input.label->setText(Context().Text(kInputText));
    m_output.label->setText(Context().Text(kOutputText));
    FillChannels(m_input.source, Context().Text(kInputEntryText));
    for (auto* selector : {m_input.target, m_output.source, m_output.target}) {
        FillChannels(selector, Context().Text(kOtherEntryText));
    }
    for (const Row* row : {&m_input, &m_output}) {
        row->copy->SetCaption(Context().Text(kCopyText));
        FitCaption(row->copy, Chinese(kCopyText), English(kCopyText));
    }
    m_ok->SetCaption(Context().Text(text::kTextOk));
}

const ChannelCopyDialog::Row& ChannelCopyDialog::RowOf(Side side) const {
    return side == Side::Input ? m_input : m_output;
}

controls::Selector* ChannelCopyDialog::SourceSelector(Side side) const {
    return RowOf(side).source;
}
controls::Selector* ChannelCopyDialog::TargetSelector(Side side) const {
    return RowOf(side).target;
}
controls::SkinButton* ChannelCopyDialog::CopyButton(Side side) const {
    return RowOf(side).copy;
}

// The choice is read from the lists at the moment of the call. Equal channels, an index below 0 or
// one past the last channel end the call quietly: no model change, no signal and no message.
void ChannelCopyDialog::CopyChannel(Side side) {
    const int source = RowOf(side).source->CurrentIndex();
    const int target = RowOf(side).target->CurrentIndex();
    if (source == target || source < 0 || target < 0 || source >= model::kChannels ||
        target >= model::kChannels) {
        return;
    }
    auto& model = Context().Model();
    auto& session = Context().Session();
    // With the link up the target's own record (its name kept) goes out whole, so the device
    // holds what the shadow now says. While a lost link is coming back the copy is kept as an
    // edit the device does not hold, offered with the rest once it is back. Without any link
    // there is nothing to send: the next connect reads the device.
    const bool synced = session.IsSynced();
    // There are three cases. Synced: kept is false and a frame goes out. Link coming back: kept is
    // true and no frame goes out. No link and nothing to keep: kept is false and there is no frame
    // either. The model gets the opposite of kept, so only the middle case is recorded as an edit
    // the device lacks.
    const bool kept = !synced && session.KeepsUnsentWork();
    side == Side::Input ? model.CopyInputChannel(source, target, !kept)
                        : model.CopyOutputChannel(source, target, !kept);
    if (synced) {
        // The frame is built from the model, so it must follow the copy above; built earlier it
        // would carry the target's old settings.
        session.Commands().Append(protocol::BuildChannelFrame(model, side, target));
    }
    // Emitted ahead of the message, so directly connected pages are refreshed without waiting for
    // the user to deal with it.
    emit ChannelsCopied(side);
    // A kept copy has one text for both sides, since the usual two would say nothing of the device
    // still lacking it.
    const int message =
        kept ? text::kTextChannelCopyKept : (side == Side::Input ? kInputCopiedText : kOutputCopiedText);
    Context().ShowMessage(this, Context().Text(text::kTextTips), Context().Text(message));
}

}  // namespace korvo::dialogs

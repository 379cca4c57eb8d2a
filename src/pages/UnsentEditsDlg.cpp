/*
 * Turns unsent edits into readable lines and lists them in a dialog that offers to send them again
 * or discard them. DescribeEdit words a single edit, by register number or by channel and piece.
 * Relabel runs it over the session's list and fills the widget, leaving out empty and repeated
 * lines. The dialog does not send or drop edits itself: it emits SendAgainChosen or closes with a
 * result, and the rest is up to whoever opened it.
 */
#include "pages/UnsentEditsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <array>

#include "controls/Skin.h"
#include "controls/XPButton.h"
#include "text/TextIds.h"

namespace korvo::pages {

namespace {

using model::Side;

constexpr int kIntroWidth = 420;
// The height is fixed, so a long list scrolls instead of making the dialog grow.
constexpr int kListHeight = 180;

// The field group each 8-byte piece of a record holds (EQ pieces are numbered apart).
constexpr std::array<int, model::kInputPieces> kInputPieceTexts = {text::kTextFieldName,
                                                                   text::kTextFieldLevel,
                                                                   text::kTextFieldOther,
                                                                   text::kTextFieldCompressor,
                                                                   text::kTextFieldGate,
                                                                   text::kTextFieldCrossover,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   text::kTextFieldAgc,
                                                                   text::kTextFieldSource};
// Indexed by piece number, with 0 marking an equaliser piece that PieceWords names by its band.
// std::array fills a short list with zeros, so if the piece count grows without a new entry here,
// the extra piece is silently described as a band.
constexpr std::array<int, model::kOutputPieces> kOutputPieceTexts = {text::kTextFieldName,
                                                                     text::kTextFieldLevel,
                                                                     text::kTextFieldLimiter,
                                                                     text::kTextFieldCrossover,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     0,
                                                                     text::kTextFieldRouting,
                                                                     text::kTextFieldRouting,
                                                                     text::kTextFieldRouting};

// A range of register numbers that share one text; both ends are included.
struct RegisterWords {
    int firstId;
    int lastId;
    int textId;
};
// Searched from the top, and the first match wins. Register 130 falls within 128 to 132, while 133
// is in no range and gets the generic text with its number.
constexpr std::array kRegisterWords = std::to_array<RegisterWords>({
    {1, 1, text::kTextRegisterLanguage},
    {4, 4, text::kTextRegisterGlobalOutput},
    {40, 40, text::kTextRegisterTracking},
    {48, 48, text::kTextRegisterInputLinks},
    {64, 64, text::kTextRegisterOutputLinks},
    {70, 70, text::kTextRegisterMeeting},
    {112, 112, text::kTextRegisterWallPanel},
    {128, 132, text::kTextRegisterInputSettings},
    {136, 168, text::kTextRegisterAutoMix},
    {176, 176, text::kTextRegisterEcho},
    {184, 184, text::kTextRegisterAutoMix},
    {192, 192, text::kTextRegisterGpio},
});

// The piece must be in range for its side: at() throws otherwise, and DescribeEdit checks this
// before calling.
QString PieceWords(const AppContext& context, Side side, int piece) {
    const int firstBand =
        side == Side::Input ? model::in::kFirstBandPiece : model::out::kFirstBandPiece;
    const int textId = side == Side::Input ? kInputPieceTexts.at(static_cast<std::size_t>(piece))
                                           : kOutputPieceTexts.at(static_cast<std::size_t>(piece));
    if (textId == 0) {
        // Bands are counted from 1 at the first band piece, so piece firstBand + 2 is shown as
        // band 3.
        return context.Text(text::kTextFieldEqBand).arg(piece - firstBand + 1);
    }
    return context.Text(textId);
}

}  // namespace

QString DescribeEdit(const AppContext& context, const session::UnsentEdit& edit) {
    if (edit.kind == session::UnsentEdit::Kind::Register) {
        for (const auto& words : kRegisterWords) {
            if (edit.registerId >= words.firstId && edit.registerId <= words.lastId) {
                return context.Text(words.textId);
            }
        }
        return context.Text(text::kTextRegisterGeneric).arg(edit.registerId);
    }
    // The piece limit depends on the side, as the two record kinds differ in length. An edit
    // outside its record gives an empty string, which Relabel leaves out of the list.
    if (edit.channel < 0 || edit.channel >= model::kChannels || edit.piece < 0 ||
        edit.piece >= model::ParamModel::PieceCount(edit.side)) {
        return {};
    }
    const int channelText =
        edit.side == Side::Input ? text::kTextInputNumber : text::kTextOutputNumber;
    // Both texts go in through one arg() call, which replaces the markers in a single pass; with
    // chained calls, a percent marker inside the first text could be replaced by the second.
    // Channel 0 is shown as 1.
    return context.Text(text::kTextEditPlace)
        .arg(context.Text(channelText).arg(edit.channel + 1),
             PieceWords(context, edit.side, edit.piece));
}

UnsentEditsDlg::UnsentEditsDlg(AppContext& context, QWidget* parent)
    : SkinnedDialog(context, parent) {
    // Relabel dereferences the intro, list and buttons, so they are created before the dialog
    // starts following the language.
    SetupControls();
    FollowLanguage();
}

void UnsentEditsDlg::SetupControls() {
    setObjectName("UnsentEditsDlg");
    m_intro = new QLabel(this);
    m_intro->setWordWrap(true);
    m_intro->setFixedWidth(kIntroWidth);
    m_list = new QListWidget(this);
    m_list->setObjectName("edits");
    m_list->setFixedHeight(kListHeight);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_sendAgain = MakeButton("sendAgain");
    m_discard = MakeButton("discard");
    // Both languages' captions are passed, not just the current one, because Relabel can swap the
    // text later.
    FitCaption(m_sendAgain, Chinese(text::kTextSendAgain), English(text::kTextSendAgain));
    FitCaption(m_discard, Chinese(text::kTextDiscard), English(text::kTextDiscard));
    connect(m_sendAgain, &controls::XPButton::clicked, this, [this] {
        // Emitted before accept(), so directly connected slots run while the dialog is still open.
        emit SendAgainChosen();
        accept();
    });
    // A QDialog also ends in reject() on Escape, so dismissing the dialog gives the same result as
    // choosing to discard.
    connect(m_discard, &controls::XPButton::clicked, this, &UnsentEditsDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_sendAgain);
    buttons->addWidget(m_discard);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(12);
    column->addWidget(m_intro);
    column->addWidget(m_list);
    column->addLayout(buttons);
    // Holds the dialog at its layout's preferred size, so the user cannot resize it and it adapts
    // when a translated intro wraps to a different number of lines.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the lines back from the widget, so they come in the language shown and with repeats
// already merged.
QStringList UnsentEditsDlg::Lines() const {
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) {
        lines << m_list->item(i)->text();
    }
    return lines;
}

void UnsentEditsDlg::Relabel() {
    setWindowTitle(Context().Text(text::kTextUnsentTitle));
    m_intro->setText(Context().Text(text::kTextUnsentIntro));
    m_sendAgain->SetCaption(Context().Text(text::kTextSendAgain));
    m_discard->SetCaption(Context().Text(text::kTextDiscard));
    // The lines are translated text, so they are built anew rather than updated. The session is
    // asked again each time, and the list shows its edits as of this call.
    m_list->clear();
    QStringList seen;
    for (const auto& edit : Context().Session().UnsentEditList()) {
        const QString line = DescribeEdit(Context(), edit);
        // Repeats are found by comparing the finished text, so different places with the same
        // wording merge: registers 140 and 184 give one line. The first appearance sets the order.
        if (!line.isEmpty() && !seen.contains(line)) {  // three routing pieces read as one line
            seen << line;
            m_list->addItem(line);
        }
    }
}

}  // namespace korvo::pages

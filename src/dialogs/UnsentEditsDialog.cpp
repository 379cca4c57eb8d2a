/*
 * Presents edits that have not reached the device as lines with tick boxes, and turns the ticks
 * back into edits to send again. LineOf words each edit, Fill builds the list and records in
 * m_rows which edits stand behind each row, and Chosen uses m_rows to copy the ticks into
 * useDevice. Ticks live only in the list widget until Chosen reads them, so Update and Relabel
 * call it before Fill rebuilds the rows. The free functions describe edits, fields and values
 * without needing a dialog.
 */
#include "dialogs/UnsentEditsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "model/RegisterIds.h"
#include "model/FieldChanges.h"
#include "model/RegisterMap.h"
#include "text/DisplayType.h"
#include "text/TextIds.h"

namespace korvo::dialogs {

namespace {

using model::Side;

constexpr int kIntroWidth = 420;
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
// As with the inputs, the index is the piece number and 0 marks an EQ band. Pieces 14 to 16 have
// the same text, which is what lets Fill put them on one line.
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

namespace reg = model::reg;

// A range of register ids, both ends included, that is described by one text.
struct RegisterWords {
    int firstId;
    int lastId;
    int textId;
};
// DescribeEdit takes the first range that holds the id. Two separate entries use the auto mix
// text, so edits to either read alike.
constexpr std::array kRegisterWords = std::to_array<RegisterWords>({
    {reg::kLanguage, reg::kLanguage, text::kTextRegisterLanguage},
    {reg::kGlobalOutput, reg::kGlobalOutput, text::kTextRegisterGlobalOutput},
    {reg::kTracking, reg::kTracking, text::kTextRegisterTracking},
    {reg::kInputLinks, reg::kInputLinks, text::kTextRegisterInputLinks},
    {reg::kOutputLinks, reg::kOutputLinks, text::kTextRegisterOutputLinks},
    {reg::kMeeting, reg::kMeeting, text::kTextRegisterMeeting},
    {reg::kWallPanel, reg::kWallPanel, text::kTextRegisterWallPanel},
    {reg::kInputSettingsFirst, reg::kSensitivity, text::kTextRegisterInputSettings},
    {reg::kAutoMixMode, reg::kAutoMixGain, text::kTextRegisterAutoMix},
    {reg::kEcho, reg::kEcho, text::kTextRegisterEcho},
    {reg::kAutoMixGlobal, reg::kAutoMixGlobal, text::kTextRegisterAutoMix},
    {reg::kGpio, reg::kGpio, text::kTextRegisterGpio},
});

// The piece must already be known to be in range, since at() throws otherwise; DescribeEdit checks
// this first.
QString PieceWords(const panels::AppContext& context, Side side, int piece) {
    const int firstBand =
        side == Side::Input ? model::in::kFirstBandPiece : model::out::kFirstBandPiece;
    const int textId = side == Side::Input ? kInputPieceTexts.at(static_cast<std::size_t>(piece))
                                           : kOutputPieceTexts.at(static_cast<std::size_t>(piece));
    if (textId == 0) {
        // Bands are counted from 1 for display, so the piece equal to firstBand is band 1 and the
        // next one is band 2.
        return context.Text(text::kTextFieldEqBand).arg(piece - firstBand + 1);
    }
    return context.Text(textId);
}

}  // namespace

// Names the place of a register or piece edit. The other kinds have no register or piece wording
// here and are handled by LineOf before it calls this.
QString DescribeEdit(const panels::AppContext& context, const session::UnsentEdit& edit) {
    if (edit.kind == session::UnsentEdit::Kind::Register) {
        for (const auto& words : kRegisterWords) {
            if (edit.registerId >= words.firstId && edit.registerId <= words.lastId) {
                return context.Text(words.textId);
            }
        }
        // A register outside the listed ranges is still shown, by its number.
        return context.Text(text::kTextRegisterGeneric).arg(edit.registerId);
    }
    // Invalid positions give an empty text, which Fill takes as a sign to add no row. The check
    // also guards the table lookup in PieceWords.
    if (edit.channel < 0 || edit.channel >= model::kChannels || edit.piece < 0 ||
        edit.piece >= model::ParamModel::PieceCount(edit.side)) {
        return {};
    }
    const int channelText =
        edit.side == Side::Input ? text::kTextInputNumber : text::kTextOutputNumber;
    // Both parts go into one arg call, which replaces the markers in a single pass; with chained
    // calls, a percent marker inside the first part could be taken for the second place.
    return context.Text(text::kTextEditPlace)
        .arg(context.Text(channelText).arg(edit.channel + 1),
             PieceWords(context, edit.side, edit.piece));
}

// Names a single field more exactly than its piece where a word for it exists. Otherwise it fills
// in an UnsentEdit for the same place and lets DescribeEdit word it, so both functions use the
// same terms.
QString DescribeField(const panels::AppContext& context, const model::Key& key) {
    session::UnsentEdit edit;
    const model::Area area = key.def->area;
    if (area != model::Area::Input && area != model::Area::Output) {
        edit.kind = session::UnsentEdit::Kind::Register;
        edit.registerId = key.def->registerId;
        return DescribeEdit(context, edit);
    }
    edit.side = area == model::Area::Input ? Side::Input : Side::Output;
    edit.channel = key.first;
    // Offsets count bytes within the channel record, so the division gives the piece: with pieces
    // of 8 bytes, offset 12 lies in piece 1.
    edit.piece = key.offset / model::kPieceSize;
    // Skips the first dot and the two characters after it, so that what is left can be compared
    // with suffixes such as ".gain", leading dot included.
    const std::string_view row = key.def->pattern.substr(key.def->pattern.find('.') + 3);
    const int wordId = row == ".hpf.freq"   ? text::kTextFieldHighPass
                       : row == ".lpf.freq" ? text::kTextFieldLowPass
                       : row == ".gain"     ? text::kTextFieldGain
                       : row == ".delay"    ? text::kTextFieldDelay
                                            : 0;
    if (wordId == 0) {
        return DescribeEdit(context, edit);
    }
    const int channelText =
        edit.side == Side::Input ? text::kTextInputNumber : text::kTextOutputNumber;
    return context.Text(text::kTextEditPlace)
        .arg(context.Text(channelText).arg(key.first + 1), context.Text(wordId));
}

// Returns an empty text for fields that are not shown as a number field or a ratio; EditedValues
// then falls back to the plain byte value.
QString FieldValueText(const panels::AppContext& context, const model::Key& key, int raw) {
    const model::FieldDef& def = *key.def;
    if (def.shown != model::Shown::Field && def.shown != model::Shown::Ratio) {
        return {};
    }
    const QString value = QString::fromStdString(text::FormatValue(def.spec, raw));
    bool number = false;
    // Only the success flag matters here: it tells numeric text from a word. "3.5" in a dB field
    // gets the unit appended, while "OFF" stays as it is.
    value.toDouble(&number);
    const int unitId = def.unit == "dB"   ? text::kTextUnitDb
                       : def.unit == "Hz" ? text::kTextUnitHz
                       : def.unit == "ms" ? text::kTextMilliseconds
                                          : 0;
    // A value shown as a word ("OFF") takes no unit.
    return number && unitId != 0 ? value + u' ' + context.Text(unitId) : value;
}

UnsentEditsDialog::UnsentEditsDialog(panels::AppContext& context, std::vector<session::UnsentEdit> edits,
                               QWidget* parent)
    : SkinnedDialog(context, parent), m_edits(std::move(edits)) {
    // The controls come first because Relabel, which also fills the list, dereferences them.
    SetupControls();
    FollowLanguage();
}

void UnsentEditsDialog::SetupControls() {
    setObjectName("UnsentEditsDialog");
    m_intro = new QLabel(this);
    m_intro->setWordWrap(true);
    // The intro and the list share this width, so with the side margins of 20 the dialog is at
    // least 460 wide.
    m_intro->setFixedWidth(kIntroWidth);
    m_list = new QListWidget(this);
    m_list->setObjectName("edits");
    m_list->setFixedHeight(kListHeight);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // A conflict line names both values: it wraps rather than hiding them off the edge.
    m_list->setFixedWidth(kIntroWidth);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setResizeMode(QListView::Adjust);
    // With wrapping on and eliding off, long lines grow downwards, so sideways scrolling is not
    // needed.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sendAgain = MakeButton("sendAgain");
    m_discard = MakeButton("discard");
    FitCaption(m_sendAgain, Chinese(text::kTextSendAgain), English(text::kTextSendAgain));
    FitCaption(m_discard, Chinese(text::kTextDiscard), English(text::kTextDiscard));
    connect(m_sendAgain, &controls::SkinButton::clicked, this,
            [this] { emit SendAgainChosen(Chosen()); });
    connect(m_discard, &controls::SkinButton::clicked, this, [this] {
        emit DiscardChosen();
        reject();
    });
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
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList UnsentEditsDialog::Lines() const {
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) {
        lines << m_list->item(i)->text();
    }
    return lines;
}

void UnsentEditsDialog::SetTicked(int row, bool ticked) {
    // A row outside the list gives a null item and is ignored. Setting a tick on a row that is not
    // user-checkable has no effect on Chosen, which looks at the flag first.
    if (QListWidgetItem* item = m_list->item(row)) {
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

namespace {

// Where the bytes of an edit start: the area and the offset of its first byte there.
std::pair<model::EditArea, int> StartOf(const session::UnsentEdit& edit) {
    if (edit.kind == session::UnsentEdit::Kind::Piece) {
        const auto area =
            edit.side == Side::Input ? model::EditArea::Input : model::EditArea::Output;
        // The piece number is turned back into a byte offset within the record: piece 2 with
        // pieces of 8 bytes starts at 16.
        return {area, edit.piece * model::kPieceSize};
    }
    const model::RegisterSourceEntry* source = model::FindRegisterSource(edit.registerId);
    if (source == nullptr || source->source != model::RegisterSource::System) {
        return {model::EditArea::SysExtra, 0};  // no catalogue field is read from these
    }
    // The register's own offset in the system block lets its bytes be looked up in the same way as
    // those of a piece.
    return {model::EditArea::System, source->offset};
}

// The values of the fields the operator changed, as the pages show them; a byte no numbered
// field holds shows as its number.
QString EditedValues(const panels::AppContext& context, const session::UnsentEdit& edit,
                     const std::vector<std::uint8_t>& bytes) {
    const auto [area, first] = StartOf(edit);
    QStringList values;
    const model::Key* last = nullptr;
    // The loop stops at the shorter of the two arrays, so each value byte used has an edited flag.
    for (std::size_t i = 0; i < bytes.size() && i < edit.edited.size(); ++i) {
        if (edit.edited[i] == 0) {
            continue;
        }
        // The index within the edit becomes an offset in the whole area, which is how fields are
        // looked up: index 3 of an edit starting at 16 is byte 19.
        const int offset = first + static_cast<int>(i);
        const model::Key* key = model::KeyOfByte(area, edit.channel, offset);
        if (key != nullptr && key == last) {
            continue;  // the second byte of a value already shown
        }
        // The field is decoded from the whole edit, not from the one changed byte, because a value
        // can span several bytes. The start offset is passed along so the field can be found
        // within them.
        const auto raw = key != nullptr ? model::RawFromBytes(*key, bytes, first) : std::nullopt;
        const QString shown = raw ? FieldValueText(context, *key, *raw) : QString();
        values << (shown.isEmpty() ? QString::number(bytes[i]) : shown);
        // Only a field shown as a value is remembered. If it had to be shown as a number, the next
        // changed byte of the same field is listed too; otherwise two changed bytes of one field
        // give one value.
        last = shown.isEmpty() ? nullptr : key;
    }
    return values.join(u' ');
}

// Compares what an edit addresses and leaves out its bytes, conflict state and choice, so an edit
// is recognised again after its values have changed.
bool SamePlace(const session::UnsentEdit& a, const session::UnsentEdit& b) {
    return a.kind == b.kind && a.side == b.side && a.channel == b.channel && a.piece == b.piece &&
           a.registerId == b.registerId && a.program == b.program;
}

}  // namespace

// Store, import and camera entry edits have texts of their own; registers and pieces are described
// by place. In a conflict the line adds the edited values and then the device's values for the
// same changed bytes.
QString UnsentEditsDialog::LineOf(const session::UnsentEdit& edit) const {
    switch (edit.kind) {
        case session::UnsentEdit::Kind::Store:
            return Context().Text(text::kTextUnsentStore).arg(edit.program);
        case session::UnsentEdit::Kind::Import:
            return Context().Text(text::kTextUnsentImport);
        case session::UnsentEdit::Kind::CameraEntry:
            return Context().Text(text::kTextUnsentCameraEntry).arg(edit.channel + 1);
        default:
            break;
    }
    const QString place = DescribeEdit(Context(), edit);
    if (!edit.conflict) {
        return place;
    }
    return Context()
        .Text(text::kTextUnsentConflict)
        .arg(place, EditedValues(Context(), edit, edit.bytes),
             EditedValues(Context(), edit, edit.deviceBytes));
}

// One line per place in words; pieces that read alike (the three routing pieces) share a line,
// unless one of them needs a choice of its own.
void UnsentEditsDialog::Fill() {
    // The list, m_rows and lines are emptied together and grow together, so one index means the
    // same row in all three.
    m_list->clear();
    m_rows.clear();
    QStringList lines;
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const QString line = LineOf(m_edits[i]);
        // An edit without a text gets no row but stays in m_edits, so Chosen still returns it with
        // its useDevice flag unchanged.
        if (line.isEmpty()) {
            continue;
        }
        const auto at = lines.indexOf(line);
        if (at >= 0 && !m_edits[i].conflict) {
            // The edit joins the row that already has this text and follows that row's tick. Three
            // routing pieces of one output at indexes 4, 5 and 6 give one row holding {4, 5, 6}. A
            // conflict is never merged into an earlier row, so its choice stays separate.
            m_rows[static_cast<std::size_t>(at)].push_back(i);
            continue;
        }
        lines << line;
        m_rows.push_back({i});
        // Passing the list as parent appends the item and gives the list ownership, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(line, m_list);
        // An import offers no choice: its row has no tick box, and Chosen counts it as to be sent.
        const bool choice = m_edits[i].kind != session::UnsentEdit::Kind::Import;
        item->setFlags(choice ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        if (choice) {
            // A tick means the operator's edit is sent; an empty box means the device's value is
            // kept. A shared row takes its starting tick from the first edit in it.
            item->setCheckState(m_edits[i].useDevice ? Qt::Unchecked : Qt::Checked);
        }
    }
}

// Works on a copy, so reading the choice leaves m_edits and the list as they are.
std::vector<session::UnsentEdit> UnsentEditsDialog::Chosen() const {
    std::vector<session::UnsentEdit> chosen = m_edits;
    for (int row = 0; row < m_list->count() && row < static_cast<int>(m_rows.size()); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        const bool skip = (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() != Qt::Checked;
        // The row's one answer is written to each edit behind it, so pieces that share a line are
        // sent or skipped together.
        for (const std::size_t i : m_rows[static_cast<std::size_t>(row)]) {
            chosen[i].useDevice = skip;
        }
    }
    // An unticked store is taken out of the result, while other unticked edits stay in it with
    // useDevice set. This comes after the loop because m_rows holds indexes into the full list,
    // and removing entries earlier would shift them.
    std::erase_if(chosen, [](const session::UnsentEdit& e) {
        return e.useDevice && e.kind == session::UnsentEdit::Kind::Store;
    });
    return chosen;
}

// Replaces the edits while the dialog is open and carries over the choices already made for places
// that are still listed. Edits for new places keep the useDevice flag they arrive with.
void UnsentEditsDialog::Update(std::vector<session::UnsentEdit> edits) {
    // The ticks must be read before m_edits is replaced, because m_rows still indexes the old
    // edits.
    const std::vector<session::UnsentEdit> before = Chosen();
    m_edits = std::move(edits);
    for (auto& edit : m_edits) {
        const auto it = std::ranges::find_if(before, [&edit](const session::UnsentEdit& old) {
            return SamePlace(old, edit);
        });
        if (it != before.end()) {
            edit.useDevice = it->useDevice;
        }
    }
    Fill();
}

void UnsentEditsDialog::Relabel() {
    setWindowTitle(Context().Text(text::kTextUnsentTitle));
    m_intro->setText(Context().Text(text::kTextUnsentIntro));
    m_sendAgain->SetCaption(Context().Text(text::kTextSendAgain));
    m_discard->SetCaption(Context().Text(text::kTextDiscard));
    // The lines depend on the language, so the list has to be rebuilt, and the ticks are first
    // saved into m_edits to survive that. On the first call there are no rows yet, so the flags
    // given to the constructor decide the ticks.
    m_edits = Chosen();
    Fill();
}

}  // namespace korvo::dialogs

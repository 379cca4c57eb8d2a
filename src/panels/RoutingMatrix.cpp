/*
 * Turns clicks on the matrix into route changes in the model and paints the model's answer back
 * onto the controls. An edit computes the new route state, writes it through the mixer functions,
 * reloads the visible rows and then recounts the routes, so the lit states come from the model and
 * not from the click. The page shows one half of the outputs at a time, and m_upperHalf decides
 * which output a row stands for. m_editorOutput ties the one open level editor to the output
 * button that is lit for it.
 */
#include "panels/RoutingMatrix.h"

#include "controls/CrosspointCell.h"
#include "controls/SkinLabel.h"
#include "controls/SkinButton.h"
#include "panels/CrosspointLevelEditor.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace mixer = model::mixer;
using model::Side;

// The two bus columns are tested first because their numbers are not input channels; they take
// captions from the text table, and any other column is used as an input index for ChannelName.
QString SourceColumnName(AppContext& context, int column) {
    if (column == mixer::kAutoMixColumn) {
        return context.Text(text::kTextAutoMixColumn);
    }
    if (column == mixer::kEchoColumn) {
        return context.Text(text::kTextEchoColumn);
    }
    return QString::fromStdString(context.Model().ChannelName(Side::Input, column));
}

// SetupControls has to run first, since SetupConnections needs the button pointers it fills in.
// Nothing here loads routes or levels from the model; the cells keep their default captions until
// RefreshAll or one of the row loaders runs.
RoutingMatrix::RoutingMatrix(AppContext& context, QWidget* parent) : Page(context, parent) {
    SetupControls();
    SetupConnections();
    RefreshSelectAllText();
}

// The lambdas capture the row and not the output. The output is worked out at click time through
// OutputOfRow, so these connections stay right when ShowHalf swaps the outputs under the rows: row
// 2 is output 3 in the upper half and output 11 in the lower.
void RoutingMatrix::SetupConnections() {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            connect(Cell(row, column), &QAbstractButton::clicked, this,
                    [this, row, column] { ToggleCrosspoint(row, column); });
        }
        connect(OutputButton(row), &QAbstractButton::clicked, this,
                [this, row] { OpenEditor(row); });
        connect(RowButton(row), &QAbstractButton::clicked, this, [this, row] { ToggleRow(row); });
    }
    for (int column = 0; column < kColumns; ++column) {
        connect(ColumnHeader(column), &QAbstractButton::clicked, this,
                [this, column] { ToggleColumn(column); });
    }
    connect(m_selectAll, &QAbstractButton::clicked, this, &RoutingMatrix::ToggleAll);
    connect(m_upper, &QAbstractButton::clicked, this, [this] { ShowHalf(true); });
    connect(m_lower, &QAbstractButton::clicked, this, [this] { ShowHalf(false); });
}

// The QPointer turns null when the dialog is destroyed, so callers get either a live editor or
// null.
CrosspointLevelEditor* RoutingMatrix::Editor() const {
    return m_editor.data();
}

controls::CrosspointCell* RoutingMatrix::Cell(int row, int column) const {
    return m_cells.at(Index(row)).at(Index(column));
}

// --- operator edits ----------------------------------------------------------------------

void RoutingMatrix::ToggleCrosspoint(int row, int column) {
    const int output = OutputOfRow(row);
    // The new state is the opposite of the model's route bit, not of the cell's lit state, so a
    // cell that lags behind the model cannot invert the edit.
    const bool routed = !mixer::Routed(mixer::Crosspoint(Context().Model(), output, column));
    mixer::SetRoute(Context().Model(), output, column, routed);
    LoadVisibleRows();  // linked outputs on show took the whole piece
    RefreshSelection();
}

// A full row is cleared, any other is filled. The decision reads the model, so it never acts
// on counts older than the last edit.
void RoutingMatrix::ToggleRow(int row) {
    const int output = OutputOfRow(row);
    const bool full = mixer::CountRoutes(Context().Model()).RowFull(output);
    mixer::SetRow(Context().Model(), output, !full);
    LoadVisibleRows();
    RefreshSelection();
}

// Fills the column unless the counts call it full, in which case it clears it. The half on show is
// handed to SetColumn along with the new state.
void RoutingMatrix::ToggleColumn(int column) {
    const bool full = mixer::CountRoutes(Context().Model()).ColumnFull(column);
    mixer::SetColumn(Context().Model(), column, !full, m_upperHalf);
    LoadVisibleRows();
    RefreshSelection();
}

// Flips the flag that the last RefreshSelection derived from the model, and writes that state. The
// flag is only provisional here: the RefreshSelection at the end sets it again from fresh counts.
void RoutingMatrix::ToggleAll() {
    m_allSelected = !m_allSelected;
    mixer::SetAll(Context().Model(), m_allSelected, m_upperHalf);
    LoadVisibleRows();
    // Counts and lit states follow the model at once, so the next row or column toggle acts on
    // what the operator sees.
    RefreshSelection();
}

void RoutingMatrix::ShowHalf(bool upper) {
    if (upper == m_upperHalf) {
        return;
    }
    // The half must be switched before the refresh, because OutputOfRow reads it for each control
    // that is reloaded.
    m_upperHalf = upper;
    RefreshAll();
}

// --- level editor ------------------------------------------------------------------------

void RoutingMatrix::OpenEditor(int row) {
    // Only one editor exists at a time. While it lives, a request for any row brings it forward
    // and leaves m_editorOutput on the output it was opened for.
    if (m_editor) {
        m_editor->raise();
        return;
    }
    m_editorOutput = OutputOfRow(row);
    auto* editor = new CrosspointLevelEditor(Context(), m_editorOutput, window());
    // The dialog deletes itself on closing, which is why m_editor is a QPointer and is never
    // deleted here.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &CrosspointLevelEditor::LevelChanged, this, &RoutingMatrix::RefreshLevelTexts);
    connect(editor, &QDialog::finished, this, &RoutingMatrix::OnEditorClosed);
    m_editor = editor;
    // Runs after m_editorOutput is set, so that the button of the edited output lights up.
    RefreshOutputButtons();
    editor->open();
}

void RoutingMatrix::OnEditorClosed() {
    // No row maps to output -1, so the refresh that follows turns every output button off.
    m_editorOutput = -1;
    RefreshOutputButtons();
}

// --- refresh -----------------------------------------------------------------------------

void RoutingMatrix::LoadRow(int row) {
    // One crosspoint byte carries both the level and the route, so caption and lit state are taken
    // from the same read. The row button is not touched; callers follow up with RefreshSelection.
    const int output = OutputOfRow(row);
    for (int column = 0; column < kColumns; ++column) {
        const std::uint8_t byte = mixer::Crosspoint(Context().Model(), output, column);
        Cell(row, column)->SetCaption(QString::number(mixer::LevelDb(byte)));
        Cell(row, column)->SetOn(mixer::Routed(byte));
    }
}

void RoutingMatrix::LoadVisibleRows() {
    for (int row = 0; row < kRows; ++row) {
        LoadRow(row);
    }
}

void RoutingMatrix::RefreshOutputButtons() {
    for (int row = 0; row < kRows; ++row) {
        const int output = OutputOfRow(row);
        const QString name =
            QString::fromStdString(Context().Model().ChannelName(Side::Output, output));
        OutputButton(row)->SetCaption(name);
        OutputButton(row)->setToolTip(name);
        // Compares outputs and not rows, so after a change of half the light follows the edited
        // output, or disappears while that output is not on show.
        OutputButton(row)->SetOn(output == m_editorOutput);
    }
}

void RoutingMatrix::RefreshHeaders() {
    for (int column = 0; column < kColumns; ++column) {
        const QString name = SourceColumnName(Context(), column);
        ColumnHeader(column)->SetCaption(name);
        ColumnHeader(column)->setToolTip(name);
    }
}

void RoutingMatrix::RefreshAll() {
    m_title->SetText(Context().Text(text::kTextMixerTitle));
    RefreshOutputButtons();
    LoadVisibleRows();
    m_upper->SetOn(m_upperHalf);
    m_lower->SetOn(!m_upperHalf);
    RefreshSelection();
    RefreshHeaders();
}

void RoutingMatrix::RefreshSelection() {
    // Rows, columns and the select-all button are all judged from this one snapshot, so they
    // cannot disagree with each other. It must be taken after the model was edited.
    m_counts = mixer::CountRoutes(Context().Model());
    for (int row = 0; row < kRows; ++row) {
        RowButton(row)->SetOn(m_counts.RowFull(OutputOfRow(row)));
    }
    for (int column = 0; column < kColumns; ++column) {
        ColumnHeader(column)->SetOn(m_counts.ColumnFull(column));
    }
    m_allSelected = m_counts.AllRouted();
    m_selectAll->SetOn(m_allSelected);
    // The caption depends on m_allSelected, so it is set last.
    RefreshSelectAllText();
}

void RoutingMatrix::RefreshSelectAllText() {
    m_selectAll->SetCaption(
        Context().Text(m_allSelected ? text::kTextDeselectAll : text::kTextSelectAll));
}

void RoutingMatrix::RefreshRow(int output) {
    // The subtraction undoes OutputOfRow and gives a valid row only for an output of the half on
    // show; for any other output the at() in Cell would throw. The selection state is refreshed in
    // either case.
    if (mixer::InHalf(output, m_upperHalf)) {
        LoadRow(output - mixer::FirstOutput(m_upperHalf));
    }
    RefreshSelection();
}

// The editor copied the whole piece to the linked outputs, so their rows on show are reloaded
// whole (a piece copy can change routes too), and with them the selection state.
void RoutingMatrix::RefreshLevelTexts(int output, int column) {
    // Must come before the link table is indexed with output. The column serves only this check,
    // since whole rows are reloaded.
    if (!mixer::ValidCrosspoint(output, column)) {
        return;
    }
    const auto& links = Context().Model().Links(Side::Output);
    for (int row = 0; row < kRows; ++row) {
        // The edited output matches itself here, so its own row needs no separate case.
        if (links[Index(OutputOfRow(row))] == links[Index(output)]) {
            LoadRow(row);
        }
    }
    RefreshSelection();
}

void RoutingMatrix::RefreshLanguage() {
    RefreshSelectAllText();
    m_heading->SetText(Context().Text(text::kTextMatrixHeading));
    m_title->SetText(Context().Text(text::kTextMixerTitle));
    m_upper->SetCaption(Context().Text(text::kTextUpperHalf));
    m_lower->SetCaption(Context().Text(text::kTextLowerHalf));
    update();
}

}  // namespace korvo::panels

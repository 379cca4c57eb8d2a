#pragma once

#include <QPointer>
#include <array>

#include "model/MixerRules.h"
#include "panels/Page.h"

namespace korvo::controls {
class CrosspointCell;
class OverlayLabel;
class SkinButton;
}  // namespace korvo::controls

namespace korvo::panels {

class CrosspointLevelEditor;

// Name of source column c: the input's name, "AM" or "AEC/AEN".
QString SourceColumnName(AppContext& context, int column);

// The routing matrix in the overview's lower half: eight output rows at a time (outputs 1-8
// or 9-16) by 18 source columns. A cell toggles one route and shows its level; the row, column
// and select-all buttons toggle many at once; an output's name opens its level editor.
class RoutingMatrix : public Page {
    Q_OBJECT

public:
    static constexpr int kRows = model::mixer::kHalfRows;
    static constexpr int kColumns = model::mixer::kColumns;

    explicit RoutingMatrix(AppContext& context, QWidget* parent = nullptr);

    void RefreshFromModel() override { RefreshAll(); }
    void OnLanguageChanged() override { RefreshLanguage(); }

    // Every control of the half on show from the model, then the selection state.
    void RefreshAll();
    // Output's link group changed: its row (when on show) and the selection state.
    void RefreshRow(int output);
    // A level of output (and its linked outputs) changed in the level editor.
    void RefreshLevelTexts(int output, int column);
    void RefreshLanguage();

    // Shows outputs 1-8 (upper) or 9-16.
    void ShowHalf(bool upper);
    bool UpperHalfShown() const { return m_upperHalf; }
    int OutputOfRow(int row) const { return model::mixer::FirstOutput(m_upperHalf) + row; }

    controls::CrosspointCell* Cell(int row, int column) const;
    controls::SkinButton* OutputButton(int row) const { return m_outputButtons.at(Index(row)); }
    controls::SkinButton* RowButton(int row) const { return m_rowButtons.at(Index(row)); }
    controls::SkinButton* ColumnHeader(int column) const { return m_headers.at(Index(column)); }
    controls::SkinButton* SelectAllButton() const { return m_selectAll; }
    controls::SkinButton* UpperButton() const { return m_upper; }
    controls::SkinButton* LowerButton() const { return m_lower; }
    // The open level editor, if any.
    CrosspointLevelEditor* Editor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    void SetupControls();
    void SetupConnections();
    void BuildGrid();
    QWidget* BuildSidePanel();

    void ToggleCrosspoint(int row, int column);
    void ToggleRow(int row);
    void ToggleColumn(int column);
    void ToggleAll();
    void OpenEditor(int row);
    void OnEditorClosed();

    void LoadRow(int row);
    void LoadVisibleRows();
    void RefreshSelection();
    void RefreshSelectAllText();
    void RefreshHeaders();
    void RefreshOutputButtons();

    bool m_upperHalf = true;
    model::mixer::RouteCounts m_counts;
    bool m_allSelected = true;
    std::array<std::array<controls::CrosspointCell*, kColumns>, kRows> m_cells{};
    std::array<controls::SkinButton*, kRows> m_outputButtons{};
    std::array<controls::SkinButton*, kRows> m_rowButtons{};
    std::array<controls::SkinButton*, kColumns> m_headers{};
    controls::SkinButton* m_selectAll = nullptr;
    controls::SkinButton* m_upper = nullptr;
    controls::SkinButton* m_lower = nullptr;
    controls::OverlayLabel* m_heading = nullptr;
    controls::OverlayLabel* m_title = nullptr;  // carries the page title, never shown
    QPointer<CrosspointLevelEditor> m_editor;
    int m_editorOutput = -1;
};

}  // namespace korvo::panels

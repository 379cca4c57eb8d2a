// Building and painting of the matrix page; its behaviour is in RoutingMatrix.cpp.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/CrosspointCell.h"
#include "controls/SkinLabel.h"
#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "panels/RoutingMatrix.h"
#include "text/TextIds.h"

namespace korvo::panels {

namespace skin = controls::skin;
namespace mixer = model::mixer;

namespace {
// Sizes in pixels, except kFirstCellColumn, which is a grid column: columns 0 and 1 hold the
// output name and the row toggle, so the cells start at 2.
constexpr int kSideWidth = 78;
constexpr int kNameWidth = 70;
constexpr int kRowToggleWidth = 20;
constexpr int kHeaderHeight = 26;
constexpr int kGap = 2;
constexpr int kBusGap = 8;  // between the input columns and the AM / AEC/AEN columns
constexpr int kFirstCellColumn = 2;

// Grid column of source column c: the bus columns stand a little apart from the inputs.
int GridColumn(int column) {
    // Source column 0 lands in grid column 2. The first bus column lands in kInputColumns + 3,
    // which leaves grid column kInputColumns + 2 empty as the separator that BuildGrid widens.
    return kFirstCellColumn + column + (column >= mixer::kInputColumns ? 1 : 0);
}
}  // namespace

void RoutingMatrix::SetupControls() {
    // Constructing the layout on the page installs it, which BuildGrid depends on: it fetches it
    // again through layout() to add the grid.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(10);
    layout->addWidget(BuildSidePanel());
    BuildGrid();
    m_title = new controls::OverlayLabel(this, Context().Text(text::kTextMixerTitle));
    m_title->hide();
    // Comes last because it writes to the select-all button, the heading, the title and both half
    // buttons, all of which must exist by now.
    RefreshLanguage();
}

// Builds the heading and the two half buttons, without captions for now; RefreshLanguage supplies
// them at the end of SetupControls. The returned widget belongs to the page, and the caller only
// places it.
QWidget* RoutingMatrix::BuildSidePanel() {
    auto* side = new QWidget(this);
    side->setFixedWidth(kSideWidth);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_heading = new controls::OverlayLabel(side);
    m_heading->SetAlignment(Qt::AlignCenter);
    m_heading->SetTextColour(skin::Accent());
    m_heading->setFont(skin::UiFont(16, true));
    m_heading->setFixedHeight(kHeaderHeight);
    column->addWidget(m_heading);
    m_upper = new controls::SkinButton(side);
    m_lower = new controls::SkinButton(side);
    for (controls::SkinButton* half : {m_upper, m_lower}) {
        half->setFont(skin::UiFont(13, true));
        half->setFixedHeight(30);
        column->addWidget(half);
    }
    m_upper->SetIcon(skin::Icon::ArrowUp);
    m_lower->SetIcon(skin::Icon::ArrowDown);
    // Matches the initial m_upperHalf of true; later changes go through RefreshAll.
    m_upper->SetOn(true);
    column->addStretch(1);
    return side;
}

// Creates the controls as children of the page, which owns them; the member arrays only point at
// them. Grid row 0 holds the headers, so matrix row r sits in grid row r + 1. The arrays must be
// filled completely here, since the rest of the class uses their entries without null checks.
void RoutingMatrix::BuildGrid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kGap);
    grid->setVerticalSpacing(kGap);
    m_selectAll = new controls::SkinButton(this);
    m_selectAll->setFont(skin::UiFont(12, true));
    m_selectAll->setFixedHeight(kHeaderHeight);
    // Spans the name and toggle columns, filling the corner above them.
    grid->addWidget(m_selectAll, 0, 0, 1, kFirstCellColumn);
    for (int column = 0; column < kColumns; ++column) {
        auto* header = new controls::SkinButton(this);
        header->setFont(skin::UiFont(10));
        header->SetTextPadding(1);
        header->setFixedHeight(kHeaderHeight);
        header->setMinimumWidth(30);
        // Inputs start with a numbered caption, IN1 for column 0, until RefreshHeaders puts in the
        // names from the model.
        header->SetCaption(column < mixer::kInputColumns ? QStringLiteral("IN%1").arg(column + 1)
                           : column == mixer::kAutoMixColumn
                               ? Context().Text(text::kTextAutoMixColumn)
                               : Context().Text(text::kTextEchoColumn));
        m_headers.at(Index(column)) = header;
        grid->addWidget(header, 0, GridColumn(column));
        grid->setColumnStretch(GridColumn(column), 1);
    }
    // This is the empty separator column. Its minimum width is 8 - 2 * 2 = 4, the spacing of kGap
    // on either side being taken off kBusGap.
    grid->setColumnMinimumWidth(GridColumn(mixer::kInputColumns) - 1, kBusGap - 2 * kGap);
    for (int row = 0; row < kRows; ++row) {
        auto* name = new controls::SkinButton(this);
        name->setFont(skin::UiFont(12));
        name->setFixedWidth(kNameWidth);
        auto* toggle = new controls::SkinButton(this);
        toggle->setFixedWidth(kRowToggleWidth);
        m_outputButtons.at(Index(row)) = name;
        m_rowButtons.at(Index(row)) = toggle;
        grid->addWidget(name, row + 1, 0);
        grid->addWidget(toggle, row + 1, 1);
        for (int column = 0; column < kColumns; ++column) {
            auto* cell = new controls::CrosspointCell(this);
            // A starting caption only; LoadRow replaces it with the level held in the model.
            cell->SetCaption(QString::number(mixer::LevelDb(model::out::kCrosspointDefault)));
            m_cells.at(Index(row)).at(Index(column)) = cell;
            grid->addWidget(cell, row + 1, GridColumn(column));
        }
        // The cell rows share the spare height equally, while the header row has no stretch and
        // keeps its fixed height.
        grid->setRowStretch(row + 1, 1);
    }
    // The cast relies on SetupControls having installed a QHBoxLayout. The grid was created
    // without a parent and is taken over by that layout here; its stretch of 1 gives it the width
    // the side panel leaves.
    static_cast<QHBoxLayout*>(layout())->addLayout(grid, 1);
}

void RoutingMatrix::paintEvent(QPaintEvent*) {
    // The bus columns get a faint band of their own so the eye separates them from the inputs.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band runs from the top left of the automix header to the bottom right of the last echo
    // cell. Both are direct children of the page, so geometry() is already in the painter's
    // coordinates. The band follows the layout when the page is resized, and it must keep the
    // automix column as its left edge and the echo column as its right.
    const QRect first = ColumnHeader(mixer::kAutoMixColumn)->geometry();
    const QRect last = Cell(kRows - 1, mixer::kEchoColumn)->geometry();
    QColor band = skin::Accent();
    // An alpha of 28 out of 255 is about 11 percent, so the background still shows through. Child
    // widgets paint after the page and so lie on top of the band.
    band.setAlpha(28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(first.topLeft(), last.bottomRight()).adjusted(-3, -3, 3, 3), 5,
                            5);
}

}  // namespace korvo::panels

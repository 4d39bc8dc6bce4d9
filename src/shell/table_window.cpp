// table_window.cpp - the table pane: layout, scrolling, selection, painting and the edit bar.
#include "shell/table_window.h"

#include "core/dialogs.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "shell/base_window.h"
#include "shell/option_dialogs.h"
#include "table/dense_table.h"
#include "table/group_report.h"
#include "table/spreadsheet.h"
#include "table/label_table.h"
#include "table/output_filters.h"
#include "table/spreadsheet.h"
#include "table/table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int DragTimerMs = 20;
constexpr int SheetExtra = 20;
constexpr int EditTextLimit = 400;
constexpr int ScrollLimit = 32767;

// Only one drag runs at a time: the mouse is captured.
bool dragFlag = false;

// Row flags the pane draws beyond those of table.h.
constexpr int RowBottomLine = 0x01;
constexpr int RowSpans = 0x02;
constexpr int RowLabelLeft = 0x200;

bool intersects(const ui::Rect& a, const ui::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    return ui::Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

bool isEmptyRect(const ui::Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TTableWindow::TTableWindow(TBaseWindow* parent, Table* table, bool ownsView)
    : TTableSubWindow(parent, table, ownsView), table_(table) {
    if (table_ == nullptr) return;
    sheetMode_ = table_->sheetMode != 0;
    if (parent != nullptr && parent->windowId() != 0)
        host_ = ui::current().attachTableView(parent->windowId(), this);
    if (host_ != nullptr) {
        clientWidth_ = host_->clientWidth();
        clientHeight_ = host_->clientHeight();
    }
    measure();
    countGrid();
    buildEdges();
    // Outside sheet mode the body starts past the rows and columns its
    // header panes show.
    if (!sheetMode_) {
        computeLayout();
        posY_ = table_->headerRows > 0 ? 1 : 0;
        posX_ = columnScrolling_ && table_->headerColumns > 0 ? 1 : 0;
    }
    if (table_->editMode != 0) startEditState();
    if (sheetMode_) restoreSheetState();
    table_->changeState = 0;
    computeLayout();
    applyScroll();
    placeChildren();
    if (editField_) loadCell(cursorCol_, cursorRow_);
    invalidateAll();
}

TTableWindow::~TTableWindow() {
    if (sheetMode_) saveSheetState();
    if (dragFlag) dragFlag = false;
    if (host_ != nullptr) {
        host_->stopTimer();
        host_->captureMouse(false);
        host_->clientGone();
        host_ = nullptr;
        if (parent() != nullptr && !closingEverything())
            ui::current().attachTableView(parent()->windowId(), nullptr);
    }
}

void TTableWindow::attachHost(ui::TableViewHost* host) {
    host_ = host;
    if (host_ == nullptr) return;
    clientWidth_ = host_->clientWidth();
    clientHeight_ = host_->clientHeight();
    measure();
    relayout();
}

void TTableWindow::measure() {
    if (host_ == nullptr) {
        // The fixed metric of headless runs.
        fontHeight_ = 16;
        digitWidth_ = 8;
        return;
    }
    host_->setTableFont(tableFontRequest(table_->tableFont()));
    ui::TableCanvas& canvas = host_->measuringCanvas();
    canvas.setBold(false);
    fontHeight_ = std::max(1, canvas.fontHeight());
    digitWidth_ = std::max(1, canvas.textWidth("0123456789") / 10);
}

void TTableWindow::countGrid() {
    sheetMode_ = table_->sheetMode != 0;
    sheetLike_ = table_->spreadsheetStyle != 0 || sheetMode_;
    gridShown_ = table_->gridLines != 0;
    rowHeight_ = (table_->gridLines != 0 ? 1 : 0) + fontHeight_;
    margin_ = (table_->headerRows > 0 || table_->headerColumns > 0 || sheetLike_) ? 0 : digitWidth_;
    const int shown = table_->shownRowCount(DisplayModeScreen);
    shownRows_ = shown + (sheetMode_ ? SheetExtra : 0);
    // The table rows of the grid rows, kept while some rows are hidden, so
    // that painting a screen costs the rows it shows.
    shownIndex_.clear();
    if (!sheetMode_ && shown != table_->rowCount) {
        shownIndex_.reserve(static_cast<std::size_t>(shown));
        for (int r = 0; r < table_->rowCount; ++r)
            if (table_->isRowShown(table_->rowFlags(r), DisplayModeScreen)) shownIndex_.push_back(r);
    }
    shownCols_ = table_->columnCount + (sheetMode_ ? SheetExtra : 0);
    scrollCols_ = std::max(shownCols_, table_->layoutColumnCount);
    // Column mode for sheets and for wide tables of narrow columns.
    int widest = 0;
    for (int c = 0; c < table_->columnCount; ++c)
        widest = std::max(widest, table_->columnWidth(c));
    columnScrolling_ = sheetLike_ || (table_->totalWidth(-1) >= 2000 && widest <= 500);
}

void TTableWindow::buildEdges() {
    const int entries = std::max(scrollCols_, shownCols_ + 10) + 1;
    colEdges_.assign(static_cast<std::size_t>(entries), 0);
    const int columns = std::max(table_->columnCount, 0);
    for (int i = 0; i + 1 < entries; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i < columns) {
            colEdges_[k + 1] = colEdges_[k] + static_cast<long>(table_->columnWidth(i)) * digitWidth_ / 10;
        } else if (i == 0) {
            colEdges_[1] = static_cast<long>(DefaultColumnWidth) * digitWidth_ / 10;
        } else {
            colEdges_[k + 1] = 2 * colEdges_[k] - colEdges_[k - 1];
        }
    }
}

long TTableWindow::edge(int column) const {
    if (column <= 0) return 0;
    const int n = static_cast<int>(colEdges_.size());
    if (column < n) return colEdges_[static_cast<std::size_t>(column)];
    const long last = colEdges_[static_cast<std::size_t>(n - 1)];
    const long width = n >= 2 ? last - colEdges_[static_cast<std::size_t>(n - 2)] : 0;
    return last + width * (column - n + 1);
}

int TTableWindow::tableRowOf(int gridRow) const {
    if (gridRow < 0) return -1;
    if (sheetMode_) return gridRow;
    // Every row shown: the grid row is the table row.
    if (shownIndex_.empty()) return std::min(gridRow, table_->rowCount);
    return gridRow < static_cast<int>(shownIndex_.size()) ? shownIndex_[static_cast<std::size_t>(gridRow)]
                                                          : table_->rowCount;
}

// ---------------------------------------------------------------------------
// Layout

void TTableWindow::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    computeLayout();
    applyScroll();
    placeChildren();
}

void TTableWindow::computeLayout() {
    TableLayout l;
    const int w = clientWidth_;
    const int h = clientHeight_;
    const std::string title = table_->title().text();
    const bool edit = table_->editMode != 0;
    int titleHeight = 0;
    if (!title.empty() || edit) titleHeight = std::max(fontHeight_ + 6, 19);
    if (titleHeight > 0) {
        l.titleBar = ui::Rect{0, 0, w, titleHeight};
        l.titleArea = l.titleBar;
        if (edit) {
            const int titleWidth = title.empty() || host_ == nullptr
                                       ? static_cast<int>(title.size()) * digitWidth_
                                       : host_->measuringCanvas().textWidth(title);
            int area = std::max(w / 9 + 4 * digitWidth_, titleWidth + digitWidth_ + 4);
            // At least 200 pixels stay for the edit field.
            if (w - area - 6 < 200) area = std::max(0, w - 206);
            if (area < titleWidth) area = 0;
            l.titleArea = ui::Rect{w - area, 0, w, titleHeight};
            l.editField = ui::Rect{3, 2, 3 + std::max(0, w - area - 6), titleHeight - 2};
        }
    }
    const int headerHeight = (table_->headerRows > 0 || sheetMode_) ? rowHeight_ : 0;
    int headerWidth = 0;
    if (sheetMode_)
        headerWidth = 6 * digitWidth_ + 1;
    else if (table_->headerColumns > 0)
        headerWidth = static_cast<int>(edge(1));
    const int bodyTop = titleHeight + headerHeight;
    const int bodyWidth = std::max(0, w - headerWidth);
    const int bodyHeight = std::max(0, h - bodyTop);
    const long totalWidth = edge(scrollCols_) + 2L * margin_;
    const long totalHeight = static_cast<long>(shownRows_) * rowHeight_ + margin_;
    const int bar = host_ != nullptr ? host_->scrollBarSize() : 16;
    bool hBar = false, vBar = false;
    for (int round = 0; round < 3; ++round) {
        hBar = totalWidth + (vBar ? bar : 0) > bodyWidth || columnScrolling_;
        vBar = totalHeight + (hBar ? bar : 0) > bodyHeight || columnScrolling_;
    }
    l.horizontalBar = hBar;
    l.verticalBar = vBar;
    const int right = std::max(headerWidth, w - (vBar ? bar : 0));
    const int bottom = std::max(bodyTop, h - (hBar ? bar : 0));
    l.body = ui::Rect{headerWidth, bodyTop, right, bottom};
    if (headerHeight > 0) l.columnHeader = ui::Rect{headerWidth, titleHeight, right, bodyTop};
    if (headerWidth > 0) l.rowHeader = ui::Rect{0, bodyTop, headerWidth, bottom};
    if (headerHeight > 0 || headerWidth > 0)
        l.corner = ui::Rect{0, titleHeight, headerWidth, bodyTop};
    // Ranges.
    const int clientBody = l.body.right - l.body.left;
    if (columnScrolling_) {
        long unit = edge(scrollCols_) - edge(scrollCols_ - 1);
        if (!sheetMode_) unit = std::max(unit, edge(1));
        unit = std::max(unit, 1L);
        long range = scrollCols_ - clientBody / unit;
        range = std::min<long>(std::max<long>(range, 1), std::max(scrollCols_ - 1, 0));
        l.xRange = static_cast<int>(range);
    } else if (hBar) {
        const int unit = std::max(1, 2 * digitWidth_);
        l.xRange = static_cast<int>((totalWidth + bar - bodyWidth) / unit + 1);
    }
    if (vBar)
        l.yRange = static_cast<int>((totalHeight + bar - bodyHeight) / rowHeight_ + 1 - (sheetMode_ ? 1 : 0));
    if (headerWidth > 0) l.xRange = std::max(l.xRange, 1);
    if (headerHeight > 0) l.yRange = std::max(l.yRange, 1);
    l.xRange = std::clamp(l.xRange, 0, ScrollLimit);
    l.yRange = std::clamp(l.yRange, 0, ScrollLimit);
    layout_ = l;
}

void TTableWindow::placeChildren() {
    if (host_ == nullptr) return;
    const int bar = host_->scrollBarSize();
    const ui::Rect& b = layout_.body;
    host_->placeScrollBars(layout_.horizontalBar, ui::Rect{0, b.bottom, b.right, b.bottom + bar},
                           layout_.xRange, layout_.verticalBar,
                           ui::Rect{b.right, layout_.titleBar.bottom, b.right + bar, b.bottom},
                           layout_.yRange);
    host_->setScrollPositions(posX_, posY_);
    host_->placeEditField(editField_ ? &layout_.editField : nullptr);
}

void TTableWindow::relayout() {
    if (table_ == nullptr) return;
    const int oldRows = shownRows_;
    table_->listRows();
    countGrid();
    buildEdges();
    if (!sheetMode_ && oldRows != shownRows_ && cursorRow_ >= 0) {
        cursorRow_ = selTop_ = selBottom_ = std::min(1, shownRows_ - 1);
    }
    computeLayout();
    applyScroll();
    placeChildren();
    invalidateAll();
}

void TTableWindow::resized() {
    if (host_ == nullptr) return;
    setClientSize(host_->clientWidth(), host_->clientHeight());
    invalidateAll();
}

void TTableWindow::refresh() {
    if (table_ != nullptr && table_->updateFromWindow()) {
        measure();
        relayout();
    }
    if (table_ != nullptr) table_->changeState = 0;
    if (parent() != nullptr) parent()->markRefreshed();
    invalidateAll();
    if (host_ == nullptr) TSubWindow::refresh();
}

void TTableWindow::invalidateAll() {
    if (host_ != nullptr) host_->invalidate(nullptr);
}

// ---------------------------------------------------------------------------
// Scrolling

void TTableWindow::scrollTo(int horizontal, int vertical) {
    posX_ = std::clamp(horizontal, 0, layout_.xRange);
    posY_ = std::clamp(vertical, 0, layout_.yRange);
    applyScroll();
    if (host_ != nullptr) {
        host_->setScrollPositions(posX_, posY_);
        host_->invalidate(nullptr);
    }
}

void TTableWindow::applyScroll() {
    posX_ = std::clamp(posX_, 0, layout_.xRange);
    posY_ = std::clamp(posY_, 0, layout_.yRange);
    if (columnScrolling_)
        scrollX_ = static_cast<int>(edge(posX_)) + (posX_ > 0 ? margin_ : 0);
    else
        scrollX_ = posX_ * std::max(1, 2 * digitWidth_);
    scrollY_ = posY_ * rowHeight_;
}

void TTableWindow::scrollIntoView(int column, int row) {
    if (host_ == nullptr && layout_.body.right <= layout_.body.left) return;
    int x = posX_, y = posY_;
    const ui::Rect& b = layout_.body;
    const int visibleRows = std::max(1, (b.bottom - b.top) / std::max(1, rowHeight_));
    if (row < posY_) y = row;
    else if (row >= posY_ + visibleRows) y = row - visibleRows + 1;
    if (columnScrolling_) {
        if (column < posX_) x = column;
        else {
            while (x < column && edge(column + 1) - edge(x) > b.right - b.left)
                ++x;
        }
    } else {
        const int unit = std::max(1, 2 * digitWidth_);
        const long left = edge(column) + margin_, right = edge(column + 1) + margin_;
        if (left < scrollX_) x = static_cast<int>(left / unit);
        else if (right > scrollX_ + (b.right - b.left))
            x = static_cast<int>((right - (b.right - b.left)) / unit + 1);
    }
    if (x != posX_ || y != posY_) scrollTo(x, y);
}

// ---------------------------------------------------------------------------
// Hit tests and selection

int TTableWindow::paneAt(int x, int y) const {
    auto in = [&](const ui::Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    if (in(layout_.body)) return 0;
    if (in(layout_.columnHeader)) return 1;
    if (in(layout_.rowHeader)) return 2;
    if (in(layout_.corner)) return 3;
    return -1;
}

void TTableWindow::hitTest(int x, int y, int& column, int& row) const {
    const long gx = static_cast<long>(x) - layout_.body.left - margin_ + scrollX_;
    const long gy = static_cast<long>(y) - layout_.body.top - margin_ + scrollY_;
    const int lastCol = std::max(shownCols_ - 1, 0);
    column = lastCol;
    if (gx < 0) {
        column = 0;
    } else {
        // The first column whose right edge lies beyond x.
        auto it = std::upper_bound(colEdges_.begin() + 1, colEdges_.end(), gx);
        if (it != colEdges_.end()) column = std::min(static_cast<int>(it - colEdges_.begin()) - 1, lastCol);
    }
    row = gy < 0 ? 0 : static_cast<int>(gy / std::max(1, rowHeight_));
    row = std::clamp(row, 0, std::max(shownRows_ - 1, 0));
}

bool TTableWindow::dragging() const {
    return dragFlag;
}

void TTableWindow::select(int left, int top, int right, int bottom) {
    selLeft_ = std::min(left, right);
    selRight_ = std::max(left, right);
    selTop_ = std::min(top, bottom);
    selBottom_ = std::max(top, bottom);
    if (left < 0 || top < 0) selLeft_ = selRight_ = selTop_ = selBottom_ = -1;
    selectionShown_ = selLeft_ >= 0;
    invalidateAll();
}

bool TTableWindow::editsMemberNames(int role, int column, int row) const {
    auto* sheet = dynamic_cast<const SpreadSheet*>(table_);
    if (sheet == nullptr || table_->tableKind != TableKindGroupSheet) return false;
    // Untransposed, the members are the columns after the dates and their
    // names the column header; transposed, the rows below the dates and the
    // row header.
    if (sheet->transposed == 0) return role == 1 && column >= 1;
    return role == 2 && row >= 1;
}

void TTableWindow::setCursor(int column, int row) {
    cursorCol_ = column;
    cursorRow_ = row;
}

void TTableWindow::extendSelectionTo(int column, int row) {
    // The anchor stays at the cursor.
    const int l = std::min(cursorCol_, column), r = std::max(cursorCol_, column);
    const int t = std::min(cursorRow_, row), b = std::max(cursorRow_, row);
    if (l == selLeft_ && r == selRight_ && t == selTop_ && b == selBottom_) return;
    selLeft_ = l;
    selRight_ = r;
    selTop_ = t;
    selBottom_ = b;
    invalidateAll();
}

void TTableWindow::leftButtonDown(int x, int y) {
    const int role = paneAt(x, y);
    if (role < 0 || role == 3) return;
    selectionShown_ = true;
    commitEdit();
    int column = 0, row = 0;
    hitTest(x, y, column, row);
    if (editField_ && editsMemberNames(role, column, row)) {
        // The header cell of a member in edit mode: the edit line takes its
        // name, and what is typed there renames the member or names a new
        // column.
        if (role == 1) row = 0;
        else column = 0;
        setCursor(column, row);
        select(column, row, column, row);
        loadCell(column, row);
        clearStatusLine();
        return;
    }
    if (role == 1 || role == 2) {
        // A header pane selects whole columns or rows when the button goes up.
        headerDrag_ = role;
        headerAnchor_ = headerEnd_ = role == 1 ? column : row;
        if (host_ != nullptr) host_->captureMouse(true);
        dragFlag = true;
        clearStatusLine();
        return;
    }
    setCursor(column, row);
    dragFlag = true;
    select(column, row, column, row);
    clearStatusLine();
    if (host_ != nullptr) {
        host_->captureMouse(true);
        host_->startTimer(DragTimerMs);
    }
}

void TTableWindow::mouseMove(int x, int y) {
    if (!dragFlag) return;
    int column = 0, row = 0;
    hitTest(x, y, column, row);
    if (headerDrag_ != 0) {
        headerEnd_ = headerDrag_ == 1 ? column : row;
        return;
    }
    extendSelectionTo(column, row);
}

void TTableWindow::timerTick() {
    if (!dragFlag || host_ == nullptr) return;
    int x = 0, y = 0;
    host_->mousePosition(x, y);
    int column = 0, row = 0;
    hitTest(x, y, column, row);
    extendSelectionTo(column, row);
    autoScroll(x, y);
    hitTest(x, y, column, row);
    extendSelectionTo(column, row);
}

void TTableWindow::autoScroll(int x, int y) {
    int px = posX_, py = posY_;
    if (x < layout_.body.left) --px;
    if (x >= layout_.body.right) ++px;
    if (y < layout_.body.top) --py;
    if (y >= layout_.body.bottom) ++py;
    if (px != posX_ || py != posY_) scrollTo(px, py);
}

void TTableWindow::leftButtonUp(int x, int y) {
    if (!dragFlag) return;
    int column = 0, row = 0;
    hitTest(x, y, column, row);
    dragFlag = false;
    if (host_ != nullptr) {
        host_->stopTimer();
        host_->captureMouse(false);
    }
    if (headerDrag_ != 0) {
        const int role = headerDrag_;
        headerEnd_ = role == 1 ? column : row;
        const int first = std::min(headerAnchor_, headerEnd_), last = std::max(headerAnchor_, headerEnd_);
        headerDrag_ = 0;
        headerAnchor_ = headerEnd_ = -1;
        if (role == 1) {
            // Whole columns; a transposed group sheet leaves out its spare last row.
            int lastRow = shownRows_ - 1;
            auto* group = dynamic_cast<GroupSpreadSheet*>(table_);
            if (group != nullptr && group->transposed != 0) --lastRow;
            select(first, 0, last, std::max(lastRow, 0));
            setCursor(first, 0);
        } else {
            int lastCol = shownCols_ - 1;
            auto* group = dynamic_cast<GroupSpreadSheet*>(table_);
            if (group != nullptr && group->transposed == 0) --lastCol;
            select(0, first, std::max(lastCol, 0), last);
            setCursor(0, first);
        }
        if (editField_) loadCell(cursorCol_, cursorRow_);
        return;
    }
    extendSelectionTo(column, row);
    if (editField_) loadCell(cursorCol_, cursorRow_);
}

int TTableWindow::popupMenuIndex() const {
    nobject* object = parent() != nullptr ? parent()->documentObject() : nullptr;
    if (object != nullptr && object->typeCode() == TypeTable) return PopupTableObject;
    switch (table_->tableKind) {
    case TableKindGroupSheet:
        return PopupGroupSheet;
    case TableKindSeriesSheet:
        return PopupSeriesSheet;
    case TableKindGroupReport:
        return PopupGroupReport;
    default:
        return PopupPlainTable;
    }
}

void TTableWindow::rightButtonDown(int x, int y) {
    int column = 0, row = 0;
    if (paneAt(x, y) == 0) {
        hitTest(x, y, column, row);
        const bool inside = hasSelection() && column >= selLeft_ && column <= selRight_ &&
                            row >= selTop_ && row <= selBottom_;
        if (!inside) {
            commitEdit();
            setCursor(column, row);
            select(column, row, column, row);
            if (editField_) loadCell(column, row);
        }
    }
    std::vector<ui::PopupItem> items = tablePopupItems(popupMenuIndex());
    // Paste is offered exactly when the window can paste now.
    for (ui::PopupItem& item : items)
        if (item.id == 24324) item.enabled = parent() != nullptr && parent()->canPaste();
    const int chosen = ui::current().runPopupMenu(items);
    if (chosen <= 0) return;
    // The pane's own commands; the rest go the way of the frame's menu
    // (this pane may be gone afterwards).
    if (chosen == 24323) {
        copy();
    } else if (chosen == 24324) {
        paste();
    } else if (chosen == 481) {
        toggleEditMode();
    } else if (chosen == 482) {
        editTitle();
    } else if (chosen == 2900 || chosen == 2910) {
        runReportOptions(chosen);
    } else if (auto* run = commandServices().runMenuCommand) {
        run(chosen);
    }
}

std::vector<ui::PopupItem> tablePopupItems(int index) {
    static const ui::PopupItem Copy{24323, "C&opy", true, ""}, Paste{24324, "&Paste", true, ""},
        Edit{481, "&Edit +/-", true, ""}, Title{482, "&Title...", true, ""}, Units{292, "&Units...", true, ""},
        Sample{230, "&Sample +/-", true, ""}, Transpose{284, "&Transpose+/-", true, ""},
        InsDel{264, "&InsDel", true, ""}, Label{231, "&Label +/-", true, ""}, Wide{284, "&Wide+/-", true, ""},
        Grid{1009, "&Grid+-", true, ""}, Font{232, "&Font...", true, ""},
        InsertDelete{1010, "&Insert-Delete...", true, ""}, Width{1006, "&Column Width...", true, ""},
        Number{1007, "&Number Cell Format...", true, ""}, Justify{1008, "&Justification...", true, ""},
        Lines{1011, "Horizontal Lines...", true, ""}, TableOptions{2900, "Table &options...", true, ""},
        RowOptions{2910, "&Row options...", true, ""};
    switch (index) {
    case PopupGroupSheet:
        return {Copy, Paste, Units, Edit, Sample, Transpose, InsDel, Title};
    case PopupSeriesSheet:
        return {Copy, Paste, Units, Edit, Sample, Label, Wide, InsDel, Title};
    case PopupTableObject:
        return {Copy, Paste, Edit, Grid, Font, InsertDelete, Width, Number, Justify, Lines, Title};
    case PopupGroupReport:
        return {Copy, Paste, Edit, TableOptions, RowOptions, Title};
    default:
        return {Copy, Paste, Edit, Title};
    }
}

bool TTableWindow::handlesCommand(int id) const {
    return (id == 2900 || id == 2910) && table_->tableKind == TableKindGroupReport;
}

// ---------------------------------------------------------------------------
// Sheet-mode state

void TTableWindow::saveSheetState() {
    auto* sheet = dynamic_cast<DenseSheet*>(table_);
    if (sheet == nullptr) return;
    sheet->selLeft = selLeft_;
    sheet->selRight = selRight_;
    sheet->cursorCol = cursorCol_;
    sheet->selTop = selTop_;
    sheet->selBottom = selBottom_;
    sheet->cursorRow = cursorRow_;
    sheet->scrollPosX = posX_;
    sheet->scrollPosY = posY_;
    sheet->selectionShown = selectionShown_ ? 1 : 0;
}

void TTableWindow::restoreSheetState() {
    auto* sheet = dynamic_cast<DenseSheet*>(table_);
    if (sheet == nullptr) return;
    selLeft_ = sheet->selLeft;
    selRight_ = sheet->selRight;
    cursorCol_ = sheet->cursorCol;
    selTop_ = sheet->selTop;
    selBottom_ = sheet->selBottom;
    cursorRow_ = sheet->cursorRow;
    selectionShown_ = sheet->selectionShown != 0;
    computeLayout();
    posX_ = sheet->scrollPosX;
    posY_ = sheet->scrollPosY;
}

// ---------------------------------------------------------------------------
// Edit bar

void TTableWindow::startEditState() {
    editField_ = true;
    if (sheetMode_) return;
    int column = table_->headerRows > 0 ? 1 : 0;
    int row = table_->headerColumns > 0 ? 1 : 0;
    if (table_->tableKind == TableKindLabel) column = row = 1;
    // Past protected cells of that column, at most 5 rows.
    for (int step = 0; step < 5 && row + 1 < shownRows_; ++step) {
        const int tableRow = tableRowOf(row);
        if ((table_->cellFlags(column, tableRow) & cellflag::cellProtected) == 0) break;
        ++row;
    }
    cursorCol_ = column;
    cursorRow_ = row;
    selLeft_ = selRight_ = column;
    selTop_ = selBottom_ = row;
}

void TTableWindow::loadCell(int column, int row) {
    caretMode_ = false;
    modified_ = false;
    editText_.clear();
    editCol_ = column;
    editRow_ = row;
    bool selectAll = false;
    const int tableRow = tableRowOf(row);
    if (column >= 0 && column < table_->columnCount && row >= 0 && tableRow >= 0 &&
        tableRow < table_->rowCount && !table_->isCellBlank(column, tableRow, true)) {
        if ((table_->cellFlags(column, tableRow) & cellflag::cellProtected) != 0) {
            editText_ = ProtectedCellText;
        } else {
            vstring text;
            table_->getCellText(column, tableRow, 1, text);
            editText_ = text.text();
            selectAll = true;
        }
    }
    if (host_ != nullptr) host_->setEditText(editText_, selectAll);
}

void TTableWindow::commitEdit() {
    if (!editField_ || !modified_ || editRow_ < 0) {
        modified_ = false;
        return;
    }
    if (host_ != nullptr) editText_ = host_->editText();
    std::string text = editText_.substr(0, EditTextLimit);
    modified_ = false;
    const int tableRow = sheetMode_ ? editRow_ : tableRowOf(editRow_);
    table_->setCellTextC(editCol_, tableRow, text.c_str());
    clearStatusLine();
    if (table_->isNamed()) table_->markModified();
    if (errorPending()) reportError();
    if (table_->changeState != 0) {
        table_->changeState = 0;
        if (table_->updateFromWindow()) {
            countGrid();
            buildEdges();
            computeLayout();
            placeChildren();
        }
    }
    invalidateAll();
    if (host_ != nullptr) host_->focusEditField();
}

bool TTableWindow::editKey(int key) {
    if (!editField_) return false;
    switch (key) {
    case ui::KeyF2:
        if (!caretMode_) {
            if (host_ != nullptr) host_->setEditCaretToEnd();
            modified_ = true;
            invalidateAll();
        }
        caretMode_ = !caretMode_;
        return true;
    case ui::KeyLeft:
    case ui::KeyRight:
        if (caretMode_) return false;
        [[fallthrough]];
    case ui::KeyReturn:
    case ui::KeyEscape:
    case ui::KeyUp:
    case ui::KeyDown:
        moveCursorByKey(key);
        return true;
    default:
        return false;
    }
}

void TTableWindow::moveCursorByKey(int key) {
    if (key != ui::KeyEscape) commitEdit();
    modified_ = false;
    hideSelectionOnce_ = true;
    int column = std::max(cursorCol_, 0), row = std::max(cursorRow_, 0);
    if (key == ui::KeyEscape) {
        loadCell(column, row);
        invalidateAll();
        return;
    }
    if (key == ui::KeyLeft) column = std::max(column - 1, 0);
    if (key == ui::KeyRight || key == ui::KeyReturn) ++column;
    if (key == ui::KeyUp) --row;
    if (key == ui::KeyDown) ++row;
    int lastCol = shownCols_ - 1;
    if (key == ui::KeyReturn && table_->tableKind == TableKindGroupSheet) --lastCol;
    if (column > lastCol) {
        ++row;
        // Back to the first data column: column 1 past a row header of the
        // table's own (and in a label view), column 0 otherwise.
        const bool rowHeader = !sheetMode_ && table_->headerColumns > 0;
        column = (table_->tableKind == TableKindLabel || rowHeader) ? 1 : 0;
        if (columnScrolling_) scrollTo(rowHeader ? 1 : 0, posY_);
    }
    row = std::clamp(row, 0, std::max(shownRows_ - 1, 0));
    if (table_->tableKind != TableKindLabel) scrollIntoView(column, row);
    setCursor(column, row);
    select(column, row, column, row);
    loadCell(column, row);
}

void TTableWindow::editChanged() {
    modified_ = true;
    if (host_ != nullptr) editText_ = host_->editText();
    invalidateAll();
}

void TTableWindow::editClicked() {
    caretMode_ = true;
    modified_ = true;
    invalidateAll();
}

void TTableWindow::toggleEditMode() {
    if (table_ == nullptr) return;
    table_->editMode = table_->editMode != 0 ? 0 : 1;
    if (auto* sheet = dynamic_cast<SpreadSheet*>(table_)) sheet->saveDisplayState();
    TBaseWindow* window = parent();
    if (window == nullptr) return;
    // The window shows its view again on a new pane (this one goes).
    nobject* object = window->documentObject();
    window->showView(object != nullptr ? object->currentViewNumber() : 0, false);
}

TableTitleRecord tableTitleRecord;

void TTableWindow::runReportOptions(int id) {
    auto* report = dynamic_cast<GroupReport*>(table_);
    if (report == nullptr || errorPending()) return;
    const bool changed = id == 2900 ? runGroupReportTableDialog(*report)
                                    : runGroupReportEntryDialog(*report, cursorRow_);
    if (errorPending()) reportError();
    if (changed) relayout();
}

void TTableWindow::editTitle() {
    if (table_ == nullptr || errorPending()) return;
    tableTitleRecord.title = table_->title();
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, "TableTitle");
    dialog->title = "Table Title";
    if (runModalDialog(dialog, false) != ui::IdOk) return;
    std::string text = tableTitleRecord.title.text();
    if (text.size() > 512) text.resize(512);
    table_->setTitle(vstring(text.c_str()));
    if (table_->isNamed()) table_->markModified();
    computeLayout();
    applyScroll();
    placeChildren();
    invalidateAll();
}

// ---------------------------------------------------------------------------
// Copy and paste

CopyFormatRecord copyFormatRecord;

bool askCopyPrecision(bool& formatted) {
    if (errorPending()) return false;
    copyFormatRecord.formatted = formatted ? 1 : 0;
    copyFormatRecord.unformatted = formatted ? 0 : 1;
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, "CopyFormat");
    dialog->title = "Copy Precision";
    if (runModalDialog(dialog, false) != ui::IdOk) return false;
    formatted = copyFormatRecord.formatted != 0;
    return true;
}

bool TTableWindow::copyFormattedByDefault() const {
    return table_->tableKind < 2 || table_->tableKind == TableKindGroupReport;
}

bool TTableWindow::copy() {
    if (!hasSelection()) {
        ui::current().setStatusLine("Nothing has been selected");
        ui::current().beep();
        return true;
    }
    if (errorPending()) {
        reportError();
        return true;
    }
    commitEdit();
    bool formatted = copyFormattedByDefault();
    if (!askCopyPrecision(formatted)) return true;
    const int rows = selBottom_ - selTop_ + 1, columns = selRight_ - selLeft_ + 1;
    std::string rtf, text;
    renderTableSelectionRtfAndText(*table_, selTop_, rows, selLeft_, columns, !formatted, rtf, text);
    if (errorPending()) {
        reportError();
        return true;
    }
    // The text filter ends with the zero byte plain text on a clipboard needs.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    ui::current().setClipboardTable(rtf, text);
    return true;
}

bool TTableWindow::paste() {
    if (table_->editMode == 0 || !editField_) {
        raiseError(err::NotEditable);
        reportError();
        return true;
    }
    if (!hasSelection()) {
        ui::current().setStatusLine("You must select the upper-left corner of the paste area");
        return true;
    }
    const ui::ClipboardText clip = ui::current().clipboardEngineText();
    if (!clip.available || clip.text.empty()) {
        raiseError(err::UnableToPaste);
        reportError();
        return true;
    }
    if (!table_->confirmPaste(selLeft_, tableRowOf(selTop_), clip.text.c_str())) return true;
    const PasteReport report = pasteTableText(*table_, selLeft_, selTop_, clip.text);
    if (errorPending()) reportError();
    if (table_->isNamed()) table_->markModified();
    if (auto* repaint = windowServices().repaintWorkfileWindow) repaint();
    if (table_->updateFromWindow()) {
        countGrid();
        buildEdges();
        computeLayout();
        placeChildren();
    }
    table_->changeState = 0;
    invalidateAll();
    loadCell(cursorCol_, cursorRow_);
    // Cut cells and characters the code page lacks are named on the status line.
    std::string note;
    if (clip.replaced > 0) note = std::to_string(clip.replaced) + " character(s) replaced by \"?\"";
    if (report.cutCells > 0) {
        if (!note.empty()) note += "; ";
        note += std::to_string(report.cutCells) + " cell(s) cut at 2048 characters";
    }
    if (!note.empty()) ui::current().setStatusLine(note);
    return true;
}

// ---------------------------------------------------------------------------
// Painting

bool TTableWindow::displayText(int column, int gridRow, std::string& out) {
    out.clear();
    const int tableRow = tableRowOf(gridRow);
    if (column < 0 || column >= table_->columnCount || tableRow < 0 || tableRow >= table_->rowCount)
        return false;
    cell* c = table_->cellAt(column, tableRow);
    if (c == nullptr || c->isEmpty()) return false;
    vstring text;
    if (!c->text(text, 0)) return false;
    out = text.text();
    // A leading apostrophe marks a text; it is not shown.
    if (!out.empty() && out[0] == '\'') out.erase(0, 1);
    return true;
}

namespace {

// The text cut to the width, ending in "..." when it had to be cut.
std::string fitText(ui::TableCanvas& canvas, const std::string& text, int width, int averageChar) {
    if (canvas.textWidth(text) <= width) return text;
    int n = std::min<int>(static_cast<int>(text.size()), width / std::max(1, averageChar) + 1);
    while (n > 0) {
        std::string cut = text.substr(0, static_cast<std::size_t>(n));
        if (n >= 3) cut.replace(static_cast<std::size_t>(n - 3), 3, "...");
        else cut.assign(static_cast<std::size_t>(n), '.');
        if (canvas.textWidth(cut) <= width) return cut;
        --n;
    }
    return std::string();
}

} // namespace

void TTableWindow::paint(ui::TableCanvas& canvas, const ui::Rect& area) {
    if (table_ == nullptr) return;
    // What no pane covers (the corner between the scroll bars).
    canvas.setClip(area);
    canvas.fillRect(area, ui::TableColour::ButtonFace);
    if (!isEmptyRect(layout_.titleBar) && intersects(area, layout_.titleBar)) {
        canvas.setClip(intersection(area, layout_.titleBar));
        paintTitleBar(canvas);
    }
    const ui::Rect* panes[4] = {&layout_.body, &layout_.columnHeader, &layout_.rowHeader, &layout_.corner};
    for (int role = 0; role < 4; ++role) {
        const ui::Rect& r = *panes[role];
        if (isEmptyRect(r) || !intersects(area, r)) continue;
        const ui::Rect clip = intersection(area, r);
        canvas.setClip(clip);
        paintGrid(canvas, clip, role);
    }
    canvas.setClip(area);
    hideSelectionOnce_ = false;
}

void TTableWindow::paintTitleBar(ui::TableCanvas& canvas) {
    canvas.fillRect(layout_.titleBar, ui::TableColour::ButtonFace);
    const std::string title = table_->title().text();
    if (editField_) {
        const ui::Rect bar{1, 1, layout_.titleArea.left, layout_.titleBar.bottom - 1};
        canvas.fillRect(bar, ui::TableColour::Window);
        canvas.frameRect(bar, ui::TableColour::Grid);
        canvas.drawLine(0, layout_.titleBar.bottom - 1, layout_.titleBar.right,
                        layout_.titleBar.bottom - 1, ui::TableColour::Grid);
    }
    if (title.empty() || isEmptyRect(layout_.titleArea)) return;
    canvas.setBold(true);
    const int width = canvas.textWidth(title);
    const ui::Rect& a = layout_.titleArea;
    const int x = std::max(a.left + (a.right - a.left - width) / 2, a.left + digitWidth_ / 2 + 2);
    const int y = a.top + (a.bottom - a.top - canvas.fontHeight()) / 2;
    canvas.drawSunkenFrame(ui::Rect{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1});
    canvas.drawText(x, y, title, ui::TableColour::ButtonText, false);
    canvas.setBold(false);
}

void TTableWindow::paintGrid(ui::TableCanvas& canvas, const ui::Rect& clip, int role) {
    const ui::Rect& pane = role == 0 ? layout_.body
                           : role == 1 ? layout_.columnHeader
                           : role == 2 ? layout_.rowHeader
                                       : layout_.corner;
    const bool header = role != 0;
    canvas.setBold(header);
    canvas.fillRect(clip, header ? ui::TableColour::ButtonFace : ui::TableColour::Window);
    // The pane's origin in grid pixels.
    const int originX = role == 0 || role == 1 ? pane.left + margin_ - scrollX_ : pane.left;
    const int originY = role == 0 || role == 2 ? pane.top + margin_ - scrollY_ : pane.top;
    if (header && sheetMode_) {
        // Column letters and row numbers.
        if (role == 1) {
            for (int c = 0;; ++c) {
                const int left = originX + static_cast<int>(edge(c));
                if (left >= clip.right) break;
                const int right = originX + static_cast<int>(edge(c + 1));
                if (right <= clip.left) continue;
                const ui::Rect cellRect{left, pane.top, right, pane.bottom};
                canvas.drawButton(cellRect);
                const std::string text = columnLetters(c);
                const int w = canvas.textWidth(text);
                canvas.drawText(left + (right - left - w) / 2, pane.top + (rowHeight_ - fontHeight_) / 2,
                                text, ui::TableColour::ButtonText, false);
            }
        } else if (role == 2) {
            const int first = std::max(0, (clip.top - originY) / std::max(1, rowHeight_));
            for (int r = first;; ++r) {
                const int top = originY + r * rowHeight_;
                if (top >= clip.bottom) break;
                const ui::Rect cellRect{pane.left, top, pane.right, top + rowHeight_};
                canvas.drawButton(cellRect);
                if (r >= shownRows_) continue;
                const std::string text = std::to_string(r + 1);
                const int w = canvas.textWidth(text);
                canvas.drawText(pane.left + (pane.right - pane.left - w) / 2,
                                top + (rowHeight_ - fontHeight_) / 2, text, ui::TableColour::ButtonText,
                                false);
            }
        } else {
            canvas.drawButton(pane);
        }
        return;
    }
    // Rows and columns of the pane: the column header shows grid row 0,
    // the row header column 0, the corner their crossing.
    int firstRow = 0, lastRow = 0; // last exclusive
    if (role == 0 || role == 2) {
        firstRow = std::max(0, (clip.top - originY) / std::max(1, rowHeight_) - (margin_ > 0 ? 1 : 0));
        lastRow = std::min(shownRows_, (clip.bottom - originY - 1) / std::max(1, rowHeight_) + 1);
    } else {
        firstRow = 0;
        lastRow = std::min(shownRows_, 1);
    }
    int firstCol = 0, lastCol = 0; // last inclusive
    if (role == 0 || role == 1) {
        const long left = clip.left - originX;
        auto it = std::upper_bound(colEdges_.begin(), colEdges_.end(), std::max(left, 0L));
        firstCol = std::max(0, static_cast<int>(it - colEdges_.begin()) - 1);
        lastCol = firstCol;
        while (lastCol < scrollCols_ - 1 && originX + edge(lastCol + 1) < clip.right)
            ++lastCol;
    }
    if (gridShown_ && !header) {
        for (int r = firstRow; r < lastRow; ++r) {
            const int y = originY + (r + 1) * rowHeight_ - 1;
            canvas.drawLine(clip.left, y, clip.right, y, ui::TableColour::Grid);
        }
        for (int c = firstCol; c <= lastCol + 1; ++c) {
            const int x = originX + static_cast<int>(edge(c)) - 1;
            canvas.drawLine(x, clip.top, x, clip.bottom, ui::TableColour::Grid);
        }
    }
    for (int r = firstRow; r < lastRow; ++r) {
        const int top = originY + (role == 1 || role == 3 ? 0 : r * rowHeight_);
        paintRow(canvas, clip, role, role == 1 || role == 3 ? 0 : r, top, firstCol, lastCol, originX);
    }
    if (header) {
        // Empty buttons to the pane's edge.
        if (role == 1) {
            for (int c = std::max(lastCol + 1, 0); originX + edge(c) < clip.right && c < lastCol + 1000; ++c)
                if (c >= table_->columnCount)
                    canvas.drawButton(ui::Rect{originX + static_cast<int>(edge(c)), pane.top,
                                               originX + static_cast<int>(edge(c + 1)), pane.bottom});
        } else if (role == 2) {
            for (int top = originY + lastRow * rowHeight_; top < clip.bottom; top += rowHeight_)
                canvas.drawButton(ui::Rect{pane.left, top, pane.right, top + rowHeight_});
        }
    }
    canvas.setBold(false);
}

void TTableWindow::paintRow(ui::TableCanvas& canvas, const ui::Rect& clip, int role, int gridRow, int top,
                            int firstCol, int lastCol, int originX) {
    const bool header = role != 0;
    const int tableRow = tableRowOf(gridRow);
    const bool inTable = tableRow >= 0 && tableRow < table_->rowCount;
    const int rowFlags = inTable ? table_->rowFlags(tableRow) : 0;
    const int bottom = top + rowHeight_;
    const int inset = header ? digitWidth_ / 2 : (gridShown_ || sheetMode_ ? 1 : 0);
    const int averageChar = std::max(1, canvas.textWidth("ij. i") / 5);
    const int textTop = top + (rowHeight_ - fontHeight_) / 2;
    const ui::TableColour textColour = header ? ui::TableColour::ButtonText : ui::TableColour::WindowText;
    auto colLeft = [&](int c) { return originX + static_cast<int>(edge(c)); };
    // The row header and the corner show column 0 only.
    if (role == 2 || role == 3) {
        firstCol = lastCol = 0;
        originX = role == 2 ? layout_.rowHeader.left : layout_.corner.left;
    }
    if (header) {
        for (int c = firstCol; c <= lastCol; ++c)
            canvas.drawButton(ui::Rect{colLeft(c), top, colLeft(c + 1), bottom});
    }
    const bool spans = (rowFlags & (rowflag::rowLabel | RowLabelLeft)) != 0 && inTable;
    const bool showSelection = selectionShown_ && !hideSelectionOnce_ && !header;
    auto selected = [&](int c) {
        if (!showSelection || gridRow < selTop_ || gridRow > selBottom_) return false;
        if (editField_ && c == cursorCol_ && gridRow == cursorRow_) return false;
        return c >= selLeft_ && c <= selRight_;
    };
    std::string text;
    if (spans && role == 0) {
        int h = table_->headerColumns;
        if (h == 0 && displayText(1, gridRow, text)) h = 1;
        // The columns before the span paint as ordinary cells below.
        const int spanLeft = colLeft(h);
        displayText(h, gridRow, text);
        const int width = canvas.textWidth(text);
        const int right = std::max({spanLeft + width + 2 * inset, colLeft(table_->columnCount), clip.right});
        const bool sel = showSelection && gridRow >= selTop_ && gridRow <= selBottom_ && selRight_ >= h &&
                         selLeft_ <= std::max(h, table_->columnCount - 1);
        const ui::Rect spanRect{spanLeft, top, right, bottom};
        canvas.fillRect(spanRect, sel ? ui::TableColour::Highlight : ui::TableColour::Window);
        if (gridShown_) canvas.frameRect(ui::Rect{spanLeft - 1, top - 1, right, bottom}, ui::TableColour::Grid);
        int x = spanLeft + inset;
        if ((rowFlags & rowflag::rowLabel) != 0) {
            const int spanWidth = colLeft(std::max(table_->columnCount, h + 1)) - spanLeft;
            x = spanLeft + std::max(inset, (spanWidth - width) / 2);
        }
        canvas.drawText(x, textTop, text, sel ? ui::TableColour::HighlightText : ui::TableColour::WindowText,
                        false);
        lastCol = std::min(lastCol, h - 1);
    }
    // Text overflowing from a cell further left is drawn: start at the first
    // non-blank cell at or left of the first visible column.
    int start = firstCol;
    if ((rowFlags & RowSpans) != 0) {
        start = 0;
    } else if (inTable && !header) {
        int steps = 0;
        while (start > 0 && steps < 256 && table_->isCellBlank(start, tableRow, false)) {
            --start;
            ++steps;
        }
    }
    for (int c = start; c <= lastCol; ++c) {
        const int left = colLeft(c), right = colLeft(c + 1);
        const bool sel = selected(c);
        if (sel && c >= firstCol) canvas.fillRect(ui::Rect{left, top, right, bottom}, ui::TableColour::Highlight);
        if (!inTable || c >= table_->columnCount) continue;
        cell* cl = table_->cellAt(c, tableRow);
        if (cl == nullptr) continue;
        const std::uint8_t flags = cl->flags;
        if (cl->kind == CellKindGraph) {
            auto* graph = static_cast<graphCell*>(cl);
            unsigned char marks[10];
            std::memcpy(marks, graph->marks, sizeof marks);
            int width = right - left;
            if (sheetMode_) width = std::min(width, colLeft(table_->columnCount) - left);
            paintGraphCell(canvas, marks, left, width, top);
            continue;
        }
        const bool isCursor = editField_ && c == cursorCol_ && gridRow == cursorRow_ && !header;
        const bool showEdited = isCursor && modified_ && (flags & cellflag::cellProtected) == 0;
        if (showEdited) {
            text = editText_;
        } else if (!displayText(c, gridRow, text)) {
            text.clear();
        }
        if (!text.empty()) {
            // The usable width: its own and the blank cells to its right.
            int usableRight = right;
            if (gridRow >= table_->headerRows || sheetMode_) {
                int next = c + 1;
                while (next < table_->columnCount && next <= lastCol + 64 &&
                       table_->isCellBlank(next, tableRow, false) && !selected(next)) {
                    usableRight = colLeft(next + 1);
                    ++next;
                }
                if (next >= table_->columnCount && (flags & (cellflag::cellRight | cellflag::cellCentre)) == 0)
                    usableRight = std::max(usableRight, clip.right);
            }
            const int usable = usableRight - left - 2 * inset;
            const std::string shown = fitText(canvas, text, usable, averageChar);
            const int tw = canvas.textWidth(shown);
            const int cellWidth = right - left;
            int x = left + inset;
            if ((flags & cellflag::cellCentre) != 0)
                x = left + std::max(inset, (cellWidth - tw - inset + 1) / 2);
            else if ((flags & cellflag::cellRight) != 0)
                x = left + cellWidth - tw - inset;
            else if (inset == 0 && c == 0)
                x = left + 2;
            ui::TableColour colour = sel ? ui::TableColour::HighlightText : textColour;
            if (showEdited) colour = ui::TableColour::EditedText;
            canvas.drawText(x, textTop, shown, colour, (flags & cellflag::cellUnderline) != 0);
        }
        if ((flags & cellflag::cellRule) != 0) {
            const int y1 = top + fontHeight_ * 4 / 10, y2 = top + fontHeight_ * 6 / 10;
            canvas.drawLine(left, y1, right, y1, ui::TableColour::WindowText);
            canvas.drawLine(left, y2, right, y2, ui::TableColour::WindowText);
        }
        if ((flags & cellflag::cellBottomLine) != 0)
            canvas.drawLine(left, top + fontHeight_ - 1, right, top + fontHeight_ - 1, ui::TableColour::WindowText);
        if ((flags & cellflag::cellVerticalLine) != 0)
            canvas.drawLine(right - 1, top, right - 1, bottom, ui::TableColour::WindowText);
        if (isCursor) {
            canvas.frameRect(ui::Rect{left, top, right, bottom}, ui::TableColour::WindowText);
            if (gridShown_) canvas.frameRect(ui::Rect{left + 2, top + 2, right - 2, bottom - 2}, ui::TableColour::Grid);
        }
    }
    if (!header && inTable) {
        const int from = std::max(clip.left, layout_.body.left + margin_ / 2);
        const int to = std::min(clip.right, colLeft(scrollCols_));
        if ((rowFlags & rowflag::rowRule) != 0) {
            const int y1 = top + rowHeight_ * 4 / 10, y2 = top + rowHeight_ * 6 / 10;
            canvas.drawLine(from, y1, to, y1, ui::TableColour::WindowText);
            canvas.drawLine(from, y2, to, y2, ui::TableColour::WindowText);
        }
        if ((rowFlags & RowBottomLine) != 0)
            canvas.drawLine(from, bottom - 1, to, bottom - 1, ui::TableColour::WindowText);
    }
}

void TTableWindow::paintGraphCell(ui::TableCanvas& canvas, const unsigned char* marks, int left, int width,
                                  int top) {
    auto at = [&](int p) { return left + p * width / 253; };
    const int bottom = top + rowHeight_;
    for (int i = 3; i <= 7; ++i) {
        if (marks[i] == 255) continue;
        const int x = at(marks[i]);
        if (i <= 5)
            canvas.drawLine(x, top, x, bottom, ui::TableColour::WindowText);
        else
            canvas.drawLine(x, top + rowHeight_ / 3, x, bottom - rowHeight_ / 3, ui::TableColour::WindowText);
    }
    if (marks[0] == 255 && marks[1] != 255 && marks[2] != 255) {
        const int a = at(std::min(marks[1], marks[2])), b = at(std::max(marks[1], marks[2]));
        const int inset = rowHeight_ / 5;
        canvas.fillRect(ui::Rect{a, top + inset, b + 1, bottom - inset}, ui::TableColour::GraphBar);
    }
    if (marks[0] != 255) {
        const int x = at(marks[0]);
        const int mid = top + rowHeight_ / 2;
        const int radius = std::max(1, rowHeight_ / 4 - 1);
        if (marks[8] != 255) canvas.drawLine(at(marks[8]), mid - rowHeight_, x, mid, ui::TableColour::WindowText);
        if (marks[9] != 255) canvas.drawLine(x, mid, at(marks[9]), mid + rowHeight_, ui::TableColour::WindowText);
        canvas.fillEllipse(ui::Rect{x - radius, mid - radius, x + radius + 1, mid + radius + 1},
                           ui::TableColour::WindowText);
    }
}

TTableWindow* tablePaneOf(TBaseWindow* window) {
    return window != nullptr ? dynamic_cast<TTableWindow*>(window->pane()) : nullptr;
}

namespace {

// The selection of the open pane that shows the table: the pane of the
// table's own window, else of the current window.
void paneSelectionService(viewObject& table, int& left, int& top, int& right, int& bottom) {
    TBaseWindow* candidates[] = {table.header() != nullptr ? table.header()->window : nullptr,
                                 getCurrentWindow()};
    for (TBaseWindow* window : candidates) {
        if (window == nullptr || !isOpenWindow(window)) continue;
        TTableWindow* pane = tablePaneOf(window);
        if (pane == nullptr || pane->table() == nullptr ||
            static_cast<viewObject*>(pane->table()) != &table || !pane->hasSelection())
            continue;
        left = pane->selLeft();
        top = pane->selTop();
        right = pane->selRight();
        bottom = pane->selBottom();
        return;
    }
}

} // namespace

void installTablePaneServices() {
    tableServices().paneSelection = paneSelectionService;
    tableServices().runPrintSetup = runPrintSetup;
}

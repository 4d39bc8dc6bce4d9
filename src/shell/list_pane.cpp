// list_pane.cpp - layout, painting, hit tests and mouse selection of the object list pane.
#include "shell/list_pane.h"

#include "core/nobject.h"
#include "core/object_list.h"
#include "core/shell_services.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int DragTimerMs = 60;
constexpr int ListingBytes = 512;
constexpr int IconWidth = 15, IconHeight = 12;
constexpr const char* ColumnSample = "abcdefghijklmnopqrstuvwxyz12345677890wmwm__$aeiou";

} // namespace

bool TListSub::dragging = false;
int TListSub::dragAnchor = -1;
int TListSub::dragLow = -1;
int TListSub::dragHigh = -1;
int TListSub::dragCount = 0;
int TListSub::dragLastItem = -1;
int TListSub::iconOffset = 0;

int measureListColumn(ui::ListCanvas& canvas, bool lowerCase, int n) {
    const std::string sample = lowerCase ? std::string(ColumnSample) : upperCased(ColumnSample);
    const int width = canvas.textWidth(sample);
    return static_cast<int>(static_cast<long long>(width) * n / 49) + 23;
}

const char* listIconBitmap(int code) {
    switch (code) {
    case 1:
        return "SAMPLE_BM";
    case 3:
        return "EQ_BM";
    case 4:
        return "GRAPH_BM";
    case 5:
        return "TABLE_BM";
    case 6:
        return "TEXT_BM";
    case 8:
        return "MODEL_BM";
    case 9:
        return "SYSTEM_BM";
    case 10:
        return "VAR_BM";
    case 12:
        return "PANEL_BM";
    case 13:
        return "STATESPACE_BM";
    case 14:
        return "MLE_BM";
    case 30:
        return "GRPPLUS_BM";
    case 34:
    case 38:
        return "LIST_BM";
    case 35:
        return "SCALAR_BM";
    case 40:
        return "SYM_BM";
    case 41:
        return "MATRIX_BM";
    case 42:
        return "VECTOR_BM";
    case 43:
        return "PARAM_BM";
    case 44:
        return "SERIES_BM";
    case 65:
        return "ENDOG_BM";
    case 66:
        return "EXOG_BM";
    case 67:
        return "ADDFACTOR_BM";
    case 69:
        return nullptr;
    case 70:
        return "ERROR_BM";
    default:
        return "UNDEF_BM";
    }
}

TListSub::TListSub(objectList* list) : shownObject(list) {}

TListSub::~TListSub() {
    attachHost(nullptr);
}

object* TListSub::nextItem() {
    if (shownObject == nullptr || cursor < 0 || cursor >= shownObject->count) return nullptr;
    return shownObject->at(cursor++);
}

int TListSub::itemCount() {
    return shownObject != nullptr ? shownObject->count : 0;
}

objectList* TListSub::handleCommand(int) {
    return nullptr;
}

object* TListSub::entryAt(int n) {
    if (n < 0) return nullptr;
    seekItem(n);
    return nextItem();
}

bool TListSub::entryExists(int n) {
    return entryAt(n) != nullptr;
}

int TListSub::indexOfItem(const object* item) {
    seekItem(0);
    for (int i = 0;; ++i) {
        object* next = nextItem();
        if (next == nullptr) return -1;
        if (next == item) return i;
    }
}

void TListSub::attachHost(ui::ListViewHost* host) {
    if (host_ != nullptr && host_ != host) {
        host_->stopTimer();
        host_->clientGone();
    }
    host_ = host;
    if (host_ != nullptr) setupWindow();
}

void TListSub::setupWindow() {
    if (host_ == nullptr) return;
    ui::ListCanvas& canvas = host_->measuringCanvas();
    const int height = canvas.textHeight();
    const int internal = canvas.internalLeading();
    if (height - internal + 1 > 15) {
        rowHeight = height - internal + 1;
        leading = internal;
    } else {
        rowHeight = 15;
        leading = 0;
    }
    charHeight = height;
    topMargin = charHeight / 4 + headerLines * rowHeight + 3;
    iconOffset = (leading + rowHeight - IconHeight) / 2;
    digitWidth = std::max(1, canvas.textWidth("0"));
    columnWidth = std::max(1, measureListColumn(canvas, lowerCaseNames != 0, columnChars));
    layoutColumns();
}

void TListSub::layoutColumns() {
    if (host_ == nullptr) return;
    const int W = host_->clientWidth() + 1;
    const int H = host_->clientHeight();
    const int c = itemCount();
    const int fit = W / columnWidth;
    int extra = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int bar = extra > 0 ? host_->scrollBarHeight() : 0;
        rows = std::max(1, (H - (charHeight / 4 + 3) - bar) / rowHeight - headerLines);
        columns = c == 0 ? 1 : 1 + (c - 1) / rows;
        if (detailsMode)
            extra = 60;
        else if (columns * columnWidth - 2 > W && columns - fit > extra)
            extra = columns - fit;
    }
    if (detailsMode) {
        xRange_ = 60;
        yRange_ = std::max(0, c - rows + 1);
    } else {
        xRange_ = extra;
        yRange_ = 0;
    }
    host_->setScrollRanges(xRange_, yRange_);
    xPos_ = std::clamp(xPos_, 0, xRange_);
    yPos_ = std::clamp(yPos_, 0, yRange_);
    host_->setScrollPositions(xPos_, yPos_);
    if (detailsMode) {
        firstVisible = yPos_;
        lastVisible = firstVisible + rows;
    } else {
        firstVisible = xPos_ * rows;
        lastVisible = rows * (host_->clientWidth() / columnWidth + xPos_ + 1) - 1;
    }
}

void TListSub::toggleLabels() {
    detailsMode = detailsMode ? 0 : 1;
    xPos_ = yPos_ = 0;
    setupWindow();
    invalidateAll();
}

void TListSub::resized() {
    invalidateAll();
    layoutColumns();
}

void TListSub::invalidateAll() {
    if (host_ != nullptr) host_->invalidate(nullptr);
}

void TListSub::paintPane(ui::ListCanvas& canvas, const ui::Rect& area) {
    paintItems(canvas, area);
}

void TListSub::paintItems(ui::ListCanvas& canvas, const ui::Rect& area) {
    const int clientRight = host_ != nullptr ? host_->clientWidth() : area.right;
    int limit, x, y = topMargin, columnSpan, last;
    if (detailsMode) {
        limit = 500;
        firstVisible = yPos_;
        lastVisible = firstVisible + rows;
        x = 3 - xPos_ * columnWidth;
        columnSpan = nameShare * columnWidth / 100;
        seekItem(firstVisible);
        last = firstVisible + rows;
    } else {
        limit = columnWidth - 22;
        firstVisible = xPos_ * rows;
        lastVisible = (clientRight / columnWidth + 1) * rows + firstVisible - 1;
        const int k = std::max(0, (area.left + 1) / columnWidth);
        seekItem(k * rows + firstVisible);
        x = columnWidth * k + 3;
        columnSpan = columnWidth;
        last = (area.right / columnWidth + 1) * rows + firstVisible;
        cursor = k * rows + firstVisible;
        seekItem(cursor);
    }
    int index = cursor;
    objectList* selection = handleCommand(0);
    int selectedLeft = selection != nullptr ? selection->count : 0;
    const unsigned windowText = canvas.colourOf(ui::ListColour::WindowText);
    const unsigned highlightText = canvas.colourOf(ui::ListColour::HighlightText);
    const int quoteCut = canvas.textWidth(" ..\"");
    char listing[ListingBytes];
    int inColumn = 0;
    for (object* item = nextItem(); item != nullptr && index <= last; item = nextItem(), ++index) {
        ListingRecord record;
        int icon = 0;
        listing[0] = '\0';
        item->formatListEntry(record, icon, detailsMode ? listing : nullptr,
                              detailsMode ? ListingBytes : 0);
        std::string name(record.name);
        if (lowerCaseNames) name = lowerCased(name);
        unsigned colour = item->listColor();
        bool selected = false;
        if (selectedLeft > 0 && selection->indexOf(item) >= 0) {
            selected = true;
            --selectedLeft;
        }
        int detailsLeft = x + columnSpan;
        if (static_cast<int>(name.size()) > columnChars * 3 / 5) {
            if (!detailsMode) {
                if (canvas.textWidth(name) > limit) {
                    while (!name.empty() && canvas.textWidth(name + " ..") > limit)
                        name.pop_back();
                    name += " ..";
                }
            } else if (!name.empty() && name.back() == '"') {
                int room = columnSpan - 27;
                if (canvas.textWidth(name) > room) {
                    room -= quoteCut;
                    name.pop_back();
                    while (!name.empty() && canvas.textWidth(name) > room)
                        name.pop_back();
                    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
                        name.pop_back();
                    name += " ..\"";
                }
            } else {
                const int third = std::max(1, columnSpan / 3);
                while (canvas.textWidth(name) + x - detailsLeft + 21 > 0 &&
                       detailsLeft < x + limit + columnSpan)
                    detailsLeft += third;
            }
        }
        if (selected) {
            const int right = detailsMode ? clientRight : x + columnWidth - 1;
            canvas.fillRect(ui::Rect{x - 2, y - 1, right, y + rowHeight + 1},
                            ui::ListColour::Highlight);
            colour = highlightText;
        }
        if (icon != 69) canvas.drawIcon(icon, x, y + iconOffset);
        if (icon == 69 || icon == 70)
            canvas.drawText(x + 19, y, listing, colour);
        else
            canvas.drawText(x + 19, y, name, colour);
        if (detailsMode && icon != 69 && icon != 70)
            drawDetails(canvas, detailsLeft, y, listing, selected ? highlightText : windowText);
        y += rowHeight;
        if (!detailsMode && ++inColumn >= rows) {
            inColumn = 0;
            x += columnWidth;
            y = topMargin;
        }
    }
    (void)IconWidth;
}

void TListSub::drawDetails(ui::ListCanvas& canvas, int x, int y, const char* text,
                           unsigned colour) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0 && *p < 128) {
        const unsigned char* start = p;
        while (*p != 0 && *p != 1)
            ++p;
        canvas.drawText(x, y,
                        std::string_view(reinterpret_cast<const char*>(start),
                                         static_cast<std::size_t>(p - start)),
                        colour);
        if (*p == 1) {
            ++p;
            if (*p == 0) break;
            x += *p * digitWidth;
            ++p;
        }
    }
}

void TListSub::invalidateItem(int n) {
    if (host_ == nullptr || n < firstVisible || n > lastVisible) return;
    int k = 0, left = 0, right = 100 * columnWidth;
    if (!detailsMode) {
        k = (n - firstVisible) / rows;
        left = k * columnWidth - 2;
        right = left + columnWidth + 3;
    }
    const int top = (n + headerLines - firstVisible - k * rows) * rowHeight + charHeight / 4 + 2;
    const ui::Rect cell{left, top, right, top + rowHeight + 2};
    host_->invalidate(&cell);
}

void TListSub::repaintItems(const objectList* list) {
    if (list == nullptr || host_ == nullptr) return;
    if (list->count >= 501) {
        invalidateAll();
        return;
    }
    for (int i = 0; i < list->count; ++i) {
        const int n = indexOfItem(list->at(i));
        if (n >= 0) invalidateItem(n);
    }
}

int TListSub::itemAt(int x, int y) {
    const int r = (y - charHeight / 4 - 3) / rowHeight - headerLines;
    if (r >= rows) return -99;
    if (r < 0) return -(y / rowHeight) - 1;
    if (detailsMode) return r + yPos_;
    return r + ((x + xPos_ * columnWidth) / columnWidth) * rows;
}

void TListSub::clickAt(unsigned, int x, int y) {
    objectList* selection = handleCommand(0);
    if (selection == nullptr) return;
    const int n = itemAt(x, y);
    object* item = n >= 0 && n < itemCount() ? entryAt(n) : nullptr;
    if (item == nullptr)
        selection->clear();
    else if (selection->indexOf(item) < 0)
        selectOnly(*selection, n);
    invalidateAll();
}

void TListSub::selectOnly(objectList& selection, int n) {
    selection.clear();
    if (object* item = entryAt(n)) selection.add(item);
}

void TListSub::startDrag(int n) {
    dragLow = dragHigh = dragAnchor = n;
    dragging = true;
    if (host_ != nullptr) {
        host_->captureMouse(true);
        host_->startTimer(DragTimerMs);
    }
    dragTimer = 990;
}

void TListSub::leftButtonDown(unsigned keys, int x, int y) {
    BusyCursor::setBusy();
    if (ignoreNextClick) {
        ignoreNextClick = 0;
        BusyCursor::reset();
        return;
    }
    objectList* selection = handleCommand(0);
    dragCount = itemCount();
    if (keys & ui::ListKeyControl) {
        const int n = itemAt(x, y);
        dragLastItem = n;
        if (n >= 0 && n < dragCount && entryExists(n)) {
            startDrag(n);
            if (selection != nullptr) {
                object* item = entryAt(n);
                if (selection->indexOf(item) >= 0)
                    selection->remove(item);
                else
                    selection->add(item);
            }
            invalidateItem(n);
        }
        BusyCursor::reset();
        return;
    }
    const int n = itemAt(x, y);
    dragLastItem = n;
    if (selection == nullptr) {
        BusyCursor::reset();
        return;
    }
    if (n < 0 || n >= dragCount || !entryExists(n)) {
        repaintItems(selection);
        selection->clear();
        BusyCursor::reset();
        return;
    }
    if (selection->count > 0)
        repaintItems(selection);
    else
        dragAnchor = n;
    if (keys & ui::ListKeyShift) {
        if (dragAnchor < 0 || dragAnchor > dragCount) dragAnchor = n;
        selection->clear();
        dragLow = std::min(dragAnchor, n);
        dragHigh = std::max(dragAnchor, n);
        for (int i = dragLow; i <= dragHigh; ++i)
            if (object* item = entryAt(i)) selection->add(item);
    } else {
        BusyCursor::reset();
        startDrag(n);
        object* item = entryAt(n);
        if (selection->indexOf(item) < 0) selectOnly(*selection, n);
    }
    repaintItems(selection);
    BusyCursor::reset();
}

void TListSub::leftButtonUp(unsigned, int, int) {
    if (dragTimer != 0 && host_ != nullptr) host_->stopTimer();
    dragTimer = 0;
    if (host_ != nullptr) host_->captureMouse(false);
    dragging = false;
}

void TListSub::mouseMove(unsigned, int, int) {
    if (dragging) extendDrag();
}

void TListSub::extendDrag() {
    if (host_ == nullptr) return;
    objectList* selection = handleCommand(0);
    if (selection == nullptr) return;
    int x = 0, y = 0;
    host_->mousePosition(x, y);
    const int bottom = (rows + headerLines) * rowHeight;
    if (x > host_->clientWidth()) {
        x = host_->clientWidth();
        y = bottom;
    } else if (x < 0) {
        x = 0;
        y = topMargin + 2;
    } else {
        y = std::clamp(y, topMargin + 2, bottom);
    }
    int n = itemAt(x, y);
    if (n == dragLastItem) return;
    dragLastItem = n;
    if (n >= dragCount) n = dragCount - 1;
    if (n < 0) return;
    if ((n == dragLow || n == dragHigh) && n != dragAnchor) return;
    if (dragLow < 0) {
        dragLow = dragHigh = n;
        if (object* item = entryAt(n); item != nullptr && selection->indexOf(item) < 0)
            selection->add(item);
        invalidateItem(n);
    } else {
        const int newLow = std::min(dragAnchor, n), newHigh = std::max(dragAnchor, n);
        const int from = std::min(dragLow, newLow), to = std::max(dragHigh, newHigh);
        for (int i = from; i <= to; ++i) {
            object* item = entryAt(i);
            if (item == nullptr) break;
            const bool inside = i >= newLow && i <= newHigh;
            const bool selected = selection->indexOf(item) >= 0;
            if (inside && !selected) selection->add(item);
            if (!inside && selected) selection->remove(item);
            invalidateItem(i);
        }
        dragLow = newLow;
        dragHigh = newHigh;
    }
    host_->repaintNow();
}

void TListSub::timerTick() {
    if (host_ == nullptr || !dragging) return;
    int x = 0, y = 0;
    host_->mousePosition(x, y);
    int h = xPos_, v = yPos_;
    if (x < 0) --h;
    if (x > host_->clientWidth()) ++h;
    if (y < 0) --v;
    if (y > host_->clientHeight()) ++v;
    if (h != xPos_ || v != yPos_) scrollPane(h, v);
}

void TListSub::scrollPane(int horizontal, int vertical) {
    horizontal = std::clamp(horizontal, 0, xRange_);
    vertical = std::clamp(vertical, 0, yRange_);
    if (horizontal == xPos_ && vertical == yPos_) return;
    xPos_ = horizontal;
    yPos_ = vertical;
    if (host_ != nullptr) {
        // The header lines stay; the entries below them move.
        host_->setScrollPositions(xPos_, yPos_);
        invalidateAll();
    }
    if (detailsMode) {
        firstVisible = yPos_;
        lastVisible = yPos_ + rows;
    } else {
        firstVisible = xPos_ * rows;
        const int width = host_ != nullptr ? host_->clientWidth() : 0;
        lastVisible = rows * (width / columnWidth + xPos_ + 1) - 1;
    }
    if (dragging) extendDrag();
    if (host_ != nullptr) host_->repaintNow();
}

// list_view.h - owner-drawn object lists: what the engine's list pane and the layer ask of each
// other.
//
// A list pane of the engine (shell/list_pane.h) lays out and paints its
// entries itself, in device pixels, through a `ListCanvas`; it is the
// `ListViewClient` of a widget that the layer makes for it
// (UserInterface::attachListView) and reaches that widget through its
// `ListViewHost`: repaints, the mouse capture, one timer, and the two
// scroll bars (whose positions count whole columns and rows). Icons are
// named by the icon code of an object's listing; the layer draws its own
// pictures for them. Texts are Windows-1252 bytes.
#pragma once

#include "ui/ui.h"

#include <string_view>

namespace ui {

enum class ListColour { Window, WindowText, Highlight, HighlightText };

// Key and button flags of a mouse event (the platform's classic values).
inline constexpr unsigned ListKeyShift = 0x0004;
inline constexpr unsigned ListKeyControl = 0x0008;

class ListCanvas {
  public:
    virtual ~ListCanvas() = default;
    // The font's measures: the height of a line (ascent plus descent), its
    // internal leading, and the width of a text.
    virtual int textHeight() = 0;
    virtual int internalLeading() = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual void fillRect(const Rect& r, ListColour colour) = 0;
    // Text with its top-left corner at (x, y); colour is 0x00BBGGRR.
    virtual void drawText(int x, int y, std::string_view text, unsigned colour) = 0;
    // The 15 x 12 picture of an icon code; code 69 has none.
    virtual void drawIcon(int code, int x, int y) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // The colour value of a system colour.
    virtual unsigned colourOf(ListColour colour) = 0;
};

class ListViewHost {
  public:
    virtual ~ListViewHost() = default;
    // The client area's size in pixels.
    virtual int clientWidth() = 0;
    virtual int clientHeight() = 0;
    // The scroll-bar thumb height (room the horizontal bar takes).
    virtual int scrollBarHeight() = 0;
    // Marks the rectangle (the whole client when null) for painting.
    virtual void invalidate(const Rect* r) = 0;
    // Paints what is marked now.
    virtual void repaintNow() = 0;
    virtual void captureMouse(bool on) = 0;
    // The one timer of the pane: started (ticks every ms milliseconds) or stopped.
    virtual void startTimer(int ms) = 0;
    virtual void stopTimer() = 0;
    // The scroll ranges (0 to the maximum) and the current positions.
    virtual void setScrollRanges(int horizontalMax, int verticalMax) = 0;
    virtual void setScrollPositions(int horizontal, int vertical) = 0;
    // The mouse position in client coordinates.
    virtual void mousePosition(int& x, int& y) = 0;
    // A canvas for measuring outside a paint (the list font).
    virtual ListCanvas& measuringCanvas() = 0;
    // The client lets go of the host (it is going): nothing more is sent to it.
    virtual void clientGone() {}
};

class ListViewClient {
  public:
    virtual ~ListViewClient() = default;
    // The host the pane draws through, or null when it goes.
    virtual void attachHost(ListViewHost* host) = 0;
    virtual void paint(ListCanvas& canvas, const Rect& area) = 0;
    virtual void resized() = 0;
    virtual void leftButtonDown(unsigned keys, int x, int y) = 0;
    virtual void leftButtonUp(unsigned keys, int x, int y) = 0;
    virtual void leftDoubleClick(unsigned keys, int x, int y) = 0;
    virtual void rightButtonDown(unsigned keys, int x, int y) = 0;
    virtual void mouseMove(unsigned keys, int x, int y) = 0;
    virtual void timerTick() = 0;
    // The user moved a scroll bar (positions in columns and rows).
    virtual void scrollTo(int horizontal, int vertical) = 0;
};

} // namespace ui

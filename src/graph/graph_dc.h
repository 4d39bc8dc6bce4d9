// graph_dc.h - the drawing context through which a graph tree draws.
//
// A GraphDC wraps the painter of a device (ui/ui.h: a window, a
// printer page, an image or the recording painter of the tests), knows
// which kind of device it is, measures fonts and text, keeps the clip, and
// records or replays its measures. Recording and replaying let a graph that
// is drawn where text cannot be measured (a standard metafile) be laid out
// exactly as on the reference device it was measured on: as long as the
// same measures are asked for in the same order, a replay answers each with
// the value recorded for it.
//
// The root element of a graph owns its GraphDC and every element shares it.
// One thread uses a context at a time. TGPen and TGBrush hold one pen and
// one brush each; a GraphFont holds the font made for an element.
#pragma once

#include "core/settings.h"
#include "ui/ui.h"

#include <memory>
#include <string_view>
#include <vector>

class GraphPaintTarget;

// Device kinds.
constexpr int DeviceScreen = 0; // screen or printer
constexpr int DeviceEnhancedMetafile = 1;
constexpr int DeviceStandardMetafile = 2; // and the reference device measured for it
constexpr int DeviceOtherMetafile = 3;    // pens treat it as an enhanced metafile

// Measure cache modes.
constexpr int MeasureCacheOff = 0;
constexpr int MeasureCacheRecording = 1;
constexpr int MeasureCacheReplaying = 2;
constexpr int MeasureBufferSize = 2500;

// A font made for one element and the device; `held` is false until made.
struct GraphFont {
    bool held = false;
    ui::FontSpec spec;
};

// The platform font of a 60-byte logical font, at the size it gives.
ui::FontSpec fontSpecOf(const LogFont& font);

class GraphDC {
  public:
    GraphDC();
    // Draws on the painter (not owned).
    explicit GraphDC(ui::GraphPainter* painter);
    ~GraphDC();
    GraphDC(const GraphDC&) = delete;
    GraphDC& operator=(const GraphDC&) = delete;

    // Draws on the painter, not owned; null only releases the current one.
    // On a screen device the drawing rectangle becomes the painter's.
    void attachDC(ui::GraphPainter* painter);
    // The same for a painter made for this context, which it deletes on release.
    void attachOwnedDC(std::unique_ptr<ui::GraphPainter> painter);
    void releaseDC();
    ui::GraphPainter* painter() const { return painter_; }

    // Clipping: the rectangle from (left, top) to (right, bottom) inclusive.
    // Ignored on a standard metafile.
    void clipTo(int left, int top, int right, int bottom);
    void clipToRect(const ui::Rect& r) { clipTo(r.left, r.top, r.right, r.bottom); }
    void clearClip();

    void ellipse(const ui::Rect& box);
    // align 0: left edge at x; 1: right edge at x; 2: centred on x.
    void drawText(std::string_view text, int x, int y, int align);
    int textWidth(std::string_view text);
    int pixelsPerInchX();
    int pixelsPerInchY();
    void measureFont();

    // Fonts held for elements.
    void selectNewFont(GraphFont& holder, const LogFont& font);
    void selectFont(const GraphFont& holder);
    void restoreFont();

    // Fills the drawing rectangle around rect with brush and rect itself
    // white, or all of it with brush when rect is null; nothing while the
    // fill-background flag is 0.
    void fillOutside(const ui::Brush& brush, const ui::Rect* rect);

    void startRecording();
    void startReplay();
    void stopMeasureCache();
    int measureCacheMode() const { return cacheMode_; }
    int recordedMeasures() const { return static_cast<int>(buffer_.size()); }

    // Tabbed text (fields between tab characters aligned on a grid of tab
    // digit widths); returns the width used. Escapement 0, 900 or 2700.
    int drawTabbedText(int x, int y, std::string_view text, int tab, int draw, int escapement,
                       int extra);
    int drawTabbedTextAt(int x, int y, std::string_view text, int tab, int escapement) {
        return drawTabbedText(x, y, text, tab, 1, escapement, 0);
    }
    int measureText(std::string_view text, int tab) {
        return drawTabbedText(0, 0, text, tab, 0, 0, 0);
    }
    // Draws text stretched or squeezed to ratio times its natural width.
    int drawTextBlock(int x, int y, std::string_view text, int tab, int escapement, double ratio);

    // The shared resolution of every metafile device (720 at start).
    static int metafileResolution();
    static void setMetafileResolution(int dpi);

    // The pane that shows the graph on the screen (graph_paint_thread.h), or null.
    GraphPaintTarget* window = nullptr;
    int colour = 1;
    int printing = 0;
    int deviceKind = DeviceScreen;
    ui::Rect drawingRect;
    int lineHeight = 0, digitWidth = 0, averageCharWidth = 0, externalLeading = 0,
        internalLeading = 0;
    int fillBackground = 1;
    // Labels on metafiles are kerned (drawn character by character).
    int kernMetafileText = 1;

  private:
    // One measure through the cache: the device's answer, or the next
    // recorded one while replaying.
    template <class Ask> int cachedMeasure(Ask ask);
    void drawAt(int x, int y, int offset, int escapement, std::string_view text);

    ui::GraphPainter* painter_ = nullptr;
    std::unique_ptr<ui::GraphPainter> owned_;
    bool clipped_ = false;
    int cacheMode_ = MeasureCacheOff;
    std::vector<int> buffer_;
    std::size_t position_ = 0;
};

// One pen of a context, owned.
class TGPen {
  public:
    TGPen() = default;
    TGPen(GraphDC* dc, ui::PenStyle style, int width, ui::Colour colour) {
        create(dc, style, width, colour);
    }
    // Restores the context's initial pen, then makes and selects the new
    // one; on enhanced metafiles black becomes RGB(1, 1, 1).
    void create(GraphDC* dc, ui::PenStyle style, int width, ui::Colour colour);
    void select() const;
    void restore() const;
    const ui::Pen& pen() const { return pen_; }
    bool held() const { return held_; }

  private:
    GraphDC* dc_ = nullptr;
    ui::Pen pen_;
    bool held_ = false;
};

// One brush, owned.
struct TGBrush {
    bool held = false;
    ui::Brush brush;
};
void makeSolidBrush(TGBrush& holder, ui::Colour colour);
void makeStyleBrush(TGBrush& holder, ui::Hatch style, ui::Colour colour);

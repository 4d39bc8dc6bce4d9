// graph_paint.h - drawing objects that every graph paint shares; thinning of long lines.
//
// Painting a graph tree selects a few objects over and over: a white brush,
// the light-yellow brush of boxed graphs, the hollow brush and the frame
// pen. They exist once for the whole program and are never freed. The
// brushes are constants; the frame pen is remade by Graph::preparePaint at
// the start of every top-level paint for that graph's drawing context and
// frame pen width, so it is only valid between a preparePaint and the end
// of that paint (the painters select it again after their own pens).
//
// ColumnThinner turns a long polyline whose x never decreases into one
// with at most four points per device pixel column: the first, the lowest,
// the highest and the last point of the column, in the order they came.
// The thinned line covers exactly the pixels the full one does (the pieces
// inside a column cover the span from the lowest to the highest point; the
// pieces between columns are kept as they were), so a series of a million
// observations is drawn with no more segments than the device has pixels
// across, times four.
#pragma once

#include "graph/graph_dc.h"
#include "ui/ui.h"

#include <cstdint>

const ui::Brush& sharedWhiteBrush();
const ui::Brush& sharedLightYellowBrush();
const ui::Brush& sharedHollowBrush();
// The frame pen a paint makes and its painters select (one per thread).
TGPen& sharedFramePen();

class ColumnThinner {
  public:
    // The sink gets moveTo for the first point of a line and lineTo for
    // every point after it.
    class Sink {
      public:
        virtual ~Sink() = default;
        virtual void moveTo(int x, int y) = 0;
        virtual void lineTo(int x, int y) = 0;
    };
    explicit ColumnThinner(Sink& sink) : sink_(sink) {}

    // The next point of the current line (x not below the previous x).
    void add(int x, int y);
    // Ends the current line: its last column goes to the sink.
    void breakLine();

  private:
    struct Point {
        int y = 0;
        std::int64_t order = 0;
    };
    void flush();
    void emit(int y);

    Sink& sink_;
    bool open_ = false;    // a column is being collected
    bool started_ = false; // the current line has sent a point
    int x_ = 0;
    int lastX_ = 0, lastSent_ = 0;
    std::int64_t count_ = 0;
    Point first_, low_, high_, last_;
};

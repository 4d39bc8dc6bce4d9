// graph_pens.h - the line pens, point symbols and fills that graphs draw with.
//
// Graphs must look alike on the screen, a printer and a metafile, in colour
// and in black and white. GraphLine draws solid lines or its own dash
// patterns, whose lengths follow the line width and the device resolution
// instead of the platform's fixed dash styles; GraphSymbol draws the twelve
// point markers; GraphBar fills bars, pie slices and shades, turning colours
// into grey levels and adding hatching in black and white.
//
// The dash engine walks a line pixel by pixel but calls the device only where
// the pen goes down or up, comparing squared lengths inside the walk. Its
// state: the last switch point (lastX, lastY), whether the pen is down, and
// the squared lengths left of the current dash (onBudget) and gap
// (offBudget). A pattern runs dash, gap, then dotCount times dot, gap.
//
// While the drawing context's fill-background (output) flag is 0, during
// the measuring passes of the metafile writers, lines and symbols draw
// nothing.
#pragma once

#include "graph/graph_dc.h"
#include "graph/graph_object.h"

#include <cstdint>
#include <memory>

class GraphSymbol {
  public:
    GraphSymbol() = default;
    // A marker of a code sized for the graph (or, without one, for the DC).
    GraphSymbol(const Graph* graph, GraphDC* dc, int code, double sizePoints);
    void setPens(int width, ui::Colour colour);
    void draw(int x, int y, bool withLine);

    int code = 0;
    int halfWidth = 0, halfHeight = 0;
    int small = 0;
    TGPen outlinePen, innerPen;
    TGBrush fill;
    GraphDC* dc = nullptr;
};

class GraphLine {
  public:
    // The pen of a series from its attributes.
    GraphLine(Graph& graph, const GrSeriesAttr& attributes, int thickMode);
    // A pen on a DC without a graph (the attribute pickers).
    GraphLine(GraphDC* dc, ui::Colour colour, double widthPoints, int pattern, int symbolByte);

    void setupPen(ui::Colour colour, int patternByte, int symbolByte);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void lineToWithSymbols(int x, int y);
    void markPoint(int x, int y) { drawSymbolAt(x, y, drawLines != 0); }
    void drawSymbolAt(int x, int y, bool withLine);
    void restartDash();

    GraphDC* dc = nullptr;
    int solid = 1;
    std::int32_t dashLength2 = 0, gapLength2 = 0, dotLength2 = 0;
    int dotCount = 0;
    float aspect = 1;
    int dotCounter = 0;
    std::int32_t onBudget = 0, offBudget = 0;
    int penDown = 1;
    int lastX = 0, lastY = 0;
    TGPen pen;
    int thickMode = 0;
    int strokeCount = 1;
    GraphSymbol symbol;
    int drawLines = 1, drawSymbols = 0;
    int penWidth = 1;
    float widthPoints = 0, width = 0;

  private:
    friend std::unique_ptr<GraphLine> setupGraphPen(Graph& graph, ui::Colour colour,
                                                    double widthPoints, int pattern, int symbolByte,
                                                    int greyThin);
    explicit GraphLine(GraphDC* dc) : dc(dc) {}
    bool output() const { return dc && dc->fillBackground && dc->painter(); }
    void dashStep(int x, int y);
};

// A pen for frames, axes, grid lines, legend samples and drawings.
std::unique_ptr<GraphLine> setupGraphPen(Graph& graph, ui::Colour colour, double widthPoints,
                                         int pattern, int symbolByte, int greyThin);

class GraphBar {
  public:
    // The fill of series i (its attributes modulo 10).
    GraphBar(Graph& graph, int series);
    explicit GraphBar(GraphDC* dc) : dc_(dc) {}
    ~GraphBar();
    GraphBar(const GraphBar&) = delete;
    GraphBar& operator=(const GraphBar&) = delete;

    void setFill(GraphDC* dc, ui::Colour colour, int grey, int hatch, bool colourOutput);
    void drawRect(int left, int top, int right, int bottom);
    const ui::Brush& fillBrush() const { return fill_.brush; }
    bool hatched() const { return hatched_; }
    const ui::Brush& hatchBrush() const { return hatch_.brush; }

  private:
    TGBrush fill_, hatch_;
    bool hatched_ = false;
    GraphDC* dc_ = nullptr;
};

// The grey of a fill in black and white: RGB(v, v, v) with v = 255 - 16 g
// for g >= 0 and 255 + 8 g below, never below 0.
ui::Colour greyFill(int grey);

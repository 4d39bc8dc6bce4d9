// graph_options.h - the option commands of graphs and the setters other views style graphs with.
//
// The graph procedures OPTION, SCALE, DATES, LEGEND, ELEM and TYPE change a
// graph's attributes (graph_attributes.h) through the parsers declared as
// Graph members in graph_object.h and defined in graph_options.cpp; the
// graph's procedure table dispatches to them (Graph::runProc). The views of
// other subsystems style the graphs they build through the plain setters
// (Graph::setAttributeOption, setScaleType, setScaleRange, setZeroLine,
// setTickMode, setAxisLabels), which neither invalidate the layout nor mark
// the graph modified: their callers do.
//
// Common word syntax of OPTION, SCALE, DATES, LEGEND and ELEM: the argument
// text is cut into words at blanks (scanCommandToken: a parenthesised
// argument list and a quoted text stay inside their word); a word may start
// with "+" (on, the default) or "-" (off), which is removed before the
// keyword is looked up; a trailing parenthesised argument list is split off
// (splitOptions). Keywords are compared exactly with upper-case words.
// Processing stops at the first error, raised with the offending word or
// argument as its argument text; what earlier words set stays set.
#pragma once

#include "core/settings.h"

class Graph;
class GraphObject;
class vstring;

// The numbered options of Graph::setAttributeOption and GrAttributes::setOption.
constexpr int GraphOptionBoxFrame = 0;
constexpr int GraphOptionIndent = 1;
constexpr int GraphOptionUseColour = 2;
constexpr int GraphOptionStacked = 3;
constexpr int GraphOptionLineAuto = 4;
constexpr int GraphOptionLineSolid = 5;
constexpr int GraphOptionLinePattern = 6;
constexpr int GraphOptionBarLabelAbove = 7;
constexpr int GraphOptionBarLabelInside = 8;
constexpr int GraphOptionBarLabelNone = 9;
constexpr int GraphOptionSpaceBars = 10;
constexpr int GraphOptionLabelPie = 11;
constexpr int GraphOptionSize = 12; // handled by OPTION itself; always rejected here
constexpr int GraphOptionLegend = 13;
constexpr int GraphOptionLabelBothAxes = 14;
constexpr int GraphOptionCrossingDualScale = 15;
constexpr int GraphOptionSpecialKind = 16;
constexpr int GraphOptionConnectionStyle = 17;

// The procedure codes of the graph class's keyword table.
constexpr int GraphProcTemplate = 101;
constexpr int GraphProcMetafile = 102;
constexpr int GraphProcOption = 103;
constexpr int GraphProcScale = 104;
constexpr int GraphProcAddText = 105;
constexpr int GraphProcName = 106;
constexpr int GraphProcLegend = 107;
constexpr int GraphProcShade = 108;
constexpr int GraphProcElem = 109;
constexpr int GraphProcAlign = 110;
constexpr int GraphProcType = 111;
constexpr int GraphProcScales = 112;
constexpr int GraphProcDates = 113;

// A font size in points: when size is not NA and 0.5 < size < 100 the
// height becomes trunc(size x 7200 x (-1/72)) (-100 x size); otherwise the
// font is left as it was.
void setFontPoints(LogFont& font, double size);

// What the option commands do to a graph once they changed it, until the
// window layer's own operations replace them: invalidating the layout
// clears the measured flag of the graph and of its root (so the next paint
// measures again); marking modified stamps the root graph object.
void invalidateGraphOptionsLayout(GraphObject& element);
void markGraphOptionsModified(Graph& graph);

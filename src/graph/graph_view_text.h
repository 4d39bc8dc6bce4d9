// graph_view_text.h - the one-line description of a graph view.
//
// A run without a display (quarix -b) shows every view as text (the
// shell's window dumps). A graph view is one line that says what the graph
// is: its name, kind, series, observations and frame, or the number of
// member graphs of a multiple graph. A printed graph is drawn on a page of
// the window layer (Graph::print); the headless layer records that page and
// writes it to the print file when one is set (ui/headless_ui.h).
#pragma once

#include "core/vstring.h"

class Graph;

// "Graph NAME: KIND graph of N series, M observations, W x H inches"; a
// multiple graph says how many member graphs it has; an unnamed graph is
// "Untitled".
vstring graphDescription(Graph& graph);
// The kind of graph as words ("line", "stacked bar", "scatter pairs" ...).
const char* graphKindWords(const Graph& graph);

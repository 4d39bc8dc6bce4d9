// graph_paint_thread.cpp - the background painter of graph windows.
#include "graph/graph_object.h"

bool Graph::paintStopRequested() const { return false; }

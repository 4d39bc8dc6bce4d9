// line_painters.cpp - the line, XY and XY-pairs painters.
#include "graph/graph_object.h"

void Graph::paintLines(double) {}
void Graph::paintXY() {}
void Graph::paintXYPairs() {}

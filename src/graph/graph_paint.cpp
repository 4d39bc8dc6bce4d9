// graph_paint.cpp - painting a measured graph tree in its order.
#include "graph/graph_object.h"

void Graph::paintGraph() {}
void Graph::preparePaint() {}
void Graph::paintContents() {}
void Graph::paintFrame() {}
void Graph::paintGuideLine(std::int32_t, std::int32_t) {}
double Graph::frameLineWidth() const { return 1.0; }
int Graph::maxMemberSeries() { return 0; }
bool Graph::isManyPairs() const { return false; }
int Graph::lineSeriesCount() { return 0; }
int Graph::barSeriesCount() { return 0; }

// bar_painters.cpp - bar geometry and the bar, spike, error-bar, high-low and pie painters.
#include "graph/graph_object.h"

Graph::BarGeometry Graph::barGeometry() { return {}; }
void Graph::paintBars() {}
void Graph::paintSpikes() {}
void Graph::paintErrorBars() {}
void Graph::paintHighLow() {}
void Graph::paintPies() {}

// graph_views.h - installs the graph views of series, groups and equations as their view builders.
#pragma once

// The SeriesGraph, DynamicMultipleGraph and ResidGraph builders of workfile/view_builders.h;
// the engine's start-up calls it.
void installGraphViewBuilders();

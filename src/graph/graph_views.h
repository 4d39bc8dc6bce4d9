// graph_views.h - installs the graph views of series and groups as their view builders.
#pragma once

// The SeriesGraph and DynamicMultipleGraph builders of workfile/view_builders.h;
// the engine's start-up calls it.
void installGraphViewBuilders();

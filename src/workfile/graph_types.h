// graph_types.h - the graph type codes that views ask for and graph attributes keep.
//
// A series or group view names the graph it wants by one of these codes;
// the graph layer (graph/graph_attributes.h) keeps the same code in a
// graph's attributes. They live here, below the graph layer, so that the
// workfile's views and the graphs share one set of names.
#pragma once

constexpr int GraphTypeLine = 16;
constexpr int GraphTypeStackedLine = 8208;
constexpr int GraphTypeBar = 32;
constexpr int GraphTypeStackedBar = 8224;
constexpr int GraphTypeBarLines = 4128;
constexpr int GraphTypeSpike = 64;
constexpr int GraphTypeSpikeLines = 4160;
constexpr int GraphTypeScatter = 0x20001;
constexpr int GraphTypeScatterPairs = 0x20002;
constexpr int GraphTypeXYLine = 0x10001;
constexpr int GraphTypeXYPairs = 2;
constexpr int GraphTypeErrorBar = 128;
constexpr int GraphTypeHighLow = 256;
constexpr int GraphTypePie = 3;
constexpr int GraphTypeHistogram = 0x300000;
constexpr int GraphTypeConfig = 0x200000;
constexpr int GraphTypeMultiple = 0x100000;
// Taken as a bar graph that first takes its settings from its template: the
// code a stored graph view asks for, its attributes kept.
constexpr int GraphTypeBarAlias = 0x400000;
constexpr int GraphStackedBit = 0x2000;
// The type tests' code for "any XY graph".
constexpr int GraphTypeAnyXY = 1;

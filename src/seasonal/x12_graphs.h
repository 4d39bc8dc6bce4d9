// x12_graphs.h - the graphs an X12 run makes and the seasonal graphs of a series.
//
// After a run that saved spectra (SP1, SP2) `makeX12Graphs` makes one graph
// of each spectrum matrix; inside a program it is stored in the workfile as
// "GR_" + the base name without its last three characters + "_SP" (GR__SP
// for GDP), otherwise shown. `makeSeasonalGraph` is the series view
// SEASPLOT: the observations grouped by season, each season's years side
// by side with the season's mean, or (option "M") one line per season
// across the years.
#pragma once

class X12Options;
class nobject;
class sample;
class series;
class series_list;
class vstring;

void makeX12Graphs(const sample& s, series& adjusted, series_list& outputs, X12Options& options);
nobject* makeSeasonalGraph(series& s, const vstring* options);

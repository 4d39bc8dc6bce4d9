// record_classes.cpp - the record class series are written with.
#include "core/record_classes.h"

int seriesRecordClass = RecordClassSeries;

SinglePrecisionSeriesRecords::SinglePrecisionSeriesRecords() : previous_(seriesRecordClass) {
    seriesRecordClass = RecordClassSeriesSingle;
}

SinglePrecisionSeriesRecords::~SinglePrecisionSeriesRecords() {
    seriesRecordClass = previous_;
}

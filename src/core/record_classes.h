// record_classes.h - the record classes of stored objects and the fixed sizes of their records.
//
// A stored object is a chain of records of the file layer (work_io_file.h);
// the class stored in an object's link says which reader rebuilds it. The
// numbers are those of the workfile format, shared by every layer that
// writes or reads a record: each class writes its own record beside its
// code, and the object factory (workfile/object_records.h) picks readers by
// these numbers.
#pragma once

#include "core/scope_guard.h"

#include <cstdint>

// (Directory 1, string 3, command string 8, report specifications 40 and 41
// and graph attributes 47 are named in disk_buffer.h; scalar 32 in scalar.h.)

constexpr int RecordClassEmpty = 0;
constexpr int RecordClassWorkfileRoot = 4;
constexpr int RecordClassSample = 5;
constexpr int RecordClassSeriesSingle = 10;
constexpr int RecordClassSeries = 11;
constexpr int RecordClassCoefficient = 12;
constexpr int RecordClassMatrix = 13;
constexpr int RecordClassVector = 14;
constexpr int RecordClassSymmetric = 15;
constexpr int RecordClassDoubleArray = 16;
constexpr int RecordClassEqEstimates = 17;
constexpr int RecordClassEstimationStats = 18;
constexpr int RecordClassEquation = 19;
constexpr int RecordClassGraphOld = 22;
constexpr int RecordClassLegacyGraphLayout = 24;
constexpr int RecordClassTable = 29;
constexpr int RecordClassGroup = 30;
constexpr int RecordClassGroupSpecWithMembers = 31;
constexpr int RecordClassTextObject = 33;
constexpr int RecordClassModel = 35;
constexpr int RecordClassVar = 36;
constexpr int RecordClassSystem = 37;
constexpr int RecordClassPool = 38;
constexpr int RecordClassStateSpace = 42;
constexpr int RecordClassModelText = 43;
constexpr int RecordClassLikelihood = 44;
constexpr int RecordClassGroupSpec = 45;
constexpr int RecordClassGraph = 46;
constexpr int RecordClassGraphSeries = 48;
constexpr int RecordClassStateSpaceNew = 49;
constexpr int RecordClassJohansenSpec = 50;
constexpr int RecordClassImpulseResponse = 51;
constexpr int RecordClassSvarResults = 52;
constexpr int RecordClassGraphLarge = 56; // a graph of more than 10 series

// Sizes of the fixed parts.
constexpr int NumericRecordHeadSize = 22;
constexpr int SampleRecordHeadSize = 60; // followed by one byte per observation
constexpr int GroupRecordBaseSize = 40;  // without report settings or saved objects

// Files above these versions hold the group fields named.
constexpr int FirstVersionWithGroupReportSpecs = 800014;
constexpr int FirstVersionWithGroupSecondText = 800019;

// The stored-data NA code of single-precision cells: the single nearest
// 1e-37.
constexpr std::uint32_t LegacyNASingleBits = 0x02081CEA;

// The most observations a workfile (and so a sample or series) can hold.
constexpr int MaxWorkfileObservations = 4000000;

// The record class series are written with: 11, or 10 (single precision)
// while a SAVE with option "1" or a single-precision database store runs.
extern int seriesRecordClass;

// Sets single-precision series records for its lifetime and restores the
// previous class afterwards.
class SinglePrecisionSeriesRecords : ScopeGuard {
  public:
    SinglePrecisionSeriesRecords();
    ~SinglePrecisionSeriesRecords();

  private:
    int previous_;
};

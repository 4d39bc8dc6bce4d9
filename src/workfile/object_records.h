// object_records.h - the record classes of stored objects and the records of the core classes.
//
// Every class that can be stored writes itself as records of the file layer
// (work_io_file.h) and is rebuilt by a reader that the object factory,
// `workIOFile::readObject`, picks by the record class stored in the link.
// This file holds the list of record classes, installs the readers of the
// core classes in the factory, and implements the records of samples (class
// 5), the numeric objects (classes 10 to 15), plain double arrays (16),
// groups (30) and stored group specifications (31, 45). Strings (3, 8) are
// read by the file layer itself; scalars (32) by numeric/scalar.h.
//
// Numeric cells store NA as the double 1e-37 (and an exact 1e-37 reads back
// as NA); single-precision series records (class 10, written while
// `seriesRecordClass` is 10) store singles, with NA as the single 1e-37.
// Saving never changes the object: the stored form is built in a temporary
// copy, so a cell that held exactly 1e-37 keeps its value in memory.
//
// Readers treat a record as untrusted: counts are checked against the
// record's size and the file's size before anything is allocated, and a
// record that contradicts itself raises error 51 (or 502 when a field lies
// past its fixed part). A defined class whose object this build cannot make
// yet raises error 400 in the factory; an unknown class raises 456.
#pragma once

#include "workfile/disk_buffer.h"

#include <cstdint>

class BaseMatrix;
class dblArray;
class nobject;
class sample;
class series_list;
class var_list;
class workIOFile;

// ---- record classes ----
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

// The record class series are written with: 11, or 10 (single precision)
// while a SAVE with option "1" or a single-precision database store runs.
extern int seriesRecordClass;

// Sets single-precision series records for its lifetime and restores the
// previous class afterwards.
class SinglePrecisionSeriesRecords {
  public:
    SinglePrecisionSeriesRecords();
    ~SinglePrecisionSeriesRecords();
    SinglePrecisionSeriesRecords(const SinglePrecisionSeriesRecords&) = delete;
    SinglePrecisionSeriesRecords& operator=(const SinglePrecisionSeriesRecords&) = delete;

  private:
    int previous_;
};

// Installs the readers of the classes built in this file and of the scalar
// in the object factory. Idempotent; it also runs when the program starts.
void installObjectRecordReaders();

// ---- numeric objects (classes 10 to 15) ----

// The class a numeric object is saved as: the object's own, except that a
// series follows `seriesRecordClass`.
int numericRecordClassOf(const BaseMatrix& item);
// Writes the 22-byte head (rows, columns, 0, first row index, cell count,
// flags) and the cells as the trailing block; 1 on success. The second form
// fills the file's save target (what a save slot does).
int saveNumericRecord(const BaseMatrix& item, workIOFile& file, DiskLink& out);
int saveNumericRecord(const BaseMatrix& item, workIOFile& file);
// The matrix, vector, coefficient, symmetric matrix or (unnamed) series a
// record of class 10 to 15 holds; null with the error pending.
BaseMatrix* readNumericRecord(diskBuffer& record, workIOFile& file);

// ---- samples (class 5) ----

int saveSampleRecord(const sample& item, workIOFile& file, DiskLink& out);
int saveSampleRecord(const sample& item, workIOFile& file);
// The observation count at offset 18, read without moving.
std::int32_t peekSampleObsCount(const diskBuffer& record);
sample* readSampleRecord(diskBuffer& record, workIOFile& file);

// ---- double arrays (class 16) ----

int saveDoubleArrayRecord(const dblArray& item, workIOFile& file, DiskLink& out);
int saveDoubleArrayRecord(const dblArray& item, workIOFile& file);
dblArray* readDoubleArrayRecord(diskBuffer& record, workIOFile& file);

// ---- groups (class 30) and stored group specifications (31, 45) ----

// The one layout of the three: text 1, for class 31 the count and directory
// indices of the objects saved with it (each saved here through its own
// records), the report-settings count s (-1 without settings) and, when s
// >= 0, the links of the group's settings and of s entry settings, the
// member count's low 16 bits, text 2. Report settings cannot be written by
// this build: a list that has them raises 400. 1 on success.
int writeGroupRecord(var_list& list, workIOFile& file, DiskLink& out, const vstring& text1,
                     const vstring& text2, int recordClass, nobject* const* savedObjects,
                     int savedCount);
// A group's record: the names of its members and the names of what it
// depends on.
int saveGroupRecord(series_list& group, workIOFile& file, DiskLink& out);
int saveGroupRecord(series_list& group, workIOFile& file);
// The group of a class-30 record. Its members are looked up by name in the
// active workfile; a name that no longer resolves is reported at once and
// the group keeps the members found.
series_list* readGroupRecord(diskBuffer& record, workIOFile& file);

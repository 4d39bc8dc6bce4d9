// object_records.h - the record classes of stored objects and the records of the core classes.
//
// Every class that can be stored writes itself as records of the file layer
// (work_io_file.h) and is rebuilt by a reader that the object factory,
// `workIOFile::readObject`, picks by the record class stored in the link.
// This file holds the list of record classes, installs the readers of the
// core classes in the factory, and implements the records of samples (class
// 5), the numeric objects (classes 10 to 15), plain double arrays (16),
// groups (30) and stored group specifications (31, 45; the class itself is
// workfile/group_spec.h). Strings (3, 8) are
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

#include "core/disk_buffer.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "numeric/numeric_container.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseMatrix;
class GrpReportSpec;
class ReportEntrySpec;
class dblArray;
class nobject;
class sample;
class series_list;
class var_list;
class workIOFile;

// Installs the readers of the classes built in this file and of the scalar
// in the object factory. Idempotent; it also runs when the program starts.
void installObjectRecordReaders();

// ---- numeric objects (classes 10 to 15) ----

// The matrix, vector, coefficient, symmetric matrix or (unnamed) series a
// record of class 10 to 15 holds; null with the error pending.
BaseMatrix* readNumericRecord(diskBuffer& record, workIOFile& file);

// ---- groups (class 30) and stored group specifications (31, 45) ----

// The one layout of the three: text 1, for class 31 the count and directory
// indices of the objects saved with it (each saved here through its own
// records), the report-settings count s (-1 without settings) and, when s
// >= 0, the links of the group's settings and of s entry settings (an
// empty link for a member without), the member count's low 16 bits, text 2.
// For a group s is its member count; a stored specification writes the
// entry settings it holds. 1 on success.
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
// The report settings of a group record after its count s >= 0: the
// group's (class 40), then s member links (class 41, or empty for a member
// without). A missing group link or a link of the other class is error 51;
// false with the error pending.
bool readGroupReportSettings(diskBuffer& record, int s, std::unique_ptr<GrpReportSpec>& group,
                             std::vector<std::unique_ptr<ReportEntrySpec>>& members);

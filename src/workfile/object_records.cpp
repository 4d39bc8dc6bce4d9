// object_records.cpp - the records of the core classes and their readers in the object factory.
//
// Bulk data (cells, flags) go through one linear pass each way and no
// per-cell call: a save copies the cells once into the stored form, a load
// reads them straight into the new object's block and fixes NA codes and
// byte order in place. Before a reader allocates anything it checks that the
// record's stated sizes agree with each other and lie inside the file.
#include "workfile/object_records.h"
#include "workfile/report_spec.h"

#include "core/kept_unless_error.h"
#include "core/dependency.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/group_spec.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "core/work_io_file.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

using namespace filebytes;

namespace {

constexpr bool HostIsBigEndian = std::endian::native == std::endian::big;

// A single read from a file is widened to a double; the stored-data NA code
// and anything unordered read as NA.
double widenStoredSingle(std::uint32_t bits) {
    const float single = std::bit_cast<float>(bits);
    if (bits == LegacyNASingleBits || std::isnan(single)) return NA;
    return static_cast<double>(single);
}

template <typename T> bool makeBuffer(std::vector<T>& out, std::int64_t n) {
    try {
        out.resize(static_cast<std::size_t>(n));
        return true;
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    } catch (const std::length_error&) {
        raiseError(err::OutOfMemory);
        return false;
    }
}

// ---- the readers the factory calls ----

object* numericReader(diskBuffer& record, workIOFile& file, object*) {
    return readNumericRecord(record, file);
}

object* sampleReader(diskBuffer& record, workIOFile& file, object*) {
    return readSampleRecord(record, file);
}

object* doubleArrayReader(diskBuffer& record, workIOFile& file, object*) {
    return readDoubleArrayRecord(record, file);
}

object* groupReader(diskBuffer& record, workIOFile& file, object*) {
    return readGroupRecord(record, file);
}

object* scalarReader(diskBuffer& record, workIOFile&, object*) {
    return keptUnlessError(new Scalar(record));
}

object* textReader(diskBuffer& record, workIOFile& file, object*) {
    return keptUnlessError(new TextObject(record, file.version()));
}

} // namespace

void installObjectRecordReaders() {
    setRecordReader(RecordClassSample, sampleReader);
    for (int c = RecordClassSeriesSingle; c <= RecordClassSymmetric; ++c)
        setRecordReader(c, numericReader);
    setRecordReader(RecordClassDoubleArray, doubleArrayReader);
    setRecordReader(RecordClassGroup, groupReader);
    setRecordReader(RecordClassScalar, scalarReader);
    setRecordReader(RecordClassTextObject, textReader);
    installGroupSpecReader();
    installReportSpecReaders();
}

// ---------------------------------------------------------------------------
// Numeric objects

namespace {

// The stored head of a numeric record.
struct NumericHead {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t firstRow = 0;
    std::int32_t cells = 0;
    std::uint16_t flags = 0;
};

// True when the head describes an object of the record's class: a full
// matrix holds rows x columns cells, a symmetric one n(n+1)/2 of an n x n
// shape, vectors, coefficients and series one row or one column.
bool headFitsClass(const NumericHead& h, int recordClass) {
    if (h.rows < 0 || h.columns < 0 || h.cells < 0) return false;
    const std::int64_t full = std::int64_t(h.rows) * h.columns;
    switch (recordClass) {
    case RecordClassMatrix:
        return h.cells == full;
    case RecordClassSymmetric:
        return h.rows == h.columns && std::int64_t(h.cells) * 2 == full + h.rows;
    default: // vectors, coefficients, series
        return h.cells == full && (h.rows <= 1 || h.columns <= 1);
    }
}

// A new object of the record's class with the head's shape; null with the
// error pending.
BaseMatrix* makeNumericObject(const NumericHead& h, int recordClass) {
    // The orientation of a one-dimensional object follows its shape; a 1 x 1
    // (or empty) object keeps the stored one.
    bool rowShaped = (h.flags & NumericShape::RowVectorFlag) != 0;
    if (h.rows == 1 && h.columns > 1) rowShaped = true;
    if (h.columns == 1 && h.rows > 1) rowShaped = false;
    BaseMatrix* made = nullptr;
    std::uint16_t flags = h.flags;
    switch (recordClass) {
    case RecordClassMatrix:
        made = new Matrix(h.columns, h.rows, h.firstRow, h.flags);
        break;
    case RecordClassSymmetric:
        made = new TriangularMatrix(h.rows);
        break;
    case RecordClassVector:
        made = new Vector(h.cells, h.firstRow, rowShaped ? 0 : 1);
        flags = rowShaped ? (flags | NumericShape::RowVectorFlag)
                          : (flags & ~NumericShape::RowVectorFlag);
        break;
    case RecordClassCoefficient:
        made = new coefficient(h.cells);
        flags &= ~NumericShape::RowVectorFlag;
        break;
    default: // series, double or single precision
        // Every value is read from the record before the series is used.
        made = series::makeUnnamedUnfilled(h.cells);
        flags &= ~NumericShape::RowVectorFlag;
        break;
    }
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    made->setRowBase(h.firstRow);
    made->setFlags(flags);
    if (made->cellCount() != h.cells || (h.cells > 0 && made->cells() == nullptr)) {
        delete made;
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    return made;
}

} // namespace

BaseMatrix* readNumericRecord(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return nullptr;
    const int recordClass = record.recordClass();
    if (recordClass < RecordClassSeriesSingle || recordClass > RecordClassSymmetric) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    record.setPosition(0);
    NumericHead h;
    h.rows = record.getInt();
    h.columns = record.getInt();
    record.getInt(); // written as 0, not read
    h.firstRow = record.getInt();
    h.cells = record.getInt();
    h.flags = static_cast<std::uint16_t>(record.getShort());
    if (errorPending()) return nullptr;

    const int width = recordClass == RecordClassSeriesSingle ? 4 : 8;
    const DiskLink& link = record.link();
    const std::int64_t cellBytes = std::int64_t(link.total) - NumericRecordHeadSize;
    const std::int64_t blockStart = std::int64_t(link.position) + NumericRecordHeadSize;
    if (!headFitsClass(h, recordClass) || cellBytes != std::int64_t(h.cells) * width) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    if (!recordBytesInFile(file, blockStart, cellBytes)) return nullptr;

    BaseMatrix* made = makeNumericObject(h, recordClass);
    if (made == nullptr) return nullptr;
    double* cells = made->cells();
    const std::int64_t n = h.cells;
    if (width == 8) {
        if (!readStoredDoubles(file, blockStart, n, cells)) {
            delete made;
            return nullptr;
        }
        return made;
    }
    std::vector<unsigned char> singles;
    if (!makeBuffer(singles, cellBytes) ||
        (n > 0 && !file.readAt(blockStart, cellBytes, singles.data()))) {
        delete made;
        return nullptr;
    }
    const bool swapped = file.swapped();
    for (std::int64_t i = 0; i < n; ++i)
        cells[i] = widenStoredSingle(load32u(singles.data() + i * 4, swapped));
    return made;
}

// ---------------------------------------------------------------------------
// Groups

namespace {

void putTextLink(diskBuffer& record, workIOFile& file, const vstring& text) {
    DiskLink link;
    writeTextRecord(file, text, RecordClassCommandString, link);
    record.putLink(link);
}

} // namespace

int writeGroupRecord(var_list& list, workIOFile& file, DiskLink& out, const vstring& text1,
                     const vstring& text2, int recordClass, nobject* const* savedObjects,
                     int savedCount) {
    if (errorPending()) return 0;
    GrpReportSpec* report = list.getReportSpec();
    const bool withObjects = recordClass == RecordClassGroupSpecWithMembers;
    const int k = withObjects && savedObjects != nullptr ? savedCount : 0;
    // A stored specification counts the members it names and keeps their
    // entry settings itself; its list part stays empty until the database
    // layer fetches them.
    const auto* spec = dynamic_cast<const group_spec*>(&list);
    const int members = spec != nullptr ? spec->memberCount : list.count();
    const int entries =
        report == nullptr ? 0 : spec != nullptr ? static_cast<int>(spec->memberReports.size()) : list.count();
    if (entries > 32767) {
        raiseError(err::NotWorkfileFormat);
        return 0;
    }
    // With report settings: the group's link and one link per member.
    const int reportLinks = report != nullptr ? 1 + entries : 0;
    const std::int64_t size = GroupRecordBaseSize + (withObjects ? 4 + 4 * std::int64_t(k) : 0) +
                              RecordLinkSize * std::int64_t(reportLinks);
    diskBuffer record(file, recordClass, size);
    putTextLink(record, file, text1);
    if (withObjects) {
        record.putInt(k);
        for (int i = 0; i < k && !errorPending(); ++i)
            record.putInt(savedObjects[i] != nullptr ? saveRecords(*savedObjects[i], file) : 0);
    }
    if (report == nullptr) {
        record.putShort(-1); // no report settings
    } else {
        record.putShort(static_cast<std::int16_t>(entries));
        record.putReportSpec(report, true);
        for (int i = 0; i < entries && !errorPending(); ++i) {
            const ReportEntrySpec* entry = spec != nullptr ? spec->memberReports[std::size_t(i)].get()
                                                           : list.storedEntryReportSpec(i);
            record.putReportSpec(const_cast<ReportEntrySpec*>(entry), false);
        }
    }
    record.putShort(static_cast<std::int16_t>(members & 0xFFFF));
    putTextLink(record, file, text2);
    if (errorPending()) return 0;
    record.writeRecord(out);
    return errorPending() ? 0 : 1;
}

int saveGroupRecord(series_list& group, workIOFile& file) {
    return saveGroupRecord(group, file, file.saveTarget());
}

int saveGroupRecord(series_list& group, workIOFile& file, DiskLink& out) {
    if (errorPending()) return 0;
    const vstring members(group.namesText(1, 0));
    const vstring sources(dependencyNames(group, 0));
    if (errorPending()) return 0;
    return writeGroupRecord(group, file, out, members, sources, RecordClassGroup, nullptr, 0);
}

bool readGroupReportSettings(diskBuffer& record, int s, std::unique_ptr<GrpReportSpec>& group,
                             std::vector<std::unique_ptr<ReportEntrySpec>>& members) {
    if (errorPending()) return false;
    object* settings = record.getObject();
    group.reset(dynamic_cast<GrpReportSpec*>(settings));
    if (group == nullptr) {
        delete settings;
        raiseErrorIfNone(err::NotWorkfileFormat);
        return false;
    }
    members.clear();
    for (int i = 0; i < s && !errorPending(); ++i) {
        object* read = record.getObject();
        auto* entry = dynamic_cast<ReportEntrySpec*>(read);
        if (read != nullptr && (entry == nullptr || dynamic_cast<GrpReportSpec*>(read) != nullptr)) {
            delete read;
            raiseError(err::NotWorkfileFormat);
            break;
        }
        members.emplace_back(entry);
    }
    if (!errorPending()) return true;
    group.reset();
    members.clear();
    return false;
}

// Whether the pending error is a database reference's that cannot be had
// now: its database is missing or failed, or holds no such object.
bool isUnreachableLink(const vstring& word) {
    const int code = pendingErrorCode();
    return std::strstr(word.text(), "::") != nullptr &&
           (code == err::DatabaseNotFound || code == err::DatabaseError ||
            code == err::UnableToAccessDatabase || code == err::WasNotFound);
}

series_list* readGroupRecord(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return nullptr;
    record.setPosition(0);
    auto* group = new series_list(30);
    const vstring members = record.getString();
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    // Series are saved before groups, so the members are in the workfile
    // by now; one that is not ends the reading of the record. A link whose
    // database or stored object cannot be had now stays as a missing member
    // under its text, so that a save writes it back and an open with the
    // database in place reads it again; its error is reported once the
    // group is read.
    PendingError linkError;
    bool linkMissing = false;
    for (int position = 0; !errorPending();) {
        const vstring word = member_list_detail::nextListWord(members, position);
        if (errorPending() || word.empty()) break;
        group->addNames(word, 0, 1, 1, 0, 0);
        if (!isUnreachableLink(word)) continue;
        if (!linkMissing) linkError = pendingError;
        linkMissing = true;
        clearError();
        vstring label;
        label.assignUpper(word.text());
        group->addMissingMember(label);
    }
    if (errorPending()) {
        reportError();
    } else if (file.version() >= FirstVersionWithGroupReportSpecs) {
        const std::int16_t s = record.getShort();
        std::unique_ptr<GrpReportSpec> settings;
        std::vector<std::unique_ptr<ReportEntrySpec>> entries;
        if (s >= 0 && !errorPending() && readGroupReportSettings(record, s, settings, entries)) {
            group->setReportSpec(settings.release());
            // Members from index s on get none; settings past the members go.
            for (std::size_t i = 0; i < entries.size(); ++i)
                group->setEntryReportSpec(static_cast<int>(i), entries[i].release());
        }
    }
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    group->shrinkToFit();
    updateGroupDependencySpec(*group, *group);
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    if (linkMissing) {
        pendingError = linkError;
        reportError();
    }
    return group;
}

// group_spec.cpp - the record of a stored group specification and its reader.
//
// The layout is the group's (object_records.h): text 1, for class 31 the
// count and directory indices of the objects saved with it, the report
// settings count s (-1 when there are none), the member count's low 16
// bits, text 2. Records of files before version 800014 end before s, and
// those before 800019 before the member count. With s >= 0 the report
// settings follow s: the group's and s members' (see group_spec.h).
#include "workfile/group_spec.h"

#include "core/kept_unless_error.h"
#include "core/disk_buffer.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "workfile/object_records.h"

#include <cstdint>
#include <vector>

int& sharedGroupStorageMode() {
    static int mode = 0;
    return mode;
}

group_spec::group_spec() : var_list(TypeAnyData, 10), savedObjects(20, false) {}

group_spec::~group_spec() {
    for (nobject* item : loadedUnnamed_) {
        savedObjects.remove(item);
        delete item;
    }
}

int group_spec::typeCode() const {
    return storeOption != 0 ? TypeGroupSpecStored : TypeStringArray;
}

int group_spec::save(workIOFile& file) {
    if (errorPending()) return 0;
    std::vector<nobject*> saved;
    for (int i = 0; i < savedObjects.count; ++i)
        if (auto* item = dynamic_cast<nobject*>(savedObjects.at(i))) saved.push_back(item);
    const int recordClass = saved.empty() ? RecordClassGroupSpec : RecordClassGroupSpecWithMembers;
    return writeGroupRecord(*this, file, file.saveTarget(), specText, secondText, recordClass,
                            saved.data(), static_cast<int>(saved.size()));
}

group_spec::group_spec(diskBuffer& record, workIOFile& file) : group_spec() {
    if (errorPending()) return;
    record.setPosition(0);
    specText = record.getString();
    if (errorPending()) return;
    if (record.recordClass() == RecordClassGroupSpecWithMembers) {
        const std::int32_t k = record.getInt();
        if (errorPending()) return;
        // Every index is a 4-byte field of the fixed part.
        if (k < 0 || std::int64_t(k) * 4 > record.link().fixedSize() - record.position()) {
            raiseError(err::NotWorkfileFormat);
            return;
        }
        if ((sharedGroupStorageMode() & GroupStoreMembersFlag) != 0) {
            for (std::int32_t i = 0; i < k && !errorPending(); ++i) {
                const std::int32_t index = record.getInt();
                if (errorPending()) return;
                nobject* item = file.loadObjectAt(index);
                if (item == nullptr) continue;
                savedObjects.insert(item, false);
                if (!item->isNamed()) loadedUnnamed_.push_back(item);
            }
            sharedGroupStorageMode() &= ~GroupStoreMembersFlag;
            if (errorPending()) return;
        } else {
            record.setPosition(record.position() + 4 * std::int64_t(k));
        }
    }
    const std::int16_t s = record.getShort();
    if (errorPending()) {
        clearError(); // an older record ends here
        return;
    }
    if (s >= 0) {
        memberCount = s;
        std::unique_ptr<GrpReportSpec> settings;
        if (!readGroupReportSettings(record, s, settings, memberReports)) return;
        setReportSpec(settings.release());
    }
    if (file.version() >= FirstVersionWithGroupSecondText) {
        const std::int16_t m = record.getShort();
        if (errorPending()) return;
        // The record keeps the count's low 16 bits.
        memberCount = static_cast<std::uint16_t>(m);
        secondText = record.getString();
    }
}

namespace {

object* groupSpecReader(diskBuffer& record, workIOFile& file, object*) {
    return keptUnlessError(new group_spec(record, file));
}

} // namespace

void installGroupSpecReader() {
    setRecordReader(RecordClassGroupSpecWithMembers, groupSpecReader);
    setRecordReader(RecordClassGroupSpec, groupSpecReader);
}

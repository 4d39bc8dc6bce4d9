// group_spec.h - the stored group specification: a group as a database keeps it.
//
// When a group is stored in a database, what is kept is its specification:
// the text that lists its members (text 1), a second text (the names of what
// the group depends on, text 2), the number of members, and, when the store
// option says the members go with the group, the objects saved with it.
// A `group_spec` holds that; the database layer turns it into a group of the
// workfile when it is fetched (and fills the member entries then, so here
// the list part stays empty and `memberCount` says how many the record
// names). It writes the one group layout of object_records.h as class 45,
// or as class 31 when objects are saved with it, and reads both.
//
// A specification of a group with report settings keeps them: the group's
// as the list's own (getReportSpec) and one per member in `memberReports`,
// written after text 1 as the group's record writes them.
//
// The objects saved with a specification are loaded only when the shared
// group storage mode has bit 0x20 (members stored with the group) set; the
// reader clears that bit after loading them, and skips them otherwise.
#pragma once

#include "core/object_list.h"
#include "core/vstring.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"

#include <memory>
#include <vector>

class diskBuffer;
class workIOFile;

// Bit of the group storage mode: the members are stored with the group.
constexpr int GroupStoreMembersFlag = 0x20;
// The group storage mode the next fetch of a stored group works with.
int& sharedGroupStorageMode();

class group_spec : public var_list {
  public:
    // Empty: any data object as member class, room for 10, no store option,
    // empty texts, room for 20 saved objects.
    group_spec();
    // The reader of record classes 31 and 45 (the error pending on failure).
    group_spec(diskBuffer& record, workIOFile& file);
    // Destroys the saved objects that loading left unnamed: no workfile
    // holds them.
    ~group_spec() override;
    group_spec(const group_spec&) = delete;
    group_spec& operator=(const group_spec&) = delete;

    // 30 while a store option is set, else 34.
    int typeCode() const override;
    // Class 31 with the saved objects when there are any, class 45 otherwise.
    int save(workIOFile& file) override;
    // One entry more for every object saved with it.
    int storeDirectoryRoom() const override { return 5 + savedObjects.count; }

    vstring specText;        // text 1: the stored specification
    vstring secondText;      // text 2
    int storeOption = 0;     // the option letter of the store, 0 when cleared
    int memberCount = 0;     // the members the specification names
    objectList savedObjects; // the objects saved with it; not owning
    // With report settings, one entry per member the record names (null for
    // a member without); empty otherwise.
    std::vector<std::unique_ptr<ReportEntrySpec>> memberReports;

  private:
    std::vector<nobject*> loadedUnnamed_; // loaded with the record and named nowhere: owned
};

// Installs the reader of classes 31 and 45 in the object factory; part of
// installObjectRecordReaders.
void installGroupSpecReader();

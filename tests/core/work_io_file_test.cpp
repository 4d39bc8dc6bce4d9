// work_io_file_test.cpp - the workfile file layer: header and directory bytes, loading, damaged and
// big-endian files, atomic saves.
#include "core/work_io_file.h"

#include "core/engine_services.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "ui/headless_ui.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A record class no real object uses; the tests install its reader.
constexpr int ThingClass = 60;

// A stored object with a 6-byte fixed part (a short and an int) and an
// 8-byte trailing block (a double).
class Thing : public nobject {
  public:
    explicit Thing(int type = TypeScalar) : type_(type) { allocData(0); }
    int typeCode() const override { return type_; }
    int save(workIOFile& file) override {
        if (failSave) {
            raiseError(err::ErrorWritingFile);
            return 0;
        }
        diskBuffer record(file, ThingClass, 6);
        record.putShort(code);
        record.putInt(count);
        unsigned char block[8];
        filebytes::store64(block, std::bit_cast<std::uint64_t>(value));
        record.writeRecord(file.saveTarget(), block, 8);
        return 1;
    }

    std::int16_t code = 0;
    std::int32_t count = 0;
    double value = 0;
    bool failSave = false;

  private:
    int type_;
};

// The class of the things the reader builds, as a real class's reader knows it.
int readThingType = TypeScalar;

object* readThing(diskBuffer& record, workIOFile& file, object*) {
    auto* thing = new Thing(readThingType);
    thing->code = record.getShort();
    thing->count = record.getInt();
    unsigned char block[8];
    if (file.readAt(record.link().position + record.size(), 8, block))
        thing->value = std::bit_cast<double>(filebytes::load64u(block, file.swapped()));
    return thing;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::int32_t le32(const Bytes& b, std::size_t at) {
    return filebytes::load32(b.data() + at);
}
std::int16_t le16(const Bytes& b, std::size_t at) {
    return filebytes::load16(b.data() + at);
}

// Builds a file by hand, in either byte order.
struct FileBuilder {
    explicit FileBuilder(std::size_t size, bool bigEndian = false)
        : bytes(size, 0), big(bigEndian) {}
    void put16(std::size_t at, int v) {
        const auto u = static_cast<std::uint16_t>(v);
        bytes[at + (big ? 1 : 0)] = static_cast<unsigned char>(u);
        bytes[at + (big ? 0 : 1)] = static_cast<unsigned char>(u >> 8);
    }
    void put32(std::size_t at, std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes[at + (big ? 3 - i : i)] = static_cast<unsigned char>(u >> (8 * i));
    }
    void putText(std::size_t at, const char* text) {
        std::memcpy(bytes.data() + at, text, std::strlen(text) + 1);
    }
    void putLink(std::size_t at, int cls, int total, int block, std::int64_t position,
                 int attached = 0) {
        put16(at, cls);
        put32(at + 2, total);
        put32(at + 6, block);
        put32(at + 10, position);
        put32(at + 14, attached);
    }
    // A workfile header with the directory at 144 holding entries 1..n.
    void workfileHeader(int entries) {
        putText(0, WorkfileMagic);
        bytes[32] = big ? 1 : 0;
        put16(34, 8);
        put16(36, 438);
        put32(42, -1);
        putLink(70, 1, 30 + 70 * entries, 0, 144);
        put32(144, 1);
        put32(148, entries);
    }
    Bytes bytes;
    bool big;
};

class WorkIOFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        activeWorkfileList = &objects_;
        setRecordReader(ThingClass, readThing);
        folder_ = (fs::path(std::getenv("QUARIX_HOME")) /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())
                      .string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        clearError();
        std::vector<object*> owned;
        while (objects_.count) {
            owned.push_back(objects_.at(0));
            objects_.removeEntry(reinterpret_cast<object**>(objects_.items()));
        }
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        for (object* o : owned)
            delete o;
        setRecordReader(ThingClass, nullptr);
        clearError();
        ui::install(nullptr);
    }
    std::string path(const char* name) const { return folder_ + "/" + name; }

    // Saves the things into a workfile file with capacity entries.
    void saveFile(const std::string& file, std::vector<Thing*> things, int capacity,
                  nobject* root = nullptr) {
        workIOFile out(file.c_str(), 2, capacity, nullptr, root);
        ASSERT_FALSE(errorPending());
        for (Thing* t : things)
            saveRecords(*t, out);
        out.finish();
        ASSERT_FALSE(errorPending());
    }

    std::ostringstream uiOutput_;
    ui::HeadlessUi ui_{&uiOutput_};
    objectList objects_{10, true};
    std::string folder_;
};

Thing* makeThing(const char* name, std::int16_t code, std::int32_t count, double value) {
    auto* t = new Thing;
    t->code = code;
    t->count = count;
    t->value = value;
    storeNameText(*t, name);
    return t;
}

// ---------------------------------------------------------------------------
// The bytes of a written workfile file

TEST_F(WorkIOFileTest, WrittenFileHasTheDefinedHeaderDirectoryAndRecords) {
    Thing gdp(TypeScalar);
    gdp.code = 7;
    gdp.count = 1234;
    gdp.value = 0.5;
    storeNameText(gdp, "GDP");
    gdp.header()->conversionCode = 0x0102;
    gdp.setCurrentView(3);
    for (int i = 0; i < 4; ++i)
        gdp.header()->displayOptions[i] = std::uint8_t(10 + i);
    gdp.setModifiedTime(1000000);
    Thing root(TypeWorkfile);
    root.setModifiedTime(123456);

    const std::string file = path("layout.wf1");
    {
        workIOFile out(file.c_str(), 2, 2, nullptr, &root);
        ASSERT_FALSE(errorPending());
        basedate quarterly;
        quarterly.frequency = FreqQuarterly;
        quarterly.periodsPerYear = 4;
        quarterly.dateKind = DateKindPeriod;
        quarterly.start = {1990, 1, 1};
        out.setDateRange(quarterly);
        out.setObservationCount(40);
        EXPECT_EQ(saveRecords(gdp, out), 1);
        out.setRootIndex(1);
        EXPECT_EQ(out.finish(), 0);
        ASSERT_FALSE(errorPending());
    }
    const Bytes b = readFile(file);
    // header 144 + directory 30 + 2 x 70 = 314, then the record: 6 + 8 bytes.
    ASSERT_EQ(b.size(), 328u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "New Tabvexon Workfile");
    EXPECT_EQ(b[21], 0);
    EXPECT_EQ(b[32], 0); // little-endian
    EXPECT_EQ(b[33], 0); // a workfile file
    EXPECT_EQ(le16(b, 34), 8);
    EXPECT_EQ(le16(b, 36), 438);
    EXPECT_EQ(le32(b, 38), 0); // no label text
    EXPECT_EQ(le32(b, 42), -1);
    EXPECT_EQ(le16(b, 46), 33); // the root's type code
    // The directory's link: class 1, 170 bytes, no block, at 144, nothing attached.
    EXPECT_EQ(le16(b, 70), 1);
    EXPECT_EQ(le32(b, 72), 170);
    EXPECT_EQ(le32(b, 76), 0);
    EXPECT_EQ(le32(b, 80), 144);
    EXPECT_EQ(le32(b, 84), 0);
    EXPECT_EQ(le32(b, 114), 1);
    EXPECT_EQ(le32(b, 118), 123456);
    EXPECT_EQ(le16(b, 122), 1); // quarterly from 1990:1
    EXPECT_EQ(le16(b, 124), 4);
    EXPECT_EQ(le16(b, 126), 1);
    EXPECT_EQ(le32(b, 128), 1990);
    EXPECT_EQ(le32(b, 132), 1);
    EXPECT_EQ(le32(b, 140), 40);
    // Directory head: indices 1 to 2.
    EXPECT_EQ(le32(b, 144), 1);
    EXPECT_EQ(le32(b, 148), 2);
    // Entry 1 at 174.
    const std::size_t e = 174;
    EXPECT_EQ(le16(b, e + 0), ThingClass);
    EXPECT_EQ(le32(b, e + 2), 14);
    EXPECT_EQ(le32(b, e + 6), 8);
    EXPECT_EQ(le32(b, e + 10), 314);
    EXPECT_EQ(le32(b, e + 14), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + e + 18)), "GDP");
    EXPECT_EQ(le16(b, e + 48), 0x0102);
    EXPECT_EQ(le32(b, e + 50), 0); // no label
    EXPECT_EQ(le32(b, e + 54), 1000000);
    EXPECT_EQ(le16(b, e + 58), TypeScalar);
    EXPECT_EQ(static_cast<std::uint32_t>(le32(b, e + 60)), 0x00100260u);
    EXPECT_EQ(b[e + 64], 1);
    EXPECT_EQ(b[e + 65], 3);
    EXPECT_EQ(Bytes(b.begin() + e + 66, b.begin() + e + 70), (Bytes{10, 11, 12, 13}));
    // Entry 2 is free: 70 zero bytes.
    EXPECT_EQ(Bytes(b.begin() + 244, b.begin() + 314), Bytes(70, 0));
    // The record: short 7, int 1234, then the double 0.5.
    EXPECT_EQ(Bytes(b.begin() + 314, b.end()),
              (Bytes{0x07, 0x00, 0xD2, 0x04, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
}

TEST_F(WorkIOFileTest, RootTypesOfStoredGroupsAndStringArraysAreStoredAsGroups) {
    struct Case {
        int rootType, stored;
    };
    const Case cases[] = {
        {TypeWorkfile, 33}, {TypeGroupSpecStored, 38}, {TypeStringArray, 38}, {TypeSeries, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootType);
        Thing root(c.rootType);
        workIOFile out(std::make_unique<DummySpec>(), "measure", 1, 1, &root);
        out.finish();
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(out.headerShort(headerfield::TypeCode), c.stored);
    }
}

TEST_F(WorkIOFileTest, LabelTextIsAStringRecordReachedThroughALinkRecord) {
    const std::string file = path("label.wf1");
    std::int64_t holder = 0;
    {
        workIOFile out(file.c_str(), 2, 1);
        holder = out.writeLabelText("Hi");
        EXPECT_EQ(out.labelPosition(), 244); // after header and a one-entry directory
        EXPECT_EQ(out.labelLength(), 2);
        EXPECT_EQ(out.writeLabelText(""), 0); // nothing for an empty text
        EXPECT_EQ(out.labelPosition(), 0);
        EXPECT_EQ(out.labelLength(), -1);
        out.finish();
        ASSERT_FALSE(errorPending());
    }
    EXPECT_EQ(holder, 247);
    const Bytes b = readFile(file);
    ASSERT_EQ(b.size(), 265u);
    EXPECT_EQ(Bytes(b.begin() + 244, b.begin() + 247), (Bytes{'H', 'i', 0}));
    // The holder record is the string's link: class 3, total 3, block 3, at 244.
    EXPECT_EQ(le16(b, 247), 3);
    EXPECT_EQ(le32(b, 249), 3);
    EXPECT_EQ(le32(b, 253), 3);
    EXPECT_EQ(le32(b, 257), 244);
    EXPECT_EQ(le32(b, 261), 0);

    workIOFile in(file.c_str(), 0, 100);
    DirectoryEntry entry;
    entry.labelLink = static_cast<std::int32_t>(holder);
    vstring* text = in.readLabelText(entry);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text(), "Hi");
    delete text;
    entry.labelLink = 0;
    EXPECT_EQ(in.readLabelText(entry), nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(WorkIOFileTest, CountingStreamMeasuresWithoutWriting) {
    Thing item;
    storeNameText(item, "X");
    // A workfile file: header, a one-entry directory and the 14-byte record.
    EXPECT_EQ(measureStoredSize(item, 0), 144 + 100 + 14);
    // A single-object file keeps its entry in the header.
    EXPECT_EQ(measureStoredSize(item, 1), 144 + 14);
    item.failSave = true;
    EXPECT_EQ(measureStoredSize(item, 1), -1);
    EXPECT_EQ(pendingErrorCode(), err::ErrorWritingFile);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(WorkIOFileTest, SingleObjectWriterKeepsTheEntryInTheHeader) {
    Thing item(TypeMatrix);
    storeNameText(item, "MAT1");
    item.header()->conversionCode = 0x0203;
    item.setCurrentView(2);
    item.header()->displayOptions[0] = 9;
    item.setModifiedTime(777);
    workIOFile out(std::make_unique<DummySpec>(), "measure", 1, 1, &item, 1);
    ASSERT_TRUE(out.singleObject());
    EXPECT_EQ(saveRecords(item, out), 1);
    out.finish();
    ASSERT_FALSE(errorPending());
    const unsigned char* h = out.header();
    EXPECT_STREQ(reinterpret_cast<const char*>(h), "Quarix File");
    EXPECT_EQ(h[33], 1);
    const DiskLink link = out.headerLink(headerfield::ObjectLink);
    EXPECT_EQ(link.recordClass, ThingClass);
    EXPECT_EQ(link.total, 14);
    EXPECT_EQ(link.position, 144u); // no directory: the record follows the header
    EXPECT_STREQ(reinterpret_cast<const char*>(h + 66), "MAT1");
    EXPECT_EQ(out.headerShort(96), 0x0203);
    EXPECT_EQ(filebytes::load32u(h + 98), 0x00100260u);
    EXPECT_EQ(h[102], 2);
    EXPECT_EQ(h[103], 9);
    EXPECT_EQ(out.headerShort(46), TypeMatrix);
    EXPECT_EQ(out.headerInt(118), 777);
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(WorkIOFileTest, SavedObjectsLoadWithTheirEntries) {
    Thing* a = makeThing("GDP", 7, 1234, 0.1);
    a->header()->conversionCode = 0x0102;
    a->setCurrentView(3);
    a->header()->displayOptions[2] = 5;
    a->setModifiedTime(1000000);
    setLabelFromText(*a, "[Remarks] from the central bank");
    Thing* b = makeThing("M1", -3, 0, -2.5);
    const std::string file = path("load.wf1");
    saveFile(file, {a, b}, 5);
    const vstring label(formattedLabel(*a));
    delete a;
    delete b;

    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(in.version(), 800438);
    EXPECT_EQ(in.byteSwapFlag(), 0);
    EXPECT_FALSE(in.singleObject());
    ASSERT_NE(in.directory(), nullptr);
    EXPECT_EQ(in.directory()->first(), 1);
    EXPECT_EQ(in.directory()->last(), 5);
    // Entries fill the lowest free index first, in the order of saving.
    EXPECT_STREQ(entryName(in.directoryEntry(1)).text(), "GDP");
    EXPECT_STREQ(entryName(in.directoryEntry(2)).text(), "M1");
    EXPECT_TRUE(in.directoryEntry(3).isFree());

    nobject* loaded = in.loadObjectAt(1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(errorPending());
    auto* gdp = static_cast<Thing*>(loaded);
    EXPECT_STREQ(gdp->nameText(), "GDP");
    EXPECT_EQ(objects_.findByName("GDP"), gdp);
    EXPECT_EQ(gdp->code, 7);
    EXPECT_EQ(gdp->count, 1234);
    EXPECT_EQ(gdp->value, 0.1);
    EXPECT_EQ(gdp->header()->conversionCode, 0x0102);
    EXPECT_EQ(gdp->currentView(), 3);
    EXPECT_EQ(gdp->header()->displayOptions[2], 5);
    EXPECT_EQ(gdp->header()->listed, 1);
    // The earlier of the stored time and the time of loading.
    EXPECT_EQ(gdp->modificationStamp().time, 1000000u);
    EXPECT_STREQ(formattedLabel(*gdp).text(), label.text());

    nobject* m1 = in.loadObjectAt(2);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(static_cast<Thing*>(m1)->code, -3);
    EXPECT_EQ(static_cast<Thing*>(m1)->value, -2.5);
    EXPECT_STREQ(formattedLabel(*m1).text(), "");
}

TEST_F(WorkIOFileTest, SeriesStoredInItsFifthViewOpensInItsFirst) {
    struct Case {
        int type, storedView, loadedView;
    };
    const Case cases[] = {{TypeSeries, 5, 0}, {TypeSeries, 3, 3}, {TypeScalar, 5, 5}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.storedView);
        readThingType = c.type;
        Thing item(c.type);
        storeNameText(item, "V");
        item.setCurrentView(c.storedView);
        const std::string file = path(("view" + std::to_string(n++) + ".wf1").c_str());
        saveFile(file, {&item}, 1);
        workIOFile in(file.c_str(), 0, 100);
        nobject* loaded = in.loadObjectAt(1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->currentView(), c.loadedView);
        objects_.removeByName("V");
        delete loaded;
    }
    readThingType = TypeScalar;
}

TEST_F(WorkIOFileTest, ReservedStoredNameLoadsUnderTheNameWithX) {
    Thing item;
    storeNameText(item, "LOG"); // not checked: a name from an older version
    const std::string file = path("reserved.wf1");
    saveFile(file, {&item}, 1);
    workIOFile in(file.c_str(), 0, 100);
    nobject* loaded = in.loadObjectAt(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(loaded->nameText(), "LOGX");
    EXPECT_EQ(ui_.statusLine(), "LOG is reserved - renamed to LOGX");
}

TEST_F(WorkIOFileTest, EntryNamesFitUpToTwentyNineCharacters) {
    DirectoryEntry entry;
    const std::string name29(29, 'N');
    setEntryName(entry, name29.c_str());
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(std::string(entryName(entry).text()), name29);
    setEntryName(entry, std::string(30, 'M').c_str());
    EXPECT_EQ(pendingErrorCode(), err::EntryNameTooLong);
    EXPECT_EQ(std::string(entryName(entry).text()), name29); // the field is kept
}

TEST_F(WorkIOFileTest, DirectoryIndexOutsideTheTableAndAFullDirectory) {
    Thing a, b;
    storeNameText(a, "A");
    storeNameText(b, "B");
    workIOFile out(std::make_unique<DummySpec>(), "measure", 1, 1);
    EXPECT_EQ(saveRecords(a, out), 1);
    EXPECT_EQ(saveRecords(b, out), 0);
    EXPECT_EQ(pendingErrorCode(), err::DirectoryFull);
    clearError();
    for (int index : {0, 2, -1}) {
        SCOPED_TRACE(index);
        const DirectoryEntry entry = out.directoryEntry(index);
        EXPECT_EQ(pendingErrorCode(), err::DirectoryIndex);
        EXPECT_TRUE(entry.isFree());
        clearError();
    }
    EXPECT_STREQ(entryName(out.directoryEntry(1)).text(), "A");
}

TEST_F(WorkIOFileTest, EmptyRecordIsNotEnteredInTheDirectory) {
    // A string with no text writes nothing; the object gets no entry.
    vstring empty;
    workIOFile out(std::make_unique<DummySpec>(), "measure", 1, 1);
    DiskLink link;
    EXPECT_EQ(writeTextRecord(out, empty, RecordClassString, link), 0);
    EXPECT_EQ(link.total, 0);
    EXPECT_EQ(static_cast<DummySpec*>(out.stream())->highWater(), 144 + 100);
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(WorkIOFileTest, DamagedFilesGiveTheFormatError) {
    Thing item;
    storeNameText(item, "A");
    const std::string good = path("good.wf1");
    saveFile(good, {&item}, 1);
    const Bytes original = readFile(good);
    ASSERT_EQ(original.size(), 144u + 100 + 14);

    struct Case {
        const char* what;
        void (*damage)(Bytes&);
    };
    const Case cases[] = {
        // A save that stopped before its header was written.
        {"unfinished save", [](Bytes& b) { std::memset(b.data(), 0, 4); }},
        {"other magic", [](Bytes& b) { b[0] = 'n'; }},
        {"magic without its NUL", [](Bytes& b) { b[21] = ' '; }},
        {"shorter than a header", [](Bytes& b) { b.resize(100); }},
        {"directory beyond the end", [](Bytes& b) { filebytes::store32(b.data() + 80, 5000); }},
        {"directory with a huge index range",
         [](Bytes& b) { filebytes::store32(b.data() + 148, 0x7FFFFFFF); }},
        {"directory with last before first",
         [](Bytes& b) { filebytes::store32(b.data() + 148, -5); }},
        {"directory cut off", [](Bytes& b) { b.resize(200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Bytes damaged = original;
        c.damage(damaged);
        const std::string file = path("damaged.wf1");
        writeFile(file, damaged);
        workIOFile in(file.c_str(), 0, 100);
        EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    }
}

TEST_F(WorkIOFileTest, DamagedRecordLinksGiveErrorsNotWildReads) {
    Thing item;
    storeNameText(item, "A");
    const std::string good = path("good.wf1");
    saveFile(good, {&item}, 1);
    const Bytes original = readFile(good);
    const std::size_t link = 174; // entry 1

    struct Case {
        const char* what;
        int cls, total, block;
        std::int64_t position;
        int expected;
    };
    const Case cases[] = {
        {"record past the end", ThingClass, 14, 8, 250, err::NotWorkfileFormat},
        {"huge total", ThingClass, 0x7FFFFFF0, 8, 244, err::NotWorkfileFormat},
        {"negative total", ThingClass, -14, 0, 244, err::NotWorkfileFormat},
        {"block larger than the total", ThingClass, 8, 14, 244, err::NotWorkfileFormat},
        {"fixed part too short for its reader", ThingClass, 10, 8, 244, err::RecordOverRead},
        {"unknown class", 2, 14, 8, 244, err::PartialLoad},
        {"workfile root record", 4, 14, 8, 244, err::PartialLoad},
        // A table record, its reader taken out for the test.
        {"class of an object this build cannot read", 29, 14, 8, 244, err::NotYetImplemented},
    };
    const RecordReader tableReader = recordReaderOf(29);
    setRecordReader(29, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        FileBuilder damaged(0);
        damaged.bytes = original;
        damaged.putLink(link, c.cls, c.total, c.block, c.position);
        const std::string file = path("damaged.wf1");
        writeFile(file, damaged.bytes);
        workIOFile in(file.c_str(), 0, 100);
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(in.loadObjectAt(1), nullptr);
        EXPECT_EQ(pendingErrorCode(), c.expected);
        EXPECT_EQ(objects_.count, 0);
    }
    setRecordReader(29, tableReader);
}

// A reader that follows a link stored in its own record.
object* readNested(diskBuffer& record, workIOFile&, object*) {
    return record.getObject();
}

TEST_F(WorkIOFileTest, RecordsLinkingInACycleEndInAnError) {
    // Entry 1 names a record at 244 whose fixed part is a link to itself.
    constexpr int Nested = 61;
    setRecordReader(Nested, readNested);
    FileBuilder f(244 + 18);
    f.workfileHeader(1);
    f.putLink(174, Nested, 18, 0, 244);
    f.putText(174 + 18, "LOOP");
    f.putLink(244, Nested, 18, 0, 244);
    const std::string file = path("cycle.wf1");
    writeFile(file, f.bytes);
    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(in.loadObjectAt(1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    setRecordReader(Nested, nullptr);
}

TEST_F(WorkIOFileTest, AttachedRecordsAreReadAndAChainThatLoopsEnds) {
    // Entry 1: a thing at 244 with an attached link at 258. That link names
    // a record of an unknown class (its error is cleared) and, in the
    // second case, points at itself as the next attached link.
    for (bool loops : {false, true}) {
        SCOPED_TRACE(loops);
        clearError();
        FileBuilder f(244 + 14 + 18);
        f.workfileHeader(1);
        f.putLink(174, ThingClass, 14, 8, 244, 258);
        f.putText(174 + 18, "T");
        f.put16(244, 42);
        f.putLink(258, 2, 18, 0, 258, loops ? 258 : 0);
        const std::string file = path("attached.wf1");
        writeFile(file, f.bytes);
        workIOFile in(file.c_str(), 0, 100);
        ASSERT_FALSE(errorPending());
        nobject* loaded = in.loadObjectAt(1);
        if (!loops) {
            ASSERT_NE(loaded, nullptr);
            EXPECT_FALSE(errorPending());
            EXPECT_EQ(static_cast<Thing*>(loaded)->code, 42);
        } else {
            EXPECT_EQ(loaded, nullptr);
            EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
        }
    }
}

TEST_F(WorkIOFileTest, EveryDamagedByteEndsInLoadedObjectsOrAFileError) {
    // Each byte of a small file, set to 0x00 and 0xFF in turn: opening
    // and loading every entry either works or ends in an error of the
    // file's content; never a crash, a wild read or a huge allocation
    // (the sanitizers watch).
    Thing* a = makeThing("GDP", 7, 1234, 0.1);
    setLabelFromText(*a, "[Remarks] r");
    Thing* b = makeThing("M1", 3, 4, 5.0);
    const std::string good = path("good.wf1");
    saveFile(good, {a, b}, 3);
    delete a;
    delete b;
    const Bytes original = readFile(good);
    const std::string file = path("mutated.wf1");
    const int allowed[] = {0, 17, 39, 51, 400, 456, 502, 504};
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (unsigned char value : {0x00, 0xFF}) {
            Bytes mutated = original;
            if (mutated[i] == value) continue;
            mutated[i] = value;
            writeFile(file, mutated);
            clearError();
            std::vector<nobject*> unlisted; // an entry without a name lists nothing
            {
                workIOFile in(file.c_str(), 0, 100);
                for (int index = 1; index <= 3 && !errorPending(); ++index) {
                    nobject* item = in.loadObjectAt(index);
                    if (item != nullptr && objects_.indexOf(item) < 0) unlisted.push_back(item);
                }
            }
            for (nobject* item : unlisted)
                delete item;
            const int code = pendingErrorCode();
            EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), code), std::end(allowed))
                << "byte " << i << " = " << int(value) << ": error " << code;
            clearError();
            std::vector<object*> loaded;
            while (objects_.count) {
                loaded.push_back(objects_.at(0));
                objects_.removeEntry(reinterpret_cast<object**>(objects_.items()));
            }
            for (object* o : loaded)
                delete o;
        }
    }
}

// ---------------------------------------------------------------------------
// Files of the big-endian platform

TEST_F(WorkIOFileTest, BigEndianFileIsReadInSwappedOrder) {
    FileBuilder f(258, true);
    f.workfileHeader(1);
    f.put16(46, 33);
    f.put32(114, 1);
    f.put32(118, 5000); // the root's time: swapped, not shifted
    f.put16(122, 1);    // quarterly from 1990:2
    f.put16(124, 4);
    f.put16(126, 1);
    f.put32(128, 1990);
    f.put32(132, 2);
    f.put32(136, 1);
    f.put32(140, 40);
    const std::size_t e = 174;
    f.putLink(e, ThingClass, 14, 8, 244);
    f.putText(e + 18, "GDP");
    f.put32(e + 54, 1000000 + 2082826800LL); // seconds since 1904
    f.put16(e + 58, TypeScalar);
    f.bytes[e + 64] = 1;
    f.bytes[e + 65] = 2;
    // The record, big-endian: short 7, int 1234, the double 0.5.
    f.put16(244, 7);
    f.put32(246, 1234);
    f.bytes[250] = 0x3F;
    f.bytes[251] = 0xE0;
    const std::string file = path("big.wf1");
    writeFile(file, f.bytes);

    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(in.byteSwapFlag(), 1);
    EXPECT_EQ(in.version(), 800438);
    EXPECT_EQ(in.observationCount(), 40);
    EXPECT_EQ(in.rootIndex(), 1);
    EXPECT_EQ(in.headerInt(headerfield::RootTime), 5000);
    EXPECT_EQ(in.headerShort(headerfield::TypeCode), 33);
    basedate base;
    ASSERT_TRUE(in.dateRange(base));
    EXPECT_EQ(base.frequency, FreqQuarterly);
    EXPECT_EQ(base.start.year, 1990);
    EXPECT_EQ(base.start.period, 2);

    const DirectoryEntry entry = in.directoryEntry(1);
    EXPECT_EQ(entry.link.recordClass, ThingClass);
    EXPECT_EQ(entry.link.total, 14);
    EXPECT_EQ(entry.link.position, 244u);
    EXPECT_EQ(entry.time, 1000000); // shifted by 2,082,826,800 seconds
    EXPECT_EQ(entry.typeCode, TypeScalar);

    nobject* loaded = in.loadObjectAt(1);
    ASSERT_NE(loaded, nullptr);
    auto* thing = static_cast<Thing*>(loaded);
    EXPECT_EQ(thing->code, 7);
    EXPECT_EQ(thing->count, 1234);
    EXPECT_EQ(thing->value, 0.5);
    EXPECT_EQ(thing->currentView(), 2);
}

TEST_F(WorkIOFileTest, BigEndianRecordGettersReverseEveryNumber) {
    FileBuilder f(174 + 27, true);
    f.workfileHeader(0);
    f.put16(174, -2);
    f.put32(176, 0x01020304);
    f.bytes[180] = 0x3F; // 1.5f
    f.bytes[181] = 0xC0;
    const unsigned char tenth[8] = {0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A};
    std::memcpy(f.bytes.data() + 184, tenth, 8);
    f.put32(192, 1000000 + 2082826800LL);
    f.bytes[196] = 0xAB;
    f.put16(197, 0x0102); // a 16-bit field read as bytes: never swapped
    const std::string file = path("getters.wf1");
    writeFile(file, f.bytes);
    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    DiskLink link;
    link.recordClass = ThingClass;
    link.total = 27;
    link.position = 174;
    diskBuffer record;
    record.openRecord(link, in);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(record.getShort(), -2);
    EXPECT_EQ(record.getInt(), 0x01020304);
    EXPECT_EQ(record.getFloat(), 1.5f);
    EXPECT_EQ(record.getDouble(), 0.1);
    EXPECT_EQ(record.getTime(), 1000000);
    EXPECT_EQ(record.getByte(), 0xAB);
    EXPECT_EQ(record.getByte(), 0x01);
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Single-object files

// A single-object file of the vector VEC (a thing of code 11) whose header
// gives the label as the bytes at 158.
FileBuilder singleObjectFile(const char* label, int length) {
    FileBuilder f(144 + 14 + std::size_t(length));
    f.putText(0, SingleObjectMagic);
    f.bytes[33] = 1;
    f.put16(34, 8);
    f.put16(36, 438);
    f.put32(38, 158);
    f.put32(42, length);
    f.put16(46, TypeVector);
    f.putLink(48, ThingClass, 14, 8, 144);
    f.putText(66, "VEC");
    f.put16(96, 0x0304);
    f.put32(98, 0x00100260);
    f.bytes[102] = 4;
    f.bytes[103] = 8;
    f.put32(114, 1);
    f.put32(118, 4242);
    f.put16(144, 11);
    std::memcpy(f.bytes.data() + 158, label, std::size_t(length));
    return f;
}

TEST_F(WorkIOFileTest, SingleObjectFileTakesItsEntryFromTheHeader) {
    const std::string file = path("single.qx");
    writeFile(file, singleObjectFile("Hello", 5).bytes);

    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(in.singleObject());
    EXPECT_EQ(in.directory(), nullptr);
    const DirectoryEntry entry = in.directoryEntry(1);
    EXPECT_EQ(entry.link.recordClass, ThingClass);
    EXPECT_EQ(entry.link.position, 144u);
    EXPECT_STREQ(entryName(entry).text(), "VEC");
    EXPECT_EQ(entry.conversionCode, 0x0304);
    EXPECT_EQ(entry.constant, 0x00100260u);
    EXPECT_EQ(entry.view, 4);
    EXPECT_EQ(entry.display[0], 8);
    EXPECT_EQ(entry.typeCode, TypeVector);
    EXPECT_EQ(entry.time, 4242);
    EXPECT_EQ(entry.listed, 1);
    EXPECT_EQ(entry.labelLink, 0);
    vstring* label = in.readLabelText(entry);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->text(), "Hello");
    delete label;

    nobject* loaded = in.loadObjectAt(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->nameText(), "VEC");
    EXPECT_EQ(static_cast<Thing*>(loaded)->code, 11);
}

// The label is text: bytes after a NUL are not part of it, so the label a
// save writes again is the one read.
TEST_F(WorkIOFileTest, SingleObjectLabelEndsAtItsFirstNul) {
    const std::string file = path("single.qx");
    writeFile(file, singleObjectFile("Hi\0\x01\x02", 5).bytes);
    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    vstring* label = in.readLabelText(in.directoryEntry(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->length(), 2);
    EXPECT_STREQ(label->text(), "Hi");
    delete label;
}

TEST_F(WorkIOFileTest, OldSingleObjectFileIsReadThroughItsDirectory) {
    FileBuilder f(258);
    f.workfileHeader(1);
    f.putText(0, SingleObjectMagic);
    f.bytes[33] = 1;
    f.put16(36, 14); // version 800014
    f.putLink(174, ThingClass, 14, 8, 244);
    f.putText(174 + 18, "OLD");
    f.put16(244, 3);
    const std::string file = path("old.qx");
    writeFile(file, f.bytes);
    workIOFile in(file.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(in.version(), 800014);
    EXPECT_FALSE(in.singleObject());
    ASSERT_NE(in.directory(), nullptr);
    nobject* loaded = in.loadObjectAt(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->nameText(), "OLD");
    EXPECT_EQ(static_cast<Thing*>(loaded)->code, 3);
}

// ---------------------------------------------------------------------------
// Saves replace a file whole or not at all

TEST_F(WorkIOFileTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
    const std::string file = path("keep.wf1");
    writeFile(file, Bytes{'o', 'l', 'd'});
    Thing good, bad;
    storeNameText(good, "GOOD");
    storeNameText(bad, "BAD");
    bad.failSave = true;
    {
        workIOFile out(file.c_str(), 2, 5);
        ASSERT_FALSE(errorPending());
        saveRecords(good, out);
        saveRecords(bad, out);
        EXPECT_EQ(pendingErrorCode(), err::ErrorWritingFile);
        out.finish();
    }
    EXPECT_EQ(readFile(file), (Bytes{'o', 'l', 'd'}));
    // A writer destroyed without finishing leaves nothing either.
    clearError();
    { workIOFile out(file.c_str(), 2, 5); }
    EXPECT_EQ(readFile(file), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A finished save replaces it.
    saveFile(file, {&good}, 1);
    const Bytes saved = readFile(file);
    ASSERT_EQ(saved.size(), 144u + 100 + 14);
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.data()), "New Tabvexon Workfile");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(WorkIOFileTest, WriterWithoutLeaveToReplaceRefusesAnExistingFile) {
    const std::string file = path("exists.wf1");
    writeFile(file, Bytes{'o', 'l', 'd'});
    workIOFile out(file.c_str(), 1, 5);
    EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
    EXPECT_EQ(readFile(file), (Bytes{'o', 'l', 'd'}));
    clearError();
    workIOFile fresh(path("new.wf1").c_str(), 1, 5);
    EXPECT_FALSE(errorPending());
}

TEST_F(WorkIOFileTest, StreamsThatCannotBeOpened) {
    // A missing file; a database that does not exist.
    workIOFile absent(path("absent.wf1").c_str(), 0, 100);
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk);
    clearError();
    const vstring database("MYDB");
    workIOFile stored("GDP", 0, 100, &database);
    EXPECT_EQ(pendingErrorCode(), err::DatabaseNotFound);
}

} // namespace

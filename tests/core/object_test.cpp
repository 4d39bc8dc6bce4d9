// object_test.cpp - root objects, named objects, stamps, reference counts and type names.
#include "core/nobject.h"

#include "core/keyword_table.h"
#include "core/engine_clock.h"
#include "core/eval_value.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "ui/headless_ui.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

namespace {

// Listing times are local; the tests read them in UTC.
const bool utcZone = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

// 2000-01-01 12:00:00 UTC: 10,957 days of 86,400 seconds after 1970, plus 12 hours.
constexpr std::int64_t Noon2000 = 10957LL * 86400 + 12 * 3600;

// A test clock: Noon2000 until `clockMovesAfter` readings, then one second later.
int clockReadings = 0;
int clockMovesAfter = 0;
std::int64_t steppingClock() {
    ++clockReadings;
    return clockReadings > clockMovesAfter ? Noon2000 + 1 : Noon2000;
}
std::int64_t stoppedClock() {
    return Noon2000;
}

class ClockGuard {
  public:
    explicit ClockGuard(EngineClockHook hook) : previous_(setEngineClockHook(hook)) {}
    ~ClockGuard() { setEngineClockHook(previous_); }

  private:
    EngineClockHook previous_;
};

// A named object with `bytes` of data; reports its destruction.
class TestObject : public nobject {
  public:
    explicit TestObject(std::int64_t bytes = 0, bool* destroyed = nullptr) : destroyed_(destroyed) {
        allocData(bytes);
    }
    ~TestObject() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }
    void setName(const char* n) { std::strncpy(header()->name, n, MaxObjectNameLength); }

  private:
    bool* destroyed_;
};

class FakeWorkfile : public ActiveWorkfile {
  public:
    FakeWorkfile() { activeWorkfile = this; }
    ~FakeWorkfile() override { activeWorkfile = nullptr; }
    nobject& workfileObject() override { return object; }
    void setModifiedFlag() override { modified = true; }
    bool keepsForItself(const nobject& o) const override { return &o == kept; }

    TestObject object{0};
    bool modified = false;
    const nobject* kept = nullptr;
};

class ObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
    }
    void TearDown() override {
        clearError();
        ui::install(nullptr);
    }
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

// ---------------------------------------------------------------------------

TEST(TypeCodeNameTest, EveryCodeHasTheNameOfTheTable) {
    struct Case {
        int code;
        const char* name;
    };
    const Case named[] = {
        {0, "OBJECT"},    {1, "SAMPLE"},    {2, "FORMULA"},      {3, "EQUATION"},   {4, "GRAPH"},
        {5, "TABLE"},     {6, "TEXT"},      {7, "PROGRAM"},      {8, "MODEL"},      {9, "SYSTEM"},
        {10, "VAR"},      {11, "STRING"},   {12, "POOL"},        {13, "SSPACE"},    {14, "LOGL"},
        {32, "DATABASE"}, {33, "WORKFILE"}, {34, "STRINGARRAY"}, {35, "SCALAR"},    {36, "MATRIX"},
        {37, "COEFLIST"}, {38, "GROUP"},    {39, "MATVECLIST"},  {40, "SYM"},       {41, "MATRIX"},
        {42, "VECTOR"},   {43, "COEF"},     {44, "SERIES"},      {45, "UNDEFINED"},
    };
    for (int code = -2; code <= 66; ++code) {
        const char* expected = "";
        for (const Case& c : named)
            if (c.code == code) expected = c.name;
        EXPECT_STREQ(typeCodeName(code).text(), expected) << "code " << code;
    }
}

TEST_F(ObjectTest, RootObjectAnswersNeutralValuesAndRefusesSaveAndMembers) {
    object root;
    EXPECT_EQ(root.typeCode(), 45);
    EXPECT_STREQ(root.nameText(), "");
    EXPECT_EQ(root.name().length(), 0);
    EXPECT_EQ(root.isListed(), 1);
    EXPECT_EQ(root.isNamedObject(), 0);
    EXPECT_EQ(root.isBufferObject(), 0);
    EXPECT_EQ(bufferObject().isBufferObject(), 1);

    int value = 7;
    EXPECT_EQ(lookupKeywordText(root.memberTable(), "@NAME", &value), 0);
    EXPECT_EQ(value, 0);

    EvalValue v = root.evalMember(vstring("@NAME"));
    EXPECT_EQ(v.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::ObjectWithoutMethods);
    EXPECT_STREQ(errorMessageText().text(),
                 "Attempt to call a method of an object without methods");
    clearError();

    alignas(8) char noFile[8] = {};
    EXPECT_EQ(root.save(*reinterpret_cast<workIOFile*>(noFile)), 0);
    EXPECT_EQ(pendingErrorCode(), err::ObjectNotSaved);
    // A later failure does not hide the first cause.
    root.evalMember(vstring("@NAME"));
    EXPECT_EQ(pendingErrorCode(), err::ObjectNotSaved);
}

TEST_F(ObjectTest, FreshNamedObjectHasDefaultHeaderAndCreationStamp) {
    ClockGuard clock(stoppedClock);
    TestObject o(16);
    const ObjectHeader* h = o.header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(o.data, o.block + ObjectHeaderSize);
    EXPECT_EQ(o.isListed(), 1);
    EXPECT_EQ(o.currentView(), 0);
    EXPECT_EQ(h->window, nullptr);
    EXPECT_EQ(h->label, nullptr);
    EXPECT_EQ(h->dependencies, nullptr);
    EXPECT_EQ(h->graphAttributes, nullptr);
    EXPECT_EQ(h->conversionCode, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o.displayOption(i), 0);
    for (int w : h->classWords)
        EXPECT_EQ(w, 0);
    EXPECT_STREQ(o.nameText(), "");
    EXPECT_EQ(o.modificationStamp().time, static_cast<std::uint32_t>(Noon2000));
    EXPECT_EQ(o.typeCode(), 0);
    EXPECT_EQ(o.isNamedObject(), 1);
    EXPECT_EQ(o.objectMenuIndex(), 26);
    EXPECT_EQ(o.adjustToRange(), 1);
}

TEST_F(ObjectTest, StampsWithinOneSecondTakeIncreasingSequences) {
    ClockGuard clock(stoppedClock);
    TestObject a(8), b(8);
    a.markModified();
    b.markModified();
    const ModificationStamp sa = a.modificationStamp(), sb = b.modificationStamp();
    EXPECT_EQ(sa.time, sb.time);
    EXPECT_EQ(sb.sequence, sa.sequence + 1);
    EXPECT_LT(sa, sb);
}

TEST_F(ObjectTest, CounterRestartsOnlyAfterTheClockMovesOn) {
    clockReadings = 0;
    clockMovesAfter = 5;
    ClockGuard clock(steppingClock);
    setStampSequenceCounter(StampSequenceLimit - 2);
    ModificationStamp before, wrapped;
    stampTime(before); // the last number before the limit
    EXPECT_EQ(before.time, static_cast<std::uint32_t>(Noon2000));
    EXPECT_EQ(before.sequence, StampSequenceLimit - 1);
    stampTime(wrapped);
    EXPECT_EQ(wrapped.time, static_cast<std::uint32_t>(Noon2000 + 1));
    EXPECT_EQ(wrapped.sequence, 0u);
    EXPECT_GT(clockReadings, clockMovesAfter); // it waited for the clock
    EXPECT_LT(before, wrapped);
}

TEST_F(ObjectTest, DataCountAndResize) {
    TestObject none(0);
    EXPECT_EQ(none.dataCount(8), 0);
    nobject bare;
    EXPECT_EQ(bare.dataCount(8), 0);

    TestObject o(800);
    EXPECT_EQ(o.blockSize(), ObjectHeaderSize + 800);
    EXPECT_EQ(o.dataCount(8), 100);
    EXPECT_EQ(o.dataCount(3), 266);
    o.setName("X");
    for (int i = 0; i < 100; ++i)
        reinterpret_cast<double*>(o.data)[i] = i;

    ASSERT_NE(o.resizeData(1600), nullptr);
    EXPECT_EQ(o.dataCount(8), 200);
    EXPECT_STREQ(o.nameText(), "X");
    EXPECT_EQ(reinterpret_cast<double*>(o.data)[99], 99.0);
    ASSERT_NE(o.resizeData(80), nullptr);
    EXPECT_EQ(o.dataCount(8), 10);
    EXPECT_EQ(reinterpret_cast<double*>(o.data)[9], 9.0);
}

TEST_F(ObjectTest, FailedAllocationLeavesTheObjectAsItWas) {
    TestObject o(80);
    o.setName("KEEP");
    char* const oldBlock = o.block;
    EXPECT_EQ(o.allocData(std::int64_t{1} << 50), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(o.block, oldBlock);
    EXPECT_STREQ(o.nameText(), "KEEP");
    EXPECT_EQ(o.dataCount(8), 10);
}

TEST_F(ObjectTest, SwapDataAndSwapHeaders) {
    TestObject a(8), b(16);
    a.setName("A");
    b.setName("B");
    *reinterpret_cast<double*>(a.data) = 1.5;
    *reinterpret_cast<double*>(b.data) = 2.5;
    a.setCurrentView(3);

    a.swapHeaders(b);
    EXPECT_STREQ(a.nameText(), "B");
    EXPECT_STREQ(b.nameText(), "A");
    EXPECT_EQ(b.currentView(), 3);
    EXPECT_EQ(*reinterpret_cast<double*>(a.data), 1.5);
    EXPECT_EQ(a.dataCount(8), 1);

    a.swapData(b);
    EXPECT_STREQ(a.nameText(), "A");
    EXPECT_EQ(*reinterpret_cast<double*>(a.data), 2.5);
    EXPECT_EQ(a.dataCount(8), 2);
    EXPECT_EQ(a.data, a.block + ObjectHeaderSize);
}

TEST_F(ObjectTest, ReferenceCounting) {
    bool destroyed = false;
    auto* shared = new TestObject(8, &destroyed);
    shared->counted = 1;
    EXPECT_EQ(shared->addRef(), 1);
    EXPECT_EQ(shared->addRef(), 2);
    EXPECT_EQ(shared->release(), 0);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(shared->release(), 1);
    EXPECT_TRUE(destroyed);

    destroyed = false;
    auto* counted = new TestObject(8, &destroyed);
    counted->counted = 1;
    counted->addRef();
    counted->addRef();
    EXPECT_EQ(counted->discard(), 0);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(counted->discard(), 1);
    EXPECT_TRUE(destroyed);

    destroyed = false;
    auto* plain = new TestObject(8, &destroyed);
    EXPECT_EQ(plain->addRef(), 1);
    EXPECT_EQ(plain->dropRef(), 1);
    EXPECT_EQ(plain->references, 0);
    EXPECT_EQ(plain->release(), 0); // not counted: release leaves it alone
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(plain->discard(), 1);
    EXPECT_TRUE(destroyed);
}

TEST_F(ObjectTest, ChangesOfNamedObjectsStampAndFlagTheWorkfile) {
    ClockGuard clock(stoppedClock);
    FakeWorkfile wf;
    TestObject unnamed(8), named(8);
    named.setName("X");

    wf.modified = false;
    unnamed.markModified();
    EXPECT_FALSE(wf.modified);

    const ModificationStamp wfBefore = wf.object.modificationStamp();
    named.markModified();
    EXPECT_TRUE(wf.modified);
    EXPECT_GT(wf.object.modificationStamp(), wfBefore);
    EXPECT_GT(wf.object.modificationStamp(), named.modificationStamp());

    wf.modified = false;
    wf.object.markModified();
    EXPECT_TRUE(wf.modified);

    // A time in the past is kept with sequence 0; 0 or a future time stamps now.
    wf.modified = false;
    named.setModifiedTime(1000);
    EXPECT_EQ(named.modificationStamp(), (ModificationStamp{1000, 0}));
    EXPECT_TRUE(wf.modified);
    named.setModifiedTime(static_cast<std::uint32_t>(Noon2000 + 10));
    EXPECT_EQ(named.modificationStamp().time, static_cast<std::uint32_t>(Noon2000));
    EXPECT_GT(named.modificationStamp().sequence, 0u);
}

TEST_F(ObjectTest, DisplayOptionsFlagTheWorkfileOnlyWhenTheyChange) {
    FakeWorkfile wf;
    TestObject o(8);
    o.setDisplayOption(2, 7);
    EXPECT_TRUE(wf.modified);
    EXPECT_EQ(o.displayOption(2), 7);

    wf.modified = false;
    o.setDisplayOption(2, 7);
    EXPECT_FALSE(wf.modified);

    o.setDisplayOption(4, 1); // no such option
    o.setDisplayOption(-1, 1);
    EXPECT_FALSE(wf.modified);
    EXPECT_EQ(o.displayOption(4), 0);
}

TEST_F(ObjectTest, RemovableUnlessKeptByTheWorkfile) {
    TestObject o(8);
    EXPECT_EQ(o.isRemovable(), 1);
    FakeWorkfile wf;
    wf.kept = &o;
    EXPECT_EQ(o.isRemovable(), 0);
    TestObject other(8);
    EXPECT_EQ(other.isRemovable(), 1);
}

TEST_F(ObjectTest, ListingLineHasNameTypeAndTime) {
    TestObject o(8);
    o.setName("GDP");
    o.setModifiedTime(static_cast<std::uint32_t>(Noon2000 - 3600 * 24 * 31 - 125 * 60));
    // 1999-12-01 09:55 UTC.
    ListingRecord record;
    int type = -1;
    char line[80];
    o.formatListEntry(record, type, line, sizeof line);
    EXPECT_STREQ(record.name, "GDP");
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(line, "12/01/99  09:55    ");

    // Without a buffer only the record and the type are filled.
    ListingRecord again;
    o.formatListEntry(again, type, nullptr, 0);
    EXPECT_STREQ(again.name, "GDP");
}

TEST_F(ObjectTest, NameMember) {
    TestObject o(8);
    o.setName("X");
    for (const char* word : {"@NAME", "@name"}) {
        EvalValue v = o.evalMember(vstring(word));
        ASSERT_NE(v.value, nullptr) << word;
        EXPECT_TRUE(v.owned);
        EXPECT_EQ(v.value->typeCode(), TypeString);
        EXPECT_STREQ(static_cast<vstring*>(v.value)->text(), "X");
        delete v.value;
    }
    EvalValue none = o.evalMember(vstring("@NAMES"));
    EXPECT_EQ(none.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    EXPECT_STREQ(pendingError.argument1.text(), "@NAMES");
    EXPECT_STREQ(pendingError.argument2.text(), "X");
    // With an error pending nothing is evaluated.
    EXPECT_EQ(o.evalMember(vstring("@NAME")).value, nullptr);
}

// An object with members of every result kind.
class MemberObject : public nobject {
  public:
    MemberObject() { allocData(0); }
    int typeCode() const override { return TypeEquation; }
    const KeywordEntry* memberTable() const override {
        static const KeywordEntry table[] = {{"@R2", 263, 1},         {"@COEFS", 264, 20},
                                             {"@COV", 264, 21},       {"@COEF", 265, 7},
                                             {"@COMMAND", 264, 1328}, {"@NAME", 264, 1327},
                                             {"@SE", 264, 1527},      {"@OTHER", 264, 3},
                                             {nullptr, 0, 0}};
        return table;
    }
};

TEST_F(ObjectTest, MemberTokensAndResultTypes) {
    TestObject named(8);
    EXPECT_EQ(named.memberToken(vstring("@NAME")), 264);
    EXPECT_EQ(named.memberToken(vstring("@NAMES")), 1401);
    EXPECT_EQ(named.memberResultType(vstring("@NAME")), TypeString);
    EXPECT_EQ(named.memberResultType(vstring("@NAMES")), 0);
    MemberObject o;
    const struct {
        const char* word;
        int token, type;
    } cases[] = {
        {"@R2", 263, TypeScalar},      {"@COEFS", 264, TypeVector}, {"@COV", 264, TypeSym},
        {"@COEF", 265, TypeScalar},    {"@COMMAND", 264, TypeString}, {"@SE", 264, TypeScalar},
        {"@OTHER", 264, 0},            {"@NONE", 1401, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(o.memberToken(vstring(c.word)), c.token) << c.word;
        EXPECT_EQ(o.memberResultType(vstring(c.word)), c.type) << c.word;
    }
}

TEST_F(ObjectTest, IntegerExprTextWritesTheIndexBack) {
    EXPECT_STREQ(integerExprText(vstring("X(07)")).text(), "X(7)");
    EXPECT_STREQ(integerExprText(vstring("Y(-4)")).text(), "Y(-4)");
    EXPECT_STREQ(integerExprText(vstring("Z( +3 )")).text(), "Z(3)");
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectTest, CopyAndPrintRefuseOnTheStatusLine) {
    TestObject o(8);
    EXPECT_EQ(o.copy(vstring("Y")), nullptr);
    EXPECT_EQ(ui_.statusLine(), "This object can not be copied");
    viewObject v;
    EXPECT_EQ(v.stateWord, 1);
    v.print();
    EXPECT_EQ(ui_.statusLine(), "This object does not print.");
    EXPECT_EQ(v.queryClose(), 1);
    EXPECT_FALSE(errorPending());
}

TEST(NobAttrTest, BaseRecord) {
    const NobAttr& base = TestObject().viewProcTable();
    EXPECT_EQ(base.viewProcKeywords, nullptr);
    EXPECT_EQ(base.buttonBar, nullptr);
    EXPECT_EQ(base.fileFilterResource, 810);
    EXPECT_EQ(base.untitledWindow, nullptr);
    EXPECT_EQ(base.windowSettings, nullptr);
    EXPECT_STREQ(base.defaultExtension, "");
    NobAttr withExtension(nullptr, nullptr, 811, nullptr, nullptr, "prgxx");
    EXPECT_STREQ(withExtension.defaultExtension, "prgx");
}

} // namespace

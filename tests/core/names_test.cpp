// names_test.cpp - legal names, reserved words, renaming within the workfile's lists, removal.
#include "core/engine_services.h"
#include "core/names.h"

#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "core/shell_services.h"
#include "ui/headless_ui.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TestObject : public nobject {
  public:
    explicit TestObject(int type = TypeObject) : type_(type) { allocData(0); }
    int typeCode() const override { return type_; }

  private:
    int type_;
};

std::string messageOfPendingError() {
    return errorMessageText().text();
}

const char* const Name24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
const char* const Name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// ---------------------------------------------------------------------------
// Legal names

TEST(ObjectNameTest, LegalAndIllegalNames) {
    struct Case {
        const char* name;
        bool legal;  // checkObjectName
        bool usable; // !isInvalidOrReservedName
    };
    const Case cases[] = {
        {"_X", true, true},       {"A$1", true, true},
        {"GDP_1990", true, true}, {Name24, true, true},
        {"LOGX", true, true},   // a reserved word only when it matches exactly
        {"C", true, false},     // the workfile's coefficient vector
        {"RESID", true, false}, // and its residual series
        {"", false, false},       {"1X", false, false},
        {"$A", false, false},     {"A-B", false, false},
        {"A B", false, false},    {"gdp", false, false}, // names reach here upper-cased
        {"LOG", false, false},    {"UNTITLED", false, false},
        {Name25, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkObjectName(c.name, false) == 0, c.legal);
        EXPECT_EQ(!isInvalidOrReservedName(c.name), c.usable);
        EXPECT_FALSE(errorPending());
    }
}

TEST(ObjectNameTest, EveryReservedWordIsRefused) {
    const char* const words[] = {
        "D",    "EXP",  "LOG",   "SIN",  "COS",  "CNORM", "PRN", "DLOG", "DNORM", "CON",     "COM1",
        "COM2", "LPT1", "LPT2",  "NA",   "NRND", "RND",   "SQR", "ABS",  "LOGIT", "AR",      "MA",
        "SAR",  "SMA",  "GARCH", "THEN", "ELSE", "ENDIF", "AND", "OR",   "NOT",   "UNTITLED"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(isReservedWord(word));
        EXPECT_NE(checkObjectName(word, false), 0);
        // The same word with one more character is an ordinary name.
        const std::string longer = std::string(word) + "1";
        EXPECT_FALSE(isReservedWord(longer.c_str()));
        EXPECT_EQ(checkObjectName(longer.c_str(), false), 0);
    }
    EXPECT_FALSE(isReservedWord("%"));
    EXPECT_FALSE(isReservedWord("log"));
}

TEST(ObjectNameTest, ReportNamesTheNameOrAnEmptyString) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"1X", "1X is an illegal or reserved name"},
        {"LOG", "LOG is an illegal or reserved name"},
        {"", "An empty string is an illegal or reserved name"},
        {" \t ", "An empty string is an illegal or reserved name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        EXPECT_NE(checkObjectName(c.name, true), 0);
        EXPECT_EQ(pendingErrorCode(), err::IllegalOrReservedName);
        EXPECT_EQ(messageOfPendingError(), c.message);
    }
    clearError();
}

TEST(ObjectNameTest, ReportKeepsAnEarlierError) {
    raiseError(err::OutOfMemory);
    EXPECT_NE(checkObjectName("1X", true), 0);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    clearError();
}

// ---------------------------------------------------------------------------
// Names in the header, without a workfile

class NameTextTest : public ::testing::Test {
  protected:
    void TearDown() override { clearError(); }
};

TEST_F(NameTextTest, CheckedNameIsCutTo24CharactersFirst) {
    TestObject obj;
    EXPECT_EQ(obj.setNameText(Name25, 1), 1);
    EXPECT_STREQ(obj.nameText(), Name24);
    EXPECT_FALSE(errorPending());
}

TEST_F(NameTextTest, IllegalCheckedNameChangesNothing) {
    TestObject obj;
    obj.setNameText("OLD", 1);
    const ModificationStamp before = obj.modificationStamp();
    EXPECT_EQ(obj.setNameText("1X", 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalOrReservedName);
    EXPECT_STREQ(obj.nameText(), "OLD");
    EXPECT_EQ(obj.modificationStamp(), before);
}

TEST_F(NameTextTest, StoringStampsTheObjectAndCutsAtTheHeaderRoom) {
    TestObject obj;
    const ModificationStamp before = obj.modificationStamp();
    storeNameText(obj, "NOT CHECKED AND FAR TOO LONG FOR A NAME");
    EXPECT_GT(obj.modificationStamp(), before);
    EXPECT_EQ(std::strlen(obj.nameText()), 24u);
    clearName(obj);
    EXPECT_FALSE(obj.isNamed());
}

// ---------------------------------------------------------------------------
// Renaming in the active workfile

class RenameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        activeWorkfileList = &objects_;
        commandServices().forgetObject = [](object* o) { forgotten().push_back(o); };
        dependencyServices() = {};
        dependencyServices().notifyRenamed = [](nobject& o) { notified().push_back(o.nameText()); };
        forgotten().clear();
        notified().clear();
    }
    void TearDown() override {
        // The objects leave the list before it goes.
        while (objects_.count)
            objects_.removeEntry(reinterpret_cast<object**>(objects_.items()));
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        dependencyServices() = {};
        workfileServices().isBuiltin = nullptr;
        clearError();
        ui::install(nullptr);
    }
    static std::vector<object*>& forgotten() {
        static std::vector<object*> v;
        return v;
    }
    static std::vector<std::string>& notified() {
        static std::vector<std::string> v;
        return v;
    }
    // The object of a name in a list, looked up with any pending error held aside.
    static object* lookUp(const objectList& list, const char* name) {
        GlobalErrorHolder hold;
        return list.findByName(name);
    }
    object* lookUp(const char* name) const { return lookUp(objects_, name); }
    // Names of the list in order.
    std::string listed(const objectList& list) const {
        std::string text;
        for (int i = 0; i < list.count; ++i)
            text += std::string(list.at(i)->nameText()) + " ";
        return text;
    }

    objectList objects_{10, true};
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(RenameTest, UnnamedObjectIsNamedIntoTheWorkfile) {
    TestObject obj;
    EXPECT_EQ(obj.rename("GDP", 1, 0), 1);
    EXPECT_STREQ(obj.nameText(), "GDP");
    EXPECT_EQ(lookUp("GDP"), &obj);
    EXPECT_EQ(obj.isListed(), 0);    // the listed argument
    EXPECT_TRUE(notified().empty()); // nothing could depend on an unnamed object
}

TEST_F(RenameTest, NamedObjectMovesToItsNewPlaceInTheSortedList) {
    TestObject a, b, c;
    a.rename("A", 1, 1);
    b.rename("B", 1, 1);
    c.rename("C1", 1, 1);
    EXPECT_EQ(a.rename("E", 1, 1), 1) << messageOfPendingError();
    EXPECT_EQ(listed(objects_), "B C1 E ");
    EXPECT_EQ(lookUp("A"), nullptr);
    EXPECT_EQ(lookUp("E"), &a);
    ASSERT_EQ(forgotten().size(), 1u); // a running program forgets it before the move
    EXPECT_EQ(forgotten()[0], &a);
    EXPECT_EQ(notified(), std::vector<std::string>{"E"});
}

TEST_F(RenameTest, NameInUseLeavesTheObjectUnderItsOldNameInItsList) {
    TestObject a, b;
    a.rename("X", 1, 1);
    b.rename("Y", 1, 1);
    EXPECT_EQ(a.rename("Y", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    EXPECT_EQ(messageOfPendingError(), "Y already exists");
    EXPECT_STREQ(a.nameText(), "X");
    EXPECT_EQ(lookUp("X"), &a);
    EXPECT_EQ(lookUp("Y"), &b);
    EXPECT_EQ(objects_.count, 2);
    EXPECT_TRUE(notified().empty());
}

TEST_F(RenameTest, UnnamedObjectGivenATakenNameStaysUnnamed) {
    TestObject a, b;
    a.rename("X", 1, 1);
    EXPECT_EQ(b.rename("X", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    EXPECT_FALSE(b.isNamed());
    EXPECT_EQ(objects_.count, 1);
}

TEST_F(RenameTest, RefusalsChangeNothing) {
    struct Case {
        const char* label;
        const char* newName;
        int check;
        int pendingBefore; // an error already pending
        int code;          // the error afterwards
    };
    const Case cases[] = {
        {"illegal name", "1X", 1, 0, err::IllegalOrReservedName},
        {"reserved word", "UNTITLED", 1, 0, err::IllegalOrReservedName},
        {"empty name", "", 1, 0, 0},
        {"error pending", "NEW", 1, 4, err::OutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestObject obj;
        obj.rename("OLD", 1, 1);
        forgotten().clear();
        if (c.pendingBefore) raiseError(c.pendingBefore);
        EXPECT_EQ(obj.rename(c.newName, c.check, 0), 0);
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_STREQ(obj.nameText(), "OLD");
        EXPECT_EQ(obj.isListed(), 1);
        EXPECT_EQ(lookUp("OLD"), &obj);
        EXPECT_TRUE(forgotten().empty());
        clearError();
        objects_.remove(&obj);
    }
}

TEST_F(RenameTest, TwentyFiveCharacterNameIsCutAndAccepted) {
    TestObject obj;
    EXPECT_EQ(obj.rename(Name25, 1, 1), 1);
    EXPECT_STREQ(obj.nameText(), Name24);
    EXPECT_EQ(lookUp(Name24), &obj);
}

TEST_F(RenameTest, WorkfileBuiltinObjectCannotBeRenamed) {
    TestObject resid(TypeSeries);
    resid.rename("RESID", 1, 1);
    workfileServices().isBuiltin = [](const nobject& o) { return std::strcmp(o.nameText(), "RESID") == 0; };
    EXPECT_EQ(resid.rename("U", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::CannotRenameOrDelete);
    EXPECT_EQ(messageOfPendingError(), "RESID cannot be renamed or deleted");
    EXPECT_EQ(lookUp("RESID"), &resid);
}

TEST_F(RenameTest, WithoutAWorkfileNothingIsNamed) {
    activeWorkfileList = nullptr;
    TestObject obj;
    EXPECT_EQ(obj.rename("GDP", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile);
    EXPECT_FALSE(obj.isNamed());
}

TEST_F(RenameTest, PlaceholderOfAnotherTypeHoldsTheName) {
    dependencyServices().placeholderType = [](const char* name) {
        return std::strcmp(name, "Y") == 0 ? int(TypeGroup) : -1;
    };
    TestObject series(TypeSeries);
    EXPECT_EQ(series.rename("Y", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_EQ(std::string(pendingError.argument1.text()),
              "You may not name a series Y while other objects depend on a group named Y");
    EXPECT_FALSE(series.isNamed());
    clearError();

    TestObject group(TypeGroup);
    EXPECT_EQ(group.rename("Y", 1, 1), 1); // the placeholder's own type may take it
    EXPECT_EQ(lookUp("Y"), &group);
}

TEST_F(RenameTest, ObjectOfTheLocalScopeStaysInTheLocalList) {
    static objectList local(10, true);
    TestObject inLocal, global;
    global.rename("G", 1, 1); // before the subroutine's scope opens
    workfileServices().localList = [] { return &local; };
    inLocal.rename("L", 1, 1); // a new name goes into the local scope
    EXPECT_EQ(lookUp(local, "L"), &inLocal);
    EXPECT_EQ(inLocal.rename("M", 1, 1), 1);
    EXPECT_EQ(lookUp(local, "M"), &inLocal);
    EXPECT_EQ(lookUp("M"), nullptr);
    EXPECT_EQ(global.rename("H", 1, 1), 1); // a global object stays global
    EXPECT_EQ(lookUp("H"), &global);
    EXPECT_EQ(lookUp(local, "H"), nullptr);
    EXPECT_EQ(inLocal.removeFromWorkfile(), 1);
    EXPECT_EQ(local.count, 0);
}

TEST_F(RenameTest, NameInUseIsRefusedInAListKeptInInsertionOrder) {
    static objectList local(10, false);
    workfileServices().localList = [] { return &local; };
    TestObject a, b;
    a.rename("A", 1, 1);
    b.rename("B", 1, 1);
    EXPECT_EQ(b.rename("A", 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    EXPECT_STREQ(b.nameText(), "B");
    EXPECT_EQ(lookUp(local, "B"), &b);
    EXPECT_EQ(local.count, 2);
    clearError();
    while (local.count)
        local.removeEntry(reinterpret_cast<object**>(local.items()));
}

TEST_F(RenameTest, NameFromAnOldFileGetsAnXWhenIllegal) {
    struct Case {
        const char* given;
        int result;
        const char* name;   // the object's name and the caller's variable afterwards
        const char* status; // the status line
        int code;
    };
    const Case cases[] = {
        {"GDP", 1, "GDP", "", 0},
        {"LOG", 1, "LOGX", "LOG is illegal name - renamed LOGX", 0},
        {"1X", 0, "1X", "", err::IllegalOrReservedName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        setStatusLineText("");
        TestObject obj;
        vstring name(c.given);
        EXPECT_EQ(renameFromFile(obj, name), c.result);
        EXPECT_STREQ(name.text(), c.name);
        EXPECT_EQ(ui_.statusLine(), c.status);
        EXPECT_EQ(pendingErrorCode(), c.code);
        if (c.code) {
            // The name as given, not the one with "X".
            EXPECT_EQ(messageOfPendingError(), "1X is an illegal or reserved name");
            EXPECT_FALSE(obj.isNamed());
        } else {
            EXPECT_STREQ(obj.nameText(), c.name);
        }
        clearError();
        objects_.remove(&obj);
    }
}

// ---------------------------------------------------------------------------
// Removal

TEST_F(RenameTest, RemovalTakesTheObjectOutAndClearsItsName) {
    static int windowRemovals = 0;
    windowRemovals = 0;
    windowServices().removeFromWorkfileWindow = [](nobject&) { ++windowRemovals; };
    TestObject obj, unnamed;
    obj.rename("GDP", 1, 1);
    forgotten().clear();
    EXPECT_EQ(obj.removeFromWorkfile(), 1);
    EXPECT_FALSE(obj.isNamed());
    EXPECT_EQ(objects_.count, 0);
    EXPECT_EQ(windowRemovals, 1);
    EXPECT_EQ(forgotten(), std::vector<object*>{&obj});
    EXPECT_EQ(unnamed.removeFromWorkfile(), 0);
    EXPECT_EQ(windowRemovals, 1);
}

TEST_F(RenameTest, NamedObjectOutsideTheListsLosesOnlyItsName) {
    TestObject obj;
    obj.setNameText("LOOSE", 1);
    EXPECT_EQ(obj.removeFromWorkfile(), 0);
    EXPECT_FALSE(obj.isNamed());
}

TEST_F(RenameTest, DestroyingANamedObjectTakesItOutOfTheWorkfile) {
    auto* obj = new TestObject;
    obj->rename("GONE", 1, 1);
    TestObject other;
    other.rename("KEPT", 1, 1);
    delete obj;
    EXPECT_EQ(listed(objects_), "KEPT ");
}

TEST_F(RenameTest, DiscardUnnamedKeepsNamedObjects) {
    auto* named = new TestObject;
    named->rename("N", 1, 1);
    discardUnnamed(named);
    EXPECT_EQ(lookUp("N"), named);
    delete named;
    discardUnnamed(new TestObject); // destroyed; the sanitizer sees a leak otherwise
    discardUnnamed(nullptr);
}

} // namespace

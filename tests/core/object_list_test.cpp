// object_list_test.cpp - sorted insertion, look-up by name and class, removal and name texts.
#include "core/engine_services.h"
#include "core/object_list.h"

#include "core/nobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A named object of a chosen type that counts its deletions.
class Item : public object {
  public:
    Item(const char* name, int type = TypeSeries, bool listed = true, int* deaths = nullptr)
        : label_(name), type_(type), listed_(listed), deaths_(deaths) {}
    ~Item() override {
        if (deaths_) ++*deaths_;
    }
    int typeCode() const override { return type_; }
    const char* nameText() const override { return label_.c_str(); }
    int isListed() const override { return listed_; }
    int isNamedObject() const override { return 1; }

    object* target = nullptr; // for aliases

  private:
    std::string label_;
    int type_;
    bool listed_;
    int* deaths_;
};

// A named object proper, with its header and name.
class Named : public nobject {
  public:
    Named(const char* name, int type, int* deaths = nullptr) : type_(type), deaths_(deaths) {
        allocData(0);
        std::strncpy(header()->name, name, MaxObjectNameLength);
    }
    ~Named() override {
        if (deaths_) ++*deaths_;
    }
    int typeCode() const override { return type_; }

  private:
    int type_;
    int* deaths_;
};

// An entry whose listing text is given.
class Listed : public Item {
  public:
    Listed(const char* name, int type, std::string listing)
        : Item(name, type), listing_(std::move(listing)) {}
    void formatListEntry(ListingRecord&, int&, char* buffer, int bufferLength) const override {
        const int n = std::min<int>(bufferLength - 1, static_cast<int>(listing_.size()));
        std::memcpy(buffer, listing_.data(), static_cast<std::size_t>(n));
        buffer[n] = 0;
    }

  private:
    std::string listing_;
};

// The active workfile, counting how often it is flagged modified.
class CountingWorkfile : public ActiveWorkfile {
  public:
    CountingWorkfile() { self.allocData(0); }
    nobject& workfileObject() override { return self; }
    void setModifiedFlag() override { ++flags; }
    bool keepsForItself(const nobject&) const override { return false; }

    nobject self;
    int flags = 0;
};

object* aliasTarget(object* alias) {
    return static_cast<Item*>(alias)->target;
}

class ObjectListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        savedWorkfileServices_ = workfileServices();
        savedCommandServices_ = commandServices();
    }
    // The services a test installs go with it.
    void TearDown() override {
        clearError();
        activeWorkfileList = nullptr;
        commandServices().resolveAlias = nullptr;
        activeWorkfile = nullptr;
        workfileServices() = savedWorkfileServices_;
        commandServices() = savedCommandServices_;
    }
    Item* make(const char* name, int type = TypeSeries, bool listed = true) {
        pool_.push_back(std::make_unique<Item>(name, type, listed));
        return pool_.back().get();
    }
    static std::vector<std::string> names(const objectList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i)
            out.push_back(list.at(i)->nameText());
        return out;
    }
    std::vector<std::unique_ptr<Item>> pool_;
    WorkfileServices savedWorkfileServices_;
    CommandServices savedCommandServices_;
};

std::string argument1() {
    return pendingError.argument1.c_str();
}

TEST_F(ObjectListTest, SortedInsertionOrdersByNameAndRefusesASecondName) {
    objectList list(0, true);
    for (const char* name : {"B", "A", "C"})
        EXPECT_EQ(list.insert(make(name)), 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C"}));

    EXPECT_EQ(list.insert(make("B")), 0);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    EXPECT_EQ(argument1(), "B");
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C"}));

    clearError();
    EXPECT_EQ(list.insert(list.at(1)), 1); // the same pointer is simply there
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.insert(nullptr), 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectListTest, SortedOrderIsTheEngineTextOrder) {
    // "_" sorts before every letter, so A_B comes before AB although its
    // byte code is above "B"; case counts, so upper case comes first.
    objectList list(0, true);
    for (const char* name : {"AB", "Ab", "A_B", "A1"})
        list.insert(make(name));
    EXPECT_EQ(names(list), (std::vector<std::string>{"A1", "A_B", "AB", "Ab"}));
}

TEST_F(ObjectListTest, BisectionFindsEveryNameOfALargeList) {
    std::vector<std::string> all;
    for (int i = 0; i < 500; ++i)
        all.push_back("S" + std::to_string(i * 7919 % 1000));
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<std::string> shuffled = all;
    std::mt19937 generator(12345);
    std::shuffle(shuffled.begin(), shuffled.end(), generator);

    objectList list(0, true);
    for (const std::string& name : shuffled)
        ASSERT_EQ(list.insert(make(name.c_str())), 1);
    EXPECT_EQ(names(list), all); // digits order the same way in both orders
    for (const std::string& name : all) {
        object* found = list.findByName(name.c_str());
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->nameText(), name);
    }
    for (const char* absent : {"", "S", "S10000", "T", "R9"})
        EXPECT_EQ(list.findByName(absent), nullptr) << absent;
}

TEST_F(ObjectListTest, GrowthOfTheListBlock) {
    objectList list(0, true);
    EXPECT_EQ(list.capacity(), 0);
    const std::pair<int, std::int64_t> steps[] = {{1, 31}, {31, 31}, {32, 62}, {62, 62}, {63, 93}};
    int made = 0;
    for (auto [count, capacity] : steps) {
        while (list.count < count) {
            list.insert(make(("N" + std::to_string(1000 + made++)).c_str()));
        }
        EXPECT_EQ(list.capacity(), capacity) << "at count " << count;
    }
    objectList negative(-5, false);
    EXPECT_EQ(negative.capacity(), 0);
    objectList ten(10, false);
    EXPECT_EQ(ten.capacity(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ten.items()[i], nullptr);
}

TEST_F(ObjectListTest, UnsortedListKeepsInsertionOrderAndFindsTheFirstName) {
    objectList list(0, false);
    Item* first = make("X", TypeMatrix);
    list.insert(make("Z"));
    list.insert(first);
    list.insert(make("X", TypeVector), true);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Z", "X", "X"}));
    EXPECT_EQ(list.findByName("X"), first);
    EXPECT_EQ(list.findByName("X", TypeVector), nullptr); // the first X decides
}

TEST_F(ObjectListTest, ClassSelection) {
    struct Case {
        int type;
        int cls;
        bool found;
    };
    const Case cases[] = {
        {TypeMatrix, TypeAnyData, true},   {TypeScalar, TypeAnyData, false},
        {TypeCoefList, TypeAnyData, true}, {TypeSeries, TypeAnyData, true},
        {TypeSeries, TypePool, true},      {TypeGroup, TypePool, true},
        {TypePool, TypePool, true},        {TypeMatrix, TypePool, false},
        {TypeMatrix, TypeMatrix, true},    {TypeVector, TypeMatrix, false},
        {TypeEquation, 0, true},           {TypeSeries, TypeGroup, false},
    };
    for (const Case& c : cases) {
        objectList list(0, true);
        list.insert(make("X", c.type));
        EXPECT_EQ(list.findByName("X", c.cls) != nullptr, c.found)
            << "type " << c.type << " class " << c.cls;
        EXPECT_EQ(typePassesClass(c.type, c.cls), c.found);
    }
}

TEST_F(ObjectListTest, AliasesAreJudgedAndFollowedByTheirTarget) {
    commandServices().resolveAlias = aliasTarget;
    Item* matrix = make("M", TypeMatrix);
    Item* alias = make("AM", TypeObjectAlias);
    alias->target = matrix;
    Item* dangling = make("AD", TypeObjectAlias);
    objectList list(0, true);
    list.insert(alias);
    list.insert(dangling);

    EXPECT_EQ(list.findByName("AM"), matrix);
    EXPECT_EQ(list.findByName("AM", TypeAnyData), matrix);
    EXPECT_EQ(*list.findEntryByName("AM", TypeMatrix), alias);
    EXPECT_EQ(list.findByName("AM", TypeSeries), nullptr);
    EXPECT_EQ(list.findByName("AD", TypeMatrix), nullptr); // no target: not found
    EXPECT_EQ(list.findByName("AD"), nullptr);
    EXPECT_NE(list.findEntryByName("AD"), nullptr);
}

TEST_F(ObjectListTest, ReportedLookupsRaiseNotDefined) {
    objectList list(0, true);
    Item* x = make("X", TypeScalar);
    list.insert(x);

    EXPECT_EQ(list.findByName("Y", 0, false), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(list.findByName("Y", 0, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(argument1(), "Y");

    clearError();
    EXPECT_EQ(list.findByName("X", TypeAnyData, true), nullptr); // found, wrong class
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(argument1(), "X");

    clearError();
    Item other("Q");
    EXPECT_EQ(list.findEntry(&other, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(argument1(), "Object");

    // A pending error is never overwritten, and nothing is found or inserted.
    raiseError(err::ErrorReadingFile);
    EXPECT_EQ(list.findByName("X"), nullptr);
    EXPECT_EQ(list.findByName("Y", 0, true), nullptr);
    EXPECT_EQ(list.findEntry(&other, true), nullptr);
    EXPECT_EQ(list.insert(make("Z")), 0);
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
    EXPECT_EQ(list.count, 1);
}

TEST_F(ObjectListTest, ObjectAtCountsListedObjectsWhenAsked) {
    objectList list(0, false);
    list.insert(make("A"));
    list.insert(make("HIDDEN", TypeSeries, false));
    list.insert(make("B"));

    EXPECT_STREQ(list.objectAt(1)->nameText(), "HIDDEN");
    EXPECT_STREQ(list.objectAt(1, true)->nameText(), "B");
    EXPECT_EQ(list.objectAt(2, true), nullptr);
    EXPECT_EQ(list.positionAfterListed(0), 1);
    EXPECT_EQ(list.positionAfterListed(1), 3);
    EXPECT_EQ(list.positionAfterListed(5), 3);

    EXPECT_EQ(list.objectAt(3), nullptr); // n equal to the count
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(list.objectAt(3, false, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(argument1(), "Object");
    clearError();
    EXPECT_EQ(list.objectAt(-1, false, false), nullptr);
}

TEST_F(ObjectListTest, RemovingNeverDestroysAndDeletingDoes) {
    int deaths = 0;
    auto* a = new Item("A", TypeSeries, true, &deaths);
    auto* b = new Item("B", TypeSeries, true, &deaths);
    auto* c = new Item("C", TypeMatrix, true, &deaths);
    objectList list(0, true);
    for (Item* item : {a, b, c})
        list.insert(item);

    EXPECT_EQ(list.remove(b), 1);
    EXPECT_EQ(list.remove(b), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(list.remove(b, true), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    clearError();

    EXPECT_EQ(list.removeByName("C", TypeSeries), 0); // wrong class: stays
    EXPECT_EQ(list.removeByName("C", TypeMatrix), 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A"}));
    EXPECT_EQ(deaths, 0);

    list.insert(b);
    EXPECT_EQ(list.deleteByName("B"), 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list.deleteByName("B"), 0);
    EXPECT_EQ(list.deleteByName("A"), 1);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.count, 0);
    delete c;
}

TEST_F(ObjectListTest, ChangesToTheActiveWorkfileListStampTheWorkfile) {
    CountingWorkfile workfile;
    activeWorkfile = &workfile;
    objectList workfileList(0, true);
    objectList otherList(0, true);
    activeWorkfileList = &workfileList;

    Item* listed = make("A");
    Item* hidden = make("H", TypeSeries, false);
    const ModificationStamp before = workfile.self.modificationStamp();
    otherList.insert(listed);
    EXPECT_EQ(workfile.flags, 0);
    workfileList.insert(listed);
    EXPECT_EQ(workfile.flags, 1);
    EXPECT_GT(workfile.self.modificationStamp(), before);
    workfileList.insert(hidden);
    EXPECT_EQ(workfile.flags, 1);
    workfileList.remove(hidden);
    EXPECT_EQ(workfile.flags, 1);
    workfileList.remove(listed);
    EXPECT_EQ(workfile.flags, 2);
    otherList.remove(listed);
    EXPECT_EQ(workfile.flags, 2);
}

TEST_F(ObjectListTest, AWorkfileBuiltinIsNotDeleted) {
    workfileServices().isBuiltin = [](const nobject& o) { return std::strcmp(o.nameText(), "RESID") == 0; };
    int deaths = 0;
    objectList list(0, true);
    list.insert(new Named("RESID", TypeSeries, &deaths));
    list.insert(new Named("GDP", TypeSeries, &deaths));
    EXPECT_EQ(list.deleteByName("RESID"), 0);
    EXPECT_EQ(pendingErrorCode(), err::CannotRenameOrDelete);
    EXPECT_EQ(argument1(), "RESID");
    EXPECT_EQ(list.count, 2);
    clearError();
    EXPECT_EQ(list.deleteByName("GDP"), 1);
    EXPECT_EQ(deaths, 1);
    workfileServices().isBuiltin = nullptr;
    EXPECT_EQ(list.deleteByName("RESID"), 1);
    EXPECT_EQ(deaths, 2);
}

TEST_F(ObjectListTest, ListingTextHasOneLinePerEntry) {
    objectList list(0, false);
    list.insert(new Listed("GDP", TypeSeries, "01/01/00  12:00    Gross product\x01Xnote"));
    list.insert(new Listed("M", TypeMatrix, std::string(200, 'z')));
    list.insert(new Listed("AL", TypeObjectAlias, ""));
    list.owns = true;
    const std::string expected = "GDP\tseries\t01/01/00  12:00    Gross product\tnote\r\n"
                                 "M\tmatrix\t" +
                                 std::string(128, 'z') +
                                 "\r\n"
                                 "AL\t\t\r\n";
    EXPECT_EQ(std::string(list.listingText().c_str()), expected);
}

TEST_F(ObjectListTest, NewUniqueNameSkipsTakenNumbers) {
    objectList list(0, true);
    list.insert(make("EQ01"));
    list.insert(make("EQ02"));
    list.insert(make("VAR01"));
    list.insert(make("GR09"));

    struct Case {
        const char* base;
        int start; // 0: no number given
        const char* name;
        int used;
        const char* upperBase;
    };
    const Case cases[] = {
        {"eq", 0, "EQ03", 3, "EQ"}, {"eq", 2, "EQ03", 3, "EQ"},  {"Eq", 7, "EQ07", 7, "EQ"},
        {"", 0, "VAR02", 2, "VAR"}, {"gr", 9, "GR10", 10, "GR"}, {"x", 123, "X123", 123, "X"},
    };
    for (const Case& c : cases) {
        vstring base(c.base);
        int number = c.start;
        const vstring& name =
            c.start ? list.newUniqueName(base, &number) : list.newUniqueName(base, nullptr);
        EXPECT_STREQ(name.c_str(), c.name) << c.base << " from " << c.start;
        EXPECT_STREQ(base.c_str(), c.upperBase);
        if (c.start) {
            EXPECT_EQ(number, c.used);
        }
    }
}

TEST_F(ObjectListTest, NameTexts) {
    objectList list(0, true);
    list.insert(make("C", TypeCoef));
    list.insert(make("RESID", TypeSeries));
    list.insert(make("GDP", TypeSeries));
    list.insert(make("G1", TypeGroup));
    list.insert(make("M", TypeMatrix));
    list.insert(make("CPI", TypeSeries));
    list.insert(make("EQ1", TypeEquation));

    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"all names", list.namesText(false, false).c_str(), "CPI EQ1 G1 GDP M "},
        {"with reserved", list.namesText(false, true).c_str(), "C CPI EQ1 G1 GDP M RESID "},
        {"series", list.namesText(true, false).c_str(), "CPI GDP "},
        {"series with reserved", list.namesText(true, true).c_str(), "CPI GDP RESID "},
        {"series and groups", list.seriesAndGroupNames(10).c_str(), "CPI G1 GDP "},
        {"first series or group", list.seriesAndGroupNames(1).c_str(), "CPI "},
        {"no names asked", list.seriesAndGroupNames(0).c_str(), ""},
        {"one type", list.namesOfType(TypeSeries, 10).c_str(), "CPI GDP "},
        {"one type, two at most", list.namesOfType(TypeSeries, 2, true).c_str(), "CPI GDP "},
        {"one type, one at most", list.namesOfType(TypeSeries, 1, true).c_str(), "CPI "},
        {"absent type", list.namesOfType(TypeSym, 5).c_str(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST_F(ObjectListTest, NameTextsStopBeforeTheScratchCap) {
    // 40,000 names of 20 characters and a blank would need 840,000 bytes,
    // more than the 786,432 the scratch buffer may grow to.
    objectList list(0, true);
    for (int i = 0; i < 40000; ++i) {
        std::string name = "NAME_PADDED_" + std::to_string(10000000 + i);
        ASSERT_EQ(name.size(), 20u);
        list.insert(make(name.c_str()));
    }
    // A name is added while the text so far plus 128 fits in 786,432 bytes,
    // that is while the length is at most 786,304: lengths 0, 21, ...,
    // 786,303 (= 37,443 x 21) pass, so 37,444 names go in: 786,324 bytes.
    const vstring& text = list.namesText();
    EXPECT_EQ(text.length(), 786324);
    EXPECT_EQ(text[text.length() - 1], ' ');
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectListTest, CountObjects) {
    objectList list(0, false);
    list.insert(make("A", TypeSeries));
    list.insert(make("B", TypeSeries, false));
    list.insert(make("C", TypeMatrix));
    EXPECT_EQ(list.countObjects(), 3);
    EXPECT_EQ(list.countObjects(0, true), 2);
    EXPECT_EQ(list.countObjects(TypeSeries), 2);
    EXPECT_EQ(list.countObjects(TypeSeries, true), 1);
    EXPECT_EQ(list.countObjects(TypeAnyData), 0); // counting uses the exact code
}

TEST_F(ObjectListTest, AddMatchesByPatternIgnoringCase) {
    objectList list(0, true);
    for (const char* name : {"GDP", "GDPA", "XGDP", "CPI", "G"})
        list.insert(make(name));
    struct Case {
        const char* pattern;
        std::vector<std::string> matched;
    };
    const Case cases[] = {
        {"gdp*", {"GDP", "GDPA"}},
        {"*GDP", {"GDP", "XGDP"}},
        {"*gdp*", {"GDP", "GDPA", "XGDP"}},
        {"G?P", {"GDP"}},
        {"?", {"G"}},
        {"*", {"CPI", "G", "GDP", "GDPA", "XGDP"}},
        {"GDP", {"GDP"}},
        {"gdp", {}},
        {"NONE", {}},
        {"G*P*A", {"GDPA"}},
    };
    for (const Case& c : cases) {
        objectList destination(0, true);
        list.addMatches(destination, c.pattern);
        EXPECT_EQ(names(destination), c.matched) << c.pattern;
    }
}

TEST_F(ObjectListTest, AddMatchingObjectsReadsTheActiveWorkfile) {
    objectList list(0, true);
    EXPECT_EQ(addMatchingObjects(list, "X*", 0, false, false), 0);
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile); // no workfile
    clearError();

    static objectList* workfile;
    objectList contents(0, true);
    workfile = &contents;
    for (auto [name, type] : {std::pair{"X1", TypeSeries}, {"X2", TypeMatrix}, {"Y", TypeSeries}})
        contents.insert(make(name, type));
    workfileServices().collectObjects = [](objectList& into, const char* pattern) {
        into.clear();
        workfile->addMatches(into, pattern);
        return true;
    };

    objectList destination(0, false);
    EXPECT_EQ(addMatchingObjects(destination, "  X*  Y ", 0, false, true), 3);
    EXPECT_EQ(names(destination), (std::vector<std::string>{"X1", "X2", "Y"}));

    objectList series(0, false);
    EXPECT_EQ(addMatchingObjects(series, "X* Y X1", TypeSeries, false, false), 2);
    EXPECT_EQ(names(series), (std::vector<std::string>{"X1", "Y"}));
    EXPECT_EQ(addMatchingObjects(series, "X1", TypeSeries, true, false), 1);
    EXPECT_EQ(series.count, 3);

    objectList none(0, false);
    EXPECT_EQ(addMatchingObjects(none, "Y Z*", 0, false, true), 1);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(argument1(), "Z*");
}

TEST_F(ObjectListTest, DestroyingWithObjectsForgetsAndDeletesEveryOne) {
    static std::vector<std::string> forgotten;
    forgotten.clear();
    commandServices().forgetObject = [](object* o) { forgotten.push_back(o->nameText()); };
    int deaths = 0;
    auto* list = new objectList(0, true);
    for (const char* name : {"A", "B"})
        list->insert(new Item(name, TypeSeries, true, &deaths));
    list->insert(new Named("C", TypeMatrix, &deaths));
    objectList::destroyWithObjects(list);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(forgotten, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ObjectListTest, OwningListDeletesItsObjects) {
    int deaths = 0;
    {
        ObjectList<Item> list(0, true);
        list.owns = true;
        for (const char* name : {"A", "B"})
            list.insert(new Item(name, TypeSeries, true, &deaths));
        EXPECT_STREQ(list.at(1)->nameText(), "B");
    }
    EXPECT_EQ(deaths, 2);
}

} // namespace

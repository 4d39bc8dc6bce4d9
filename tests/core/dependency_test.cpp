// dependency_test.cpp - links between objects, placeholders for deleted names, change notices.
//
// A small stand-in workfile (object list, phantom list, scratch series) is
// installed through the hooks; series and groups are minimal classes that
// behave as the real ones do towards their records: a series unlinks itself
// when it goes and resolves placeholders when named, a group follows its
// member table.
#include "core/dependency.h"

#include "core/engine_services.h"
#include "core/names.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TestSeries : public nobject {
  public:
    explicit TestSeries(int type = TypeSeries) : type_(type) { allocData(0); }
    ~TestSeries() override { unlinkForDelete(*this); }
    int typeCode() const override { return type_; }
    int rename(const vstring& newName, int check, int listed) override {
        if (type_ != TypeSeries) return nobject::rename(newName, check, listed);
        if (!renameCore(*this, newName, check, listed)) return 0;
        resolvePlaceholder(*this);
        return 1;
    }

  private:
    int type_;
};

struct Member {
    nobject* object;
    std::string text;
    int lag;
};

class TestGroup : public nobject, public DependencyOperands {
  public:
    TestGroup() { allocData(0); }
    ~TestGroup() override { unlinkForDelete(*this); }
    int typeCode() const override { return TypeGroup; }
    dependencySpec* makeDependencySpec(const vstring&, int) override {
        updateGroupDependencySpec(*this, *this);
        return dependencyRecord(*this);
    }
    void add(nobject* member, const char* text, int lag = 0) {
        members.push_back({member, text, lag});
    }

    int operandCount() const override { return static_cast<int>(members.size()); }
    nobject* operandObject(int i) const override { return members[i].object; }
    void setOperandObject(int i, nobject* o) override { members[i].object = o; }
    vstring operandText(int i) const override { return vstring(members[i].text.c_str()); }
    void setOperandText(int i, const vstring& t) override { members[i].text = t.text(); }
    int operandLag(int i) const override { return members[i].lag; }

    std::vector<Member> members;
};

class TestWorkfile : public ActiveWorkfile {
  public:
    TestWorkfile() { self.allocData(0); }
    nobject& workfileObject() override { return self; }
    void setModifiedFlag() override {}
    bool keepsForItself(const nobject&) const override { return false; }

    nobject self;
    objectList objects{0, true};
    std::unique_ptr<objectList> phantoms;
    TestSeries scratch;
};

TestWorkfile* workfile = nullptr;

objectList* testPhantomList(bool create) {
    if (workfile == nullptr) return nullptr;
    if (!workfile->phantoms && create) {
        workfile->phantoms = std::make_unique<objectList>(0, true);
        workfile->phantoms->owns = true;
    }
    return workfile->phantoms.get();
}

nobject* testScratch() {
    return workfile != nullptr ? &workfile->scratch : nullptr;
}

class DependencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf = std::make_unique<TestWorkfile>();
        workfile = wf.get();
        activeWorkfile = wf.get();
        activeWorkfileList = &wf->objects;
        workfileServices().phantomList = testPhantomList;
        workfileServices().scratchSeries = testScratch;
    }
    void TearDown() override {
        clearError();
        // The workfile's objects go first, then its phantom list.
        for (int i = wf->objects.count - 1; i >= 0; --i)
            delete wf->objects.at(i);
        wf->phantoms.reset();
        workfileServices().phantomList = nullptr;
        workfileServices().scratchSeries = nullptr;
        activeWorkfileList = nullptr;
        activeWorkfile = nullptr;
        workfile = nullptr;
        wf.reset();
    }

    TestSeries* series(const char* name) {
        auto* s = new TestSeries;
        EXPECT_EQ(s->rename(vstring(name), 1, 1), 1) << name;
        return s;
    }
    TestGroup* group(const char* name) {
        auto* g = new TestGroup;
        EXPECT_EQ(g->rename(vstring(name), 1, 1), 1) << name;
        return g;
    }
    static bool listsSource(const nobject& owner, const nobject* source) {
        const dependencySpec* record = dependencyRecord(owner);
        return record != nullptr && record->sources.indexOf(source) >= 0;
    }

    std::unique_ptr<TestWorkfile> wf;
};

TEST_F(DependencyTest, SharedSourceLosesItsRecordWithItsLastDependent) {
    TestSeries* x = series("X");
    TestSeries* f1 = series("F1");
    TestSeries* f2 = series("F2");
    dependOn(*f1, *x);
    dependOn(*f2, *x);
    dependOn(*f2, *x); // a second link to the same source is not a second entry
    EXPECT_EQ(dependentsCount(*x), 2);
    EXPECT_EQ(sourcesCount(*f2), 1);

    delete f1;
    EXPECT_EQ(dependentsCount(*x), 1);
    ASSERT_NE(dependencyRecord(*x), nullptr);
    delete f2;
    EXPECT_EQ(dependencyRecord(*x), nullptr);
    EXPECT_EQ(wf->objects.count, 1);
}

TEST_F(DependencyTest, DeletedMemberIsStoodForByAPlaceholderUntilTheNameReturns) {
    TestSeries* x = series("X");
    TestSeries* y = series("Y");
    TestGroup* g = group("G");
    g->add(x, "X");
    g->add(y, "Y(-1)", -1);
    updateGroupDependencySpec(*g, *g);
    ASSERT_EQ(sourcesCount(*g), 2);
    EXPECT_EQ(dependentsCount(*x), 1);

    delete x;
    phantomDep* placeholder = findPlaceholder("X");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->typeCode(), TypePlaceholder);
    EXPECT_EQ(placeholder->expectedType, TypeSeries);
    EXPECT_EQ(placeholder->dependents.indexOf(g), 0);
    EXPECT_TRUE(listsSource(*g, placeholder));
    EXPECT_EQ(g->members[0].object, &wf->scratch);
    EXPECT_EQ(g->members[1].object, y);
    EXPECT_EQ(wf->objects.findByName("X"), nullptr);

    TestSeries* again = series("X");
    EXPECT_EQ(findPlaceholder("X"), nullptr);
    EXPECT_EQ(wf->phantoms->count, 0);
    EXPECT_EQ(g->members[0].object, again);
    EXPECT_TRUE(listsSource(*g, again));
    EXPECT_EQ(sourcesCount(*g), 2);
    EXPECT_EQ(dependentsCount(*again), 1);
}

TEST_F(DependencyTest, PlaceholderGoesWhenNothingWaitsForItAnyMore) {
    TestSeries* x = series("X");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);
    delete x;
    ASSERT_NE(findPlaceholder("X"), nullptr);
    delete g;
    EXPECT_EQ(findPlaceholder("X"), nullptr);
    EXPECT_EQ(wf->phantoms->count, 0);
}

TEST_F(DependencyTest, MemberAtTheScratchSeriesLinksThePlaceholderOfItsName) {
    TestSeries* a = series("A");
    TestGroup* g = group("G");
    g->add(a, "A");
    g->add(&wf->scratch, "MISSING(-2)", -2);
    updateGroupDependencySpec(*g, *g);
    phantomDep* placeholder = findPlaceholder("MISSING");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->expectedType, TypeSeries);
    EXPECT_TRUE(listsSource(*g, placeholder));
    EXPECT_EQ(dependentsCount(wf->scratch), 0);

    objectList collected;
    EXPECT_EQ(collectOperandDependencies(*g, collected, 0, 1), 1);
    EXPECT_STREQ(collected.namesText(false, true).text(), "A MISSING ");
    objectList withoutPlaceholders;
    collectOperandDependencies(*g, withoutPlaceholders, 0, 0);
    EXPECT_STREQ(withoutPlaceholders.namesText(false, true).text(), "A ");
}

TEST_F(DependencyTest, NamingAnotherTypeThanThePlaceholderExpectsIsRefused) {
    TestSeries* x = series("X");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);
    delete x;

    TestSeries matrix(TypeMatrix);
    EXPECT_EQ(matrix.rename(vstring("X"), 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_STREQ(pendingError.argument1.text(), "You may not name a matrix X while other objects "
                                                "depend on a series named X");
    clearError();
    EXPECT_NE(findPlaceholder("X"), nullptr);
}

TEST_F(DependencyTest, RenamedMemberTakesTheNewNameWithItsLag) {
    struct Case {
        const char* text;
        int lag;
        const char* expected;
    };
    const Case cases[] = {{"X", 0, "Y"}, {"X(-1)", -1, "Y(-1)"}, {"X(2)", 2, "Y(2)"}};
    for (const Case& c : cases) {
        TestSeries* x = series("X");
        TestSeries* other = series("OTHER");
        TestGroup* g = group("G");
        g->add(x, c.text, c.lag);
        g->add(other, "OTHER");
        updateGroupDependencySpec(*g, *g);
        const ModificationStamp before = g->modificationStamp();

        ASSERT_EQ(x->rename(vstring("Y"), 1, 1), 1);
        EXPECT_EQ(g->members[0].text, c.expected) << c.text;
        EXPECT_EQ(g->members[1].text, "OTHER");
        EXPECT_LT(before, g->modificationStamp());
        delete g;
        delete other;
        delete x;
    }
}

TEST_F(DependencyTest, RenameOfAnUnrelatedObjectLeavesTheGroupAlone) {
    TestSeries* x = series("X");
    TestSeries* z = series("Z");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);
    dependOn(*z, *g); // Z depends on the group, not the other way round
    const ModificationStamp before = g->modificationStamp();
    ASSERT_EQ(z->rename(vstring("ZZ"), 1, 1), 1);
    EXPECT_EQ(g->members[0].text, "X");
    EXPECT_EQ(g->modificationStamp(), before);
}

TEST_F(DependencyTest, ChangesReachDependentsOfDependents) {
    TestSeries* x = series("X");
    TestGroup* inner = group("INNER");
    inner->add(x, "X");
    updateGroupDependencySpec(*inner, *inner);
    TestGroup* outer = group("OUTER");
    outer->add(inner, "INNER");
    updateGroupDependencySpec(*outer, *outer);

    const ModificationStamp innerBefore = inner->modificationStamp();
    const ModificationStamp outerBefore = outer->modificationStamp();
    notifyDependents(*x, 0);
    EXPECT_LT(innerBefore, inner->modificationStamp());
    EXPECT_LT(outerBefore, outer->modificationStamp());
    EXPECT_LT(innerBefore, x->modificationStamp());
}

TEST_F(DependencyTest, ValueChangeOfAnOlderSourceIsIgnored) {
    TestSeries* x = series("X");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);

    g->markModified(); // the group is now newer than X
    const ModificationStamp stale = g->modificationStamp();
    notifyValueChanged(*x, 3, 1);
    EXPECT_EQ(g->modificationStamp(), stale);

    x->markModified();
    notifyValueChanged(*x, 3, 1);
    EXPECT_LT(stale, g->modificationStamp());
}

TEST_F(DependencyTest, RemovingTheLastLinkDestroysTheSourcesRecord) {
    TestSeries* a = series("A");
    TestSeries* b = series("B");
    dependOn(*a, *b);
    ASSERT_NE(dependencyRecord(*b), nullptr);
    dependencyRecord(*a)->removeLink(*b);
    EXPECT_EQ(dependencyRecord(*b), nullptr);
    EXPECT_EQ(sourcesCount(*a), 0);

    dependOn(*a, *b);
    dropDependencyView(*a); // nothing depends on A: its record goes too
    EXPECT_EQ(dependencyRecord(*a), nullptr);
    EXPECT_EQ(dependencyRecord(*b), nullptr);
}

TEST_F(DependencyTest, DependsOnFollowsSourcesAndEndsOnCycles) {
    TestSeries* a = series("A");
    TestSeries* b = series("B");
    TestSeries* c = series("C1");
    TestSeries* d = series("DD");
    dependOn(*a, *b);
    dependOn(*b, *c);
    dependOn(*c, *b); // a cycle
    EXPECT_TRUE(dependencyRecord(*a)->dependsOn(*c));
    EXPECT_FALSE(dependencyRecord(*a)->dependsOn(*d));
    EXPECT_FALSE(dependencyRecord(*b)->dependsOn(*a));
}

TEST_F(DependencyTest, ObjectGoingWithoutUnlinkingLeavesNoStaleSource) {
    // A plain object does not unlink itself before it goes; its record
    // still takes it out of its dependents' sources.
    auto* plain = new nobject;
    plain->allocData(0);
    TestSeries* user = series("USER");
    dependOn(*user, *plain);
    ASSERT_EQ(sourcesCount(*user), 1);
    delete plain;
    EXPECT_EQ(sourcesCount(*user), 0);
    delete user; // would touch the freed object if a stale entry were left
}

TEST_F(DependencyTest, DeletingASeriesWithAnErrorPendingStillUnlinksIt) {
    TestSeries* x = series("X");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);
    raiseError(err::ErrorReadingFile);
    delete x;
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
    clearError();
    EXPECT_EQ(g->members[0].object, &wf->scratch);
    EXPECT_EQ(wf->objects.findByName("X"), nullptr);
    EXPECT_NE(findPlaceholder("X"), nullptr);
}

TEST_F(DependencyTest, WithoutAPhantomListNoPlaceholderIsMade) {
    workfileServices().phantomList = nullptr;
    TestSeries* x = series("X");
    TestGroup* g = group("G");
    g->add(x, "X");
    updateGroupDependencySpec(*g, *g);
    delete x;
    EXPECT_EQ(findPlaceholder("X"), nullptr);
    EXPECT_EQ(sourcesCount(*g), 0);
    EXPECT_EQ(g->members[0].object, &wf->scratch);
}

TEST(DependencyNames, TrailingParenthesisedPartIsCut) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"X", "X"}, {"X(-1)", "X"}, {"GDP(1 TO 3)", "GDP"}, {"X(1)Y", "X(1)Y"}};
    for (const Case& c : cases)
        EXPECT_STREQ(nameWithoutLag(vstring(c.text)).text(), c.expected) << c.text;
}

} // namespace

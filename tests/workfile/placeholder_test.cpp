// placeholder_test.cpp - a deleted series is stood for by a placeholder in the
// real workfile until a series of that name returns.
//
// The group here is a minimal member table (the group class comes later); the
// workfile, its phantom list and scratch series, and the series are the real ones.
#include "core/dependency.h"
#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MemberTable : public nobject, public DependencyOperands {
  public:
    MemberTable() { allocData(0); }
    ~MemberTable() override { unlinkForDelete(*this); }
    int typeCode() const override { return TypeGroup; }
    dependencySpec* makeDependencySpec(const vstring&, int) override {
        updateGroupDependencySpec(*this, *this);
        return dependencyRecord(*this);
    }
    int operandCount() const override { return static_cast<int>(objects.size()); }
    nobject* operandObject(int i) const override { return objects[i]; }
    void setOperandObject(int i, nobject* o) override { objects[i] = o; }
    vstring operandText(int i) const override { return vstring(texts[i].c_str()); }
    void setOperandText(int i, const vstring& t) override { texts[i] = t.text(); }

    std::vector<nobject*> objects;
    std::vector<std::string> texts;
};

TEST(WorkfilePlaceholders, DeletedSeriesIsStoodForUntilTheNameReturns) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(0, vstring("1990"), vstring("1999")), 1) << pendingErrorCode();

    auto* x = new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    auto* group = new MemberTable;
    ASSERT_EQ(group->rename(vstring("G"), 1, 1), 1);
    group->objects = {x};
    group->texts = {"X"};
    updateGroupDependencySpec(*group, *group);
    ASSERT_EQ(sourcesCount(*group), 1);
    EXPECT_EQ(dependentsCount(*x), 1);

    // Deleting X: the member points at the scratch series and the workfile's
    // phantom list holds a placeholder named X of the series type.
    ASSERT_EQ(wf->deleteObject("X", 0, false), 1) << pendingErrorCode();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(group->objects[0], wf->scratchSeries());
    phantomDep* placeholder = findPlaceholder("X");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->expectedType, TypeSeries);
    ASSERT_NE(wf->phantoms(), nullptr);
    EXPECT_EQ(wf->phantoms()->count, 1);

    // A new series named X takes the placeholder's place.
    auto* back = new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(group->objects[0], back);
    EXPECT_EQ(findPlaceholder("X"), nullptr);
    EXPECT_EQ(wf->phantoms()->count, 0);
    EXPECT_EQ(dependentsCount(*back), 1);

    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace

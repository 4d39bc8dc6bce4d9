// containers_test.cpp - growth, ownership and the list operations of the containers.
#include "core/containers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An object that counts its deletions.
class Counted : public object {
  public:
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }

  private:
    int* deaths_;
};

class ContainersTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::vector<void*> contents(const List<void*>& list) {
    return std::vector<void*>(list.items(), list.items() + list.count);
}

// Distinct fake pointers for lists that never dereference their elements.
char cells[8];
void* const A = &cells[0];
void* const B = &cells[1];
void* const C = &cells[2];
void* const D = &cells[3];

TEST_F(ContainersTest, GrowthRuleGivesThirtyOneThenSixtyTwoThenNinetyThree) {
    // max(count + 30, count * 4 / 3), worked by hand for the counts that
    // cross a capacity: 1 -> 31, 32 -> 62, 63 -> 93, then the quarter wins:
    // 94 -> 94 * 4 / 3 = 125, 126 -> 168.
    struct Step {
        int count;
        std::int64_t capacity;
    };
    const Step steps[] = {{1, 31},  {31, 31},  {32, 62},   {62, 62},
                          {63, 93}, {94, 125}, {125, 125}, {126, 168}};
    List<void*> pointers;
    List<int> ints;
    for (const Step& step : steps) {
        while (pointers.count < step.count)
            pointers.growByOne();
        while (ints.count < step.count)
            ints.growByOne();
        EXPECT_EQ(pointers.capacity(), step.capacity) << "pointers at count " << step.count;
        EXPECT_EQ(ints.capacity(), step.capacity) << "ints at count " << step.count;
    }
}

TEST_F(ContainersTest, GrowthKeepsContents) {
    List<double> values;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(values.add(i * 0.5));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(values.at(i), i * 0.5);
}

TEST_F(ContainersTest, RefusedBlockRaisesOutOfMemoryAndKeepsTheOldOne) {
    List<double> values;
    values.add(1.5);
    values.add(2.5);
    const char* before = values.block;
    EXPECT_FALSE(values.setCapacity(std::int64_t(1) << 40)); // 8 TB
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(values.block, before);
    EXPECT_EQ(values.count, 2);
    EXPECT_EQ(values.at(1), 2.5);

    clearError();
    EXPECT_FALSE(values.setCapacity(INT64_MAX / 2)); // bytes would overflow
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(values.at(0), 1.5);
}

TEST_F(ContainersTest, StackPopsInReverseAndAnEmptyPopIsAnInternalError) {
    Stack<int> stack;
    stack.push(1);
    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.top(), 3);
    EXPECT_EQ(stack.pop(), 3);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

TEST_F(ContainersTest, RemoveDuplicatesAndCompact) {
    struct Case {
        const char* what;
        std::vector<void*> in;
        std::vector<void*> out;
    };
    const Case cases[] = {
        {"later repetitions go", {A, B, A, A, C}, {A, B, C}},
        {"a null after a removed repetition goes too", {A, B, A, nullptr, C}, {A, B, C}},
        {"other nulls stay", {A, nullptr, B}, {A, nullptr, B}},
        {"no repetitions", {C, B, A}, {C, B, A}},
    };
    for (const Case& c : cases) {
        List<void*> list;
        for (void* p : c.in)
            list.add(p);
        list.removeDuplicates();
        EXPECT_EQ(contents(list), c.out) << c.what;
    }

    List<void*> list;
    for (void* p : std::vector<void*>{nullptr, A, nullptr, nullptr, B, nullptr})
        list.add(p);
    list.compact();
    EXPECT_EQ(contents(list), (std::vector<void*>{A, B}));
}

TEST_F(ContainersTest, KeepCommonAssignAddAllSwapFind) {
    List<void*> list, other;
    for (void* p : {A, B, C, D})
        list.add(p);
    for (void* p : {D, B})
        other.add(p);
    list.keepCommon(other);
    EXPECT_EQ(contents(list), (std::vector<void*>{B, D}));

    list.swap(0, 1);
    EXPECT_EQ(contents(list), (std::vector<void*>{D, B}));

    List<void*> more;
    for (void* p : {A, B, C})
        more.add(p);
    list.addAll(more); // B is there already
    EXPECT_EQ(contents(list), (std::vector<void*>{D, B, A, C}));
    EXPECT_EQ(list.find(C), 3);
    EXPECT_EQ(List<void*>().find(A), -1);

    List<void*> copy;
    copy.add(C);
    copy.assign(list);
    EXPECT_EQ(contents(copy), contents(list));

    copy.fill(nullptr);
    for (int i = 0; i < copy.count; ++i)
        EXPECT_EQ(copy.at(i), nullptr);
    copy.zeroAll();
    EXPECT_EQ(copy.count, 0);
}

TEST_F(ContainersTest, OwningListDeletesWhatLeavesIt) {
    int deaths = 0;
    {
        PtrList<object> list(0, true);
        for (int i = 0; i < 5; ++i)
            list.add(new Counted(&deaths));
        list.truncate(3);
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(list.count, 3);
    }
    EXPECT_EQ(deaths, 5); // the rest go with the list

    deaths = 0;
    PtrList<object> list(0, true);
    for (int i = 0; i < 3; ++i)
        list.add(new Counted(&deaths));
    list.clear();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.count, 0);
}

TEST_F(ContainersTest, ListThatDoesNotOwnLeavesItsElementsAlive) {
    int deaths = 0;
    std::vector<Counted*> kept;
    {
        PtrList<object> list(4, false);
        for (int i = 0; i < 3; ++i) {
            kept.push_back(new Counted(&deaths));
            list.add(kept.back());
        }
        list.truncate(1);
        list.clear();
        EXPECT_EQ(list.count, 0);
    }
    EXPECT_EQ(deaths, 0);
    for (Counted* c : kept)
        delete c;
}

TEST_F(ContainersTest, TruncatingUpwardsGivesNullSlots) {
    int deaths = 0;
    PtrList<object> list(0, true);
    list.add(new Counted(&deaths));
    list.truncate(40); // beyond the capacity of 31
    ASSERT_EQ(list.count, 40);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(list.at(i), nullptr) << i;
    list.clear(); // deleting only the one real element
    EXPECT_EQ(deaths, 1);
}

TEST_F(ContainersTest, ClearFromDeletesTheTailAndForgetsTheHead) {
    int deaths = 0;
    PtrList<object> list(0, true);
    Counted* head[2];
    for (int i = 0; i < 5; ++i) {
        Counted* c = new Counted(&deaths);
        if (i < 2) head[i] = c;
        list.add(c);
    }
    list.clearFrom(2);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.count, 0);
    delete head[0];
    delete head[1];
    EXPECT_EQ(deaths, 5);
}

TEST_F(ContainersTest, PtrArrayRemovalByIndexAndPointer) {
    int deaths = 0;
    ptrArray array(0, false);
    Counted* items[4];
    for (Counted*& c : items) {
        c = new Counted(&deaths);
        array.add(c);
    }
    EXPECT_EQ(array.indexOf(items[2]), 2);

    array.removeAt(0); // not owning: taken out only
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(array.count, 3);
    EXPECT_EQ(array.at(0), items[1]);
    delete items[0];

    array.deleteAt(0); // deleted whatever the owns flag says
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(array.owns);
    EXPECT_EQ(array.at(0), items[2]);

    array.deletePointer(items[3]);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(array.count, 1);

    for (int bad : {-1, 1, 7}) {
        clearError();
        array.removeAt(bad);
        EXPECT_EQ(pendingErrorCode(), err::InternalError) << bad;
    }
    clearError();
    array.deletePointer(items[3]); // no longer there
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();

    EXPECT_EQ(ptrArray().indexOf(items[2]), -1); // no block at all
    array.deleteAll();
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(array.count, 0);
}

// A list whose class knows how to order its elements.
class Descending : public PtrList<void> {
  public:
    SlotCompare sortCompareFunction() const override {
        return [](const void* a, const void* b) {
            const char* x = *static_cast<char* const*>(a);
            const char* y = *static_cast<char* const*>(b);
            return (y > x) - (y < x);
        };
    }
};

TEST_F(ContainersTest, SortByClassUsesTheClassComparison) {
    PtrList<void> plain;
    for (void* p : {B, A, C})
        plain.add(p);
    EXPECT_EQ(plain.sortByClass(), 0);
    EXPECT_EQ(contents(plain), (std::vector<void*>{B, A, C}));

    Descending sorted;
    for (void* p : {B, A, D, C})
        sorted.add(p);
    EXPECT_EQ(sorted.sortByClass(), 1);
    EXPECT_EQ(contents(sorted), (std::vector<void*>{D, C, B, A}));
}

} // namespace

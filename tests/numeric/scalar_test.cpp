// scalar_test.cpp - the scalar object: copies, the status-line display and the ring of temporaries.
//
// Named scalars live in a real workfile made active for the test; the status
// line and the replace question go to a headless window layer installed by
// the fixture, whose answers the tests queue.
#include "numeric/scalar.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

class ScalarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        setStatusLineText("");
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(0, vstring("1990"), vstring("1999")), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }

    // A scalar of the workfile named name.
    Scalar* named(const char* name, double value) {
        auto* s = new Scalar(value);
        EXPECT_EQ(s->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return s;
    }
    Scalar* find(const char* name) {
        return dynamic_cast<Scalar*>(wf_->findObject(name, TypeScalar, false));
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    workfile* wf_ = nullptr;
};

// ---------------------------------------------------------------------------
// Status line

TEST_F(ScalarTest, ShowPutsNameAndValueOnTheStatusLine) {
    struct Case {
        const char* name; // null: unnamed
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"X", 0.1, "Scalar X = 0.1"},
        {"X", 50, "Scalar X = 50"},
        {"X", NA, "Scalar X = NA"},
        {"X", -2.5e-7, "Scalar X = -2.5e-07"},
        // Twelve significant digits.
        {"X", 1.0 / 3.0, "Scalar X = 0.333333333333"},
        {"X", 1234567890123.0, "Scalar X = 1.23456789012e+12"},
        {nullptr, 5, "Scalar  = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<Scalar> unnamed;
        Scalar* s = nullptr;
        if (c.name != nullptr) {
            s = named(c.name, c.value);
        } else {
            unnamed = std::make_unique<Scalar>(c.value);
            s = unnamed.get();
        }
        const int repaints = ui_.frameRepaints();
        EXPECT_EQ(s->show(0, 1), 0);
        EXPECT_STREQ(statusLineText(), c.expected);
        EXPECT_EQ(ui_.frameRepaints(), repaints + 1);
        if (c.name != nullptr) {
            s->removeFromWorkfile();
            delete s;
        }
    }
}

TEST_F(ScalarTest, ShowWhileAnErrorIsPendingLeavesTheStatusLine) {
    Scalar s(1.0);
    raiseError(err::NotDefined);
    EXPECT_EQ(s.show(0, 1), 0);
    EXPECT_STREQ(statusLineText(), "");
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
}

// ---------------------------------------------------------------------------
// Copies

TEST_F(ScalarTest, CopyToANewNameKeepsTheSourceAndItsLabel) {
    Scalar* x = named("X", 0.25);
    setLabelField(*x, LabelDisplayName, vstring("quarter"));
    nobject* made = x->copy(vstring("Y"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(made, find("Y"));
    EXPECT_EQ(made->typeCode(), TypeScalar);
    EXPECT_EQ(static_cast<Scalar*>(made)->value, 0.25);
    EXPECT_STREQ(labelField(*made, LabelDisplayName).text(), "quarter");
    EXPECT_EQ(find("X"), x);
    EXPECT_EQ(x->value, 0.25);
}

TEST_F(ScalarTest, CopyWithoutANameIsUnnamedAndTheCallers) {
    Scalar x(NA);
    std::unique_ptr<nobject> made(x.copy(vstring()));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isNamed());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<Scalar&>(*made).value),
              std::bit_cast<std::uint64_t>(NA));
}

TEST_F(ScalarTest, CopyOntoAnExistingNameAsksFirst) {
    struct Case {
        int answer;
        bool replaced;
    };
    const Case cases[] = {{ui::IdNo, false}, {ui::IdYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Scalar* x = named("X", 1.0);
        named("Y", 2.0);
        ui_.queueAnswer(c.answer);
        nobject* made = x->copy(vstring("Y"));
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        Scalar* y = find("Y");
        ASSERT_NE(y, nullptr);
        if (c.replaced) {
            EXPECT_EQ(made, y);
            EXPECT_EQ(y->value, 1.0);
        } else {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(y->value, 2.0);
        }
        EXPECT_EQ(x->value, 1.0);
        for (const char* n : {"X", "Y"}) {
            Scalar* s = find(n);
            s->removeFromWorkfile();
            delete s;
        }
    }
}

TEST_F(ScalarTest, ConstructionWhileAnErrorIsPendingDoesNotTakeTheValue) {
    Scalar source(7.0);
    raiseError(err::NotDefined);
    Scalar fromValue(3.0);
    Scalar copied(source);
    EXPECT_NE(fromValue.value, 3.0);
    EXPECT_NE(copied.value, 7.0);
    EXPECT_EQ(nextTempScalar(0, 1)->typeCode(), TypeScalar);
    EXPECT_EQ(source.copy(vstring("Z")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
}

// ---------------------------------------------------------------------------
// The ring of temporaries

// Advances the ring until the entry handed out last is the first one, as
// after start-up; returns that entry.
Scalar* ringAfterStartup() {
    Scalar* first = nextTempScalar(0, 1);
    for (int i = 0; i < TempScalarCount; ++i)
        if (nextTempScalar(0) == first) break;
    return first;
}

TEST(TempScalarRingTest, HandsOutTheEntriesInTurn) {
    Scalar* first = ringAfterStartup();
    Scalar* handed[11];
    for (int i = 0; i < 11; ++i)
        handed[i] = nextTempScalar(i + 1);
    const int expectedEntry[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(handed[i], first + expectedEntry[i]) << i;
    // Entry 2 still holds the second value; entry 1 was handed out again.
    EXPECT_EQ(handed[1]->value, 2.0);
    EXPECT_EQ(handed[0]->value, 11.0);
    // Ring entries are unnamed.
    for (int k = 0; k < TempScalarCount; ++k)
        EXPECT_FALSE(first[k].isNamed());
}

TEST(TempScalarRingTest, TheRingFlagNeitherAdvancesNorChangesAValue) {
    Scalar* first = ringAfterStartup();
    nextTempScalar(4.5);                      // entry 1
    EXPECT_EQ(nextTempScalar(9.0, 1), first); // the first entry, unchanged
    EXPECT_EQ(first->value, 0.0);
    EXPECT_EQ((first + 1)->value, 4.5);
    EXPECT_EQ(nextTempScalar(6.0), first + 2);
}

TEST(TempScalarRingTest, OnlyRingEntriesAreTemporaries) {
    Scalar* first = nextTempScalar(0, 1);
    for (int k = 0; k < TempScalarCount; ++k)
        EXPECT_EQ(isTempScalar(first + k), 1) << k;
    Scalar outside(1.0);
    auto* onHeap = new Scalar(2.0);
    EXPECT_EQ(isTempScalar(&outside), 0);
    EXPECT_EQ(isTempScalar(onHeap), 0);
    EXPECT_EQ(isTempScalar(nullptr), 0);
    // The owned copy the evaluator keeps in place of an entry is no entry.
    Scalar* entry = nextTempScalar(3.5);
    std::unique_ptr<Scalar> kept(new Scalar(*entry));
    EXPECT_EQ(isTempScalar(kept.get()), 0);
    EXPECT_EQ(kept->value, 3.5);
    delete onHeap;
}

TEST(TempScalarRingTest, DestroyedRingIsMadeAgainOnUse) {
    nextTempScalar(8.0);
    destroyTempScalars();
    destroyTempScalars(); // a second call finds no ring
    Scalar* first = nextTempScalar(0, 1);
    for (int k = 0; k < TempScalarCount; ++k)
        EXPECT_EQ(first[k].value, 0.0) << k;
    EXPECT_EQ(nextTempScalar(1.0), first);
}

} // namespace

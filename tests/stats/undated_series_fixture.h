// undated_series_fixture.h - the fixture of the statistics tests: an undated
// workfile as long as the values, holding one series X of them.
#pragma once

#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class UndatedSeriesTest : public ::testing::Test {
  protected:
    void TearDown() override { closeWorkfile(); }

    // An undated workfile of the values' length with one series X.
    series* workfileWith(const std::vector<double>& values) {
        closeWorkfile();
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        const std::string last = std::to_string(values.size());
        EXPECT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(last.c_str())), 1)
            << pendingErrorCode();
        auto* x = new series(vstring("X"), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        std::memcpy(x->values(), values.data(), values.size() * sizeof(double));
        return x;
    }
    void closeWorkfile() {
        clearError();
        if (wf_ == nullptr) return;
        WorkfileList::forget(wf_);
        delete wf_;
        wf_ = nullptr;
        setCurrentWorkfile(nullptr);
        clearError();
    }

    workfile* wf_ = nullptr;
};

// quarterly_workfile_fixture.h - the small workfile the expression tests run
// over: quarterly, 1990:1 to 1991:4 (eight observations), current, with
// series made from a list of values.
#pragma once

#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

class QuarterlyWorkfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqQuarterly, vstring("1990:1"), vstring("1991:4")), 1);
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }

    workfile* wf_ = nullptr;
};

// var_residual_dialogs_test.cpp - the transfer records of the VAR residual views' dialogs.
#include "var/var_residual_dialogs.h"

#include "var/var.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

TEST(VarResidualDialogs, CorrelogramRecordFromAndToTheSettings) {
    struct Case {
        int form, lags;
        const char* text;
        int graph, byLag, byVariable;
    };
    const Case cases[] = {
        {0, 12, "12", 0, 1, 0},
        {1, 3, "3", 0, 0, 1},
        {2, 0, "0", 1, 0, 0},
        {7, -4, "-4", 1, 0, 0},
        // The field holds five characters.
        {0, 1234567, "12345", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lags);
        CorrelogramTransfer r;
        r.byVariable = 1; // cleared first
        fillCorrelogramTransfer(r, c.form, c.lags);
        EXPECT_STREQ(r.lags, c.text);
        EXPECT_EQ(r.graph, c.graph);
        EXPECT_EQ(r.byLag, c.byLag);
        EXPECT_EQ(r.byVariable, c.byVariable);
        EXPECT_EQ(correlogramFormOf(r), c.form == 0 || c.form == 1 ? c.form : 2);
    }
}

TEST(VarResidualDialogs, LagFieldReadsAsTheCLibraryDoes) {
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {" 7", 7}, {"-3", -3}, {"+4x", 4}, {"ab", 0}, {"", 0}, {"9z9", 9}};
    for (const auto& [text, lags] : cases) {
        CorrelogramTransfer r;
        std::strncpy(r.lags, text, sizeof r.lags - 1);
        EXPECT_EQ(correlogramLagsOf(r), lags) << text;
    }
    // A full field without its null is read up to its end.
    CorrelogramTransfer full;
    std::memcpy(full.lags, "123456", 6);
    EXPECT_EQ(correlogramLagsOf(full), 123456);
}

TEST(VarResidualDialogs, NormalityFactorToAndFromTheRecord) {
    // factor -> the one flag set: Cholesky, covariance root, correlation
    // root, structural; any other factor shows Cholesky.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {9, 0}};
    for (const auto& [factor, flag] : cases) {
        VAR v;
        v.normalityFactor = factor;
        NormalityTransfer r;
        r.structural = 1;
        v.normalityFactorToTransfer(r);
        const int flags[4] = {r.cholesky, r.correlation, r.covariance, r.structural};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(flags[i], i == flag ? 1 : 0) << factor << " " << i;
        VAR back;
        back.normalityFactorFromTransfer(r);
        EXPECT_EQ(back.normalityFactor, factor == 9 ? 0 : factor);
    }
}

} // namespace

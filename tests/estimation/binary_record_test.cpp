// binary_record_test.cpp - an estimated binary equation saved with its workfile: the counts
// matrix and the likelihood statistics read back, and every damaged byte of the file is read
// without harm (a file error or a readable workfile).
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/estimation_services.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BinaryRecordTest : public WorkfileFileTest {
  protected:
    BinaryRecordTest() : WorkfileFileTest("quarix-binrec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installEstimationServices();
    }
    // Twelve years, a logit of Y on C and X estimated and named EQ1.
    workfile* estimated() {
        workfile* wf = annualWorkfile("2001", "2012");
        auto* y = new series(vstring("Y"), 1, 1);
        auto* x = new series(vstring("X"), 1, 1);
        const double ys[] = {0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0};
        const double xs[] = {0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9};
        for (int t = 0; t < 12; ++t) {
            y->values()[t] = ys[t];
            x->values()[t] = xs[t];
        }
        auto* eq = new Equation;
        vstring options[EquationOptionCount];
        eq->setSpecificationAndEstimate(MethodCode::Logit, vstring("Y C X"), options, nullptr,
                                        nullptr, nullptr);
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(eq->rename(vstring("EQ1"), 1, 1), 1) << pendingErrorCode();
        return wf;
    }
};

TEST_F(BinaryRecordTest, CountsAndStatisticsReadBack) {
    workfile* wf = estimated();
    const std::string p = path("binary.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* eq = dynamic_cast<Equation*>(back->findObject("EQ1", 0, false));
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(eq->estimates, nullptr);
    const Matrix* counts = eq->estimates->auxiliaryMatrix;
    ASSERT_NE(counts, nullptr);
    ASSERT_EQ(counts->cellCount(), 3);
    EXPECT_EQ(counts->cells()[0], 7);
    EXPECT_EQ(counts->cells()[1], 5);
    EXPECT_EQ(counts->cells()[2], 12);
    const summary_stat& s = *eq->estimates->statistics;
    // The restricted log likelihood of five ones in twelve.
    const double l0 = 5 * std::log(5.0 / 12) + 7 * std::log(7.0 / 12);
    bool found = false;
    for (int i = 0; i < s.extraCount(); ++i)
        if (std::string(s.labels[static_cast<std::size_t>(i)].text()) == "Restr. log likelihood") {
            EXPECT_NEAR(s.value(StandardStatisticCount + i), l0, 1e-12);
            found = true;
        }
    EXPECT_TRUE(found);
}

// Every byte of the equation's records in turn inverted (its estimates,
// statistics, covariance and counts are written after the series Y, then
// the equation itself): the
// reader either reads a workfile or stops with an error, never past its
// data (the sanitizers watch).
TEST_F(BinaryRecordTest, EveryDamagedByteIsReadWithoutHarm) {
    workfile* wf = estimated();
    const std::string p = path("binary.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "EQ1");
    ASSERT_NE(e, 0u);
    const std::string q = path("damaged.wf1");
    const std::size_t y = entryOf(good, "Y");
    ASSERT_NE(y, 0u);
    const std::size_t from = std::size_t(le32(good, y + 10)) + std::size_t(le32(good, y + 2));
    ASSERT_LT(from, good.size());
    for (std::size_t at = from; at < good.size(); ++at) {
        Bytes bad = good;
        bad[at] ^= 0xFF;
        writeBytes(q, bad);
        workfile* back = nullptr;
        open(q, back);
        clearError();
        WorkfileList::forget(back);
        delete back;
        made_.pop_back();
        setCurrentWorkfile(nullptr);
    }
    clearError();
}

// The seed of the workfile reader's fuzz target (tests/fuzz/corpus/
// workfile_reader), written when QUARIX_FUZZ_SEED_DIR names a folder.
TEST_F(BinaryRecordTest, WritesTheFuzzSeedWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    workfile* wf = estimated();
    const std::string p = path("binary.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    writeBytes((std::filesystem::path(seedDir) / "binary_equation_estimated.wf1").string(),
               readBytes(p));
}

} // namespace

// equation_record_test.cpp - equations saved with a workfile and read back: the record's fixed
// fields, the estimates with their statistics, covariance and messages, repeatable bytes, and
// damaged counts that must give the file error.
//
// A workfile's directory has 70-byte entries from offset 174 (the count at
// 148); an entry holds the record class at 0, the total at 2, the trailing
// block at 6, the record's position at 10 and the name at 18. A link inside
// a record is 18 bytes: class (16 bits), total, block, position.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/estimation_services.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class EquationRecordTest : public WorkfileFileTest {
  protected:
    EquationRecordTest() : WorkfileFileTest("quarix-eqrec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installEstimationServices();
    }
    workfile* newWorkfile() {
        workfile* wf = annualWorkfile("2001", "2005");
        auto* y = new series(vstring("Y"), 1, 1);
        auto* x = new series(vstring("X"), 1, 1);
        for (int t = 0; t < 5; ++t) {
            y->values()[t] = 2.0 * t + 1;
            x->values()[t] = t;
        }
        return wf;
    }
    // EQ1: a binary logit of Y on C and X with two options, estimates with
    // two coefficients, a statistic, one extra statistic, a covariance and
    // one message.
    Equation* makeEquation() {
        auto* eq = new Equation;
        vstring options[EquationOptionCount];
        options[0] = "D=L";
        options[1] = "M=50";
        vstring sample("2001 2005");
        eq->setSpecificationAndCheck(3, vstring("Y C X"), options, nullptr, &sample);
        EXPECT_EQ(pendingErrorCode(), 0);
        eq->estimates = new EqEstimates(eq, 2, 2);
        eq->estimates->elements()[0] = 1.25;
        eq->estimates->elements()[1] = NA;
        eq->estimates->sampleText = "2001 2005";
        eq->estimates->statistics->setValue(Stat::R2, 0.5);
        eq->estimates->statistics->resizeExtra(1);
        eq->estimates->statistics->setExtra(0, 3.0, vstring("LR statistic"));
        *eq->estimates->covariance->cellAddress(0, 1) = -0.25;
        eq->estimates->addMessage(vstring("Convergence achieved after 4 iterations"));
        eq->hasEstimates = 1;
        EXPECT_EQ(eq->rename(vstring("EQ1"), 1, 1), 1) << pendingErrorCode();
        return eq;
    }
};

TEST_F(EquationRecordTest, TheRecordHoldsTheFieldsAndReadsBack) {
    workfile* wf = newWorkfile();
    makeEquation();
    const std::string p = path("eq.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();

    const Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "EQ1");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(b, e), 19);
    EXPECT_EQ(le32(b, e + 2), EquationRecordSize);
    EXPECT_EQ(le32(b, e + 6), 0);
    const std::size_t at = std::size_t(le32(b, e + 10));
    EXPECT_EQ(le16(b, at + 0), 8);    // the specification, a command string
    EXPECT_EQ(le16(b, at + 36), 0);   // no instruments
    EXPECT_EQ(le16(b, at + 90), 3);   // the dependent variable, a plain string
    EXPECT_EQ(le16(b, at + 108), 8);  // the estimation equation, a text of its own
    EXPECT_EQ(le16(b, at + 126), 0);  // the forecasting equation: the estimation one
    EXPECT_EQ(le16(b, at + 144), 17); // the estimates
    EXPECT_EQ(le32(b, at + 162), 3);
    EXPECT_EQ(le16(b, at + 166), 1);
    EXPECT_EQ(le32(b, at + 168), 2);
    EXPECT_EQ(le16(b, at + 172), 8);
    EXPECT_EQ(le16(b, at + 190), 8);
    // The estimates: 114 + 18 x 4 message links (three header slots and one
    // message), a block of two doubles.
    const std::size_t est = at + 144;
    EXPECT_EQ(le32(b, est + 2), 114 + 18 * 4 + 16);
    EXPECT_EQ(le32(b, est + 6), 16);
    const std::size_t estAt = std::size_t(le32(b, est + 10));
    EXPECT_EQ(le16(b, estAt + 18), 18); // statistics
    EXPECT_EQ(le16(b, estAt + 36), 15); // symmetric covariance
    EXPECT_EQ(le16(b, estAt + 112), 4);
    // The statistics: one label link, 21 doubles.
    const std::size_t stats = estAt + 18;
    EXPECT_EQ(le32(b, stats + 2), 18 + 21 * 8);

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* read = dynamic_cast<Equation*>(back->findObject("EQ1", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->methodCode, 3);
    EXPECT_EQ(read->familyCode, 15);
    EXPECT_STREQ(read->specText.text(), "Y C X");
    EXPECT_STREQ(read->sampleText.text(), "2001 2005");
    EXPECT_STREQ(read->options[0].text(), "D=L");
    EXPECT_STREQ(read->options[1].text(), "M=50");
    EXPECT_TRUE(read->options[2].empty());
    EXPECT_STREQ(read->methodCommandText().text(), "BINARY(D=L,M=50)");
    // A logit's equation is the probability of a one; the coefficient names
    // are each followed by a blank.
    EXPECT_FALSE(read->estimationSpecIsSpecText());
    ASSERT_NE(read->estimationSpec(), nullptr);
    EXPECT_STREQ(read->estimationSpec()->text(), "Y = 1-@LOGIT(-(C(1) + C(2)*X))");
    ASSERT_NE(read->representationSpec(), nullptr);
    EXPECT_EQ(read->representationSpec(), read->estimationSpec());
    ASSERT_NE(read->coefficientNames, nullptr);
    EXPECT_STREQ(read->coefficientNames->text(), "C(1) C(2) ");
    ASSERT_EQ(read->hasEstimates, 1);
    ASSERT_NE(read->estimates, nullptr);
    const EqEstimates& r = *read->estimates;
    EXPECT_EQ(r.equation, read);
    ASSERT_EQ(r.length(), 2);
    EXPECT_EQ(r.elements()[0], 1.25);
    EXPECT_TRUE(isNA(r.elements()[1]));
    EXPECT_EQ(r.messageCount, 4);
    EXPECT_STREQ(r.messages[3].text(), "Convergence achieved after 4 iterations");
    EXPECT_EQ(r.estimationTime, 946728000u); // 2000-01-01T12:00:00
    ASSERT_NE(r.statistics, nullptr);
    EXPECT_EQ(r.statistics->value(Stat::R2), 0.5);
    EXPECT_TRUE(isNA(r.statistics->value(Stat::Ssr)));
    EXPECT_EQ(r.statistics->value(20), 3.0);
    EXPECT_STREQ(r.statistics->labels[0].text(), "LR statistic");
    ASSERT_NE(r.covariance, nullptr);
    EXPECT_EQ(*r.covariance->cellAddress(1, 0), -0.25);
}

TEST_F(EquationRecordTest, SavingWhatWasLoadedGivesTheSameBytes) {
    workfile* wf = newWorkfile();
    makeEquation();
    // A second, unestimated equation keeps its method and options too (a
    // count model takes its specification as a list).
    auto* plain = new Equation;
    vstring options[EquationOptionCount];
    options[0] = "D=B";
    options[1] = "V=2";
    vstring sample("2002 2004");
    plain->setSpecificationAndCheck(37, vstring("Y C X"), options, nullptr, &sample);
    ASSERT_EQ(plain->rename(vstring("EQ2"), 1, 1), 1);
    const std::string p = path("first.wf1"), q = path("second.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    auto* read = dynamic_cast<Equation*>(back->findObject("EQ2", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->methodCode, 37);
    EXPECT_EQ(read->hasEstimates, 0);
    EXPECT_STREQ(read->methodCommandText().text(), "COUNT(D=B,V=2)");
    ASSERT_NE(read->representationSpec(), nullptr);
    EXPECT_STREQ(read->representationSpec()->text(), "Y = @EXP(C(1) + C(2)*X)");
    ASSERT_EQ(saveToFile(*back, vstring(q.c_str())), 1) << pendingErrorCode();
    const Bytes first = readBytes(p), second = readBytes(q);
    // The file's own name is in the header; every record is the same.
    ASSERT_EQ(first.size(), second.size());
    const std::size_t e1 = entryOf(first, "EQ1"), e2 = entryOf(second, "EQ1");
    ASSERT_NE(e1, 0u);
    ASSERT_NE(e2, 0u);
    EXPECT_TRUE(std::equal(first.begin() + 174, first.end(), second.begin() + 174));
}

TEST_F(EquationRecordTest, CountsBeyondTheRecordAreTheFileError) {
    workfile* wf = newWorkfile();
    makeEquation();
    const std::string p = path("good.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "EQ1");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(good, e + 10));
    const std::size_t est = at + 144;
    const std::size_t estAt = std::size_t(le32(good, est + 10));
    const std::size_t stats = estAt + 18;
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        bool shortField;
    } cases[] = {
        {"negative option count", at + 168, -1, false},
        {"more messages than the estimates hold", estAt + 112, 11, true},
        {"more messages than the record holds", estAt + 112, 8, true},
        {"negative message count", estAt + 112, -4, true},
        {"an estimates block past the file", est + 6, 0x7FFFFF00, false},
        {"an estimates block of part of a double", est + 6, 13, false},
        {"statistics whose block disagrees with the labels", stats + 6, 8 * 40, false},
        {"an equation record shorter than its fields", e + 2, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        if (c.shortField)
            put16(bad, c.offset, static_cast<std::int16_t>(c.value));
        else
            put32(bad, c.offset, c.value);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        workfile* back = nullptr;
        const int code = open(q, back);
        EXPECT_TRUE(code == err::NotWorkfileFormat || code == 502) << code;
        clearError();
        EXPECT_EQ(back->findObject("EQ1", 0, false), nullptr);
    }
    // An option count above 20 is read as 20; nothing is lost or made up.
    Bytes many = good;
    put32(many, at + 168, 0x7FFFFFFF);
    const std::string q = path("many.wf1");
    writeBytes(q, many);
    workfile* back = nullptr;
    EXPECT_EQ(open(q, back), 0);
    clearError();
}

class DefaultEquationTest : public EquationRecordTest {
  protected:
    // A workfile of EQ1 (estimated) and EQ2 with EQ2 the default, saved at
    // p; the bytes with EQ1's entry renamed to the name given.
    Bytes withFirstEquationNamed(workfile& wf, const std::string& p, const char* name);
};

Bytes DefaultEquationTest::withFirstEquationNamed(workfile& wf, const std::string& p,
                                                  const char* name) {
    auto* second = new Equation;
    vstring options[EquationOptionCount];
    vstring sample("2001 2005");
    second->setSpecificationAndCheck(1, vstring("Y C X"), options, nullptr, &sample);
    EXPECT_EQ(second->rename(vstring("EQ2"), 1, 1), 1) << pendingErrorCode();
    EXPECT_EQ(wf.setDefaultEquation(second), second);
    EXPECT_EQ(saveToFile(wf, vstring(p.c_str())), 1) << pendingErrorCode();
    std::ifstream in(p, std::ios::binary);
    Bytes b{std::istreambuf_iterator<char>(in), {}};
    const std::size_t e = entryOf(b, "EQ1");
    EXPECT_NE(e, 0u);
    if (e == 0) return b;
    std::memset(&b[e + 18], 0, 4);
    std::memcpy(&b[e + 18], name, std::strlen(name));
    return b;
}

// A load chooses the default equation again, whatever was the default when
// the file was saved and whatever name the file gives the equation: the
// first equation of the workfile's list (in the order of names), found
// under its own name. A name the file gives to two objects, or to RESID or
// C, is the file error.
TEST_F(DefaultEquationTest, ALoadChoosesTheDefaultEquationAgain) {
    struct Case {
        const char* name;
        int code;
        const char* chosen;
    } cases[] = {
        {"EQ1", 0, "EQ1"},
        // No legal name: the equation takes a free one, after EQ2.
        {"eq1", 0, "EQ2"},
        {"E\x01Q", 0, "EQ2"},
        {"Y", err::NotWorkfileFormat, nullptr}, // the name of a series of the file
        {"EQ2", err::NotWorkfileFormat, nullptr}, // the name of the other equation
        {"C", err::NotWorkfileFormat, nullptr},
        {"RESID", err::NotWorkfileFormat, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workfile* wf = newWorkfile();
        makeEquation();
        const std::string p = path("eq.wf1"), q = path("renamed.wf1");
        writeBytes(q, withFirstEquationNamed(*wf, p, c.name));
        workfile* back = nullptr;
        EXPECT_EQ(open(q, back), c.code);
        clearError();
        if (c.code != 0) continue;
        nobject* chosen = back->defaultEquation();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->typeCode(), TypeEquation);
        EXPECT_STREQ(chosen->nameText(), c.chosen);
        EXPECT_EQ(back->findObject(chosen->nameText(), 0, false), chosen);
        EXPECT_EQ(back->modifiedFlag, 0);
    }
}

// Deleting an equation other than the default leaves the default alone;
// deleting the default chooses the first equation left.
TEST_F(DefaultEquationTest, DeletingAnEquationKeepsTheDefaultUnlessItWasTheDefault) {
    workfile* wf = newWorkfile();
    makeEquation();
    Equation* made[2] = {};
    const char* names[2] = {"EQ2", "EQ3"};
    for (int i = 0; i < 2; ++i) {
        made[i] = new Equation;
        vstring options[EquationOptionCount];
        vstring sample("2001 2005");
        made[i]->setSpecificationAndCheck(1, vstring("Y C X"), options, nullptr, &sample);
        ASSERT_EQ(made[i]->rename(vstring(names[i]), 1, 1), 1) << pendingErrorCode();
    }
    ASSERT_EQ(wf->setDefaultEquation(made[1]), made[1]);
    delete made[0];
    ASSERT_NE(wf->defaultEquation(), nullptr);
    EXPECT_STREQ(wf->defaultEquation()->nameText(), "EQ3");
    delete made[1];
    ASSERT_NE(wf->defaultEquation(), nullptr);
    EXPECT_STREQ(wf->defaultEquation()->nameText(), "EQ1");
}

// The seed inputs of the workfile reader's fuzz target (tests/fuzz/corpus/
// workfile_reader/) made of equations come from here: run with
// QUARIX_FUZZ_SEED_DIR set to that folder to write them again.
TEST_F(DefaultEquationTest, WritesTheFuzzSeedsWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    const std::filesystem::path out(seedDir);
    const struct {
        const char* file;
        const char* name;
    } seeds[] = {
        {"default_equation_without_a_legal_name.wf1", "E\x01Q"},
        {"default_equation_named_as_a_series.wf1", "Y"},
    };
    for (const auto& seed : seeds) {
        workfile* wf = newWorkfile();
        makeEquation();
        writeBytes((out / seed.file).string(),
                   withFirstEquationNamed(*wf, path("seed.wf1"), seed.name));
    }
}

} // namespace

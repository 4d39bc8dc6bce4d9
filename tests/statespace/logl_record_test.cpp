// logl_record_test.cpp - the likelihood object's record 44 (layout, byte-identical round
// trips, saturated counts, damaged records) and its data members.
#include "workfile_file_fixture.h"

#include "core/disk_buffer.h"
#include "core/eval_value.h"
#include "core/na.h"
#include "core/record_classes.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "statespace/logl_object.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const char* const Spec = "@logl ll\r\n"
                         "res = y - c(1) - c(2)*x\r\n"
                         "ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))\r\n";

// Offsets in the fixed part of record 44 with m messages.
constexpr std::size_t OptionCountAt = 24;
constexpr std::size_t MessageCountAt = 386;
std::size_t estimatedAt(int m) {
    return 388 + 18 * std::size_t(m);
}
std::size_t obsCountAt(int m) {
    return estimatedAt(m) + 2 + 4 + 18 + 18 + 8;
}

class LoglRecordTest : public WorkfileFileTest {
  protected:
    LoglRecordTest() : WorkfileFileTest("quarix-logl-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installLoglServices();
        annualWorkfile("1951", "2000");
    }
    MLEobject* named(const char* name) {
        auto* ll = new MLEobject;
        ll->setText(Spec, static_cast<std::uint32_t>(std::strlen(Spec)));
        EXPECT_EQ(ll->rename(vstring(name), 1, 1), 1);
        return ll;
    }
    // An estimated object: three coefficients, the third with a zero variance.
    MLEobject* estimatedFixture(const char* name) {
        MLEobject* ll = named(name);
        ll->loglSeriesName = "LL";
        ll->coefficientNames = "C(1) C(2) C(3) ";
        ll->sampleText = "1951 2000";
        ll->estimated = 1;
        ll->estimationTime = 946728000;
        ll->messageCount = 2;
        ll->messages[0] = "Sample: 1951 2000";
        ll->messages[1] = "Included observations: 50";
        ll->estOptions[0] = "C=1E-12";
        ll->logLikelihood = -70.25;
        ll->obsCount = 50;
        ll->coefficientCount = 3;
        ll->coefs = std::make_unique<Vector>(3);
        ll->coefCov = std::make_unique<TriangularMatrix>(3);
        const double c[3] = {0.5, -1.0, 2.0};
        const double v[3] = {0.04, 0.25, 0.0};
        for (int j = 0; j < 3; ++j) {
            ll->coefs->elements()[j] = c[j];
            for (int i = j; i < 3; ++i)
                *ll->coefCov->cellAddress(j, i) = i == j ? v[j] : 0.0;
        }
        return ll;
    }
    double member(MLEobject& ll, const char* word) {
        EvalValue r = ll.evalMember(vstring(word));
        EXPECT_EQ(pendingErrorCode(), 0) << word;
        auto* s = dynamic_cast<Scalar*>(r.value);
        const double x = s != nullptr ? s->value : NA;
        if (r.owned) delete r.value;
        return x;
    }
    int memberError(MLEobject& ll, const char* word) {
        EvalValue r = ll.evalMember(vstring(word));
        if (r.owned) delete r.value;
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
    Bytes saved(const char* file) {
        const std::string p = path(file);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }
    std::size_t recordOf(const Bytes& b, const char* name) {
        const std::size_t e = entryOf(b, name);
        EXPECT_NE(e, 0u);
        EXPECT_EQ(le16(b, e), RecordClassLikelihood);
        return std::size_t(le32(b, e + 10));
    }
    MLEobject* reopened(const std::string& p, const char* name) {
        workfile* back = nullptr;
        if (open(p, back) != 0 || back == nullptr) return nullptr;
        return dynamic_cast<MLEobject*>(back->findObject(name, 0, false));
    }
};

TEST_F(LoglRecordTest, AnUnestimatedObjectRoundTripsByteForByte) {
    named("LL1");
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "LL1");
    ASSERT_NE(e, 0u);
    const std::size_t at = recordOf(a, "LL1");
    const std::int32_t n = std::int32_t(std::strlen(Spec));
    EXPECT_EQ(le32(a, e + 2) - le32(a, e + 6), LoglRecordBaseSize);
    EXPECT_EQ(le32(a, e + 6), n + 1);
    EXPECT_EQ(le32(a, at + 2), n);
    EXPECT_EQ(std::memcmp(&a[at + 478], Spec, std::size_t(n)), 0);
    EXPECT_EQ(le16(a, at + OptionCountAt), 20);
    EXPECT_EQ(le16(a, at + MessageCountAt), 0);
    EXPECT_EQ(le16(a, at + estimatedAt(0)), 0);
    // Both result links are empty.
    EXPECT_EQ(le16(a, at + obsCountAt(0) + 4), 0);
    EXPECT_EQ(le16(a, at + obsCountAt(0) + 22), 0);

    MLEobject* back = reopened(path("a.wf1"), "LL1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->estimated, 0);
    EXPECT_TRUE(isNA(back->logLikelihood));
    EXPECT_EQ(std::string(back->text(), back->textLength()), Spec);
    EXPECT_EQ(back->viewMenuIndex(), 80);
    EXPECT_EQ(saved("b.wf1"), a);
}

TEST_F(LoglRecordTest, AnEstimatedObjectKeepsItsResultsAndMembers) {
    estimatedFixture("LL1");
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "LL1");
    EXPECT_EQ(le32(a, e + 2) - le32(a, e + 6), LoglRecordBaseSize + 18 * 2);
    MLEobject* ll = reopened(path("a.wf1"), "LL1");
    ASSERT_NE(ll, nullptr);
    EXPECT_EQ(ll->estimated, 1);
    EXPECT_EQ(ll->viewMenuIndex(), 78);
    EXPECT_EQ(ll->procMenuIndex(), 79);
    EXPECT_EQ(ll->messageCount, 2);
    EXPECT_STREQ(ll->messages[1].text(), "Included observations: 50");
    EXPECT_STREQ(ll->estOptions[0].text(), "C=1E-12");
    EXPECT_STREQ(ll->loglSeriesName.text(), "LL");
    EXPECT_EQ(ll->estimationTime, 946728000);
    EXPECT_EQ(saved("b.wf1"), a);

    EXPECT_EQ(member(*ll, "@LOGL"), -70.25);
    EXPECT_EQ(member(*ll, "@NCOEF"), 3);
    EXPECT_EQ(member(*ll, "@REGOBS"), 50);
    // (-2L + 2k)/n = (140.5 + 6)/50; (k ln n - 2L)/n; (2k ln ln n - 2L)/n.
    EXPECT_DOUBLE_EQ(member(*ll, "@AIC"), 146.5 / 50);
    EXPECT_DOUBLE_EQ(member(*ll, "@SC"), (140.5 + 3 * std::log(50.0)) / 50);
    EXPECT_DOUBLE_EQ(member(*ll, "@HQ"), (140.5 + 6 * std::log(std::log(50.0))) / 50);
    EXPECT_EQ(member(*ll, "c(2)"), -1.0);
    EXPECT_EQ(member(*ll, "c(1+1)"), -1.0);
    EXPECT_EQ(memberError(*ll, "C(4)"), err::NotMemberOrProcedure);
    EXPECT_EQ(memberError(*ll, "@LOGL(1)"), err::NotMemberOrProcedure);
    // A zero variance: the t statistic is NA and 66 stays pending.
    EvalValue t = ll->evalMember(vstring("@TSTATS"));
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    auto* tv = dynamic_cast<Vector*>(t.value);
    ASSERT_NE(tv, nullptr);
    EXPECT_DOUBLE_EQ(tv->elements()[0], 2.5);
    EXPECT_DOUBLE_EQ(tv->elements()[1], -2.0);
    EXPECT_TRUE(isNA(tv->elements()[2]));
    if (t.owned) delete t.value;
    clearError();
}

TEST_F(LoglRecordTest, AnUnestimatedObjectAnswersOnlyItsName) {
    MLEobject* ll = named("LL1");
    for (const char* word : {"@LOGL", "@AIC", "@COEFS", "@STDERRS", "C(1)", "@LOGL(1)"})
        EXPECT_EQ(memberError(*ll, word), err::EstimatesNotValid) << word;
    EvalValue r = ll->evalMember(vstring("@name"));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* s = dynamic_cast<vstring*>(r.value);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->text(), "LL1");
    if (r.owned) delete r.value;
}

TEST_F(LoglRecordTest, LargeCountsAreSavedSaturated) {
    MLEobject* ll = estimatedFixture("LL1");
    ll->obsCount = 40000;
    const Bytes a = saved("a.wf1");
    EXPECT_TRUE(ll->lastSaveSaturated);
    EXPECT_EQ(le16(a, recordOf(a, "LL1") + obsCountAt(2)), 32767);
    MLEobject* back = reopened(path("a.wf1"), "LL1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(member(*back, "@REGOBS"), 32767);
}

// Damaged records are refused with 51 or read within the object's limits.
TEST_F(LoglRecordTest, DamagedRecordsAreRefusedOrReadWithinLimits) {
    estimatedFixture("LL1");
    const Bytes good = saved("good.wf1");
    const std::size_t at = recordOf(good, "LL1");
    const std::size_t e = entryOf(good, "LL1");
    const struct {
        const char* name;
        std::size_t offset;
        int width;
        std::int32_t value;
        bool refused;
    } cases[] = {
        {"eleven_messages", at + MessageCountAt, 2, 11, true},
        {"negative_messages", at + MessageCountAt, 2, -1, true},
        {"negative_options", at + OptionCountAt, 2, -1, true},
        {"many_options", at + OptionCountAt, 2, 30000, true},
        {"coefficients_past_vector", at + obsCountAt(2) + 2, 2, 7, true},
        {"estimated_two", at + estimatedAt(2), 2, 2, true},
        {"text_past_block", at + 2, 4, 0x7FFFFFF0, true},
        {"fixed_part_short", e + 2, 4, le32(good, e + 2) - 300, true},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        if (c.width == 2)
            put16(b, c.offset, static_cast<std::int16_t>(c.value));
        else
            put32(b, c.offset, c.value);
        const std::string p = path((std::string("logl_") + c.name + ".wf1").c_str());
        writeBytes(p, b);
        // QUARIX_SEED_OUT=folder keeps the damaged files as fuzz seeds.
        if (const char* seeds = std::getenv("QUARIX_SEED_OUT")) {
            writeBytes(std::string(seeds) + "/logl_" + c.name + ".wf1", b);
            writeBytes(std::string(seeds) + "/logl_estimated.wf1", good);
        }
        workfile* back = nullptr;
        const int code = open(p, back);
        if (c.refused)
            EXPECT_NE(code, 0) << c.name;
        else
            EXPECT_EQ(code, 0) << c.name;
        clearError();
    }
}

} // namespace

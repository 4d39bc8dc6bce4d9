// parallel_generation_test.cpp - series assignment on one thread and on many gives the same bits.
//
// An assignment whose operations are pure functions of each observation's
// operands runs its blocks on the worker pool; every other one stays on the
// calling thread. Each case assigns R = formula twice, once with one
// thread and once with seven, and compares every observation of R (those
// outside the sample keep a marker), the error code and the error texts.
// Formulas come from a table (the recursive, random and failing forms) and
// from a generator of random expressions over every operator and function
// word, with lags, NAs, zeros, negative values and extremes. Workfiles are
// smaller than one chunk of the pool, a few chunks, and the workfile limit
// of 4,000,000 observations.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/series_generation.h"
#include "expr/stack_evaluator.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What one assignment left behind.
struct Outcome {
    int returned = 0;
    int code = 0;
    std::string argument1, argument2;
    std::vector<double> values;
};

class ParallelGenerationTest : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::setWorkerCount(0);
        clearError();
        closeWorkfile();
        clearError();
    }

    void closeWorkfile() {
        if (wf_ == nullptr) return;
        WorkfileList::forget(wf_);
        delete wf_;
        wf_ = nullptr;
    }

    // A workfile of n observations with A, B, Z (random, with NAs and
    // zeros), H (with magnitudes near the overflow and underflow limits),
    // K (small whole numbers) and R, the target.
    void makeWorkfile(int n) { makeWorkfile(FreqUndated, "1", std::to_string(n).c_str()); }
    void makeWorkfile(int frequency, const char* start, const char* end) {
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(start), vstring(end)), 1);
        const int n = wf_->observationCount();
        n_ = n;
        std::mt19937 random(20261229);
        std::uniform_real_distribution<double> u(-3, 3);
        for (const char* name : {"A", "B", "Z"}) {
            auto* s = new series(vstring(name), 1, 1);
            ASSERT_FALSE(errorPending()) << name << " " << pendingErrorCode();
            for (int t = 0; t < n; ++t) {
                const int kind = static_cast<int>(random() % 12);
                s->values()[t] = kind == 0 ? NA : kind == 1 ? 0.0 : u(random);
            }
        }
        const double extremes[] = {NA,    0.0,    -0.0, 1e200, -1e200, 1e-200,
                                   1e150, 1e-150, 1e75, -2.5,  700,    -700};
        auto* h = new series(vstring("H"), 1, 1);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        for (int t = 0; t < n; ++t)
            h->values()[t] = random() % 3 == 0 ? extremes[random() % 12] : u(random);
        auto* k = new series(vstring("K"), 1, 1);
        for (int t = 0; t < n; ++t)
            k->values()[t] = random() % 20 == 0 ? NA : static_cast<double>(random() % 6);
        target_ = new series(vstring("R"), 1, 1);
    }

    // The whole range, or runs of random lengths with gaps between them.
    std::unique_ptr<sample> wholeSample() { return std::make_unique<sample>(); }
    std::unique_ptr<sample> gappySample() {
        auto s = std::make_unique<sample>();
        std::mt19937 random(7);
        std::int16_t* flags = s->flags();
        int t = 0;
        while (t < n_) {
            const int run = 1 + static_cast<int>(random() % 30000);
            const int gap = static_cast<int>(random() % 500);
            for (int i = t; i < std::min(n_, t + run); ++i)
                flags[i] = 1;
            for (int i = t + run; i < std::min(n_, t + run + gap); ++i)
                flags[i] = 0;
            t += run + gap;
        }
        flags[0] = 0;
        s->recount();
        return s;
    }

    // The assignment as GENR runs it, or (observationOrder) forced one
    // observation at a time, the reference that shares no code with the
    // column path.
    Outcome assign(const std::string& formula, const sample& over, std::size_t threads,
                   bool observationOrder = false) {
        platform::setWorkerCount(threads);
        for (int t = 0; t < n_; ++t)
            target_->values()[t] = -7.25; // the marker of observations left alone
        seedRandom(4711);
        Outcome o;
        const vstring text(("R = " + formula).c_str());
        if (observationOrder) {
            RPNequation eq;
            parseAndCompile(eq, text, CompileFlag::SeriesAssignment);
            o.returned = errorPending() ? 0 : assignOverSample(eq, over, 1);
        } else {
            o.returned = generateSeries(text, &over);
        }
        o.code = pendingErrorCode();
        o.argument1 = pendingError.argument1.text();
        o.argument2 = pendingError.argument2.text();
        clearError();
        o.values.assign(target_->values(), target_->values() + n_);
        return o;
    }

    static void expectSameBits(const Outcome& a, const Outcome& b, const char* which) {
        for (std::size_t t = 0; t < a.values.size(); ++t)
            if (std::memcmp(&a.values[t], &b.values[t], sizeof(double)) != 0) {
                ADD_FAILURE() << which << ", observation " << t << ": " << a.values[t] << " and "
                              << b.values[t];
                return;
            }
    }

    // Seven threads, one thread and one observation at a time agree; false
    // when the formula does not compile.
    bool agrees(const std::string& formula, const sample& over) {
        SCOPED_TRACE(formula);
        RPNequation eq;
        parseAndCompile(eq, vstring(("R = " + formula).c_str()), CompileFlag::SeriesAssignment);
        const bool compiles = !errorPending();
        clearError();
        const Outcome many = assign(formula, over, 7);
        const Outcome one = assign(formula, over, 1);
        const Outcome reference = assign(formula, over, 1, true);
        EXPECT_EQ(one.returned, many.returned);
        EXPECT_EQ(one.code, many.code);
        EXPECT_EQ(one.argument1, many.argument1);
        EXPECT_EQ(one.argument2, many.argument2);
        expectSameBits(one, many, "one thread and seven");
        // The observation path names a library failure's arguments; the
        // column path reports the code alone.
        EXPECT_EQ(reference.returned, many.returned);
        EXPECT_EQ(reference.code, many.code);
        expectSameBits(reference, many, "one observation at a time and seven threads");
        return compiles;
    }

    workfile* wf_ = nullptr;
    series* target_ = nullptr;
    int n_ = 0;
};

// Random formulas over every operator and every function word.
class FormulaMaker {
  public:
    explicit FormulaMaker(unsigned seed) : random_(seed) {
        for (const char* w : {"LOG", "SQR", "ABS", "EXP", "SIN", "COS"})
            functions_.push_back({w, 1});
        for (std::int32_t c = firstFunctionCode(); c < op::FirstStatistic; ++c)
            if (functionWordOf(c)[0] != '\0')
                functions_.push_back({std::string("@") + functionWordOf(c), functionArity(c)});
    }
    std::string make(int depth) {
        if (depth == 0 || pick(5) == 0) return leaf();
        switch (pick(4)) {
        case 0:
        case 1: {
            static const char* const ops[] = {"+", "-", "*",  "/",  "^",   "=", "<>",
                                              "<", ">", "<=", ">=", "AND", "OR"};
            return "(" + make(depth - 1) + " " + ops[pick(13)] + " " + make(depth - 1) + ")";
        }
        case 2:
            return "-" + make(depth - 1);
        default: {
            const auto& f = functions_[static_cast<std::size_t>(pick(functions_.size()))];
            std::string text = f.first + "(";
            for (int i = 0; i < f.second; ++i)
                text += (i > 0 ? ", " : "") + make(depth - 1);
            return text + ")";
        }
        }
    }

  private:
    int pick(std::size_t n) { return static_cast<int>(random_() % n); }
    std::string leaf() {
        static const char* const leaves[] = {
            "A",       "B(-1)",   "Z(2)",   "H",     "H(-3)", "K",       "A(1)",
            "B",       "Z",       "K(-2)",  "0",     "1",     "2",       "0.5",
            "-1.5",    "3",       "1E-160", "1E200", "NA",    "@TREND",  "@MEAN(A)",
            "@SUM(H)", "@OBS(B)", "D(A)",   "NRND",  "RND",   "@SEAS(2)"};
        return leaves[pick(sizeof leaves / sizeof leaves[0])];
    }

    std::mt19937 random_;
    std::vector<std::pair<std::string, int>> functions_;
};

// The forms that must stay on one thread (recursive, random, order
// dependent), failures of each kind, and the common shapes.
const char* const TableFormulas[] = {
    "1 + 0.5*A - 0.25*B + LOG(ABS(Z)+1) + H^2 + K",
    "R(-1) + A",
    "R(-1) * 0.5 + R(-2) * 0.25 + 1",
    "R + 1",
    "A + NRND",
    "RND * B",
    "@RTDIST(5) + A",
    // draws made ahead of the columns, and draws an earlier failure can skip
    "NRND",
    "NRND * 2 + A",
    "@TREND + NRND / K",
    "2 * A + NRND",
    "A / K + NRND",
    "LOG(A) + NRND",
    "@LOGX(A, B) - RND",
    "RND + NRND",
    "@QCHISQ(RND, K)",
    "@RECODE(NRND > 0, A, 1 / K)",
    "LOG(A)",
    "LOG(A) + 1 / B",
    "SQR(A) + EXP(H)",
    "@LOGX(ABS(A), B)",
    "@MOD(A, K) + @MODULUS(B, K)",
    "A / K",
    "H * H * H",
    "@CNORM(A) + B",
    "@QCHISQ(A, K)",
    "@RECODE(A > 0, B, Z(-1))",
    "@NAN(A, B(1)) - @MEAN(Z) / @OBS(Z)",
    "D(A) + @MOVAV(B, 3) + @PCH(Z)",
    "A(-40000) + B(40000)",
    "@TREND * 1E-3 + @SEAS(1)",
    "2 + 3",
    "NA",
    // products by a constant, squares, ABS and negation read by each kind
    // of operation (squares of huge values overflow to infinities, which
    // count as NA inside an operation)
    "(H * H) ^ 2 + 1",
    "@RECODE(H > 1E199, (H * H) ^ 2 + 1, 0)",
    "1 - (H * 1E200) ^ 2",
    "(H * H) ^ 2 * 3",
    "(H * H) ^ 2",
    "ABS(-H) * 2 + A",
    "-(A * 2) > B",
    "LOG(ABS(H) * 2)",
    "2 * A * B",
    "2 * (A + B) + (Z + K)",
    "0.5 * LOG(ABS(A)) - (B - Z) * 3",
    "(A * 2) * (B * 3) - (H ^ 2) * ABS(Z)",
    "-A - -B",
    "@RECODE(A, B * 2, -Z) + (K ^ 2) / (A * 0.5)",
    "(A * 2) ^ 2 + ABS(B ^ 2)",
};

TEST_F(ParallelGenerationTest, OneChunkAndManyChunksAgreeWithOneThread) {
    for (int n : {5003, 100003}) {
        SCOPED_TRACE(n);
        makeWorkfile(n);
        if (HasFatalFailure()) return;
        const auto whole = wholeSample();
        const auto gappy = gappySample();
        for (const char* formula : TableFormulas) {
            agrees(formula, *whole);
            agrees(formula, *gappy);
        }
        closeWorkfile();
    }
}

TEST_F(ParallelGenerationTest, RandomFormulasAgreeWithOneThread) {
    makeWorkfile(30011);
    if (HasFatalFailure()) return;
    const auto whole = wholeSample();
    const auto gappy = gappySample();
    FormulaMaker maker(99);
    int compiled = 0;
    constexpr int Formulas = 250;
    for (int i = 0; i < Formulas; ++i) {
        const std::string formula = maker.make(4);
        if (agrees(formula, i % 2 == 0 ? *whole : *gappy)) ++compiled;
        if (HasFailure()) break;
    }
    EXPECT_GT(compiled, Formulas / 2) << "most random formulas compile";
}

TEST_F(ParallelGenerationTest, CalendarValuesAgreeWithOneThread) {
    makeWorkfile(FreqMonthly, "1500:1", "6500:12");
    if (HasFatalFailure()) return;
    ASSERT_EQ(n_, 5001 * 12);
    const auto whole = wholeSample();
    for (const char* formula : {"@YEAR + @MONTH / 100 + @DAY / 10000", "@QUARTER * (A > 0)",
                                "@YEAR(-3) - @YEAR(400)", "@WEEKDAY + A"})
        agrees(formula, *whole);
}

// A formula series computed on seven threads holds what GENR computes one
// observation at a time.
TEST_F(ParallelGenerationTest, FormulaSeriesAgreeWithGeneration) {
    makeWorkfile(100003);
    if (HasFatalFailure()) return;
    const auto whole = wholeSample();
    for (const char* text : {"A * 2 + LOG(ABS(B) + 1) - H ^ 2", "A(-1) / K + @TREND"}) {
        SCOPED_TRACE(text);
        const Outcome reference = assign(text, *whole, 1, true);
        platform::setWorkerCount(7);
        auto* f =
            dynamic_cast<series*>(wf_->findOrMakeAutoSeries(vstring(text), true, false, false));
        ASSERT_NE(f, nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        Outcome made;
        made.values.assign(f->values(), f->values() + n_);
        expectSameBits(reference, made, "GENR and the formula series");
    }
}

// Which programs may run on any thread: pure elementwise ones only. Which
// have their draws made before the columns are evaluated: one RND or NRND
// per observation and every other operation pure; where something before
// the draw can fail (a division: by zero; a logarithm), that part's
// failures decide which observations draw.
TEST_F(ParallelGenerationTest, OnlyPureOperationsRunOnAnyThread) {
    makeWorkfile(100);
    if (HasFatalFailure()) return;
    struct Case {
        const char* formula;
        bool anyThread;
        std::int32_t ahead;
        bool failingPrefix;
    } cases[] = {
        {"1 + 0.5*A - 0.25*B + LOG(ABS(Z)+1) + H^2 + K", true, 0, false},
        {"@RECODE(A > 0, B(-1), @MEAN(Z)) / K + @TREND", true, 0, false},
        {"A + NRND", false, op::Nrnd, false},
        {"@CNORM(A)", false, 0, false},
        {"@RUNIF(0, A)", false, 0, false},
        {"NRND", false, op::Nrnd, false},
        {"A(-1) + 3 * @TREND + NRND", false, op::Nrnd, false},
        {"RND * B", false, op::Rnd, false},
        {"2 * ABS(A) - B + NRND", false, op::Nrnd, false},
        {"A / K + NRND", false, op::Nrnd, true},
        {"LOG(A) + NRND", false, op::Nrnd, true},
        {"1 + 0.5*A - LOG(B) + NRND", false, op::Nrnd, true},
        {"RND + NRND", false, 0, false},
        {"NRND + @RTDIST(5)", false, 0, false},
        {"@QCHISQ(RND, K)", false, 0, false},
    };
    for (const Case& c : cases) {
        RPNequation eq;
        parseAndCompile(eq, vstring((std::string("R = ") + c.formula).c_str()),
                        CompileFlag::SeriesAssignment);
        ASSERT_FALSE(errorPending()) << c.formula;
        EXPECT_EQ(evaluatesOnAnyThread(eq), c.anyThread) << c.formula;
        int prefixEnd = 0;
        EXPECT_EQ(drawnAhead(eq, prefixEnd), c.ahead) << c.formula;
        EXPECT_EQ(prefixEnd != 0, c.failingPrefix) << c.formula;
    }
}

// Draws made ahead where a part before the draw fails at some observations
// (those then draw nothing): at 1, 2, 3 and 8 threads the values, the error
// and the generator's next draw are those of one observation at a time. A
// part before the draw whose value is past the overflow limit has not failed
// (only the whole formula's value is checked), so that observation draws.
// Several operands may wait on the stack at the draw: a computed column, a
// series read in place, a product by a constant not yet made.
TEST_F(ParallelGenerationTest, DrawsAfterAFailingPartAgreeAtEveryThreadCount) {
    struct Case {
        const char* formula;
        bool fails; // at some observation
    };
    const Case cases[] = {{"1 + 0.5*A - 0.25*B + LOG(Z) + NRND", true},
                          {"A / K + NRND", true},
                          {"SQR(B) * 2 - RND", true},
                          {"LOG(A) + LOG(B) + NRND * 3", true},
                          {"@RECODE(K > 2, A, B) / (K - 1) + NRND", true},
                          {"LOG(ABS(H)) * H + NRND", true},
                          {"LOG(A) * (ABS(B) - NRND)", true},
                          {"SQR(Z) * (B * 2 + (A - NRND))", true},
                          {"1 + 0.5*A - 0.25*B + LOG(ABS(Z)+1) + K^2 + NRND", false},
                          {"SQR(ABS(B)) - RND", false}};
    // A workfile whose draws are made alongside the part before them (and
    // taken back when it fails), and one whose draws follow that part.
    for (int n : {20011, 100003}) {
        SCOPED_TRACE(n);
        makeWorkfile(n);
        if (HasFatalFailure()) return;
        const auto whole = wholeSample();
        const auto gappy = gappySample();
        // The short workfile on every generator, whose state is saved and
        // restored around the draws taken back.
        std::vector<int> generators{RandomGenerator::Knuth};
        if (n < 50000)
            generators = {RandomGenerator::Knuth, RandomGenerator::MersenneTwister,
                          RandomGenerator::Mrg32k5a};
        for (int generator : generators)
            for (const Case& c : cases) {
                for (const sample* over : {whole.get(), gappy.get()}) {
                    SCOPED_TRACE(c.formula);
                    SCOPED_TRACE(generator);
                    selectRandomGenerator(generator);
                    const Outcome reference = assign(c.formula, *over, 1, true);
                    const double nextReference = uniformDraw();
                    for (std::size_t threads : {1, 2, 3, 8}) {
                        SCOPED_TRACE(threads);
                        const Outcome o = assign(c.formula, *over, threads);
                        EXPECT_EQ(o.returned, reference.returned);
                        EXPECT_EQ(o.code, reference.code);
                        EXPECT_EQ(o.code != 0, c.fails);
                        expectSameBits(reference, o,
                                       "one observation at a time and the draws made ahead");
                        EXPECT_EQ(uniformDraw(), nextReference)
                            << "the generator is left where it was";
                    }
                }
            }
        selectRandomGenerator(RandomGenerator::Knuth);
        closeWorkfile();
    }
}

// At the workfile's limit, the whole and a gappy sample, with a lag that
// reaches across chunks and a failure late in the range.
TEST_F(ParallelGenerationTest, FourMillionObservations) {
    makeWorkfile(4000000);
    if (HasFatalFailure()) return;
    const auto whole = wholeSample();
    const auto gappy = gappySample();
    for (const char* formula :
         {"1 + 0.5*A - 0.25*B + LOG(ABS(Z)+1) + H^2 + K", "LOG(A(-9000)) * B(12000) / K"}) {
        agrees(formula, *whole);
        agrees(formula, *gappy);
    }
    // The value of the row formula at one observation, by hand.
    platform::setWorkerCount(7);
    ASSERT_EQ(generateSeries(vstring("R = 1 + 0.5*A - 0.25*B + LOG(ABS(Z)+1) + K"), nullptr), 1);
    const series* a = static_cast<series*>(wf_->findObject("A", 0, false));
    const series* b = static_cast<series*>(wf_->findObject("B", 0, false));
    const series* c = static_cast<series*>(wf_->findObject("Z", 0, false));
    const series* k = static_cast<series*>(wf_->findObject("K", 0, false));
    for (int t : {0, 8191, 8192, 1999999, 3999999}) {
        const double v[] = {a->values()[t], b->values()[t], c->values()[t], k->values()[t]};
        if (isNA(v[0]) || isNA(v[1]) || isNA(v[2]) || isNA(v[3])) {
            EXPECT_TRUE(isNA(target_->values()[t])) << t;
            continue;
        }
        const double expected = 1 + 0.5 * v[0] - 0.25 * v[1] + std::log(std::fabs(v[2]) + 1) + v[3];
        EXPECT_EQ(target_->values()[t], expected) << t;
    }
}

} // namespace

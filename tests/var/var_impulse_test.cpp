// var_impulse_test.cpp - impulse responses and variance decompositions of a VAR(2) of three
// series: the settings and their checks, every factorisation against statsmodels and numpy,
// accumulation, the decomposition, the table, the saved matrices and @IMPFACT / @LRRSP.
//
// The reference values come from tests/var/var_impulse_reference_values.py (run offline),
// written into var_impulse_reference_values.inc.
#include "core/eval_value.h"
#include "core/labels.h"
#include "core/record_classes.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_series.h"
#include "graph/graph_text.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

#include "var_impulse_reference_values.inc"

constexpr int K = 3;
constexpr int H = 10;

class VarImpulseTest : public WorkfileFileTest {
  protected:
    VarImpulseTest() : WorkfileFileTest("quarix-var-impulse-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2000");
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        auto* y3 = new series(vstring("Y3"), 1, 1);
        for (int t = 0; t < 50; ++t) {
            y1->values()[t] = std::sin(1.3 * t) + 0.05 * t;
            y2->values()[t] = std::cos(0.7 * t) + 0.5 * std::sin(0.37 * t * t);
            y3->values()[t] = 0.8 * std::sin(0.45 * t + 1) + 0.3 * std::cos(0.91 * t * t);
        }
        var.reset(new VAR);
        var->specifyAndEstimate(0, vstring("1 2 Y1 Y2 Y3"), nullptr);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    // Runs IMPULSE (kind 0) or DECOMP (kind 1) with the options; the
    // error code it leaves (cleared).
    int run(int kind, std::initializer_list<const char*> opts, const char* args = "",
            std::unique_ptr<nobject>* view = nullptr) {
        vstring options[20];
        int i = 0;
        for (const char* o : opts)
            options[i++] = vstring(o);
        nobject* made = var->impulseView(vstring(args), options, kind);
        const int code = pendingErrorCode();
        clearError();
        if (view != nullptr) view->reset(made);
        else delete made;
        return code;
    }
    Matrix* stored(const char* name) {
        return dynamic_cast<Matrix*>(currentWorkfile()->findObject(name, 0, false));
    }
    EvalValue member(const char* word) { return var->evalMember(vstring(word)); }
    std::string text(DenseTable& t, int c, int r) {
        vstring out;
        t.getCellText(c, r, 0, out);
        return out.text();
    }
    std::unique_ptr<VAR> var;
};

void expectResponses(const Matrix& m, const double (&ref)[H][K][K], const char* what) {
    ASSERT_EQ(m.rowCount(), H) << what;
    ASSERT_EQ(m.columnCount(), K * K) << what;
    for (int t = 0; t < H; ++t)
        for (int i = 0; i < K; ++i)
            for (int l = 0; l < K; ++l)
                EXPECT_NEAR(*m.cellAddress(i * K + l, t), ref[t][i][l], 1e-10)
                    << what << " t=" << t << " shock " << i << " response " << l;
}

TEST_F(VarImpulseTest, EveryFactorisationEqualsTheReference) {
    auto* u = new Matrix(vstring("UMAT"), K, K, 1, 1);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j)
            *u->cellAddress(j, i) = RefUserMatrix[i][j];
    const struct {
        const char* imp;
        const char* name;
        const double (*ref)[K][K];
    } cases[] = {{"IMP=CHOL", "RCHOL", RefChol},       {"IMP=MLECHOL", "RMLE", RefMleChol},
                 {"IMP=NONORT", "RNONORT", RefNonort}, {"IMP=GEN", "RGEN", RefGen},
                 {"IMP=U", "RUNIT", RefUnit},          {"IMP=USER", "RUSER", RefUser}};
    for (const auto& c : cases) {
        std::string save = std::string("MATBYS=") + c.name;
        EXPECT_EQ(run(0, {"10", "T", c.imp, "FNAME=umat", save.c_str()}), 0) << c.imp;
        Matrix* m = stored(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        expectResponses(*m, reinterpret_cast<const double(&)[H][K][K]>(*c.ref), c.imp);
    }
    // Unit impulses: the identity at period 1.
    Matrix* unit = stored("RUNIT");
    for (int i = 0; i < K * K; ++i)
        EXPECT_EQ(*unit->cellAddress(i, 0), i % (K + 1) == 0 ? 1.0 : 0.0);
}

TEST_F(VarImpulseTest, OrderingAndAccumulation) {
    EXPECT_EQ(run(0, {"T", "MATBYS=R312"}, "y1 y2 y3 @ y1 y2 y3 @ y3 y1 y2"), 0);
    expectResponses(*stored("R312"), RefChol312, "ordering y3 y1 y2");
    EXPECT_EQ(run(0, {"T", "A", "MATBYS=RACC"}, "@ @ 1 2 3"), 0);
    expectResponses(*stored("RACC"), RefAcc, "accumulated");
    // By response: column l k + i holds the response of l to shock i.
    EXPECT_EQ(run(0, {"T", "MATBYS=BS", "MATBYR=BR"}), 0);
    Matrix* bs = stored("BS");
    Matrix* br = stored("BR");
    ASSERT_TRUE(bs != nullptr && br != nullptr);
    for (int t = 0; t < H; ++t)
        for (int i = 0; i < K; ++i)
            for (int l = 0; l < K; ++l)
                EXPECT_EQ(*br->cellAddress(l * K + i, t), *bs->cellAddress(i * K + l, t));
}

TEST_F(VarImpulseTest, DecompositionEqualsStatsmodelsFevd) {
    EXPECT_EQ(run(1, {"T", "MATBYS=ABCDEFGHIJKLMNOPQRST"}), 0);
    Matrix* d = stored("ABCDEFGHIJKL");
    Matrix* f = stored("ABCDEFGHIJKL_FSE");
    ASSERT_TRUE(d != nullptr && f != nullptr);
    EXPECT_EQ(stored("ABCDEFGHIJKL_SE"), nullptr);
    for (int t = 0; t < H; ++t)
        for (int v = 0; v < K; ++v) {
            double total = 0;
            for (int j = 0; j < K; ++j) {
                EXPECT_NEAR(*d->cellAddress(j * K + v, t), RefFevd[t][j][v], 1e-10);
                total += *d->cellAddress(j * K + v, t);
            }
            EXPECT_NEAR(total, 100.0, 1e-10);
            EXPECT_NEAR(*f->cellAddress(v, t), RefFse[t][v], 1e-10);
        }
    nobLabel* label = labelRecord(*d, false);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->remarks.count(), 1);
    EXPECT_STREQ(label->remarks.at(0).text(), "Created by .decomp(matbys=abcdefghijkl,imp=chol)");
}

TEST_F(VarImpulseTest, ZeroResponsesGiveNaShares) {
    ImpRsp s(*var, 1);
    Matrix r(K * K, 2);
    for (int c = 0; c < K * K; ++c) {
        *r.cellAddress(c, 0) = 0.0;
        *r.cellAddress(c, 1) = c == 0 ? 2.0 : 0.0;
    }
    Matrix f;
    s.decompose(r, &f, {0, 1, 2});
    EXPECT_TRUE(isNA(*r.cellAddress(0, 0)));
    EXPECT_TRUE(isNA(*f.cellAddress(0, 0)));
    EXPECT_EQ(*r.cellAddress(0, 1), 100.0);
    EXPECT_EQ(*f.cellAddress(0, 1), 2.0);
}

TEST_F(VarImpulseTest, OptionsAndArguments) {
    ImpRsp s(*var, 0);
    vstring opts[20];
    opts[0] = "A";
    opts[1] = "IMP=GEN";
    opts[2] = "T";
    opts[3] = "REP=3";
    ASSERT_EQ(s.parseOptions(vstring("y1 y2 @ y3"), opts), 1);
    EXPECT_EQ(s.accumulate, 1);
    EXPECT_EQ(s.factorization, 2);
    EXPECT_EQ(s.repetitions, 10);
    EXPECT_STREQ(s.responses.text(), "y1 y2");
    EXPECT_STREQ(s.impulses.text(), "y3");
    // (10) keeps the lists and resets the rest.
    vstring ten[20];
    ten[0] = "10";
    ASSERT_EQ(s.parseOptions(vstring(), ten), 1);
    EXPECT_STREQ(s.responses.text(), "y1 y2");
    EXPECT_EQ(s.accumulate, 0);
    EXPECT_EQ(s.factorization, 0);
    EXPECT_EQ(s.seMethod, 0);
    EXPECT_EQ(s.displayForm, 2);
    EXPECT_EQ(s.repetitions, 10);
    vstring odd[20];
    odd[0] = "IMP=XYZ";
    odd[1] = "SE=XYZ";
    odd[2] = "5000";
    ASSERT_EQ(s.parseOptions(vstring("y1 @ y2 @ y3 y2 y1"), odd), 1);
    EXPECT_EQ(s.factorization, 0);
    EXPECT_EQ(s.seMethod, 0);
    EXPECT_EQ(s.periods, 1000);
    EXPECT_STREQ(s.order.text(), "y3 y2 y1");
    vstring nonort[20];
    nonort[0] = "IMP=NONORT";
    nonort[1] = "0";
    ASSERT_EQ(s.parseOptions(vstring("y1 @ y2 @ y2 y3 y1"), nonort), 1);
    EXPECT_STREQ(s.order.text(), "Y1 Y2 Y3");
    EXPECT_EQ(s.periods, 2);
}

TEST_F(VarImpulseTest, Errors) {
    auto* m32 = new Matrix(vstring("M32"), 2, 3, 1, 1);
    (void)m32;
    new Matrix(vstring("TAKEN"), 1, 1, 1, 1);
    const struct {
        int kind;
        std::initializer_list<const char*> opts;
        const char* args;
        int code;
    } cases[] = {
        {0, {"T"}, "@ @ y1 y1 y2", err::OrderSpecificationError},
        {0, {"T"}, "@ @ y1 y2 z", err::OrderSpecificationError},
        {0, {"T"}, "@ @ y1 y2", err::OrderSpecificationError},
        {0, {"T"}, "@ @ 0 1 2", err::OrderSpecificationError},
        {0, {"T"}, "y9", err::InnovationsSpecificationError},
        {0, {"T", "IMP=USER"}, "", err::MessageInArgument},
        {0, {"T", "IMP=USER", "FNAME=NOPE"}, "", err::WasNotFound},
        {0, {"T", "IMP=USER", "FNAME=M32"}, "", err::MessageInArgument},
        {1, {"T", "IMP=GEN"}, "", err::MessageInArgument},
        {0, {"T", "MATBYS=TAKEN"}, "", err::AlreadyExists},
        {0, {"T", "IMP=S"}, "", err::EstimatesNotValid},
        // Bootstrap standard errors are not built yet.
        {0, {"T", "SE=BOOT"}, "", err::NotYetImplemented},
    };
    for (const auto& c : cases) {
        std::vector<const char*> o(c.opts);
        vstring options[20];
        for (std::size_t i = 0; i < o.size(); ++i)
            options[i] = vstring(o[i]);
        delete var->impulseView(vstring(c.args), options, c.kind);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.args << " " << o.back();
        clearError();
    }
    // Failed views leave the first settings at their defaults; decompositions
    // with analytic standard errors compute none.
    ASSERT_NE(var->impulseSettings, nullptr);
    EXPECT_EQ(var->impulseSettings->seMethod, 1);
    EXPECT_EQ(var->impulseSettings->displayForm, 1);
    EXPECT_EQ(run(1, {"T", "SE=A"}), 0);
    ASSERT_NE(var->impulseSettings, nullptr);
    EXPECT_EQ(var->impulseSettings->seMethod, 0);
    // Analytic and simulated standard errors of responses, simulated ones
    // of a decomposition.
    EXPECT_EQ(run(0, {"T", "SE=A"}), 0);
    EXPECT_EQ(var->impulseSettings->seMethod, 1);
    EXPECT_EQ(run(0, {"T", "SE=MC", "REP=10"}), 0);
    EXPECT_EQ(var->impulseSettings->seMethod, 2);
    EXPECT_EQ(run(1, {"T", "SE=MC", "REP=10"}), 0);
    EXPECT_EQ(var->impulseSettings->seMethod, 2);
}

TEST_F(VarImpulseTest, UserVectorGivesOneShock) {
    auto* u = new Matrix(vstring("UV"), 1, K, 1, 1);
    for (int i = 0; i < K; ++i)
        *u->cellAddress(0, i) = RefUserMatrix[i][0];
    std::unique_ptr<nobject> view;
    EXPECT_EQ(run(0, {"T", "IMP=USER", "FNAME=uv", "MATBYS=RV"}, "", &view), 0);
    auto* table = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->title().text(), "Effect of User Specified Innovation");
    EXPECT_EQ(table->columnCount, K + 1);
    Matrix* rv = stored("RV");
    for (int t = 0; t < H; ++t)
        for (int l = 0; l < K; ++l)
            EXPECT_NEAR(*rv->cellAddress(l, t), RefUser[t][0][l], 1e-10);
}

TEST_F(VarImpulseTest, TableLayouts) {
    std::unique_ptr<nobject> view;
    ASSERT_EQ(run(0, {"T"}, "y1 y2 @ y1", &view), 0);
    auto* a = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->columnCount, 3);
    EXPECT_EQ(a->columnWidth(1), 130);
    EXPECT_EQ(a->columnWidth(0), 60);
    EXPECT_STREQ(a->title().text(), "Effect of Cholesky (d.f. adjusted) One S.D. Y1 Innovation");
    EXPECT_EQ(text(*a, 1, 1), "Y1");
    EXPECT_EQ(text(*a, 0, 3), "1");
    EXPECT_EQ(text(*a, 1, 3), " 0.712617");
    EXPECT_EQ(text(*a, 0, 3 + H + 1), " Cholesky Ordering: Y1 Y2 Y3");

    ASSERT_EQ(run(0, {"T"}, "y2 @ y1 y3", &view), 0);
    auto* b = dynamic_cast<DenseTable*>(view.get());
    EXPECT_STREQ(b->title().text(),
                 "Response of Y2 to Cholesky (d.f. adjusted) One S.D. Innovations");
    EXPECT_EQ(text(*b, 2, 2), "Y3");

    ASSERT_EQ(run(1, {"T"}, "y1 y3", &view), 0);
    auto* d = dynamic_cast<DenseTable*>(view.get());
    EXPECT_STREQ(d->title().text(), "Variance Decomposition");
    EXPECT_EQ(d->columnCount, K + 2);
    EXPECT_EQ(text(*d, 0, 1), " Variance Decomposition of Y1:");
    EXPECT_EQ(text(*d, 1, 2), "S.E.");
    EXPECT_EQ(text(*d, 0, 1 + H + 4), " Variance Decomposition of Y3:");
}

TEST_F(VarImpulseTest, FactorisationMembers) {
    // Without settings: NA.
    EvalValue none = member("@LRRSP");
    auto* n0 = dynamic_cast<Matrix*>(none.value);
    ASSERT_NE(n0, nullptr);
    EXPECT_TRUE(isNA(*n0->cellAddress(0, 0)));
    if (none.owned) delete none.value;
    const struct {
        std::initializer_list<const char*> opts;
        const char* args;
        const char* word;
        const double (*ref)[K];
    } cases[] = {{{"T"}, "", "@LRRSP", RefLrChol},
                 {{"T", "IMP=U"}, "", "@LRRSP", RefLrUnit},
                 {{"T"}, "@ @ y3 y1 y2", "@LRRSP", RefLrChol312},
                 {{"T", "IMP=GEN"}, "", "@IMPFACT", RefImpGen}};
    for (const auto& c : cases) {
        std::vector<const char*> o(c.opts);
        vstring options[20];
        for (std::size_t i = 0; i < o.size(); ++i)
            options[i] = vstring(o[i]);
        delete var->impulseView(vstring(c.args), options, 0);
        ASSERT_EQ(pendingErrorCode(), 0);
        EvalValue r = member(c.word);
        auto* m = dynamic_cast<Matrix*>(r.value);
        ASSERT_NE(m, nullptr) << c.word;
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                EXPECT_NEAR(*m->cellAddress(j, i), c.ref[i][j], 1e-10) << c.word << " " << c.args;
        if (r.owned) delete r.value;
    }
    // A user matrix deleted since the view: 182 with its name.
    auto* u = new Matrix(vstring("UGONE"), K, K, 1, 1);
    u->setIdentity(K);
    EXPECT_EQ(run(0, {"T", "IMP=USER", "FNAME=UGONE"}), 0);
    delete u;
    EvalValue gone = member("@IMPFACT");
    EXPECT_EQ(pendingErrorCode(), err::WasNotFound);
    clearError();
    if (gone.owned) delete gone.value;
}

TEST_F(VarImpulseTest, SettingsFollowTheVarsLife) {
    ASSERT_EQ(run(0, {"T", "IMP=U"}, "y2"), 0);
    ASSERT_NE(var->impulseSettings, nullptr);
    std::unique_ptr<VAR> copy(var->duplicate());
    ASSERT_NE(copy->impulseSettings, nullptr);
    EXPECT_EQ(copy->impulseSettings->owner, copy.get());
    EXPECT_EQ(copy->impulseSettings->factorization, 4);
    // A failed estimation keeps them; a new one discards them.
    var->specifyAndEstimate(0, vstring("1 2 NOSUCH"), nullptr);
    EXPECT_NE(pendingErrorCode(), 0);
    clearError();
    ASSERT_NE(var->impulseSettings, nullptr);
    EXPECT_EQ(var->impulseSettings->owner, var.get());
    EXPECT_STREQ(var->impulseSettings->responses.text(), "y2");
    var->specifyAndEstimate(0, vstring("1 1 Y1 Y2 Y3"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(var->impulseSettings, nullptr);
}

// Record 36 holds the link of the settings at 444 (a link: class, total,
// block size, position at + 10).
TEST_F(VarImpulseTest, SettingsRecordSavesLoadsAndSavesTheSameBytes) {
    workfile* wf = currentWorkfile();
    VAR* v = var.release();
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    vstring options[20];
    options[0] = "T";
    options[1] = "IMP=MLECHOL";
    options[2] = "A";
    options[3] = "7";
    delete v->impulseView(vstring("y2 y3 @ y1 @ y3 y2 y1"), options, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    const std::string first = path("a.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    const Bytes a = readBytes(first);
    const std::size_t e = entryOf(a, "V");
    ASSERT_NE(e, 0u);
    const std::size_t link = std::size_t(le32(a, e + 10)) + 444;
    EXPECT_EQ(le16(a, link), RecordClassImpulseResponse);
    EXPECT_EQ(le32(a, link + 2) - le32(a, link + 6), 18 * K + 70);
    const std::size_t at = std::size_t(le32(a, link + 10));
    EXPECT_EQ(le16(a, at + 18 * (K + 3)), 6);      // factorization
    EXPECT_EQ(le16(a, at + 18 * (K + 3) + 8), 7);  // periods
    EXPECT_EQ(le16(a, at + 18 * (K + 3) + 14), 0); // the spare bytes
    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->impulseSettings, nullptr);
    const ImpRsp& s = *read->impulseSettings;
    EXPECT_EQ(s.owner, read);
    EXPECT_STREQ(s.order.text(), "y3 y2 y1");
    EXPECT_STREQ(s.responses.text(), "y2 y3");
    EXPECT_STREQ(s.impulses.text(), "y1");
    EXPECT_EQ(s.factorization, 6);
    EXPECT_EQ(s.accumulate, 1);
    EXPECT_EQ(s.periods, 7);
    EXPECT_EQ(s.displayForm, 2);
    EXPECT_EQ(s.variableNames.size(), std::size_t(K));
    const std::string second = path("b.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(second), a);

    // Damaged settings: the VAR is not read.
    const struct {
        const char* what;
        std::size_t offset;
        std::int16_t value;
    } cases[] = {{"a factorisation of 9", at + 18 * (K + 3), 9},
                 {"a display form of -1", at + 18 * (K + 3) + 4, -1},
                 {"periods of 1", at + 18 * (K + 3) + 8, 1},
                 {"a record too short for its names", link + 2, 18 * K + 10}};
    const char* seeds = std::getenv("QUARIX_VAR_SEEDS");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = a;
        put16(bad, c.offset, c.value);
        if (c.offset == link + 2) put16(bad, link + 4, 0);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        if (seeds != nullptr)
            writeBytes(std::string(seeds) + "/var_impulse_record_" + std::to_string(++n) + ".wf1",
                       bad);
        workfile* broken = nullptr;
        EXPECT_NE(open(q, broken), 0);
        clearError();
        EXPECT_EQ(broken->findObject("V", 0, false), nullptr);
    }
}

// A graph keeps its data as 16-bit codes over each series' range.
double graphValue(Graph& g, int i, int t) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(t);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}

std::string titleOf(const Graph& g) {
    for (int i = 0; i < g.children().count(); ++i)
        if (auto* t = dynamic_cast<const GrTextObject*>(g.children().at(i))) return t->text.text();
    return {};
}

Graph* memberOf(Graph& page, int i) {
    return dynamic_cast<Graph*>(page.children().at(i));
}

// Multiple graphs (the default form M): one graph per response and shock,
// the graphs of one response on one left scale; combined graphs (G): one
// graph per response with a line per shock.
TEST_F(VarImpulseTest, GraphsPairAndCombined) {
    std::unique_ptr<nobject> view;
    ASSERT_EQ(run(0, {"10"}, "", &view), 0);
    auto* page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isMultiple());
    ASSERT_EQ(page->memberCount(), K * K);
    EXPECT_EQ(titleOf(*page), "Response to Cholesky One S.D. Innovations");
    for (int resp = 0; resp < K; ++resp) {
        double lo = 1e30, hi = -1e30;
        for (int shock = 0; shock < K; ++shock)
            for (int t = 0; t < H; ++t) {
                lo = std::min(lo, RefChol[t][shock][resp]);
                hi = std::max(hi, RefChol[t][shock][resp]);
            }
        for (int shock = 0; shock < K; ++shock) {
            Graph* g = memberOf(*page, resp * K + shock);
            ASSERT_NE(g, nullptr);
            const std::string y = "Y" + std::to_string(resp + 1);
            EXPECT_EQ(titleOf(*g), "Response of " + y + " to Y" + std::to_string(shock + 1));
            EXPECT_EQ(g->attributes().legendShown, 0);
            ASSERT_EQ(g->seriesCount, 1);
            ASSERT_EQ(g->observationCount, H);
            for (int t = 0; t < H; ++t)
                EXPECT_NEAR(graphValue(*g, 0, t), RefChol[t][shock][resp], 1e-4);
            const AxisScale& scale = g->axisScale(0, 0);
            EXPECT_EQ(scale.rangeMode, RangeNumbers);
            EXPECT_NEAR(scale.lowerLimit, lo, 1e-6);
            EXPECT_NEAR(scale.upperLimit, hi, 1e-6);
        }
    }
    ASSERT_EQ(run(0, {"G", "A"}, "y2 y3", &view), 0);
    page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 2);
    Graph* g = memberOf(*page, 0);
    EXPECT_EQ(titleOf(*g), "Accumulated Response of Y2 to Cholesky\r\nOne S.D. Innovations");
    ASSERT_EQ(g->seriesCount, K);
    EXPECT_EQ(g->legendText(2), "Y3");
    for (int t = 0; t < H; ++t)
        EXPECT_NEAR(graphValue(*g, 1, t), RefAcc[t][1][1], 1e-4);
    // One response to one shock: a single line graph without a legend.
    ASSERT_EQ(run(0, {"G"}, "y1 @ y2", &view), 0);
    g = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->isMultiple());
    EXPECT_EQ(titleOf(*g), "Response of Y1 to Cholesky\r\nOne S.D. Y2 Innovation");
    EXPECT_EQ(g->attributes().legendShown, 0);
    // Decompositions: pair graphs in percent.
    ASSERT_EQ(run(1, {"M"}, "y1", &view), 0);
    page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), K);
    EXPECT_EQ(titleOf(*page), "Variance Decomposition");
    EXPECT_EQ(titleOf(*memberOf(*page, 2)), "Percent Y1 variance due to Y3");
    ASSERT_EQ(run(1, {"G"}, "y3", &view), 0);
    g = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(titleOf(*g), "Variance Decomposition of Y3");
    // Multiple graphs draw the bands of the standard errors; combined
    // graphs show none.
    ASSERT_EQ(run(0, {"M", "SE=A"}, "y1 @ y2", &view), 0);
    g = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(titleOf(*g), "Response of Y1 to Cholesky\r\nOne S.D. Y2 Innovation");
    EXPECT_EQ(run(0, {"G", "SE=A"}), 0);
}

// More than ten shocks in combined graphs give pair graphs.
TEST_F(VarImpulseTest, ElevenShocksGivePairGraphs) {
    std::string names;
    for (int i = 1; i <= 11; ++i) {
        const std::string name = "Z" + std::to_string(i);
        auto* z = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < 50; ++t)
            z->values()[t] = std::sin(0.3 * i * t + i) + 0.2 * std::cos(1.7 * t * i);
        names += " " + name;
    }
    VAR big;
    big.specifyAndEstimate(0, vstring(("1 1" + names).c_str()), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    vstring options[20];
    options[0] = "G";
    options[1] = "3";
    std::unique_ptr<nobject> view(big.impulseView(vstring("z1 z2"), options, 0));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<Graph*>(view.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->memberCount(), 2 * 11);
}

} // namespace

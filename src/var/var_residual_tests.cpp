// var_residual_tests.cpp - the residual test views of a VAR: portmanteau (QSTATS), serial
// correlation LM (ARLM), normality (JBERA) and White (WHITE) tables.
//
// Each view checks the VAR, reads its options (a save name by SAVE= or
// NAME=), asks for a missing lag count from a menu, checks its settings,
// takes the residuals and regressors of the estimated system over the
// estimation sample, runs one test of the residual-test engine (installed
// by the layer above) and writes its table; with a save name the result
// matrix is also kept in the workfile.
#include "var/var.h"

#include "core/error_codes.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var_residual_dialogs.h"
#include "var/var_svar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

VarResidualEngine installedEngine = nullptr;

constexpr double StatFormat = -9;
constexpr double ProbFormat = 6.4;
constexpr int Centred = 4;
constexpr int LineRow = 4;

double cellOf(const Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

std::string trimmedWord(const std::string& text) {
    return trimmedText(text);
}

// The options of a residual test: the save name (SAVE= or NAME=), and
// the words without "=" (and the keyed ones, as key and value) for the view.
struct TestOptions {
    std::string saveName;
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> keyed;
};

TestOptions readOptions(const vstring* options) {
    TestOptions out;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (o.empty()) continue;
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) {
            out.words.push_back(upperCased(trimmedWord(o)));
            continue;
        }
        const std::string key = upperCased(trimmedWord(o.substr(0, eq)));
        const std::string value = trimmedWord(o.substr(eq + 1));
        if (key == "SAVE" || key == "NAME")
            out.saveName = value;
        else
            out.keyed.emplace_back(key, upperCased(value));
    }
    return out;
}

double prob(double x, double df) {
    return isNA(x) || !(df > 0) ? NA : chisqUpperTail(x, df);
}

void rowLabel(DenseTable& t, int row, int i) {
    t.setCellTextAlignedC(0, row, std::to_string(i).c_str(), Centred);
}

void heading(DenseTable& t, int row, const std::vector<const char*>& words) {
    for (std::size_t c = 0; c < words.size(); ++c)
        t.setCellTextAlignedC(int(c), row, words[c], Centred);
}

} // namespace

void installVarResidualEngine(VarResidualEngine engine) {
    installedEngine = engine;
}

namespace {

// The data and the engine's result of one test; false with the error pending.
struct TestRun {
    std::unique_ptr<sample> over;
    Matrix result{1, 1};
    std::string names;
    int K = 0;
    int T = 0;
};

bool runTest(VAR& v, VarResidualTest test, int lags, double adjustment, const Matrix* factor,
             TestRun& run) {
    if (errorPending()) return false;
    if (installedEngine == nullptr) {
        raiseError(err::NotYetImplemented);
        return false;
    }
    std::vector<std::vector<double>> u, x;
    int first = 0, last = -1;
    if (!v.residualColumns(u, first, last, &run.over, &x)) return false;
    run.K = int(u.size());
    run.T = run.over->includedCount;
    return installedEngine(test, std::move(u), x, lags, adjustment, factor, run.result, run.names) &&
           !errorPending();
}

// Keeps a copy of the result under the save name, with the remark of the
// command that made it; false with the error pending.
bool saveResult(const VAR& v, const std::string& name, const Matrix& result, const std::string& command) {
    if (name.empty()) return true;
    return v.keepSaved(new Matrix(*static_cast<const nobject*>(&result)), vstring(name.c_str()),
                       command);
}

// The common checks: estimates, then a save name not yet taken.
bool checkEstimates(const VAR& v) {
    if (v.estimated) return true;
    raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
    return false;
}

bool checkSaveName(const std::string& name) {
    workfile* wf = currentWorkfile();
    if (name.empty() || wf == nullptr || wf->findObject(name.c_str(), 0, false) == nullptr)
        return true;
    raiseErrorTexts(err::AlreadyExists, name.c_str(), nullptr);
    return false;
}

// A number word of the options sets the lags; else from a menu the
// "LagSpec" dialog asks, starting from shown. False: cancelled or failed.
bool readLags(const TestOptions& o, int& lags, int shown) {
    for (const std::string& w : o.words)
        if (isNumberText(w.c_str())) {
            lags = vstring(w.c_str()).toInt();
            return true;
        }
    if (!isInteractiveMenuCall()) return true;
    vstring text(std::to_string(shown).c_str());
    if (editOneLine("LagSpec", text, true, ui::NoWindow, true) != 1) return false;
    lags = text.toInt();
    return !errorPending();
}

std::string prefix(const VAR& v) {
    return v.varType == 1 ? "VEC " : "VAR ";
}

DenseTable* finish(DenseTable* table, int row) {
    table->hideRowsFrom(row + 1);
    return finishedTable(table);
}

} // namespace

nobject* VAR::portmanteauView(const vstring* options) {
    if (errorPending() || !checkEstimates(*this)) return nullptr;
    const TestOptions o = readOptions(options);
    if (!readLags(o, portmanteauLags, std::max(portmanteauLags, maxLag + 1))) return nullptr;
    const int p = maxLag;
    const int H = portmanteauLags;
    if (H >= observationCount || H <= p) {
        raiseError(err::InvalidPortmanteauOrder);
        return nullptr;
    }
    if (!checkSaveName(o.saveName)) return nullptr;
    TestRun run;
    if (!runTest(*this, VarResidualTest::Portmanteau, H, 0, nullptr, run)) return nullptr;
    if (!saveResult(*this, o.saveName, run.result, ".qstats(" + std::to_string(H) + ")"))
        return nullptr;
    const int K = run.K;
    auto* t = new DenseTable(6, H + 50, 80, 0);
    t->setColumnWidth(1, 120);
    t->setColumnWidth(3, 120);
    int row = 0;
    t->setCellTextC(0, row++, (prefix(*this) + "Residual Portmanteau Tests for Autocorrelations").c_str());
    t->setCellTextC(0, row++, "H0: no residual autocorrelations up to lag h");
    t->writeSampleHeader(*run.over, row, true);
    heading(*t, row++, {"Lags", "Q-Stat", "Prob.", "Adj Q-Stat", "Prob.", "df"});
    t->setRowFlags(row++, LineRow);
    for (int h = 1; h <= H; ++h, ++row) {
        rowLabel(*t, row, h);
        const double q = cellOf(run.result, h - 1, 0), adjusted = cellOf(run.result, h - 1, 1);
        t->setCellNumber(1, row, q, StatFormat);
        t->setCellNumber(3, row, adjusted, StatFormat);
        if (h <= p) {
            for (int c : {2, 4, 5})
                t->setCellTextAlignedC(c, row, "NA*", Centred);
            continue;
        }
        const double df = double(K) * K * (h - p);
        t->setCellNumber(2, row, prob(q, df), ProbFormat);
        t->setCellNumber(4, row, prob(adjusted, df), ProbFormat);
        t->setCellTextAlignedC(5, row, std::to_string(K * K * (h - p)).c_str(), Centred);
    }
    t->setRowFlags(row++, LineRow);
    t->setCellTextC(0, row++, "*The test is valid only for lags larger than the VAR lag order.");
    t->setCellTextC(0, row++, "df is degrees of freedom for (approximate) chi-square distribution");
    return finish(t, row);
}

nobject* VAR::serialLMView(const vstring* options) {
    if (errorPending() || !checkEstimates(*this)) return nullptr;
    const TestOptions o = readOptions(options);
    if (!readLags(o, serialLMLags, std::max(serialLMLags, lagCount + 1))) return nullptr;
    if (serialLMLags >= observationCount) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    if (serialLMLags < 0) serialLMLags = -serialLMLags;
    const int H = serialLMLags;
    if (!checkSaveName(o.saveName)) return nullptr;
    TestRun run;
    if (!runTest(*this, VarResidualTest::SerialLM, H, 0, nullptr, run)) return nullptr;
    if (!saveResult(*this, o.saveName, run.result, ".lmstats(" + std::to_string(H) + ")"))
        return nullptr;
    const int df = run.K * run.K;
    auto* t = new DenseTable(3, H + 50, 120, 0);
    t->setColumnWidth(0, 80);
    int row = 0;
    t->setCellTextC(0, row++, (prefix(*this) + "Residual Serial Correlation LM Tests").c_str());
    t->setCellTextC(0, row++, "H0: no serial correlation at lag order h");
    t->writeSampleHeader(*run.over, row, true);
    heading(*t, row++, {"Lags", "LM-Stat", "Prob"});
    t->setRowFlags(row++, LineRow);
    for (int h = 1; h <= H; ++h, ++row) {
        rowLabel(*t, row, h);
        const double lm = cellOf(run.result, h - 1, 0);
        t->setCellNumber(1, row, lm, StatFormat);
        t->setCellNumber(2, row, prob(lm, df), ProbFormat);
    }
    t->setRowFlags(row++, LineRow);
    t->setCellTextC(0, row++, ("Probs from chi-square with " + std::to_string(df) + " df.").c_str());
    return finish(t, row);
}

nobject* VAR::normalityView(const vstring* options) {
    if (errorPending() || !checkEstimates(*this)) return nullptr;
    const TestOptions o = readOptions(options);
    bool chosen = false;
    for (const auto& [key, value] : o.keyed) {
        if (key != "F" && key != "FACTOR") continue;
        chosen = true;
        if (value == "CHOL") normalityFactor = 0;
        if (value == "COV") normalityFactor = 1;
        if (value == "COR") normalityFactor = 2;
        if (value == "SVAR") normalityFactor = 3;
    }
    if (!chosen && isInteractiveMenuCall()) {
        // From a menu the dialog asks; Cancel ends the view silently and
        // leaves the VAR and its window as they were.
        NormalityTransfer record;
        normalityFactorToTransfer(record);
        if (runModalDialog(new MultJBeraDialog(record, *this), false) != ui::IdOk) {
            if (!errorPending()) raiseError(err::SilentStop);
            return nullptr;
        }
        normalityFactorFromTransfer(record);
    }
    if (normalityFactor == 3 &&
        (svarResults == nullptr || svarResults->aMatrix == nullptr ||
         svarResults->bMatrix == nullptr || svarResults->factorMatrix == nullptr))
        normalityFactor = 0;
    if (!checkSaveName(o.saveName)) return nullptr;
    static const VarResidualTest tests[4] = {
        VarResidualTest::NormalityCholesky, VarResidualTest::NormalityCovariance,
        VarResidualTest::NormalityCorrelation, VarResidualTest::NormalityStructural};
    static const char* const factors[4] = {"chol", "cov", "cor", "svar"};
    static const char* const methods[4] = {
        "Cholesky (Lutkepohl)", "Residual Covariance (Urzua)",
        "Residual Correlation (Doornik-Hansen)", "Estimated from Structural VAR"};
    const int f = normalityFactor;
    TestRun run;
    const Matrix* factor = f == 3 ? svarResults->factorMatrix.get() : nullptr;
    if (!runTest(*this, tests[f], 0, regressorCount, factor, run)) return nullptr;
    if (!saveResult(*this, o.saveName, run.result,
                    std::string(".jbera(factor=") + factors[f] + ")"))
        return nullptr;
    const int K = run.K;
    const Matrix& r = run.result;
    auto* t = new DenseTable(5, 3 * K + 68, 120, 0);
    int row = 0;
    t->setCellTextC(0, row++, (prefix(*this) + "Residual Normality Tests").c_str());
    t->setCellTextC(0, row++, (std::string("Orthogonalization: ") + methods[f]).c_str());
    t->setCellTextC(0, row++, "H0: residuals are multivariate normal");
    t->writeSampleHeader(*run.over, row, true);
    ++row;
    // The skewness (columns 0, 1) and kurtosis (2, 3) blocks.
    for (int block = 0; block < 2; ++block) {
        heading(*t, row++, {"Component", block == 0 ? "Skewness" : "Kurtosis", "Chi-sq", "df", "Prob."});
        t->setRowFlags(row++, LineRow);
        for (int i = 1; i <= K; ++i, ++row) {
            rowLabel(*t, row, i);
            const double stat = cellOf(r, i - 1, 2 * block + 1);
            t->setCellNumber(1, row, cellOf(r, i - 1, 2 * block), StatFormat);
            t->setCellNumber(2, row, stat, StatFormat);
            t->setCellTextAlignedC(3, row, "1", Centred);
            t->setCellNumber(4, row, prob(stat, 1), ProbFormat);
        }
        t->setRowFlags(row++, LineRow);
        const double joint = cellOf(r, K, 2 * block + 1);
        t->setCellTextAlignedC(0, row, "Joint", Centred);
        t->setCellNumber(2, row, joint, StatFormat);
        t->setCellTextAlignedC(3, row, std::to_string(K).c_str(), Centred);
        t->setCellNumber(4, row, prob(joint, K), ProbFormat);
        ++row;
        t->setRowFlags(row++, LineRow);
        ++row;
    }
    heading(*t, row++, {"Component", "Jarque-Bera", "df", "Prob."});
    t->setLineCells(row++, 0, 3);
    for (int i = 1; i <= K; ++i, ++row) {
        rowLabel(*t, row, i);
        const double jb = cellOf(r, i - 1, 1) + cellOf(r, i - 1, 3);
        t->setCellNumber(1, row, jb, StatFormat);
        t->setCellTextAlignedC(2, row, "2", Centred);
        t->setCellNumber(3, row, prob(jb, 2), ProbFormat);
    }
    t->setLineCells(row++, 0, 3);
    const double J = f == 1 ? cellOf(r, K, 0) : cellOf(r, K, 1) + cellOf(r, K, 3);
    const int df = f == 1 ? K * (K + 1) * (K + 2) * (K + 7) / 24 : 2 * K;
    t->setCellTextAlignedC(0, row, "Joint", Centred);
    t->setCellNumber(1, row, J, StatFormat);
    t->setCellTextAlignedC(2, row, std::to_string(df).c_str(), Centred);
    t->setCellNumber(3, row, prob(J, df), ProbFormat);
    ++row;
    t->setLineCells(row++, 0, 3);
    return finish(t, row);
}

nobject* VAR::whiteHetView(const vstring* options, bool crossTerms) {
    if (errorPending() || !checkEstimates(*this)) return nullptr;
    const TestOptions o = readOptions(options);
    for (const std::string& w : o.words)
        if (w == "C" || w == "CROSS") crossTerms = true;
    if (!checkSaveName(o.saveName)) return nullptr;
    TestRun run;
    if (!runTest(*this, crossTerms ? VarResidualTest::WhiteCross : VarResidualTest::White, 0, 0,
                 nullptr, run))
        return nullptr;
    if (!saveResult(*this, o.saveName, run.result, ".white")) return nullptr;
    const int K = run.K;
    const int G = K * (K + 1) / 2;
    const Matrix& r = run.result;
    auto integer = [&](int column) {
        const double v = cellOf(r, G, column);
        return isNA(v) ? std::string("NA") : std::to_string(static_cast<long long>(v));
    };
    auto* t = new DenseTable(6, G + 21, 120, 0);
    t->setColumnWidth(0, 120);
    int row = 0;
    t->setCellTextC(0, row++,
                    (prefix(*this) + "Residual Heteroskedasticity Tests: " +
                     (crossTerms ? "Includes Cross Terms" : "No Cross Terms (only levels and squares)"))
                        .c_str());
    t->writeSampleHeader(*run.over, row, true);
    ++row;
    t->setCellTextC(0, row++, "   Joint test:");
    t->setLineCells(row++, 0, 2);
    heading(*t, row++, {"Chi-sq", "df", "Prob."});
    t->setLineCells(row++, 0, 2);
    const double joint = cellOf(r, G, 0), jointDf = cellOf(r, G, 1);
    t->setCellNumber(0, row, joint, StatFormat);
    t->setCellTextAlignedC(1, row, integer(1).c_str(), Centred);
    t->setCellNumber(2, row, prob(joint, jointDf), ProbFormat);
    ++row;
    t->setLineCells(row++, 0, 2);
    ++row;
    t->setCellTextC(0, row++, "   Individual components:");
    t->setRowFlags(row++, LineRow);
    const std::string f = "F(" + integer(2) + "," + integer(3) + ")";
    const std::string chi = "Chi-sq(" + integer(4) + ")";
    heading(*t, row++, {"Dependent", "R-squared", f.c_str(), "Prob.", chi.c_str(), "Prob."});
    t->setRowFlags(row++, LineRow);
    const std::vector<std::string> names = blankSeparatedWords(run.names);
    for (int g = 0; g < G; ++g, ++row) {
        t->setCellTextAlignedC(0, row, g < int(names.size()) ? names[std::size_t(g)].c_str() : "",
                               Centred);
        for (int c = 0; c < 5; ++c)
            t->setCellNumber(c + 1, row, cellOf(r, g, c), c == 2 || c == 4 ? ProbFormat : StatFormat);
    }
    t->setRowFlags(row++, LineRow);
    return finish(t, row);
}

// edf_view.cpp - the EDFTEST view: options, the distribution, the test and its table.
//
// The estimation options reach the fit only as option strings of the
// distribution (storeEdfOptions), which the ML driver reads back; the
// optimiser's store is the workfile's coefficient vector, restored after
// the fit.
#include "distributions/edf_view.h"
#include "distributions/distribution_graphs.h"
#include "distributions/smoothing_views.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "distributions/dist_families.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "numeric/distributions.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {

EdfDialogFunction edfDialog = nullptr;

constexpr int Left = 0, Right = 2, Centred = 4;

void copyField(char* field, const char* text) {
    std::strncpy(field, text, 255);
    field[255] = '\0';
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

struct TypeWord {
    const char* word;
    int family;
};
constexpr TypeWord TypeWords[] = {
    {"NORMAL", EdfFamily::Normal},        {"NORM", EdfFamily::Normal},
    {"CHISQUARE", EdfFamily::ChiSquare},  {"CHISQ", EdfFamily::ChiSquare},
    {"EXPONENTIAL", EdfFamily::Exponential}, {"EXP", EdfFamily::Exponential},
    {"EXTRMAX", EdfFamily::ExtremeMax},   {"XMAX", EdfFamily::ExtremeMax},
    {"EXTRMIN", EdfFamily::ExtremeMin},   {"XMIN", EdfFamily::ExtremeMin},
    {"GAMMA", EdfFamily::Gamma},          {"LOGISTIC", EdfFamily::Logistic},
    {"LOGIT", EdfFamily::Logistic},       {"PARETO", EdfFamily::Pareto},
    {"UNIFORM", EdfFamily::Uniform},      {"UNIF", EdfFamily::Uniform},
    {"WEIBULL", EdfFamily::Weibull},      {"WEIB", EdfFamily::Weibull},
};

// Index to code and back.
constexpr int CodeOfFamily[10] = {0, 6, 1, 4, 5, 9, 2, 7, 3, 8};

double parameterValue(const char* text) {
    if (text[0] == '\0') return NA;
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return evalScalarExpression(upper.c_str());
}

void writeParameterRows(Table& table, int& row, const basic_dist& d) {
    for (int i = 0; i < d.parameterCount() && !errorPending(); ++i) {
        std::string label = d.parameterName(i, 1).text();
        for (char& c : label)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool fixed = label.find('*') != std::string::npos;
        if (fixed) label.pop_back();
        const double value = d.parameter(i);
        table.setCellTextAlignedC(0, row, label.c_str(), Centred);
        table.setCellNumberAligned(1, row, value, -9, Right);
        if (fixed) {
            table.setCellTextAlignedC(2, row, "*     ", Right);
            table.setCellTextAlignedC(4, row, "NA", Right);
        } else {
            const double se = d.parameterStdError(i);
            double z = NA, p = NA;
            if (!isNA(se) && se > 0 && !isNA(value)) p = zTestPValue(value, se, z, 0);
            clearError();
            table.setCellNumberAligned(2, row, se, -9, Right);
            table.setCellNumberAligned(3, row, z, -9, Right);
            table.setCellNumberAligned(4, row, p, 6.4, Right);
        }
        ++row;
    }
}

// The EDFTEST table of the series over the sample.
DenseTable* edfTestView(series& x, const sample* range, const vstring* options) {
    if (errorPending()) return nullptr;
    EdfTestOptions record;
    setEdfDefaults(record);
    parseEdfOptions(record, options);
    if (errorPending()) return nullptr;
    if (!programRunning() && edfDialog != nullptr) {
        int answer = 0;
        do {
            record.resultCode = 0;
            answer = edfDialog(record);
        } while (answer == 100 && !errorPending());
        updateFrameWindow();
        if (answer != 1 || errorPending()) {
            if (!errorPending()) raiseError(err::SilentStop);
            return nullptr;
        }
    }

    std::unique_ptr<basic_dist> d(makeEdfDistribution(record));
    if (errorPending() || d == nullptr) return nullptr;

    if (range == nullptr) range = activeSample();
    if (range == nullptr) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    sample used(*range);
    used.excludeNAOfSeries(sampleMemberOf(x, 0));
    if (errorPending()) return nullptr;

    const int k = d->freeParameterCount();
    auto table = std::make_unique<DenseTable>(5, k + 33, 110, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(3, 120);
    table->setColumnWidth(4, 100);

    EdfSample data;
    fillEdfSample(data, x.values(), used.obsCount, &used);
    const DistMoments moments = distMoments(data);
    storeEdfOptions(record, *d);
    edfTests results;
    d->runEdfTests(results, data);
    if (errorPending() || d->checkParameters() != 1) return nullptr;

    int row = 0;
    vstring title("Empirical Distribution Test for ");
    vstring name(x.name());
    name.toOutputCase();
    title.append(name);
    table->setCellTextAligned(0, row++, title, Left);
    vstring hypothesis("Hypothesis: ");
    hypothesis.appendText(d->name());
    table->setCellTextAligned(0, row++, hypothesis, Left);
    writeDateSampleHeader(*table, used, row, false);
    if (results.n != used.includedCount) {
        std::string text = std::to_string(results.n) + " observations used in EDF tests";
        if (d->hasFreeParameters()) text += " after adjusting for estimated parameter(s)";
        table->writeWrappedText(row, vstring(text.c_str()));
        ++row;
    }
    if (d->hasFreeParameters() && d->status != 0) {
        std::string text = "WARNING: test results may not be valid. ";
        text += d->status == 1 ? "Coefficient estimates are not unique."
                               : "Coefficient estimator convergence not achieved.";
        table->writeWrappedText(row, vstring(text.c_str()));
        ++row;
    }
    lineRow(*table, row, true);
    row = writeEdfStatisticsTable(results, *table, row);
    ++row;
    for (int i = 0; i < d->messageCount; ++i)
        table->setCellTextAligned(0, row++, d->messages[i], Left);
    lineRow(*table, row, true);
    table->setCellTextAlignedC(0, row, "Parameter", Centred);
    table->setCellTextAlignedC(1, row, "Value   ", Right);
    table->setCellTextAlignedC(2, row, "Std. Error", Right);
    table->setCellTextAlignedC(3, row, "z-Statistic", Right);
    table->setCellTextAlignedC(4, row, "Prob. ", Right);
    ++row;
    lineRow(*table, row, true);
    writeParameterRows(*table, row, *d);
    lineRow(*table, row, true);
    const double logL = d->logLikelihood(data);
    table->setCellTextAlignedC(0, row, "Log likelihood", Left);
    table->setCellNumberAligned(1, row, logL, -9, Right);
    table->setCellTextAlignedC(2, row, "      Mean dependent var.", Left);
    table->setCellNumberAligned(4, row, moments.mean, -9, Right);
    ++row;
    table->setCellTextAlignedC(0, row, "No. of Coefficients", Left);
    table->setCellNumberAligned(1, row, k, 9, Right);
    table->setCellTextAlignedC(2, row, "      S.D. dependent var.", Left);
    table->setCellNumberAligned(4, row, moments.sd, -9, Right);
    ++row;
    lineRow(*table, row, true);
    if (d->parameterCount() != k)
        table->setCellTextAlignedC(0, row++, "* Fixed parameter value", Left);
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

nobject* edfTestBuilder(const ViewRequest& request) {
    auto* x = dynamic_cast<series*>(request.object);
    if (x == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return edfTestView(*x, request.range, request.options);
}

} // namespace

void setEdfDefaults(EdfTestOptions& record) {
    record = EdfTestOptions();
    copyField(record.convergence, numberToString(defaultConvergence()).text());
    copyField(record.iterations, std::to_string(defaultIterationLimit()).c_str());
    record.showSettings = (defaultEstimationFlags() >> 2) & 1;
}

void parseEdfOptions(EdfTestOptions& record, const vstring* options) {
    if (errorPending()) return;
    EqOpTransfer transfer;
    transfer.parseOptions(options);
    if (errorPending()) return;
    record.showSettings = transfer.showSettings;
    record.bhhh = transfer.bhhh;
    record.marquardt = transfer.bhhh ? 0 : 1;
    copyField(record.convergence, transfer.convergenceText);
    copyField(record.iterations, transfer.maxIterationsText);
    if (options == nullptr) return;
    if (hasOptionWord("S", options)) {
        record.userStart = 1;
        record.computedStart = 0;
    }
    for (int i = 0; i < MaxOptions; ++i) {
        const std::string option(options[i].text());
        const std::size_t eq = option.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(option.substr(0, eq));
        const std::string value = trimmed(option.substr(eq + 1));
        if (key == "P1" || key == "P2" || key == "P3") {
            copyField(record.parameterText(key[1] - '1'), value.c_str());
        } else if (key == "TYPE") {
            for (const TypeWord& w : TypeWords)
                if (value == w.word) record.family = w.family;
        }
    }
}

void storeEdfOptions(const EdfTestOptions& record, basic_dist& distribution) {
    int at = 0;
    auto add = [&](const std::string& text) {
        if (at < 20) distribution.options[at++] = vstring(text.c_str());
    };
    add(std::string("C=") + record.convergence);
    add(std::string("M=") + record.iterations);
    if (record.bhhh) add("B");
    if (record.userStart) add("S");
    if (record.showSettings) add("SHOWOPTS");
    if (record.p1[0] != '\0') add(std::string("P1=") + record.p1);
    if (record.p2[0] != '\0') add(std::string("P2=") + record.p2);
    if (record.p3[0] != '\0') add(std::string("P3=") + record.p3);
}

int edfFamilyCode(const EdfTestOptions& record) {
    if (record.family < 0 || record.family > 9) {
        raiseError(err::InternalError);
        return -1;
    }
    return CodeOfFamily[record.family];
}

void setEdfFamily(EdfTestOptions& record, int code) {
    for (int i = 0; i < 10; ++i)
        if (CodeOfFamily[i] == code) {
            record.family = i;
            return;
        }
    raiseError(err::InternalError);
    record.family = 0;
}

basic_dist* makeEdfDistribution(const EdfTestOptions& record) {
    const int code = edfFamilyCode(record);
    if (errorPending()) return nullptr;
    const double p1 = parameterValue(record.p1);
    const double p2 = parameterValue(record.p2);
    const double p3 = parameterValue(record.p3);
    if (errorPending()) return nullptr;
    switch (code) {
    case EdfCode::Normal:
        return new normal_dist(p1, p2);
    case EdfCode::Exponential:
        return new exponential_dist(p1, p2);
    case EdfCode::Logistic:
        return new logistic_dist(p1, p2);
    case EdfCode::Uniform:
        return new uniform_dist(p1, p2);
    case EdfCode::ExtremeMax:
        return new extreme_max_dist(p1, p2);
    case EdfCode::ExtremeMin:
        return new extreme_min_dist(p1, p2);
    case EdfCode::ChiSquare:
        return new chisq_dist(p1);
    case EdfCode::Pareto:
        return new pareto_dist(p1, p2);
    case EdfCode::Weibull:
        return new weibull_dist(0, p2, p3);
    case EdfCode::Gamma:
        return new gamma_dist(0, p2, p3);
    default:
        raiseError(err::InternalError);
        return nullptr;
    }
}

const char* edfStatisticName(int index) {
    static const char* const Names[EdfRow::Count] = {
        "Kolmogorov (D+)", "Kolmogorov (D-)",       "Kolmogorov (D)", "Lilliefors (D)",
        "Kuiper (V)",      "Cramer-von Mises (W2)", "Watson (U2)",    "Anderson-Darling (A2)"};
    return index >= 0 && index < EdfRow::Count ? Names[index] : "";
}

vstring edfProbabilityRangeText(const edfTests& results, int index) {
    const double upper = results.value[index][EdfCol::Upper];
    const double lower = results.value[index][EdfCol::Lower];
    std::string text;
    if (lower != 0 && upper != 1) {
        text = "[";
        text += numberToString(lower).text();
        text += ", ";
        text += numberToString(upper).text();
        text += ")";
    } else if (lower == 0) {
        text = "< ";
        text += numberToString(upper).text();
    } else {
        text = "> ";
        text += numberToString(lower).text();
    }
    return vstring(text.c_str());
}

int writeEdfStatisticsTable(const edfTests& results, Table& table, int row) {
    table.setColumnWidth(0, 200);
    table.setColumnWidth(2, 110);
    table.setCellTextAlignedC(0, row, "Method", Left);
    table.setCellTextAlignedC(1, row, "Value  ", Right);
    table.setCellTextAlignedC(2, row, "Adj. Value", Right);
    table.setCellTextAlignedC(3, row, "Probability", Right);
    ++row;
    lineRow(table, row, true);
    for (int i = 0; i < EdfRow::Count; ++i) {
        if (results.boundsFlag[i] == 1) {
            table.setCellTextAligned(3, row, edfProbabilityRangeText(results, i), Right);
        } else if (isNA(results.value[i][EdfCol::Probability])) {
            continue;
        } else {
            table.setCellNumberAligned(3, row, results.value[i][EdfCol::Probability], 6.4, Right);
        }
        table.setCellTextAlignedC(0, row, edfStatisticName(i), Left);
        table.setCellNumberAligned(1, row, results.value[i][EdfCol::Value], -9, Right);
        table.setCellNumberAligned(2, row, results.value[i][EdfCol::Modified], -9, Right);
        ++row;
    }
    lineRow(table, row, true);
    return row;
}

void installEdfDialog(EdfDialogFunction dialog) {
    edfDialog = dialog;
}

void installDistributionServices() {
    installViewBuilder(ViewKind::EdfTest, edfTestBuilder);
    installSmoothingViews();
    installDistributionGraphViews();
}

// bystat.cpp - the STATBY view: options, validation, categorisation and the statistics table.
//
// A request goes: defaults and options into a `StatByOptions` record, the
// dialog when a typed command or a menu asks and the record does not
// validate, then the classifiers into a mesh by the categorisation rule,
// the size question, and one block of numbers per chosen statistic in the
// fixed order mean, median, maximum, minimum, quantile, sum, standard
// deviation, skewness, kurtosis, NA count and observation count. With
// margins each statistic is computed over every margin cell (the totals
// over each subset of classifiers), otherwise over the cells alone.
#include "stats/bystat.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"
#include "numeric/distributions.h"
#include "stats/mesh.h"
#include "stats/option_text.h"
#include "stats/view_object.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

ByStatDialogFunction byStatDialog = nullptr;

std::string upper(const char* text) {
    return upperCased(text);
}

// Copies a text into a fixed field; a text that does not fit is refused
// with a message naming the field, and the field keeps its old text.
void copyField(char* field, int size, const std::string& text, const char* what) {
    if (static_cast<int>(text.size()) > size) {
        if (!errorPending()) {
            const std::string message =
                std::string(what) + " is longer than " + std::to_string(size) + " characters";
            raiseErrorArgs(err::MessageInArgument, vstring(message.c_str()), vstring(""));
        }
        return;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

void copyNumber(char* field, const std::string& text, const char* what) {
    copyField(field, StatByNumberSize, text, what);
}

int integerOf(const char* text) {
    return evalIntegerExpression(vstring(upper(text).c_str()));
}

double numberOf(const char* text) {
    return evalScalarExpression(upper(text).c_str());
}

struct OptionParts {
    std::string key;
    std::string value;
    bool hasValue = false;
};

OptionParts splitOption(const vstring& option) {
    OptionParts parts;
    const std::string text(option.text());
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) {
        parts.key = blankTrimmed(text);
        return parts;
    }
    parts.key = blankTrimmed(text.substr(0, eq));
    parts.value = blankTrimmed(text.substr(eq + 1));
    parts.hasValue = true;
    return parts;
}

} // namespace

// ---------------------------------------------------------------------------
// The quantile method

void parseQuantileMethod(QuantileMethodRecord& record, const vstring* options) {
    record = QuantileMethodRecord();
    if (options == nullptr) return;
    for (int i = 0; i < MaxOptions; ++i) {
        const OptionParts parts = splitOption(options[i]);
        if (!parts.hasValue || parts.key != "Q" || parts.value.empty()) continue;
        QuantileMethodRecord chosen;
        chosen.cleveland = 0;
        switch (parts.value[0]) {
        case 'C': chosen.cleveland = 1; break;
        case 'O': chosen.ordinary = 1; break;
        case 'V': chosen.vanDerWaerden = 1; break;
        case 'T': chosen.tukey = 1; break;
        case 'B': chosen.blom = 1; break;
        default: continue;
        }
        record = chosen;
    }
}

int quantileMethodCode(const QuantileMethodRecord& record) {
    if (record.ordinary != 0) return QuantileMethod::Ordinary;
    if (record.vanDerWaerden != 0) return QuantileMethod::VanDerWaerden;
    if (record.blom != 0) return QuantileMethod::Blom;
    if (record.tukey != 0) return QuantileMethod::Tukey;
    return QuantileMethod::Cleveland;
}

const char* quantileMethodName(const QuantileMethodRecord& record) {
    switch (quantileMethodCode(record)) {
    case QuantileMethod::Ordinary: return "Ordinary";
    case QuantileMethod::VanDerWaerden: return "Van DerWaerden";
    case QuantileMethod::Blom: return "Blom";
    case QuantileMethod::Tukey: return "Tukey";
    default: return "Cleveland";
    }
}

// ---------------------------------------------------------------------------
// The request record

void parseClassificationOptions(StatByOptions& record, const vstring* options) {
    if (errorPending() || options == nullptr) return;
    for (int i = 0; i < MaxOptions; ++i) {
        const OptionParts o = splitOption(options[i]);
        if (o.hasValue) {
            if (o.value.empty()) continue;
            if (o.key == "V" || o.key == "VAL") {
                if (integerOf(o.value.c_str()) >= 1) {
                    copyNumber(record.valueLimit, o.value, "The distinct-value limit");
                    record.valueLimitApplies = 1;
                }
            } else if (o.key == "A" || o.key == "AVG") {
                const double v = numberOf(o.value.c_str());
                if (!isNA(v) && v > 0) {
                    copyNumber(record.averageLimit, o.value, "The average-count limit");
                    record.averageLimitApplies = 1;
                }
            } else if (o.key == "B" || o.key == "BINS") {
                if (integerOf(o.value.c_str()) >= 1)
                    copyNumber(record.binCount, o.value, "The bin count");
            }
            continue;
        }
        const std::string& k = o.key;
        if (k == "K" || k == "KEEPNA") record.keepNA = 1;
        else if (k == "D" || k == "DROPNA") record.keepNA = 0;
        else if (k == "L" || k == "LIST") {
            record.listDisplay = 1;
            record.tableDisplay = 0;
        } else if (k == "NOR") record.rowMargins = 0;
        else if (k == "NOC") record.columnMargins = 0;
        else if (k == "NOM") record.tableMargins = 0;
        else if (k == "NOS") record.subMargins = 0;
        else if (k == "NOV") record.valueLimitApplies = 0;
        else if (k == "NOA") record.averageLimitApplies = 0;
        else if (k == "SP") record.sparseLabels = 1;
    }
}

void initStatByOptions(StatByOptions& record, const vstring& classifiers, const vstring* options) {
    record = StatByOptions();
    copyField(record.classifiers, StatByListSize, classifiers.text(), "The classifier list");
    record.mean = 1;
    record.stdDev = 1;
    record.obsCount = 1;
    std::strcpy(record.quantileValue, "0.5");
    record.valueLimitApplies = 1;
    std::strcpy(record.valueLimit, "100");
    record.averageLimitApplies = 1;
    std::strcpy(record.averageLimit, "2");
    std::strcpy(record.binCount, "5");
    record.tableDisplay = 1;
    record.rowMargins = record.columnMargins = record.tableMargins = record.subMargins = 1;
    if (errorPending()) return;
    parseClassificationOptions(record, options);
    if (errorPending() || options == nullptr) return;
    for (int i = 0; i < MaxOptions; ++i) {
        const OptionParts o = splitOption(options[i]);
        const std::string& k = o.key;
        if (o.hasValue) {
            if (k == "QUANT") {
                record.quantile = 1;
                copyNumber(record.quantileValue, o.value, "The quantile value");
            }
            continue;
        }
        if (k == "MEAN") record.mean = 1;
        else if (k == "NOMEAN") record.mean = 0;
        else if (k == "SUM") record.sum = 1;
        else if (k == "MED" || k == "MEDIAN") record.median = 1;
        else if (k == "MAX") record.maximum = 1;
        else if (k == "MIN") record.minimum = 1;
        else if (k == "STD") record.stdDev = 1;
        else if (k == "NOSTD") record.stdDev = 0;
        else if (k == "SKEW") record.skewness = 1;
        else if (k == "KURT") record.kurtosis = 1;
        else if (k == "NA") record.naCount = 1;
        else if (k == "COUNT") record.obsCount = 1;
        else if (k == "NOCOUNT") record.obsCount = 0;
    }
}

int countStatByStatistics(const StatByOptions& r) {
    return r.mean + r.sum + r.median + r.maximum + r.minimum + r.stdDev + r.quantile + r.skewness +
           r.kurtosis + r.naCount + r.obsCount;
}

bool validateStatByOptions(StatByOptions& record) {
    if (errorPending()) return false;
    bool usable = true;
    auto fail = [&](const char* message) {
        setStatusLineText(message);
        usable = false;
    };
    if (blankTrimmed(record.classifiers).empty()) fail("Please enter a list of series/groups");
    if (countStatByStatistics(record) == 0) fail("Please select a statistic");
    // A field in use whose text reads as no usable value (its reading's
    // error dropped) is set back to its default.
    auto check = [&](bool inUse, char* field, auto usable, const char* message,
                     const char* fallback) {
        if (!inUse) return;
        const bool ok = usable(field);
        clearError();
        if (!ok) {
            fail(message);
            std::strcpy(field, fallback);
        }
    };
    const auto positiveInteger = [](const char* t) { return integerOf(t) >= 1; };
    const bool limited = record.valueLimitApplies != 0 || record.averageLimitApplies != 0;
    check(record.valueLimitApplies != 0, record.valueLimit, positiveInteger,
          "Maximum number of distinct values must be positive integer", "100");
    check(record.averageLimitApplies != 0, record.averageLimit,
          [](const char* t) {
              const double v = numberOf(t);
              return !(isNA(v) || v <= 0);
          },
          "Minimum average category count must be positive number", "2");
    check(limited, record.binCount, positiveInteger, "Bin count must be a positive integer", "5");
    check(record.quantile != 0, record.quantileValue,
          [](const char* t) {
              const double p = numberOf(t);
              return !(isNA(p) || p <= 0 || p >= 1);
          },
          "Argument for quantile must be between 0 and 1", "0.5");
    return usable;
}

bool statByMarginsWanted(const StatByOptions& r) {
    if (errorPending()) return true;
    if (r.tableDisplay != 0) return r.rowMargins != 0 || r.columnMargins != 0 || r.tableMargins != 0;
    return r.subMargins != 0;
}

void fillMeshLayoutFormat(const StatByOptions& r, MeshLayoutFormat& f) {
    f = MeshLayoutFormat();
    f.gapRows = 2;
    f.listLayout = r.tableDisplay != 0 ? 0 : 1;
    f.statCount = countStatByStatistics(r);
    if (statByMarginsWanted(r)) f.totalLabel = vstring("All");
    f.layerTotals = r.tableMargins;
    f.totalRow = r.columnMargins;
    f.totalColumn = r.rowMargins;
    f.listTotals = r.tableDisplay != 0 ? r.tableMargins : r.subMargins;
    f.sparseLabels = r.sparseLabels;
}

// ---------------------------------------------------------------------------
// The view

namespace {

// Asks with the dialog until the record validates; false when cancelled.
bool askWithDialog(StatByOptions& record, QuantileMethodRecord& method) {
    for (;;) {
        if (byStatDialog(record, method) != 1 || errorPending()) {
            if (!errorPending()) raiseError(err::SilentStop);
            clearStatusLine();
            return false;
        }
        if (validateStatByOptions(record)) return true;
    }
}

struct StatisticWriter {
    const LabeledMesh& mesh;
    const MeshLayoutFormat& format;
    Table& table;
    int a;
    bool margins;
    int position = 0;

    void values(const double* v, const char* caption) {
        if (margins)
            mesh.writeMarginValues(format, table, a, v, position, -9, caption);
        else
            mesh.writeCellValues(format, table, a, v, position, -9, caption);
        ++position;
    }
    void counts(const int* v, const char* caption) {
        if (margins)
            mesh.writeMarginCounts(format, table, a, v, position, 5, caption);
        else
            mesh.writeCellCounts(format, table, a, v, position, 5, caption);
        table.setColumnWidth(position + 1, 80);
        ++position;
    }
};

} // namespace

nobject* statsByClassificationView(series& x, const vstring& classifierText,
                                   const vstring* options, const sample* range) {
    if (errorPending()) return nullptr;
    QuantileMethodRecord method;
    parseQuantileMethod(method, options);
    StatByOptions record;
    initStatByOptions(record, classifierText, options);
    if (errorPending()) return nullptr;
    if (isInteractiveMenuCall() && byStatDialog != nullptr &&
        (options == nullptr || !validateStatByOptions(record)))
        if (!askWithDialog(record, method)) return nullptr;
    if (errorPending()) return nullptr;
    clearStatusLine();
    if (!validateStatByOptions(record)) {
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText("Syntax or options may be invalid.");
        return nullptr;
    }
    MeshLayoutFormat format;
    fillMeshLayoutFormat(record, format);

    series_list named(30);
    named.addNames(vstring(upper(record.classifiers).c_str()), 0, 1, 1, 0, 0);
    if (errorPending()) return nullptr;
    series_list group(named, true);
    if (errorPending()) return nullptr;

    if (range == nullptr) range = activeSample();
    if (range == nullptr || range->includedCount <= 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    const sample used(*range);
    LabeledMesh mesh(&used);
    const int n = mesh.obsCount();

    CategorizationRequest request;
    std::vector<std::vector<double>> stores;
    const std::string caption = addGroupClassifiers(group, n, request, stores);
    if (errorPending()) return nullptr;
    request.maxValues = integerOf(record.valueLimit);
    clearError();
    request.maxValuesApplies = record.valueLimitApplies != 0;
    request.minAverage = numberOf(record.averageLimit);
    clearError();
    request.minAverageApplies = record.averageLimitApplies != 0;
    request.bins = integerOf(record.binCount);
    clearError();
    request.keepNA = record.keepNA != 0;
    categorizeClassifiers(mesh, request);
    if (errorPending()) return nullptr;
    if (format.statCount > 0) mesh.confirmCellCount(10000, 100000, "Categorization");
    if (errorPending()) return nullptr;

    const int columns = std::max(mesh.layoutColumns(format), 3);
    auto table = std::make_unique<DenseTable>(columns, mesh.layoutRows(format) + 50, 110, 0);
    if (errorPending()) return nullptr;

    int row = 0;
    vstring name(x.name());
    name.toOutputCase();
    std::string title = "Descriptive Statistics for ";
    title += name.empty() ? "Untitled" : name.text();
    table->writeWrappedText(row, vstring(title.c_str()));
    ++row;
    const std::string by = "Categorized by values of " + caption;
    table->writeWrappedText(row, vstring(by.c_str()));
    ++row;
    sample header(used);
    header.excludeNAOfSeries(sampleMemberOf(x, 0));
    table->writeSampleHeader(header, row, false);
    lineRow(*table, row);
    const int a = row;
    mesh.writeLayoutFrame(format, *table, a);

    std::vector<double> store;
    const double* values = valuesOver(x, n, store);
    const bool margins = statByMarginsWanted(record);
    const int size = margins ? mesh.marginCellCount() : mesh.cellCount();
    std::vector<double> v(static_cast<std::size_t>(size));
    std::vector<int> c(static_cast<std::size_t>(size));
    StatisticWriter write{mesh, format, *table, a, margins};
    auto next = [&](int flag) { return flag != 0 && pumpMessages() == 0; };
    if (next(record.mean)) {
        (margins ? meanByMargin : meanByCell)(values, mesh, v.data());
        write.values(v.data(), " Mean");
    }
    if (next(record.median)) {
        (margins ? medianByMargin : medianByCell)(values, mesh, v.data());
        write.values(v.data(), " Median");
    }
    if (next(record.maximum)) {
        (margins ? maxByMargin : maxByCell)(values, mesh, v.data());
        write.values(v.data(), " Max");
    }
    if (next(record.minimum)) {
        (margins ? minByMargin : minByCell)(values, mesh, v.data());
        write.values(v.data(), " Min.");
    }
    double p = NA;
    if (next(record.quantile)) {
        p = numberOf(record.quantileValue);
        clearError();
        if (checkProbabilityArg(p) == 0) {
            (margins ? quantileByMargin : quantileByCell)(values, mesh, v.data(), p,
                                                         quantileMethodCode(method));
            write.values(v.data(), " Quant.*");
        }
    }
    if (next(record.sum)) {
        (margins ? sumByMargin : sumByCell)(values, mesh, v.data());
        write.values(v.data(), " Sum.");
    }
    if (next(record.stdDev)) {
        (margins ? varianceByMargin : varianceByCell)(values, mesh, v.data(), 1, 1);
        write.values(v.data(), " Std. Dev.");
    }
    if ((record.skewness != 0 || record.kurtosis != 0) && pumpMessages() == 0) {
        std::vector<double> kurt(v.size());
        if (margins)
            skewKurtByMargin(values, v.data(), kurt.data(), mesh);
        else
            skewKurtByCell(values, v.data(), kurt.data(), mesh);
        if (record.skewness != 0) write.values(v.data(), " Skew.");
        if (record.kurtosis != 0) write.values(kurt.data(), " Kurt.");
    }
    if (next(record.naCount)) {
        (margins ? countNAByMargin : countNAByCell)(values, mesh, c.data());
        write.counts(c.data(), " NAs");
    }
    if (next(record.obsCount)) {
        (margins ? countByMargin : countByCell)(values, mesh, c.data());
        write.counts(c.data(), " Obs.");
    }
    if (errorPending()) return nullptr;

    row = a + mesh.layoutRows(format);
    lineRow(*table, row);
    if (record.quantile != 0) {
        std::string note = "*Quantiles computed for p=";
        note += numberToString(p).text();
        note += ", using the ";
        note += quantileMethodName(method);
        note += " definition.";
        table->writeWrappedText(row, vstring(note.c_str()));
        ++row;
    }
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

void installByStatDialog(ByStatDialogFunction dialog) {
    byStatDialog = dialog;
}

namespace {

nobject* statsByClassificationBuilder(const ViewRequest& request) {
    auto* x = requestedObject<series>(request);
    if (x == nullptr) return nullptr;
    const vstring empty;
    return statsByClassificationView(*x, request.arguments != nullptr ? *request.arguments : empty,
                                     request.options, request.range);
}

} // namespace

void installStatsByClassificationViewBuilder() {
    installViewBuilder(ViewKind::StatsByClassification, statsByClassificationBuilder);
}

// pcomp.cpp - principal components of a group (see pcomp.h).
#include "stats/pcomp.h"

#include "core/edit_limit.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "numeric/dense_kernels.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "stats/matrixviews.h"
#include "stats/option_text.h"
#include "stats/view_object.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int Right = cellflag::cellRight;
constexpr int Centre = cellflag::cellCentre;

vstring upperNames(const vstring& text) {
    vstring out(upperCased(text.text()).c_str());
    out.trim();
    return out;
}

vstring dialogCase(const vstring& text) {
    std::string buffer(static_cast<std::size_t>(text.length()) + 1, '\0');
    text.copyToDialogCase(buffer.data());
    return vstring(buffer.c_str());
}

// The text cut to an edit's limit, as the edit itself would cut it.
// A name that may hold an object of one type only: valid, and free or of
// that type; else error 17 or 72 (the name first).
bool nameFitsType(const vstring& name, int type) {
    if (checkObjectName(name, true) != 0) return false;
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject(name.text(), 0, false) : nullptr;
    if (found != nullptr && found->typeCode() != type) {
        raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
        return false;
    }
    return true;
}

bool membersAreSeries(const series_list& group, std::vector<const series*>& members) {
    members.assign(std::size_t(group.count()), nullptr);
    for (int i = 0; i < group.count(); ++i) {
        members[std::size_t(i)] = dynamic_cast<const series*>(group.memberAt(i));
        if (members[std::size_t(i)] == nullptr) {
            raiseError(err::InternalError);
            return false;
        }
    }
    return true;
}

// The scores of the first names.size() components over the sample:
// score_m(t) = sum_i z_i(t) V(i, m), z the centred (and, for a
// correlation matrix, standardised) members at their lags.
void savePcompScores(series_list& group, const sample& range, const PcompSettings& settings,
                     const Matrix& v) {
    if (errorPending() || range.includedCount < 2) return;
    const std::vector<std::string> words = blankTabWords(settings.names);
    if (words.empty()) return;
    const int k = group.count();
    std::vector<const series*> members;
    if (!membersAreSeries(group, members)) return;
    series_list made;
    const int m = std::min(int(words.size()), k);
    for (int j = 0; j < m; ++j) {
        made.addSeries(vstring(upperCased(words[std::size_t(j)]).c_str()), 0);
        if (errorPending()) return;
    }
    std::vector<double> mean(static_cast<std::size_t>(k)), scale(static_cast<std::size_t>(k), 1.0);
    std::vector<int> lag(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        DescriptiveStats stats;
        initDescriptiveStats(stats);
        lag[std::size_t(i)] = group.memberLag(i);
        columnFirstMoments(stats, *members[std::size_t(i)], &range, lag[std::size_t(i)], 0, 1);
        if (errorPending()) return;
        mean[std::size_t(i)] = stats.mean;
        if (settings.correlation) {
            const double var = settings.dof ? stats.stdDev : stats.variance;
            double s = NA;
            if (!isNA(var) && var >= 0) s = settings.dof ? var : std::sqrt(var);
            scale[std::size_t(i)] = s;
        }
    }
    const Index observations(&range);
    const int n = observations.size();
    const int length = members.empty() ? 0 : members[0]->observationCount();
    std::vector<double> z(static_cast<std::size_t>(k));
    for (int r = 0; r < n; ++r) {
        const int t = observations.order()[r];
        for (int i = 0; i < k; ++i) {
            const int at = t + lag[std::size_t(i)];
            const double x = at >= 0 && at < length ? members[std::size_t(i)]->values()[at] : NA;
            const double s = scale[std::size_t(i)];
            z[std::size_t(i)] = isNA(x) || isNA(s) || s == 0 ? NA : (x - mean[std::size_t(i)]) / s;
        }
        for (int j = 0; j < m; ++j) {
            double score = 0;
            for (int i = 0; i < k && !isNA(score); ++i)
                score = isNA(z[std::size_t(i)]) ? NA
                                                : score + z[std::size_t(i)] * *v.cellAddress(j, i);
            auto* out = dynamic_cast<series*>(made.memberAt(j));
            if (out != nullptr && t < out->observationCount()) out->values()[t] = score;
        }
    }
    for (int j = 0; j < m; ++j)
        if (nobject* out = made.memberAt(j)) {
            out->markModified();
            notifyDependents(*out, 1);
        }
    if (programRunning() || errorPending()) return;
    auto* shown = new series_list(made, false);
    if (errorPending()) {
        shown->discard();
        return;
    }
    if (windowServices().showObject != nullptr)
        windowServices().showObject(*shown, 1, 1);
    else
        shown->discard();
}

// Copies the values into the named object of the type (a Vector or a
// Matrix), made when it does not exist; 83 for another type, 16 for
// another shape.
template <class Target>
void saveEigenObject(const vstring& rawName, int type, int columns, int rows, const double* values,
                     const vstring& remark) {
    if (errorPending() || rawName.empty()) return;
    const vstring name = upperNames(rawName);
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    nobject* found = wf->findObject(name.text(), 0, false);
    Target* target = nullptr;
    if (found != nullptr) {
        target = found->typeCode() == type ? dynamic_cast<Target*>(found) : nullptr;
        if (target == nullptr) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        if (target->rowCount() != rows || target->columnCount() != columns) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
    } else {
        if constexpr (std::is_same_v<Target, Vector>)
            target = new Vector(name, rows, 1, 1);
        else
            target = new Matrix(name, columns, rows, 1, 1);
        if (errorPending()) return;
    }
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            *target->cellAddress(c, r) = values[std::size_t(c) * std::size_t(rows) + std::size_t(r)];
    vstring text("Created by ");
    text.append(remark);
    addLabelRemark(*target, text);
    target->markModified();
}

Table* pcompTable(const series_list& group, const sample& s, const PcompSettings& settings,
                  const Vector& lambda, const Matrix& v) {
    const int k = group.count();
    auto table = std::make_unique<DenseTable>(k + 1, 2 * k + 50, 130, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 190);
    table->setTitle(vstring("Principal Components"));
    int row = 0;
    writeDateSampleHeader(*table, s, row, false);
    vstring what(settings.correlation ? "Correlation" : "Covariance");
    if (!settings.correlation && settings.dof) what.appendText(" (df adjusted)");
    what.appendText(" of ");
    for (int i = 0; i < k; ++i) {
        what.append(group.memberName(i));
        what.appendText(" ");
    }
    table->setCellTextAligned(0, row++, what, 0);
    table->setRowLine(row++);
    for (int m = 0; m < k; ++m)
        table->setCellTextAligned(m + 1, row, vstring(("Comp " + std::to_string(m + 1)).c_str()),
                                  Centre);
    ++row;
    table->setRowLine(row++);
    const double* l = lambda.elements();
    double total = 0;
    for (int m = 0; m < k; ++m)
        total += l[m];
    table->setCellTextAligned(0, row, vstring("Eigenvalue"), Centre);
    table->setCellTextAligned(0, row + 1, vstring("Variance Prop."), 0);
    table->setCellTextAligned(0, row + 2, vstring("Cumulative Prop."), 0);
    double cumulative = 0;
    for (int m = 0; m < k; ++m) {
        const double proportion = total > 0 ? l[m] / total : NA;
        cumulative = isNA(proportion) ? NA : cumulative + proportion;
        table->setCellNumberAligned(m + 1, row, l[m], -9, Right);
        table->setCellNumberAligned(m + 1, row + 1, proportion, 7.6, Right);
        table->setCellNumberAligned(m + 1, row + 2, cumulative, 7.6, Right);
    }
    row += 3;
    table->setRowLine(row++);
    table->setCellTextAligned(0, row++, vstring("Eigenvectors:"), 0);
    table->setRowLine(row++);
    table->setCellTextAligned(0, row, vstring("Variable"), Centre);
    for (int m = 0; m < k; ++m)
        table->setCellTextAligned(m + 1, row, vstring(("Vector " + std::to_string(m + 1)).c_str()),
                                  Centre);
    ++row;
    table->setRowLine(row++);
    for (int i = 0; i < k; ++i, ++row) {
        table->setCellTextAligned(0, row, group.memberName(i), Centre);
        for (int m = 0; m < k; ++m)
            table->setCellNumberAligned(m + 1, row, *v.cellAddress(m, i), -9, Right);
    }
    table->setRowLine(row++);
    ++row;
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

} // namespace

// ---------------------------------------------------------------------------
// The dialog

PrincipalComponentsDialog::PrincipalComponentsDialog(PcompRecord& record)
    : RecordResourceDialog(ui::NoWindow, "PCompDialog", "Principal Components", record) {}

int PrincipalComponentsDialog::execute() {
    const int answer = ResourceDialog::execute();
    record_.names = cutToEditLimit(record_.names, PcompNamesLimit);
    record_.eigenvalueName = cutToEditLimit(record_.eigenvalueName, PcompObjectNameLimit);
    record_.eigenvectorName = cutToEditLimit(record_.eigenvectorName, PcompObjectNameLimit);
    return answer;
}

// ---------------------------------------------------------------------------
// Settings

int parsePcompOptions(const vstring* options, PcompSettings& settings) {
    readOptionWords(
        options, true,
        [&](const std::string& word) {
            if (word == "COV") settings.correlation = 0;
            else if (word == "COR") settings.correlation = 1;
            else if (word == "DOF") settings.dof = 1;
        },
        [&](const std::string& k, const vstring& value) {
            if (k == "EIGVAL") settings.eigenvalueName = upperNames(value);
            else if (k == "EIGVEC") settings.eigenvectorName = upperNames(value);
        });
    return 1;
}

int runPcompDialog(PcompSettings& settings) {
    PcompRecord record;
    record.correlation = settings.correlation ? 1 : 0;
    record.covariance = settings.correlation ? 0 : 1;
    record.dof = settings.dof;
    // The names typed after the word start the component field.
    record.names = cutToEditLimit(dialogCase(settings.names), PcompNamesLimit);
    if (runModalDialog(new PrincipalComponentsDialog(record), false) != ui::IdOk) return 0;
    if (errorPending()) return 0;
    settings.correlation = record.covariance ? 0 : 1;
    settings.dof = record.dof ? 1 : 0;
    settings.names = upperNames(record.names);
    settings.eigenvalueName = upperNames(record.eigenvalueName);
    settings.eigenvectorName = upperNames(record.eigenvectorName);
    return 1;
}

int checkPcompOutputNames(const PcompSettings& settings, int members) {
    if (errorPending()) return 0;
    const std::vector<std::string> words = blankTabWords(settings.names);
    for (std::size_t j = 0; j < words.size(); ++j) {
        if (int(j) >= members) {
            raiseError(err::TooManyComponents);
            return 0;
        }
        if (!nameFitsType(vstring(upperCased(words[j]).c_str()), TypeSeries)) return 0;
    }
    if (!settings.eigenvalueName.empty() &&
        !nameFitsType(upperNames(settings.eigenvalueName), TypeVector))
        return 0;
    if (!settings.eigenvectorName.empty() &&
        !nameFitsType(upperNames(settings.eigenvectorName), TypeMatrix))
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// The decomposition

int symmetricEigen(const Matrix& a, Matrix& v, Vector& lambda) {
    if (errorPending()) return -1;
    const int k = a.rowCount();
    if (a.columnCount() != k || v.rowCount() != k || v.columnCount() != k ||
        lambda.cellCount() != k) {
        raiseError(err::MatrixSizeMismatch);
        return -1;
    }
    if (k == 0) return 0;
    const auto order = static_cast<std::size_t>(k);
    std::vector<double> w(order), z(order * order), cells(order * order);
    for (int c = 0; c < k; ++c)
        for (int r = 0; r < k; ++r)
            cells[std::size_t(c) * std::size_t(k) + std::size_t(r)] = *a.cellAddress(c, r);
    const int ierr = dense::symmetricEigenAscending(cells.data(), k, w.data(), z.data());
    if (ierr != 0) {
        raiseErrorTexts(err::MessageInArgument, "Max iterations exceeded in eigenvalue computation.",
                        "");
        return ierr;
    }
    // Ascending from the routine; largest first here.
    double* l = lambda.elements();
    for (int m = 0; m < k; ++m) {
        const int from = k - 1 - m;
        l[m] = w[std::size_t(from)];
        for (int r = 0; r < k; ++r)
            *v.cellAddress(m, r) = z[std::size_t(from) * std::size_t(k) + std::size_t(r)];
    }
    const double tolerance = k * std::fabs(l[0]) * 2.220446e-16 * 100;
    for (int m = 0; m < k; ++m) {
        if (l[m] < -tolerance) {
            raiseErrorTexts(err::InternalError, nullptr, "Negative eigenvalue");
            return -1;
        }
        if (l[m] < 0) l[m] = 0;
    }
    return 0;
}

vstring pcompCommandText(const series_list& group, const PcompSettings& settings) {
    std::string text = group.nameText();
    text += ".pcomp(";
    text += settings.correlation ? "cor" : "cov";
    if (settings.dof) text += ",dof";
    if (!settings.eigenvalueName.empty()) text += std::string(",eigval=") + settings.eigenvalueName.text();
    if (!settings.eigenvectorName.empty())
        text += std::string(",eigvec=") + settings.eigenvectorName.text();
    text += ") ";
    const std::vector<std::string> words = blankTabWords(settings.names);
    for (std::size_t j = 0; j < words.size(); ++j) {
        if (j > 0) text += " ";
        text += upperCased(words[j]);
    }
    return vstring(text.c_str());
}

Table* principalComponents(series_list& group, const sample& range, const PcompSettings& settings) {
    if (errorPending()) return nullptr;
    const int k = group.count();
    sample common(range);
    if (errorPending()) return nullptr;
    common.excludeNA(sampleDataOf(group), nullptr, 0, 0, 9999);
    if (errorPending()) return nullptr;
    const int n = common.includedCount;
    if (n < 2) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    std::unique_ptr<TriangularMatrix> moments(group.covarianceOrCorrelation(settings.correlation, &common));
    if (moments == nullptr || errorPending()) return nullptr;
    Matrix full(k, k);
    if (errorPending()) return nullptr;
    const double factor = !settings.correlation && settings.dof ? double(n) / double(n - 1) : 1.0;
    for (int c = 0; c < k; ++c)
        for (int r = 0; r < k; ++r) {
            const double x = r >= c ? *moments->cellAddress(c, r) : 0.0;
            if (r >= c && isNA(x)) {
                raiseError(err::NAFoundInMatrix);
                return nullptr;
            }
            *full.cellAddress(c, r) = x * factor;
        }
    Matrix v(k, k);
    Vector lambda(k);
    if (errorPending()) return nullptr;
    if (symmetricEigen(full, v, lambda) != 0 || errorPending()) return nullptr;
    const vstring text = pcompCommandText(group, settings);
    savePcompScores(group, common, settings, v);
    saveEigenObject<Vector>(settings.eigenvalueName, TypeVector, 1, k, lambda.elements(), text);
    if (!errorPending()) {
        std::vector<double> vectors(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
        for (int c = 0; c < k; ++c)
            for (int r = 0; r < k; ++r)
                vectors[std::size_t(c) * std::size_t(k) + std::size_t(r)] = *v.cellAddress(c, r);
        saveEigenObject<Matrix>(settings.eigenvectorName, TypeMatrix, k, k, vectors.data(), text);
    }
    if (errorPending()) return nullptr;
    return pcompTable(group, common, settings, lambda, v);
}

Table* principalComponentsView(series_list& group, const vstring* options, const vstring* arguments) {
    if (errorPending()) return nullptr;
    if (group.count() <= 1) {
        raiseError(err::ComponentsNeedTwoSeries);
        return nullptr;
    }
    PcompSettings settings;
    if (arguments != nullptr) {
        settings.names = *arguments;
        settings.names.trim();
    }
    const bool given = options != nullptr && !vstring(options[0]).empty();
    if (given || !isInteractiveMenuCall()) {
        parsePcompOptions(options, settings);
    } else if (runPcompDialog(settings) == 0) {
        return nullptr;
    }
    if (errorPending() || checkPcompOutputNames(settings, group.count()) == 0) return nullptr;
    const sample* range = activeSample();
    if (range == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    return principalComponents(group, *range, settings);
}

void installPcompViewBuilder() {
    installViewBuilder(ViewKind::PrincipalComponents, objectViewBuilder<series_list, principalComponentsView>);
}

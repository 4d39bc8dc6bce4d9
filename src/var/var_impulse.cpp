// var_impulse.cpp - impulse responses, variance decompositions, their table and saved matrices.
//
// The responses follow the recursion R_t = sum_b A_b R_{t - lag_b} from the
// impact matrix P at period 1, worked in the positions of the ordering.
// Analytic and Monte Carlo standard errors of the responses are made in
// var_impulse_se.cpp. Bootstrap ones would resample the VAR's residuals,
// which nothing here does: asking for them is refused with error 400. A
// structural factorisation needs the VAR's structural estimates
// (var_svar.h).
#include "var/var_impulse.h"
#include "var/var_impulse_dialogs.h"
#include "core/kept_unless_error.h"
#include "core/text_utils.h"

#include "core/disk_buffer.h"
#include "core/labels.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_svar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

double& at(const Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// A whole decimal number (sign and fraction allowed).
bool numberWord(const std::string& s, double& value) {
    if (s.empty()) return false;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

void message998(const char* text) {
    raiseErrorArgs(err::MessageInArgument, vstring(text), vstring());
}

const char* tableKindText(int f) {
    switch (f) {
    case 0: return "Cholesky (d.f. adjusted) One S.D. ";
    case 1: return "Nonfactorized One S.D. ";
    case 2: return "Generalized One S.D. ";
    case 3: return "User Specified ";
    case 4: return "Nonfactorized One Unit ";
    case 5: return "Structural One S.D. ";
    default: return "Cholesky One S.D. ";
    }
}

// The kind texts of the combined graphs' titles, broken into two lines.
const char* graphKindText(int f) {
    switch (f) {
    case 1: return "Nonfactorized\r\nOne S.D. ";
    case 2: return "Generalized One\r\nS.D. ";
    case 3: return "User Specified ";
    case 4: return "Nonfactorized\r\nOne Unit ";
    case 5: return "Structural\r\nOne S.D. ";
    default: return "Cholesky\r\nOne S.D. ";
    }
}

// A page of member graphs built one by one.
class ImpulseGraphPage : public MultipleGraph {
  public:
    ImpulseGraphPage() : MultipleGraph(nullptr) {}
};

const char* remarkFactorText(int f) {
    switch (f) {
    case 1: return ",imp=nonort";
    case 2: return ",imp=gen";
    case 3: return ",imp=user,fname=";
    case 4: return ",imp=unit";
    case 5: return ",imp=struct";
    case 6: return ",imp=mlechol";
    default: return ",imp=chol";
    }
}

} // namespace

ImpRsp::ImpRsp(const VAR& v, int kind)
    : owner(&v), order(v.endogenousText), responses(v.endogenousText),
      impulses(v.endogenousText), displayForm(kind == 1 ? 2 : 1), viewKind(kind),
      variableNames(blankWords(v.endogenousText.text())) {}

namespace {

void putCommandText(diskBuffer& record, const vstring& text) {
    if (text.empty()) record.putLink(DiskLink{});
    else record.putString(text, RecordClassCommandString);
}

} // namespace

int ImpRsp::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    const std::int64_t n = std::int64_t(variableNames.size());
    diskBuffer record(file, RecordClassImpulseResponse, 18 * n + 68 + ImpulseRecordSpare);
    putCommandText(record, order);
    putCommandText(record, responses);
    putCommandText(record, impulses);
    for (const std::string& name : variableNames)
        putCommandText(record, vstring(name.c_str()));
    for (int value : {factorization, seMethod, displayForm, accumulate, periods, viewKind,
                      repetitions})
        record.putShort(static_cast<std::int16_t>(value));
    // The spare bytes stay zero.
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

ImpRsp::ImpRsp(diskBuffer& record) {
    auto damaged = [] { raiseErrorIfNone(err::NotWorkfileFormat); };
    if (errorPending()) return;
    record.setPosition(0);
    if (record.size() < 3 * 18) {
        damaged();
        return;
    }
    order = record.getString();
    responses = record.getString();
    impulses = record.getString();
    const std::int64_t n = std::int64_t(blankWords(order.text()).size());
    // Written as 18 n + 70 bytes; 18 n + 68 holds every field.
    if (errorPending() || n < 1 || n > VarEndogenousLimit || record.size() < 18 * n + 68) {
        damaged();
        return;
    }
    for (std::int64_t i = 0; i < n; ++i)
        variableNames.emplace_back(record.getString().text());
    int* shorts[] = {&factorization, &seMethod, &displayForm, &accumulate,
                     &periods,       &viewKind, &repetitions};
    for (int* field : shorts)
        *field = record.getShort();
    if (errorPending()) return;
    for (const std::string& name : variableNames)
        if (name.empty() || name.find(' ') != std::string::npos) damaged();
    if (factorization < 0 || factorization > 6 || seMethod < 0 || seMethod > 3 ||
        displayForm < 0 || displayForm > 2 || accumulate < 0 || accumulate > 1 ||
        periods < 2 || periods > 1000 || viewKind < 0 || viewKind > 1 || repetitions < 10)
        damaged();
}

int ImpRsp::k() const {
    return owner != nullptr ? owner->equationCount : 0;
}

std::string ImpRsp::positionName(const std::vector<int>& ord, int j) const {
    const int s = j < int(ord.size()) ? ord[std::size_t(j)] : j;
    return s >= 0 && s < int(variableNames.size()) ? variableNames[std::size_t(s)] : std::string();
}

std::string ImpRsp::shockLabel(const std::vector<int>& ord, int j) const {
    if (factorization == 3 || factorization == 5) return "Shock" + std::to_string(j + 1);
    return positionName(ord, j);
}

int ImpRsp::parseOptions(const vstring& arguments, const vstring* options) {
    if (errorPending()) return 0;
    matrixByShockName = vstring();
    matrixByResponseName = vstring();
    seAsked = false;
    seUnavailable.clear();
    if (options != nullptr) {
        accumulate = 0;
        factorization = 0;
        seMethod = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string o(options[i].text());
            if (o.empty()) continue;
            const std::size_t eq = o.find('=');
            if (eq == std::string::npos) {
                double x = 0;
                if (numberWord(o, x)) periods = x > 1e6 ? 1000000 : x < -1e6 ? -1000000 : int(x);
                else if (o == "A") accumulate = 1;
                else if (o == "M") displayForm = 1;
                else if (o == "T") displayForm = 2;
                else if (o == "G") displayForm = 0;
                continue;
            }
            const std::string key = trimmed(o.substr(0, eq));
            const std::string value = trimmed(o.substr(eq + 1));
            if (key == "FNAME") userMatrixName = value.c_str();
            else if (key == "MATBYS") matrixByShockName = value.c_str();
            else if (key == "MATBYR") matrixByResponseName = value.c_str();
            else if (key == "SE") {
                if (value == "A") seMethod = 1;
                else if (value == "MC" || value == "MCARLO") seMethod = 2;
                else if (value == "BOOT") seMethod = 3;
                else if (value == "NONE") seMethod = 0;
                seAsked = seMethod != 0;
            } else if (key == "IMP") {
                if (value == "NONORT") factorization = 1;
                else if (value == "UNIT" || value == "U") factorization = 4;
                else if (value == "GEN" || value == "G") factorization = 2;
                else if (value == "STRUCT" || value == "S") factorization = 5;
                else if (value == "USER") factorization = 3;
                else if (value == "MLECHOL") factorization = 6;
            } else if (key == "REP") {
                double x = 0;
                if (numberWord(value, x))
                    repetitions = x > 1e6 ? 1000000 : x < -1e6 ? -1000000 : int(x);
            }
        }
    }
    const std::string text(arguments.text());
    if (!trimmed(text).empty()) {
        // An empty part keeps its stored list: no list may end up empty.
        auto setList = [](vstring& to, const std::string& part) {
            const std::string t = trimmed(part);
            if (!t.empty()) to = t.c_str();
        };
        const std::size_t a1 = text.find('@');
        if (a1 == std::string::npos) {
            setList(responses, text);
        } else {
            setList(responses, text.substr(0, a1));
            const std::size_t a2 = text.find('@', a1 + 1);
            if (a2 == std::string::npos) {
                setList(impulses, text.substr(a1 + 1));
            } else {
                setList(impulses, text.substr(a1 + 1, a2 - a1 - 1));
                const std::string ord = trimmed(text.substr(a2 + 1));
                if (!ord.empty() && (factorization == 0 || factorization == 6))
                    order = ord.c_str();
            }
        }
    }
    // Without settings the dialogs ask, but only for the user at a window;
    // programs go on with the settings as they stand.
    const bool wanted = options == nullptr || periods < 2 || trimmed(text).empty();
    if (wanted && isInteractiveMenuCall() && owner != nullptr) {
        if (viewKind == 1) {
            VDecompTransfer record;
            fillDecompTransfer(record, *this, *owner);
            if (runModalDialog(new VDecompDialog(record, *owner), false) != ui::IdOk) {
                if (!errorPending()) raiseError(err::SilentStop);
                return 0;
            }
            readDecompTransfer(record, *this);
            seAsked = seMethod != 0;
        } else {
            ImpRspTransfer record;
            fillImpulseTransfer(record, *this, *owner);
            const std::vector<std::string> names(
                variableNames.begin(),
                variableNames.begin() + std::min<std::ptrdiff_t>(k(), std::ptrdiff_t(variableNames.size())));
            if (runImpulseSheet(record, *owner, names) != ui::IdOk) {
                if (!errorPending()) raiseError(err::SilentStop);
                return 0;
            }
            readImpulseTransfer(record, *this);
            seAsked = seMethod != 0;
        }
        if (errorPending()) return 0;
    }
    validate();
    return errorPending() ? 0 : 1;
}

void ImpRsp::validate() {
    if (errorPending() || owner == nullptr) return;
    const VAR& v = *owner;
    if (periods < 2) periods = 2;
    if (periods > 1000) periods = 1000;
    if (repetitions < 10) repetitions = 10;
    // Kept in 16 bits by the settings record.
    if (repetitions > 32767) repetitions = 32767;
    if (factorization == 5 && (v.svarResults == nullptr || !v.svarResults->valid() ||
                               v.svarResults->factorMatrix == nullptr ||
                               v.svarResults->factorMatrix->rowCount() != k())) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("SVAR"),
                       vstring("Reestimate SVAR before using this option."));
        return;
    }
    userMatrix = nullptr;
    if (factorization == 3) {
        if (userMatrixName.empty()) {
            message998("Named impulse vector/matrix object was not specified for user specified "
                       "impulse.");
            return;
        }
        vstring name;
        name.assignUpper(userMatrixName.text());
        userMatrixName = name;
        workfile* wf = currentWorkfile();
        const nobject* found = wf != nullptr ? wf->findObject(name.text(), 36, false) : nullptr;
        const auto* m = dynamic_cast<const nvMatrix*>(found);
        if (found == nullptr || m == nullptr) {
            raiseErrorArgs(err::WasNotFound, name, vstring());
            return;
        }
        userMatrix = found;
        if (m->rowCount() != k() || (m->columnCount() != 1 && m->columnCount() != k())) {
            message998("Impulse response factorization matrix must have rows equal to number of "
                       "endogenous series and columns either 1 or number of endogenous series.");
            return;
        }
    }
    if (factorization != 0 && factorization != 6) order = v.endogenousText;
    if (viewKind == 1) {
        impulses = v.endogenousText;
        if (factorization != 0 && factorization != 5 && factorization != 6) {
            message998("Variance decomposition is available only for orthogonal impulses from "
                       "Cholesky factorization or structural VARs.");
            return;
        }
        accumulate = 0;
        // Decompositions have Monte Carlo standard errors only, and none
        // for structural shocks.
        if (factorization == 5)
            dropStandardErrors("Standard errors not available for structural decompositions");
        else if (seMethod != 2)
            dropStandardErrors("Analytic standard errors not available for variance "
                               "decompositions");
    }
    for (vstring* name : {&matrixByShockName, &matrixByResponseName}) {
        if (name->empty()) continue;
        vstring up;
        up.assignUpper(name->text());
        *name = up;
        workfile* wf = currentWorkfile();
        if (wf != nullptr && wf->findObject(up.text(), 36, false) != nullptr) {
            raiseErrorArgs(err::AlreadyExists, up, vstring());
            return;
        }
    }
    if (displayForm == 0)
        dropStandardErrors("Standard errors not available for combined graphs");
    if (v.varType == 1 || v.varType == 2)
        dropStandardErrors("Standard errors not available for vector error correction models");
    // Structural impulses have analytic standard errors from the covariance
    // of the estimated A and B, which only short-run restrictions give.
    if (factorization == 5 && seMethod == 2)
        dropStandardErrors("Monte Carlo standard errors not available for structural "
                           "impulses");
    if (factorization == 5 && seMethod == 1) {
        const int type = v.svarResults->restrictionType;
        if (type != 1 && type != 3)
            dropStandardErrors("Standard errors not available for long-run restrictions");
    }
}

void ImpRsp::dropStandardErrors(const char* why) {
    if (seMethod == 0) return;
    seMethod = 0;
    if (seAsked && seUnavailable.empty()) seUnavailable = why;
}

bool ImpRsp::orderedCholesky(std::vector<int>& ord, Matrix& factor) const {
    if (errorPending()) return false;
    const int n = k();
    const TriangularMatrix* sigma = owner != nullptr ? owner->residualCovariance.get() : nullptr;
    if (sigma == nullptr || sigma->rowCount() != n) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    ord.assign(std::size_t(n), 0);
    for (int j = 0; j < n; ++j)
        ord[std::size_t(j)] = j;
    if (factorization == 0 || factorization == 6) {
        const std::vector<std::string> words = blankWords(upperCased(order.text()).c_str());
        std::vector<char> used(std::size_t(n), 0);
        bool ok = int(words.size()) == n;
        double x = 0;
        const bool numbers = !words.empty() && numberWord(words[0], x);
        for (int j = 0; ok && j < n; ++j) {
            const std::string& w = words[std::size_t(j)];
            int s = -1;
            if (numbers) {
                if (numberWord(w, x) && x >= 1 && x < n + 1) s = int(x) - 1;
            } else {
                for (int i = 0; i < n && s < 0; ++i)
                    if (i < int(variableNames.size()) &&
                        matchesSeriesName(variableNames[std::size_t(i)].c_str(), w.c_str()))
                        s = i;
            }
            if (s < 0 || used[std::size_t(s)]) ok = false;
            else {
                used[std::size_t(s)] = 1;
                ord[std::size_t(j)] = s;
            }
        }
        if (!ok) {
            raiseError(err::OrderSpecificationError);
            return false;
        }
    }
    // A matrix made or resized while an error is pending (a break the
    // factorisation's message pump turned into one) has no cells to fill.
    TriangularMatrix work(n);
    if (errorPending()) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            *work.cellAddress(j, i) = *sigma->cellAddress(ord[std::size_t(j)], ord[std::size_t(i)]);
    if (work.choleskyFactor(0, 1e-11) != -1) {
        raiseErrorIfNone(err::NearSingularMatrix);
        return false;
    }
    if (errorPending()) return false;
    factor.resize(n, n, 0.0, 0);
    if (errorPending() || factor.rowCount() != n || factor.columnCount() != n) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            at(factor, i, j) = *work.cellAddress(j, i);
    return !errorPending();
}

bool ImpRsp::impactMatrix(Matrix& p, const Matrix& factor) {
    if (errorPending()) return false;
    const int n = k();
    const TriangularMatrix& sigma = *owner->residualCovariance;
    p.resize(n, n, 0.0, 0);
    switch (factorization) {
    case 0:
    case 6: {
        const double T = owner->observationCount;
        const double scale =
            factorization == 6 && T > 0 ? std::sqrt((T - owner->regressorCount) / T) : 1.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(p, i, j) = at(factor, i, j) * scale;
        break;
    }
    case 1:
        for (int i = 0; i < n; ++i)
            at(p, i, i) = std::sqrt(*sigma.cellAddress(i, i));
        break;
    case 4:
        for (int i = 0; i < n; ++i)
            at(p, i, i) = 1.0;
        break;
    case 2:
        for (int i = 0; i < n; ++i) {
            const double d = std::sqrt(*sigma.cellAddress(i, i));
            for (int j = 0; j < n; ++j)
                at(p, j, i) = *sigma.cellAddress(i, j) / d;
        }
        break;
    case 3: {
        const auto* m = dynamic_cast<const nvMatrix*>(userMatrix);
        if (m == nullptr) {
            raiseErrorArgs(err::WasNotFound, userMatrixName, vstring());
            return false;
        }
        const int c = m->columnCount();
        for (int i = 0; i < c && i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(p, j, i) = *m->cellAddress(i, j);
        if (c == 1) {
            const std::vector<std::string> w = blankWords(owner->endogenousText.text());
            impulses = w.empty() ? vstring() : vstring(w[0].c_str());
        }
        break;
    }
    default: {
        // The structural factor F (e = F u), in the VAR's own order.
        const SVARresults* s = owner->svarResults.get();
        if (factorization != 5 || s == nullptr || !s->valid() || s->factorMatrix == nullptr ||
            s->factorMatrix->rowCount() != n) {
            raiseErrorArgs(err::EstimatesNotValid, vstring("SVAR"),
                           vstring("Reestimate SVAR before using this option."));
            return false;
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(p, i, j) = at(*s->factorMatrix, i, j);
        break;
    }
    }
    return !errorPending();
}

void ImpRsp::computeResponses(Matrix& r, const std::vector<int>& ord, const Matrix& p) const {
    if (errorPending()) return;
    const int n = k();
    const int h = periods;
    r.resize(n * n, h, 0.0, 0);
    if (errorPending()) return;
    // a[b][(e, v)]: the coefficient of the b-th listed lag of series v in
    // the equation of series e, reordered to positions.
    std::vector<int> lags;
    Matrix levels;
    const Matrix* coef = owner->coefficients.get();
    int nL = 0;
    if (owner->varType == 1) {
        owner->vecLevelsCoefficients(levels, lags, false);
        if (errorPending()) return;
        coef = &levels;
    } else {
        lags = owner->expandLagList();
    }
    nL = int(lags.size());
    if (coef == nullptr) return;
    std::vector<double> a(std::size_t(nL) * n * n);
    for (int b = 0; b < nL; ++b)
        for (int e = 0; e < n; ++e)
            for (int v = 0; v < n; ++v)
                a[(std::size_t(b) * n + e) * n + v] =
                    at(*coef, ord[std::size_t(v)] * nL + b, ord[std::size_t(e)]);
    for (int i = 0; i < n; ++i) {
        for (int l = 0; l < n; ++l)
            at(r, 0, i * n + l) = at(p, l, i);
        for (int t = 1; t < h; ++t)
            for (int l = 0; l < n; ++l) {
                double s = 0.0;
                for (int b = 0; b < nL; ++b) {
                    const int lag = lags[std::size_t(b)];
                    if (lag > t) continue;
                    const double* row = &a[(std::size_t(b) * n + l) * n];
                    for (int j = 0; j < n; ++j)
                        s += row[j] * at(r, t - lag, i * n + j);
                }
                at(r, t, i * n + l) = s;
            }
    }
    if (accumulate)
        for (int c = 0; c < n * n; ++c)
            for (int t = 1; t < h; ++t)
                at(r, t, c) += at(r, t - 1, c);
}

void ImpRsp::decompose(Matrix& r, Matrix* f, const std::vector<int>& ord) const {
    if (errorPending()) return;
    const int n = k();
    const int h = r.rowCount();
    if (f != nullptr) f->resize(n, h, 0.0, 0);
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) {
        std::fill(c.begin(), c.end(), 0.0);
        for (int t = 0; t < h; ++t) {
            double total = 0.0;
            for (int j = 0; j < n; ++j) {
                const double x = at(r, t, j * n + v);
                c[std::size_t(j)] += x * x;
                total += c[std::size_t(j)];
            }
            if (f != nullptr) at(*f, t, ord[std::size_t(v)]) = total > 0 ? std::sqrt(total) : NA;
            for (int j = 0; j < n; ++j)
                at(r, t, j * n + v) = total > 0 ? c[std::size_t(j)] * (100.0 / total) : NA;
        }
    }
}

bool ImpRsp::parseVariableList(std::vector<int>& out, const vstring& text,
                               const std::vector<int>& ord) const {
    out.clear();
    if (errorPending()) return false;
    const int n = k();
    const std::vector<std::string> words = blankWords(upperCased(text.text()).c_str());
    double x = 0;
    const bool numbers = !words.empty() && numberWord(words[0], x);
    for (const std::string& w : words) {
        int pos = -1;
        if (numbers) {
            if (numberWord(w, x) && x >= 1 && x < n + 1) pos = int(x) - 1;
        } else {
            for (int j = 0; j < n && pos < 0; ++j) {
                const int s = ord[std::size_t(j)];
                if (s < int(variableNames.size()) &&
                    matchesSeriesName(variableNames[std::size_t(s)].c_str(), w.c_str()))
                    pos = j;
            }
        }
        if (pos < 0) {
            raiseError(err::InnovationsSpecificationError);
            return false;
        }
        out.push_back(pos);
    }
    if (out.empty()) {
        raiseError(err::InnovationsSpecificationError);
        return false;
    }
    return true;
}

DenseTable* ImpRsp::makeTable(const std::vector<int>& rs, const std::vector<int>& is,
                              const std::vector<int>& ord, const Matrix& r, const Matrix* f,
                              const Matrix* se) const {
    if (errorPending()) return nullptr;
    const int n = k();
    const int nR = int(rs.size());
    const int nI = int(is.size());
    const bool decomp = viewKind == 1;
    const int d = decomp ? 1 : 0;
    const int q = se != nullptr ? 2 : 1;
    const int h = r.rowCount();
    const bool layoutA = nI == 1 && nR >= 2 && !decomp;
    const int columns = layoutA ? nR + 1 : nI + d + 1;
    // With standard errors the footer takes one more row, and each footer
    // line may wrap onto a second one in a narrow table; standard errors
    // asked for that cannot be had take header rows (wrapped to the table's
    // width, at most three) that say why.
    const bool note = !seUnavailable.empty();
    const int rows = (layoutA ? h * q + 7 : nR * (h * q + 4) + 4) + (se != nullptr ? 1 : 0) + 2 +
                     (note ? 3 : 0);
    const int width = (layoutA && nR == 2) || (!layoutA && nI <= 2) ? 130 : 110;
    auto* table = new DenseTable(columns, rows, width, 0);
    table->setColumnWidth(0, 60);
    const std::string kind = tableKindText(factorization);
    const std::string acc = accumulate ? "Accumulated " : "";
    const std::string r1 = positionName(ord, rs[0]);
    std::string title;
    bool oneBlock = true;
    if (decomp) {
        title = "Variance Decomposition";
        if (nR == 1) title += " of " + r1;
        oneBlock = nR == 1;
    } else if (nI == 1) {
        title = acc + (accumulate ? "Effect of " : "Effect of ") + kind;
        if (factorization != 3 && factorization != 5) title += shockLabel(ord, is[0]) + " ";
        title += "Innovation";
        if (nR == 1) title += " on " + r1;
    } else if (nR == 1) {
        title = (accumulate ? "Accumulated Response of " : "Response of ") + r1 + " to " + kind +
                "Innovations";
    } else {
        title = (accumulate ? "Accumulated Response to " : "Impulse Response to ") + kind +
                "Innovations";
        oneBlock = false;
    }
    table->setTitle(vstring(title.c_str()));
    int row = 0;
    if (note) {
        table->writeWrappedText(row, vstring((" " + seUnavailable).c_str()));
        ++row;
    }
    const int blocks = layoutA || oneBlock ? 1 : nR;
    for (int b = 0; b < blocks; ++b) {
        const int resp = rs[std::size_t(b)];
        table->setRowLine(row++);
        if (!layoutA) {
            if (nI >= 2 && nR >= 2) {
                const std::string head = std::string(decomp     ? " Variance Decomposition of "
                                                     : accumulate ? " Accumulated Response of "
                                                                  : " Response of ") +
                                         positionName(ord, resp) + ":";
                table->setCellTextC(0, row, head.c_str());
            }
            ++row;
        }
        if (layoutA) {
            for (int c = 0; c < nR; ++c)
                table->setCellTextAligned(c + 1, row, vstring(positionName(ord, rs[std::size_t(c)]).c_str()), 4);
        } else if (nI >= 2) {
            for (int j = 0; j < nI; ++j)
                table->setCellTextAligned(d + 1 + j, row, vstring(shockLabel(ord, is[std::size_t(j)]).c_str()), 4);
        }
        if (decomp) table->setCellTextAligned(1, row, vstring("S.E."), 4);
        table->setCellTextAligned(0, row, vstring(" Period"), 1);
        ++row;
        table->setRowLine(row++);
        for (int t = 0; t < h; ++t, row += q) {
            table->setCellTextAligned(0, row, vstring(std::to_string(t + 1).c_str()), 4);
            // A standard error stands in parentheses below its response.
            auto put = [&](int column, int cell) {
                table->setCellNumberAligned(column, row, at(r, t, cell), -9, 4);
                if (se != nullptr)
                    table->setCellNumberAligned(column, row + 1, at(*se, t, cell), -8, 4 | 0x40);
            };
            if (layoutA) {
                for (int c = 0; c < nR; ++c)
                    put(c + 1, is[0] * n + rs[std::size_t(c)]);
                continue;
            }
            for (int j = 0; j < nI; ++j)
                put(d + 1 + j, is[std::size_t(j)] * n + resp);
            if (decomp && f != nullptr)
                table->setCellNumberAligned(1, row, at(*f, t, ord[std::size_t(resp)]), -9, 4);
        }
    }
    table->setRowLine(row++);
    std::string foot;
    switch (factorization) {
    case 0:
    case 6:
        foot = " Cholesky Ordering:";
        for (int j = 0; j < n; ++j)
            foot += " " + positionName(ord, j);
        break;
    case 1: foot = "Nonfactorized One Std.Dev."; break;
    case 2: foot = "Generalized Impulse"; break;
    case 3: foot = std::string("User Specified (") + userMatrixName.text() + ")"; break;
    case 4: foot = "Nonfactorized One Unit"; break;
    default: foot = "Factorization: Structural"; break;
    }
    // A footer line longer than the text view of the table can hold (a
    // narrow table's) goes on over more rows, broken at blanks, each one
    // after the first indented by a blank, so that it shows whole.
    const std::size_t room =
        static_cast<std::size_t>(std::max(table->totalWidth(-1) / 10 + TextOverhang, 20));
    auto footer = [&](const std::string& text) {
        std::string rest = text;
        while (rest.size() > room) {
            std::size_t cut = rest.rfind(' ', room);
            if (cut == std::string::npos || cut <= 1) cut = room;
            table->setCellTextC(0, row++, rest.substr(0, cut).c_str());
            rest = " " + rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
        }
        table->setCellTextC(0, row++, rest.c_str());
    };
    footer(foot);
    if (se != nullptr) {
        std::string method = " Standard Errors: ";
        if (seMethod == 1)
            method += "Analytic";
        else
            method += std::string(seMethod == 2 ? "Monte Carlo (" : "Bootstrap (") +
                      std::to_string(repetitions) + " repetitions)";
        footer(method);
    }
    table->setRowLine(row++);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

nobject* ImpRsp::makeGraph(const std::vector<int>& rs, const std::vector<int>& is,
                          const std::vector<int>& ord, const Matrix& r, const Matrix* se) const {
    if (errorPending()) return nullptr;
    const int n = k();
    const int nR = int(rs.size());
    const int nI = int(is.size());
    const int h = r.rowCount();
    const bool decomp = viewKind == 1;
    const bool pairs = (displayForm == 1 || nI > 10) && nR * nI > 1;
    const int nG = pairs ? nR * nI : nR;
    const double f = 12 + (nG > 1 ? 2 : 0) + (nG > 9 ? 4 : 0) + (nG > 25 ? 4 : 0);
    std::unique_ptr<Graph> single;
    std::unique_ptr<ImpulseGraphPage> page;
    if (nG > 1) page = std::make_unique<ImpulseGraphPage>();
    if (errorPending()) return nullptr;
    // A new line graph of the columns, a zero line on a linear left axis.
    auto makeMember = [&](const std::vector<int>& shocks, int resp) -> Graph* {
        // With standard errors a single shock draws its response and the
        // bands at plus and minus two standard errors.
        const bool bands = se != nullptr && shocks.size() == 1;
        Matrix data(bands ? 3 : int(shocks.size()), h);
        std::vector<vstring> names;
        for (std::size_t j = 0; j < shocks.size(); ++j) {
            for (int t = 0; t < h; ++t)
                at(data, t, int(j)) = at(r, t, shocks[j] * n + resp);
            names.emplace_back(shockLabel(ord, shocks[j]).c_str());
        }
        if (bands) {
            for (int t = 0; t < h; ++t) {
                const double x = at(r, t, shocks[0] * n + resp);
                const double b = at(*se, t, shocks[0] * n + resp);
                at(data, t, 1) = isNA(x) || isNA(b) ? NA : x + 2 * b;
                at(data, t, 2) = isNA(x) || isNA(b) ? NA : x - 2 * b;
            }
            names.emplace_back("\xB1 2 S.E.");
            names.emplace_back("");
        }
        auto member = std::make_unique<MatrixGraph>(nullptr, GraphTypeLine, page.get());
        member->setSeries(&data, names.data(), nullptr);
        member->setZeroLine(0, true);
        member->setScaleType(0, ScaleLinear, 0);
        if (bands) {
            member->setAttributeOption(GraphOptionLinePattern, 1);
            member->setSeriesStyle(0, 0);
            member->setSeriesStyle(1, 1);
            member->setSeriesStyle(2, 1);
        }
        if (errorPending()) return nullptr;
        if (page == nullptr) {
            single = std::move(member);
            return single.get();
        }
        return page->addMember(std::move(member));
    };
    const std::string acc = accumulate ? "Accumulated Response of " : "Response of ";
    for (int b = 0; b < nR && !errorPending(); ++b) {
        const int resp = rs[std::size_t(b)];
        const std::string name = positionName(ord, resp);
        if (!pairs) {
            Graph* g = makeMember(is, resp);
            if (g == nullptr) break;
            std::string title;
            if (decomp) {
                title = "Variance Decomposition of " + name;
            } else {
                title = acc + name + " to " + graphKindText(factorization);
                if (nI == 1) {
                    title += factorization == 3 || factorization == 5
                                 ? "Shock" + std::to_string(is[0] + 1)
                                 : positionName(ord, is[0]) + " Innovation";
                    g->setAttributeOption(GraphOptionLegend, 0);
                } else {
                    title += "Innovations";
                }
            }
            g->addText(title.c_str(), f, false, false);
            continue;
        }
        // Pair graphs: the graphs of one response share one left scale.
        float lo = 1e30f, hi = -1e30f;
        std::vector<Graph*> made;
        for (int j = 0; j < nI && !errorPending(); ++j) {
            const int shock = is[std::size_t(j)];
            Graph* g = makeMember({shock}, resp);
            if (g == nullptr) break;
            for (int t = 0; t < h; ++t) {
                const double x = at(r, t, shock * n + resp);
                const double band = se != nullptr ? 2 * at(*se, t, shock * n + resp) : 0.0;
                if (isNA(x) || isNA(band)) continue;
                const float v = static_cast<float>(x);
                hi = std::max(hi, float(v + band));
                lo = std::min(lo, float(v - band));
            }
            const std::string label = shockLabel(ord, shock);
            const std::string title = decomp ? "Percent " + name + " variance due to " + label
                                             : acc + name + " to " + label;
            g->setAttributeOption(GraphOptionLegend, 0);
            g->addText(title.c_str(), f, false, false);
            made.push_back(g);
        }
        if (lo <= hi)
            for (Graph* g : made)
                g->setScaleRange(0, RangeNumbers, lo, hi);
    }
    if (errorPending()) return nullptr;
    // Standard errors asked for that cannot be had: the graph says why.
    if (!seUnavailable.empty()) {
        Graph* top = page != nullptr ? static_cast<Graph*>(page.get()) : single.get();
        top->addText(seUnavailable.c_str(), f, false, false);
    }
    if (page == nullptr) {
        single->layoutMembers(-1);
        if (errorPending()) return nullptr;
        return single.release();
    }
    if (pairs) {
        std::string title;
        if (decomp) {
            title = "Variance Decomposition";
        } else {
            title = std::string(accumulate ? "Accumulated Response to " : "Response to ") +
                    (factorization == 0 || factorization == 6 ? "Cholesky One S.D. "
                                                              : tableKindText(factorization)) +
                    "Innovations";
            if (se != nullptr) title += " \xB1 2 S.E.";
        }
        page->addText(title.c_str(), f + 4, false, false);
    }
    page->layoutMembers(-1);
    if (errorPending()) return nullptr;
    return page.release();
}

void ImpRsp::rearrangeByResponse(int n, const Matrix& from, Matrix& to) {
    to.resize(from.columnCount(), from.rowCount(), 0.0, 0);
    const int h = from.rowCount();
    for (int i = 0; i < n * n; ++i) {
        const int target = (i % n) * n + i / n;
        for (int t = 0; t < h; ++t)
            at(to, t, target) = at(from, t, i);
    }
}

void ImpRsp::saveMatrices(const Matrix& r, const Matrix* se, const Matrix* f, vstring& base,
                          bool byResponse) const {
    if (errorPending() || base.empty()) return;
    std::string name(base.text());
    if (name.size() > 12) name.resize(12);
    name = upperCased(name);
    std::string remark = "Created by " + lowerCased(owner->nameText());
    remark += viewKind == 1 ? ".decomp(" : ".impulse(";
    remark += byResponse ? "matbyr=" : "matbys=";
    remark += lowerCased(name);
    remark += remarkFactorText(factorization);
    if (factorization == 3) remark += lowerCased(userMatrixName.text());
    if (accumulate) remark += ",a";
    remark += ")";
    const std::string firstRemark = remark;
    auto store = [&](const Matrix& source, const std::string& as, bool rearrange) {
        if (errorPending()) return;
        auto* made = new Matrix(source.columnCount(), source.rowCount());
        if (rearrange) rearrangeByResponse(k(), source, *made);
        else
            for (int c = 0; c < source.columnCount(); ++c)
                for (int t = 0; t < source.rowCount(); ++t)
                    at(*made, t, c) = at(source, t, c);
        if (errorPending() || !made->rename(vstring(as.c_str()), 1, 1)) {
            delete made;
            return;
        }
        addLabelRemark(*made, vstring(remark.c_str()));
        if (!programRunning()) made->show(0, 1);
    };
    store(r, name, byResponse);
    if (se != nullptr && seMethod != 0) {
        remark.pop_back();
        remark += seMethod == 1 ? ",se=a" : seMethod == 2 ? ",se=mc,rep=" : ",se=b,rep=";
        if (seMethod != 1) remark += std::to_string(repetitions);
        remark += ")";
        store(*se, name + "_SE", byResponse);
        remark = firstRemark;
    }
    if (viewKind == 1 && f != nullptr) store(*f, name + "_FSE", false);
    base = vstring();
}

nobject* ImpRsp::compute() {
    if (errorPending()) return nullptr;
    std::vector<int> ord;
    Matrix factor;
    if (!orderedCholesky(ord, factor)) return nullptr;
    Matrix p;
    if (!impactMatrix(p, factor)) return nullptr;
    Matrix r;
    computeResponses(r, ord, p);
    if (errorPending()) return nullptr;
    Matrix se;
    if (seMethod == 1) {
        if (!analyticSE(ord, factor, p, se)) {
            clearStatusLine();
            return nullptr;
        }
        clearStatusLine();
    } else if (seMethod == 2) {
        const bool ok = monteCarloSE(ord, p, se);
        clearStatusLine();
        if (!ok) return nullptr;
    } else if (seMethod != 0) {
        // Bootstrap standard errors (no resampling of the VAR's residuals is
        // done here): refused, never dropped silently.
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    const Matrix* shownSE = seMethod != 0 ? &se : nullptr;
    std::vector<int> rs, is;
    if (!parseVariableList(rs, responses, ord) || !parseVariableList(is, impulses, ord))
        return nullptr;
    Matrix fse;
    if (viewKind == 1) decompose(r, &fse, ord);
    nobject* table = displayForm == 2
                         ? static_cast<nobject*>(makeTable(rs, is, ord, r,
                                                           viewKind == 1 ? &fse : nullptr, shownSE))
                         : makeGraph(rs, is, ord, r, shownSE);
    if (table == nullptr) return nullptr;
    saveMatrices(r, shownSE, viewKind == 1 ? &fse : nullptr, matrixByShockName, false);
    saveMatrices(r, shownSE, viewKind == 1 ? &fse : nullptr, matrixByResponseName, true);
    return keptUnlessError(table);
}

void ImpRsp::impactMember(Matrix& out) {
    if (errorPending()) return;
    const int n = k();
    if (factorization == 3) {
        // The matrix is looked up again: it may have been deleted since,
        // and settings read from a file keep no name.
        out.resize(n, n, NA, 0);
        if (userMatrixName.empty()) return;
        workfile* wf = currentWorkfile();
        userMatrix = wf != nullptr ? wf->findObject(userMatrixName.text(), 36, false) : nullptr;
        const auto* m = dynamic_cast<const nvMatrix*>(userMatrix);
        if (m == nullptr) {
            raiseErrorArgs(err::WasNotFound, userMatrixName, vstring());
            return;
        }
        if (m->rowCount() != n || (m->columnCount() != 1 && m->columnCount() != n)) {
            message998("Impulse response factorization matrix must have rows equal to number of "
                       "endogenous series and columns either 1 or number of endogenous series.");
            return;
        }
    }
    std::vector<int> ord;
    Matrix factor;
    if (!orderedCholesky(ord, factor)) return;
    const vstring keep = impulses;
    impactMatrix(out, factor);
    impulses = keep;
}

void ImpRsp::longRunResponseMember(Matrix& out) {
    if (errorPending()) return;
    const int n = k();
    Matrix inv(n, n);
    owner->longRunMatrix(inv, true);
    if (errorPending()) return;
    if (factorization == 4) {
        out.resize(n, n, 0.0, 0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(out, i, j) = at(inv, i, j);
        return;
    }
    Matrix p;
    impactMember(p);
    if (errorPending()) return;
    std::vector<int> ord(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        ord[std::size_t(j)] = j;
    if (factorization == 0 || factorization == 6) {
        Matrix factor;
        if (!orderedCholesky(ord, factor)) return;
    }
    // The long-run matrix in the positions of the ordering, so that the
    // product's rows and columns are positions like those of @IMPFACT.
    out.resize(n, n, 0.0, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int m = 0; m < n; ++m)
                s += at(inv, ord[std::size_t(i)], ord[std::size_t(m)]) * at(p, m, j);
            at(out, i, j) = s;
        }
}

nobject* VAR::impulseView(const vstring& arguments, const vstring* options, int kind) {
    if (errorPending()) return nullptr;
    if (!estimated || coefficients == nullptr || residualCovariance == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    if (impulseSettings == nullptr) impulseSettings = std::make_unique<ImpRsp>(*this, kind);
    auto work = std::make_unique<ImpRsp>(*impulseSettings);
    work->owner = this;
    work->viewKind = kind;
    if (!work->parseOptions(arguments, options) || errorPending()) return nullptr;
    nobject* view = work->compute();
    if (errorPending()) {
        delete view;
        return nullptr;
    }
    impulseSettings = std::move(work);
    return view;
}

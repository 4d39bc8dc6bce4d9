// equation_members.cpp - an equation's data members, coefficient list and substituted text.
//
// Data members are written after the equation's name and a point in
// expressions: the summary statistics (EQ1.@R2, @SE, @SSR, @DW ...), the
// coefficients and their covariance, standard errors, t-statistics and
// their probabilities (as the output table shows them) as vectors and a
// matrix, @HQ, @NAME, and one coefficient by its name
// (EQ1.C(2), EQ1.BETA(1+1)). All but @NAME read the estimates: without them
// error 186.
//
// The coefficient list resolves the equation's coefficient names into the
// workfile's coefficient vectors; it copies the estimates into them (mode
// 0, the UPDATECOEF procedure) or holds them there for the length of one
// operation, the previous values saved beside (modes 1 and 2).
#include "core/eval_value.h"
#include "core/text_utils.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/equation_representations.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "expr/compiled_code.h"
#include "expr/scalar_expression.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "numeric/simulation_coef.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MemberCoefs = 20;
constexpr int MemberCovariance = 21;
constexpr int MemberStdErrors = 23;
constexpr int MemberTStats = 24;
constexpr int MemberPValues = 25;
constexpr int MemberHasEstimates = 33;
constexpr int MemberHannanQuinn = 34;
constexpr int MemberName = 1327;

#define SCALAR_MEMBER(word, code)                                                                  \
    { word, ScalarMemberToken, code }
#define MATRIX_MEMBER(word, code)                                                                  \
    { word, MatrixMemberToken, code }
const KeywordEntry EquationMembers[] = {
    SCALAR_MEMBER("@AIC", 5),
    MATRIX_MEMBER("@COEF", 20),
    MATRIX_MEMBER("@COEFCOV", 21),
    MATRIX_MEMBER("@COEFS", 20),
    MATRIX_MEMBER("@COV", 21),
    MATRIX_MEMBER("@COVARIANCE", 21),
    SCALAR_MEMBER("@DW", 10),
    SCALAR_MEMBER("@F", 9),
    SCALAR_MEMBER("@HQ", 34),
    SCALAR_MEMBER("@JSTAT", 12),
    SCALAR_MEMBER("@LOGL", 8),
    SCALAR_MEMBER("@MEANDEP", 1),
    MATRIX_MEMBER("@NAME", 1327),
    SCALAR_MEMBER("@NCOEF", 15),
    SCALAR_MEMBER("@NCOEFS", 15),
    MATRIX_MEMBER("@PVALS", 25),
    SCALAR_MEMBER("@R2", 0),
    SCALAR_MEMBER("@RBAR2", 2),
    SCALAR_MEMBER("@REGOBS", 16),
    SCALAR_MEMBER("@SC", 7),
    SCALAR_MEMBER("@SCHWARZ", 7),
    SCALAR_MEMBER("@SDDEP", 3),
    SCALAR_MEMBER("@SE", 4),
    SCALAR_MEMBER("@SSR", 6),
    MATRIX_MEMBER("@STDERR", 23),
    MATRIX_MEMBER("@STDERRS", 23),
    MATRIX_MEMBER("@TSTAT", 24),
    MATRIX_MEMBER("@TSTATS", 24),
    // A word not in the table: token 0 (the scanner's "not a member"), code -1.
    {nullptr, 0, -1},
};
#undef SCALAR_MEMBER
#undef MATRIX_MEMBER

EvalValue vectorResult(const std::vector<double>& values) {
    auto* made = new Vector(static_cast<int>(values.size()));
    if (errorPending()) {
        delete made;
        return {};
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        made->elements()[i] = values[i];
    return {made, true};
}

// A coefficient element "NAME(i)" of the current workfile; object null when
// the name does not resolve to an element of a coefficient vector.
CoefMember resolveCoefficient(const std::string& name) {
    CoefMember member;
    workfile* wf = currentWorkfile();
    const std::size_t open = name.find('(');
    if (wf == nullptr || open == std::string::npos) return member;
    nobject* found = wf->findObject(upperCased(name.substr(0, open)).c_str(), 0, false);
    const int index = std::atoi(name.c_str() + open + 1) - 1;
    if (found == nullptr || found->typeCode() != TypeCoef) return member;
    auto* vector = static_cast<coefficient*>(found);
    if (index < 0 || index >= vector->length()) return member;
    member.object = found;
    member.index = index;
    return member;
}

double* cellOf(const CoefMember& member) {
    if (member.object == nullptr) return nullptr;
    return static_cast<coefficient*>(member.object)->elements() + member.index;
}

} // namespace

const KeywordEntry* Equation::memberTable() const {
    return EquationMembers;
}

double Equation::equationStdError(int) const {
    if (errorPending() || !hasEstimates || estimates == nullptr) return NA;
    const double se = statistic(Stat::StdError, true);
    if (!isNA(se)) return se;
    const double ssr = statistic(Stat::Ssr, true);
    const double n = statistic(Stat::Observations, true);
    if (isNA(ssr) || isNA(n) || n <= 0) return NA;
    return std::sqrt(ssr / n);
}

nobject* Equation::makeSimulationCoef(int) {
    if (errorPending() || !hasEstimates || estimates == nullptr) return nullptr;
    auto* made = new SimulationCoef(estimates->elements(), estimates->length());
    if (!errorPending() && estimates->covariance != nullptr)
        made->setCovariance(*estimates->covariance);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

EvalValue Equation::evalMember(const vstring& word) {
    if (errorPending()) return {};
    const std::string asked = upperCased(word.text());
    int code = -1;
    lookupKeyword(EquationMembers, vstring(asked.c_str()), &code);
    const bool estimated = hasEstimates && estimates != nullptr && estimates->statistics != nullptr;
    auto needEstimates = [estimated]() {
        if (!estimated) raiseError(err::EquationEstimatesInvalid);
        return estimated;
    };
    if (code == MemberName) return {new vstring(nameText()), true};
    if (code == MemberHasEstimates) return scalarValue(hasEstimates ? 1 : 0);
    if ((code >= 0 && code <= 10) || code == 12 || code == 15 || code == 16) {
        if (!needEstimates()) return {};
        return scalarValue(estimates->statistics->value(code));
    }
    switch (code) {
    case MemberCoefs: {
        if (!needEstimates()) return {};
        const double* v = estimates->elements();
        return vectorResult(std::vector<double>(v, v + estimates->length()));
    }
    case MemberCovariance: {
        if (!needEstimates() || estimates->covariance == nullptr) {
            if (!errorPending()) raiseError(err::EquationEstimatesInvalid);
            return {};
        }
        auto* copy = new TriangularMatrix(*static_cast<const nobject*>(estimates->covariance));
        if (errorPending()) {
            delete copy;
            return {};
        }
        return {copy, true};
    }
    case MemberStdErrors:
    case MemberTStats:
    case MemberPValues: {
        if (!needEstimates()) return {};
        const TriangularMatrix* cov = estimates->covariance;
        const int k = cov != nullptr ? cov->rowCount() : 0;
        std::vector<double> values(static_cast<std::size_t>(k), NA);
        for (int i = 0; i < k; ++i) {
            double& into = values[static_cast<std::size_t>(i)];
            if (code == MemberStdErrors) {
                const double variance = *cov->cellAddress(i, i);
                into = isNA(variance) || variance < 0 ? NA : std::sqrt(variance);
                continue;
            }
            // The numbers of the output table: NA where it shows NA, as for
            // an exact fit, whose standard errors are 0.
            double statistic, probability;
            coefficientTest(*this, i, statistic, probability);
            into = code == MemberTStats ? statistic : probability;
        }
        return vectorResult(values);
    }
    case MemberHannanQuinn: {
        if (!needEstimates()) return {};
        const double n = estimates->statistics->value(Stat::Observations);
        const double k = estimates->statistics->value(Stat::CoefficientCount);
        const double logL = estimates->statistics->value(Stat::LogLikelihood);
        if (isNA(n) || isNA(k) || isNA(logL) || !(n > 1)) return scalarValue(NA);
        return scalarValue((2 * k * std::log(std::log(n)) - 2 * logL) / n);
    }
    case -1:
        break;
    default:
        return {};
    }

    // A coefficient by its name: the text in the trailing parentheses is an
    // integer expression (C(1+1) is C(2)).
    const std::size_t open = asked.find('(');
    if (estimated && coefficientNames != nullptr && open != std::string::npos &&
        asked.back() == ')') {
        const vstring inside(asked.substr(open + 1, asked.size() - open - 2).c_str());
        const int n = evalIntegerExpression(inside);
        if (errorPending()) return {};
        const std::string name = asked.substr(0, open) + "(" + std::to_string(n) + ")";
        const std::vector<std::string> names = blankSeparatedWords(coefficientNames.get());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (upperCased(names[i]) != name) continue;
            const int at = static_cast<int>(i);
            return scalarValue(at < estimates->length() ? estimates->elements()[at] : NA);
        }
    }
    raiseErrorArgs(err::NotMemberOrProcedure, word, vstring(nameText()));
    return {};
}

// ---- coefficient list ----

void Equation::coefficientList(int mode, std::vector<CoefMember>*& list, Vector*& saved) {
    delete list;
    delete saved;
    list = nullptr;
    saved = nullptr;
    if (errorPending() || !hasEstimates || estimates == nullptr) return;
    // Each coefficient element once, so saving and restoring cannot
    // overwrite a saved value with an estimate.
    auto* made = new std::vector<CoefMember>;
    auto add = [made](const CoefMember& m) {
        for (const CoefMember& known : *made)
            if (m.object != nullptr && known.object == m.object && known.index == m.index) return;
        made->push_back(m);
    };
    for (const std::string& name : blankSeparatedWords(coefficientNames.get()))
        add(resolveCoefficient(name));
    // Only the named coefficients take estimates; C(1) to C(99) past them
    // are recorded alone (the estimates may go on with PDL lag values).
    const std::size_t named = made->size();
    if (mode == 2)
        for (int i = 1; i <= 99; ++i)
            add(resolveCoefficient("C(" + std::to_string(i) + ")"));
    if (mode != 0) {
        saved = new Vector(static_cast<int>(made->size()));
        if (errorPending()) {
            delete made;
            delete std::exchange(saved, nullptr);
            return;
        }
    }
    for (std::size_t i = 0; i < made->size(); ++i) {
        double* cell = cellOf((*made)[i]);
        if (cell == nullptr) {
            if (saved != nullptr) saved->elements()[i] = NA;
            continue;
        }
        if (mode != 0)
            saved->elements()[i] = *cell;
        else
            (*made)[i].object->markModified();
        if (i < named && static_cast<int>(i) < estimates->length())
            *cell = estimates->elements()[i];
    }
    if (mode != 0) {
        list = made;
        return;
    }
    delete made;
    if (workfile* wf = currentWorkfile()) wf->markModified();
    refreshWorkfileWindow();
}

void Equation::restoreCoefficientList(std::vector<CoefMember>*& list, Vector*& saved) {
    if (list != nullptr && saved != nullptr) {
        for (std::size_t i = 0; i < list->size() && static_cast<int>(i) < saved->length(); ++i)
            if (double* cell = cellOf((*list)[i])) *cell = saved->elements()[i];
    }
    delete list;
    delete saved;
    list = nullptr;
    saved = nullptr;
}

// ---- substituted representation ----

vstring substituteCoefficients(const vstring& text, const vstring& names, bool byNumber) {
    std::string out(text.text());
    std::vector<std::string> listed = blankSeparatedWords(&names);
    // Names after an "@" are parsed into the same list.
    listed.erase(std::remove(listed.begin(), listed.end(), std::string("@")), listed.end());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string name = upperCased(listed[i]);
        std::string replacement;
        if (byNumber) {
            replacement = "@(" + std::to_string(i + 1) + ")";
        } else {
            const double* cell = cellOf(resolveCoefficient(name));
            const double value = cell != nullptr ? *cell : NA;
            replacement = numberToString(value).text();
        }
        std::size_t at = 0;
        while ((at = upperCased(out).find(name, at)) != std::string::npos) {
            const char before = at > 0 ? out[at - 1] : ' ';
            const unsigned char b = static_cast<unsigned char>(before);
            if (std::isupper(b) || std::isdigit(b) || before == '_' || before == '$') {
                at += name.size();
                continue;
            }
            out.replace(at, name.size(), replacement);
            at += replacement.size();
        }
    }
    if (!byNumber) {
        const std::pair<const char*, const char*> tidy[] = {
            {"--", "+"}, {"- -", "+ "}, {"+-", "-"}, {"+ -", "- "}};
        for (const auto& [from, to] : tidy) {
            std::size_t at;
            while ((at = out.find(from)) != std::string::npos)
                out.replace(at, std::strlen(from), to);
        }
    }
    return vstring(out.c_str());
}

vstring Equation::representationLine(bool byNumber) {
    const vstring* spec = representationSpec();
    if (errorPending() || spec == nullptr || coefficientNames == nullptr) return vstring();
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    coefficientList(1, list, saved);
    vstring line = substituteCoefficients(*spec, *coefficientNames, byNumber);
    restoreCoefficientList(list, saved);
    return line;
}

TextObject* Equation::representationText(int byNumber) {
    if (errorPending() || !hasEstimates || representationSpec() == nullptr) return nullptr;
    auto* text = new TextObject;
    text->appendLine(representationLine(byNumber != 0));
    text->appendLine(vstring());
    if (errorPending()) {
        delete text;
        return nullptr;
    }
    return text;
}

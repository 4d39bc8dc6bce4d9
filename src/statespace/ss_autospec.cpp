// ss_autospec.cpp - writing a state space specification from the choices of the
// "Auto-Specification" sheet.
#include "statespace/ss_autospec.h"

#include "statespace/state_space.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

AutoSpecSheetFunction installedSheet = nullptr;

template <std::size_t N> void putField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <std::size_t N> std::vector<std::string> fieldWords(const char (&field)[N]) {
    return blankSeparatedWords(fieldText(field));
}

int varianceKind(std::int32_t identity, std::int32_t common, std::int32_t unrestricted) {
    if (identity != 0) return 0;
    if (common != 0) return 1;
    if (unrestricted != 0) return 3;
    return 2;
}

bool isConstant(const std::string& regressor) {
    return regressor == "c" || regressor == "C";
}

// The writer's counters and the errors it names.
struct Writer {
    std::string base;
    int nextCoef = 1;
    int nextError = 1;
    bool named = false;
    int kinds[2] = {2, 2}; // signal, state
    std::string commonTerm[2];
    std::vector<int> errorKinds; // of the named errors, in order

    std::string coef() { return base + "(" + std::to_string(nextCoef++) + ")"; }

    // The variance of an error of the kind: "1", or "exp(coef)" with the
    // Common Diagonal choice repeating the first one.
    std::string variance(int kind) {
        if (kinds[kind] == 0) return "1";
        if (kinds[kind] == 1) {
            if (commonTerm[kind].empty()) commonTerm[kind] = "exp(" + coef() + ")";
            return commonTerm[kind];
        }
        return "exp(" + coef() + ")";
    }

    std::string errorTerm(int kind) {
        if (named) {
            errorKinds.push_back(kind);
            return "[ename = e" + std::to_string(nextError++) + "]";
        }
        return "[var = " + variance(kind) + "]";
    }
};

void addTerm(std::string& line, bool& first, const std::string& term) {
    if (!first) line += " + ";
    line += term;
    first = false;
}

// A coefficient times a regressor; the constant alone.
std::string product(const std::string& coefficient, const std::string& regressor) {
    return isConstant(regressor) ? coefficient : coefficient + "*" + regressor;
}

std::string stateName(int n) {
    return "sv" + std::to_string(n);
}

} // namespace

void setAutoSpecDefaults(AutoSpecTransfer& record) {
    record = AutoSpecTransfer{};
    putField(record.arOrder, "0");
    putField(record.maOrder, "0");
    putField(record.baseName, "c");
    record.signalDiagonal = 1;
    record.stateDiagonal = 1;
    record.covarianceNone = 1;
}

int autoSpecSignalVariance(const AutoSpecTransfer& r) {
    return varianceKind(r.signalIdentity, r.signalCommon, r.signalUnrestricted);
}

int autoSpecStateVariance(const AutoSpecTransfer& r) {
    return varianceKind(r.stateIdentity, r.stateCommon, r.stateUnrestricted);
}

std::vector<std::string> autoSpecificationLines(const AutoSpecTransfer& r, int p, int q) {
    const std::vector<std::string> dependents = fieldWords(r.dependents);
    const std::vector<std::string> fixed = fieldWords(r.fixed);
    const std::vector<std::string> recursive = fieldWords(r.recursive);
    const std::vector<std::string> constantMean = fieldWords(r.constantMean);
    const std::vector<std::string> ar1 = fieldWords(r.ar1);
    const std::vector<std::string> randomWalk = fieldWords(r.randomWalk);
    const std::vector<std::string> drift = fieldWords(r.drift);
    const bool arma = p > 0 || q > 0;
    p = std::max(p, 0);
    q = std::max(q, 0);
    const int blockStates = arma ? std::max(p, q + 1) : 0;
    const int perDependent = int(recursive.size() + constantMean.size() + ar1.size() +
                                 randomWalk.size() + drift.size()) +
                             blockStates;

    Writer w;
    w.base = fieldText(r.baseName);
    w.kinds[0] = autoSpecSignalVariance(r);
    w.kinds[1] = autoSpecStateVariance(r);
    w.named = w.kinds[0] == 3 || w.kinds[1] == 3 || r.covarianceUnrestricted != 0;

    std::vector<std::string> lines;
    // Signal lines.
    for (std::size_t d = 0; d < dependents.size(); ++d) {
        int state = 1 + int(d) * perDependent;
        std::string line = "@signal " + dependents[d] + " = ";
        bool first = true;
        for (const std::string& x : fixed)
            addTerm(line, first, product(w.coef(), x));
        for (const auto* list : {&recursive, &constantMean, &ar1, &randomWalk, &drift})
            for (const std::string& x : *list)
                addTerm(line, first, product(stateName(state++), x));
        if (arma) {
            addTerm(line, first, stateName(state));
            for (int j = 1; j <= q; ++j)
                addTerm(line, first, w.coef() + "*" + stateName(state + j));
        } else {
            addTerm(line, first, w.errorTerm(0));
        }
        lines.push_back(line);
    }
    lines.emplace_back();

    // State lines, with the same state numbers.
    for (std::size_t d = 0; d < dependents.size(); ++d) {
        int state = 1 + int(d) * perDependent;
        for (std::size_t i = 0; i < recursive.size(); ++i, ++state)
            lines.push_back("@state " + stateName(state) + " = " + stateName(state) + "(-1)");
        for (std::size_t i = 0; i < constantMean.size(); ++i, ++state) {
            const std::string error = w.errorTerm(1);
            lines.push_back("@state " + stateName(state) + " = " + w.coef() + " + " + error);
        }
        for (std::size_t i = 0; i < ar1.size(); ++i, ++state) {
            const std::string error = w.errorTerm(1);
            const std::string mean = w.coef();
            const std::string rho = w.coef();
            lines.push_back("@state " + stateName(state) + " = " + mean + " + " + rho + "*" +
                            stateName(state) + "(-1) + " + error);
        }
        for (std::size_t i = 0; i < randomWalk.size(); ++i, ++state) {
            const std::string error = w.errorTerm(1);
            lines.push_back("@state " + stateName(state) + " = " + stateName(state) + "(-1) + " +
                            error);
        }
        for (std::size_t i = 0; i < drift.size(); ++i, ++state) {
            const std::string error = w.errorTerm(1);
            lines.push_back("@state " + stateName(state) + " = " + w.coef() + " + " +
                            stateName(state) + "(-1) + " + error);
        }
        if (arma) {
            const std::string error = w.errorTerm(1);
            std::string line = "@state " + stateName(state) + " = ";
            bool first = true;
            for (int j = 0; j < p; ++j)
                addTerm(line, first, w.coef() + "*" + stateName(state + j) + "(-1)");
            addTerm(line, first, error);
            lines.push_back(line);
            for (int j = 1; j < blockStates; ++j)
                lines.push_back("@state " + stateName(state + j) + " = " +
                                stateName(state + j - 1) + "(-1)");
            state += blockStates;
        }
    }

    // Variance lines of the named errors.
    if (w.named) {
        lines.emplace_back();
        const std::size_t count = w.errorKinds.size();
        for (std::size_t i = 0; i < count; ++i) {
            const int kind = w.errorKinds[i];
            const std::string ei = "e" + std::to_string(i + 1);
            lines.push_back("@evar var(" + ei + ") = " + w.variance(kind));
            for (std::size_t j = i + 1; j < count; ++j) {
                const int other = w.errorKinds[j];
                const bool free = kind == other ? w.kinds[kind] == 3 : r.covarianceUnrestricted != 0;
                if (!free) continue;
                lines.push_back("@evar cov(" + ei + ", e" + std::to_string(j + 1) + ") = " +
                                w.coef());
            }
        }
    }
    return lines;
}

void installAutoSpecSheet(AutoSpecSheetFunction sheet) {
    installedSheet = sheet;
}

int runAutoSpecSheet(AutoSpecTransfer& record) {
    if (installedSheet == nullptr) return -1;
    return installedSheet(record);
}

// ---------------------------------------------------------------------------
// The object's side

int StateSpace::writeAutoSpecification(const AutoSpecTransfer& record) {
    if (errorPending()) return 0;
    // Every field is read before the object changes: a bad order leaves the
    // text and the results as they were.
    const int p = evalIntegerExpression(vstring(fieldText(record.arOrder).c_str()));
    if (errorPending()) return 0;
    const int q = evalIntegerExpression(vstring(fieldText(record.maOrder).c_str()));
    if (errorPending()) return 0;
    const std::vector<std::string> lines = autoSpecificationLines(record, p, q);
    clearResults();
    setText("", 0);
    for (const std::string& line : lines)
        appendLine(vstring(line.c_str()));
    changed = 1;
    return errorPending() ? 0 : 1;
}

int StateSpace::autoSpecify() {
    if (errorPending()) return 0;
    AutoSpecTransfer record;
    setAutoSpecDefaults(record);
    const int answer = runAutoSpecSheet(record);
    if (answer == -1) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    if (errorPending()) return 0;
    if (answer != 1) {
        // Cancel: the object and the window stay as they were.
        raiseError(err::SilentStop);
        return 0;
    }
    return writeAutoSpecification(record);
}

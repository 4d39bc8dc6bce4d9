// sspace_parser.cpp - the first pass over a state space specification: line kinds, the
// equation splitter, error terms, variance targets and the name lists and counts.
#include "statespace/sspace_parser.h"

#include "statespace/state_space.h"

#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace sspace {

namespace {

const char* const OtherStatements[] = {
    "INST",   "PARAM", "@PARAM",      "ASSIGN", "@ASSIGN", "@TRACE", "@EXCLUDE", "@",
    "@LOGL", "@DERIV", "@DERIVSTEP", "@BYEQN", "@BYOBS", "@TEMP"};

std::string upper(const std::string& s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

vstring quotedDetail(const std::string& text) {
    std::string d = "in \"" + text + "\"";
    return vstring(d.c_str());
}

// Items of a comma-separated text, never cut inside parentheses or quotes.
std::vector<std::string> commaItems(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == '(') ++depth;
            if (c == ')' && depth > 0) --depth;
            if (c == ',' && depth == 0) {
                items.push_back(trimmedText(item));
                item.clear();
                continue;
            }
        }
        item += c;
    }
    items.push_back(trimmedText(item));
    return items;
}

// The name of a word without its final parenthesised group.
std::string bareName(const std::string& word) {
    if (!word.empty() && word.back() == ')') {
        const std::size_t open = word.find('(');
        if (open != std::string::npos) return word.substr(0, open);
    }
    return word;
}

} // namespace

bool isPlainSeriesName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

std::string trimmedUpper(const char* text) {
    return upper(trimmedText(text));
}

bool isSpecificationWord(const vstring& word) {
    if (word.empty() || word.text()[0] == '\'') return false;
    for (const char* other : OtherStatements)
        if (std::strcmp(word.text(), other) == 0) return false;
    return true;
}

vstring firstWord(const char* text, const char** rest) {
    const char* p = text;
    while (*p != 0 && isTextBlank(*p))
        ++p;
    const char* start = p;
    int depth = 0;
    bool quoted = false;
    for (; *p != 0; ++p) {
        if (*p == '"') quoted = !quoted;
        if (quoted) continue;
        if (*p == '(') ++depth;
        if (*p == ')' && depth > 0) --depth;
        if (depth == 0 && *p == ' ') break;
    }
    vstring word(start, static_cast<int>(p - start));
    while (*p != 0 && isTextBlank(*p))
        ++p;
    if (rest != nullptr) *rest = p;
    return word;
}

void splitEquationText(const vstring& text, vstring& lhs, vstring& rhs, vstring& term,
                       vstring& list) {
    lhs.clear();
    term.clear();
    list.clear();
    rhs.clear();
    if (errorPending()) return;
    std::string r(text.text());
    if (const std::size_t at = r.find("@ "); at != std::string::npos) {
        list = trimmedText(r.substr(at + 2)).c_str();
        r.erase(at);
    }
    const int e = findTopLevelEquals(r.c_str());
    if (e > 0) {
        lhs = trimmedText(r.substr(0, std::size_t(e - 1))).c_str();
        r = trimmedText(r.substr(std::size_t(e)));
    }
    if (r.empty() || r.back() != ']') {
        rhs = r.c_str();
        return;
    }
    int depth = 1;
    std::size_t i = r.size() - 1;
    while (i > 0 && depth != 0) {
        --i;
        if (r[i] == ']') ++depth;
        if (r[i] == '[') --depth;
    }
    if (depth != 0) {
        raiseErrorArgs(err::UnmatchedBrackets, vstring(), quotedDetail(upper(text.text())));
        return;
    }
    term = trimmedText(r.substr(i + 1, r.size() - 2 - i)).c_str();
    std::size_t j = i;
    while (j > 0 && isTextBlank(r[j - 1]))
        --j;
    if (!term.empty() && (j == 0 || r[j - 1] == '+')) {
        rhs = j == 0 ? "" : trimmedText(r.substr(0, j - 1)).c_str();
        return;
    }
    raiseErrorArgs(err::IllegalBracketSyntax, vstring(), quotedDetail(upper(text.text())));
}

void parseErrorTerm(const vstring& termText, vstring& name, vstring& variance) {
    name.clear();
    variance.clear();
    if (errorPending()) return;
    const std::string term = upper(termText.text());
    for (const std::string& item : commaItems(term)) {
        if (errorPending()) return;
        const int e = findTopLevelEquals(item.c_str());
        if (e > 0) {
            const std::string key = trimmedText(item.substr(0, std::size_t(e - 1)));
            const std::string value = trimmedText(item.substr(std::size_t(e)));
            if (key == "VAR" || key == "@VAR" || key == "@EVAR")
                variance = value.c_str();
            else if (key == "ENAME" || key == "@ENAME")
                name = value.c_str();
            else
                raiseErrorArgs(err::SyntaxError, vstring(), quotedDetail(term));
        } else {
            variance = item.c_str();
        }
    }
}

vstring filterNamesByClass(const vstring& list, int typeCode) {
    std::string kept;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return vstring();
    for (const std::string& word : blankSeparatedWords(list.text())) {
        const std::string name = bareName(word);
        nobject* found = wf->findObject(name.c_str(), 0, false);
        if (found != nullptr && found->typeCode() == typeCode) {
            kept += word;
            kept += ' ';
        }
    }
    return vstring(kept.c_str());
}

} // namespace sspace

// ---------------------------------------------------------------------------
// The parse

void StateSpace::parseSpecification() {
    if (errorPending()) return;
    // The coefficient list is the analysis's (SspaceAnalysis); a parse
    // alone (the signal group) leaves it to the estimates it describes.
    readSpecification([this] {
        clearParse();
        parseSpec();
    });
    clearStatusLine();
}

void StateSpace::readSpecification(const std::function<void()>& reading) {
    if (errorPending()) return;
    const auto fields = [this] {
        return std::tie(specNames, signalDependents, stateNames, laggedStateNames, errorNames,
                        priorMeanName, priorVarianceName, varianceLineCount, stateCount,
                        signalCount, errorNameCount, inlineErrorCount, duplicateSignalDependents,
                        signalDependentIsExpression, lineKinds, lineNumbers, coefficientNames,
                        coefficientCount);
    };
    const auto kept = std::apply([](const auto&... field) { return std::make_tuple(field...); },
                                 fields());
    reading();
    if (errorPending()) {
        fields() = kept;
        return;
    }
    if (!resultsFitCounts()) clearResults();
}

void StateSpace::parseSpec() {
    if (errorPending()) return;
    commitEdits();
    const int lines = indexLines();
    if (errorPending()) return;
    if (lines <= 0) {
        raiseError(err::NoEquationsInSystem);
        return;
    }
    lineKinds.clear();
    lineNumbers.clear();
    std::string states, lagged, signals, errors;
    std::vector<std::string> signalList, errorList;
    for (int n = 0; n < lines && !errorPending(); ++n) {
        const vstring* read = lineAt(n);
        if (read == nullptr || errorPending()) return;
        const std::string line = sspace::trimmedUpper(read->text());
        const char* rest = nullptr;
        vstring w = sspace::firstWord(line.c_str(), &rest);
        if (!sspace::isSpecificationWord(w)) continue;
        const std::string word(w.text());
        if (word == "@MPRIOR" || word == "@VPRIOR") {
            vstring next = sspace::firstWord(rest, nullptr);
            (word == "@MPRIOR" ? priorMeanName : priorVarianceName) = next;
            continue;
        }
        const bool keyword =
            word == "@STATE" || word == "@SIGNAL" || word == "@EVAR" || word == "@ENAME";
        const vstring equation(keyword ? rest : line.c_str());
        const vstring quotedLine(("in \"" + line + "\"").c_str());
        if (equation.empty()) {
            raiseErrorArgs(err::SyntaxError, vstring(), quotedLine);
            return;
        }
        vstring lhs, rhs, term, list;
        sspace::splitEquationText(equation, lhs, rhs, term, list);
        if (errorPending()) return;
        if (word != "@ENAME" && lhs.empty()) {
            raiseErrorArgs(err::SyntaxError, vstring(), quotedLine);
            return;
        }
        int kind = 0;
        if (word == "@STATE") {
            ++stateCount;
            states += std::string(lhs.text()) + " ";
            lagged += std::string(lhs.text()) + "(-1) ";
            kind = 1;
        } else if (word == "@ENAME") {
            errors += std::string(rhs.text()) + " ";
            errorList.emplace_back(rhs.text());
            kind = 3;
        } else if (word == "@EVAR") {
            ++varianceLineCount;
            kind = 2;
        } else {
            ++signalCount;
            signals += std::string(lhs.text()) + " ";
            signalList.emplace_back(lhs.text());
            kind = 0;
        }
        if (!term.empty()) {
            vstring name, variance;
            sspace::parseErrorTerm(term, name, variance);
            if (errorPending()) return;
            if (!name.empty()) {
                errors += std::string(name.text()) + " ";
                errorList.emplace_back(name.text());
            } else if (!variance.empty()) {
                ++inlineErrorCount;
            }
        }
        lineKinds.push_back(kind);
        lineNumbers.push_back(n);
        stateNames = states.c_str();
        laggedStateNames = lagged.c_str();
        signalDependents = signals.c_str();
        errorNames = errors.c_str();
    }
    if (errorPending()) return;
    if (lineKinds.empty()) {
        lineKinds.assign(1, -1);
        lineNumbers.assign(1, -1);
    }
    if (stateCount == 0)
        raiseErrorArgs(err::IllegalSpecification, vstring(), vstring("- no state equations"));
    if (signalCount == 0) {
        clearError();
        raiseErrorArgs(err::IllegalSpecification, vstring(), vstring("- no signal equations"));
    }
    if (errorPending()) return;
    specNames = (states + signals).c_str();
    signalDependentIsExpression = 0;
    for (const std::string& s : signalList)
        if (!sspace::isPlainSeriesName(s)) signalDependentIsExpression = 1;
    const std::set<std::string> distinctSignals(signalList.begin(), signalList.end());
    duplicateSignalDependents = int(distinctSignals.size()) != signalCount ? 1 : 0;
    const std::set<std::string> distinctErrors(errorList.begin(), errorList.end());
    std::string sorted;
    for (const std::string& e : distinctErrors) {
        if (!sorted.empty()) sorted += ' ';
        sorted += e;
    }
    errorNames = sorted.c_str();
    errorNameCount = static_cast<int>(distinctErrors.size());
}

int StateSpace::errorIndex(const vstring& name) const {
    const std::vector<std::string> list = blankSeparatedWords(errorNames.text());
    const int n = std::min<int>(errorNameCount, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i)
        if (list[std::size_t(i)] == name.text()) return i;
    return -1;
}

void StateSpace::parseVarianceTarget(const vstring& left, int& row, int& column,
                                     const vstring& lineText) {
    if (errorPending()) return;
    const std::string l = sspace::trimmedUpper(left.text());
    const std::size_t open = l.find('(');
    const vstring syntaxDetail(("in " + std::string(lineText.text())).c_str());
    if (open == std::string::npos || l.back() != ')') {
        raiseErrorArgs(err::SyntaxError, vstring(), syntaxDetail);
        return;
    }
    const std::string head = sspace::trimmedUpper(l.substr(0, open).c_str());
    std::vector<std::string> args;
    {
        std::string inner = l.substr(open + 1, l.size() - open - 2);
        std::string item;
        int depth = 0;
        for (char c : inner) {
            if (c == '(') ++depth;
            if (c == ')' && depth > 0) --depth;
            if (c == ',' && depth == 0) {
                args.push_back(sspace::trimmedUpper(item.c_str()));
                item.clear();
            } else {
                item += c;
            }
        }
        args.push_back(sspace::trimmedUpper(item.c_str()));
    }
    if ((head != "COV" && head != "VAR") || args.empty() || args[0].empty()) {
        raiseErrorArgs(err::SyntaxError, vstring(), syntaxDetail);
        return;
    }
    row = column = errorIndex(vstring(args[0].c_str()));
    if (head == "COV") {
        if (args.size() < 2 || args[1].empty()) {
            raiseErrorArgs(err::SyntaxError, vstring(), syntaxDetail);
            return;
        }
        column = errorIndex(vstring(args[1].c_str()));
    }
    if (row == -1 || column == -1)
        raiseErrorArgs(err::InvalidOrDuplicateSpecification, vstring(), lineText);
}

int StateSpace::recordedLine(int kind, int k) const {
    if (errorPending() || k < 0) return -1;
    int seen = 0;
    for (std::size_t i = 0; i < lineKinds.size(); ++i)
        if (lineKinds[i] == kind && seen++ == k) return lineNumbers[i];
    return -1;
}

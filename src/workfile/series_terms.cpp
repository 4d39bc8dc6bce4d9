// series_terms.cpp - the texts of series terms with lags and differences.
//
// A term of an estimation list or an output label is a name, a lagged name
// X(-1), or a difference D(X(-1),2,12) (difference order 2, seasonal order
// 12). These routines take a term apart into its base and orders and write
// it back with further orders added, so that the label of a lagged or
// differenced regressor reads the way the user would write it. The integer
// parts are read as integer expressions (`evalIntegerExpression`).
#include "workfile/series.h"

#include "core/dates.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/formula_series.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Splits a trailing balanced "(...)" off the text: the text before it and
// the parts inside, split at the commas of depth 0. False when the text
// does not end in a balanced group.
bool splitTrailingGroup(const std::string& text, std::string& head,
                        std::vector<std::string>& parts) {
    const std::string t = trimmed(text);
    if (t.empty() || t.back() != ')') return false;
    int depth = 0;
    std::size_t open = std::string::npos;
    for (std::size_t i = t.size(); i-- > 0;) {
        if (t[i] == ')')
            ++depth;
        else if (t[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return false;
    head = trimmed(t.substr(0, open));
    parts.clear();
    std::string part;
    depth = 0;
    for (std::size_t i = open + 1; i + 1 < t.size(); ++i) {
        const char c = t[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(trimmed(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(trimmed(part));
    return true;
}

} // namespace

DifferenceSpec parseDifferenceSpec(const vstring& term) {
    DifferenceSpec spec;
    std::string text = trimmed(term.c_str());
    std::string head;
    std::vector<std::string> parts;
    if (splitTrailingGroup(text, head, parts) && (head == "D" || head == "d")) {
        text = parts[0];
        spec.difference = parts.size() > 1 ? evalIntegerExpression(parts[1].c_str()) : 0;
        spec.seasonal = parts.size() > 2 ? evalIntegerExpression(parts[2].c_str()) : 0;
        if (spec.difference == 0 && spec.seasonal == 0) spec.difference = 1;
    }
    if (splitTrailingGroup(text, head, parts)) {
        text = head;
        spec.lag = evalIntegerExpression(parts[0].c_str());
    }
    spec.base = text.c_str();
    return spec;
}

vstring& differenceBaseTerm(const vstring& term) {
    DifferenceSpec spec = parseDifferenceSpec(term);
    return nextTempString().assign(spec.base);
}

vstring& lagDiffTermText(const vstring& term, int lag, int difference, int seasonal) {
    vstring& out = nextTempString();
    out.clear();
    if (errorPending()) return out;
    const std::string t = trimmed(term.c_str());
    std::string upper = t;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("@TREND", 0) == 0) {
        // The trend keeps its base date, moved by the lag.
        std::string head;
        std::vector<std::string> parts;
        const basedate* base = activeDateBase();
        if (!splitTrailingGroup(t, head, parts) || base == nullptr) {
            raiseError(err::IllegalDate);
            return out;
        }
        const int obs = base->parseDateText(parts[0].c_str());
        if (errorPending()) return out;
        out.assignText("@TREND(");
        out.append(base->formatObs(obs + lag, 1, 0, dayFirstSetting()));
        out.appendChar(')');
        return out;
    }
    DifferenceSpec spec = parseDifferenceSpec(term);
    if (errorPending()) return out;
    spec.lag += lag;
    spec.difference += difference;
    spec.seasonal += seasonal;
    std::string text = spec.base.c_str();
    if (spec.lag != 0) text += "(" + std::to_string(spec.lag) + ")";
    if (spec.difference != 0 || spec.seasonal != 0) {
        std::string wrapped = "D(" + text;
        if (spec.difference > 1 || spec.seasonal != 0)
            wrapped += "," + std::to_string(spec.difference);
        if (spec.seasonal != 0) wrapped += "," + std::to_string(spec.seasonal);
        text = wrapped + ")";
    }
    out.assignText(text.c_str());
    return out;
}

namespace {

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The formula text with every occurrence of a variable of the compiled
// formula (its name and the parenthesised group after it) lagged by lag
// more: X+Y(-1) lagged by -1 reads X(-1)+Y(-2). Names of functions
// (after "@"), numbers and words that name no variable stay as they are.
std::string laggedFormulaText(const series& owner, const std::string& text, int lag) {
    const dependencySpec* record = owner.header()->dependencies;
    const auto* spec = dynamic_cast<const seriesDependencySpec*>(record);
    if (spec == nullptr || spec->formula == nullptr) {
        raiseError(err::InternalError);
        return text;
    }
    std::vector<std::string> names;
    for (int i = 0; i < spec->formula->operandCount(); ++i) {
        const nobject* item = spec->formula->operandObject(i);
        if (item == nullptr || item->nameText()[0] == '\0') continue;
        std::string name(item->nameText());
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && !errorPending()) {
        const char c = text[i];
        if (c == '"') {
            // A text literal is copied as it is.
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '@') {
            // A number or a function name: copied up to its end.
            std::size_t end = i + 1;
            while (end < text.size() && (isNamePart(text[end]) || text[end] == '.'))
                ++end;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (!isNameStart(c)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && isNamePart(text[end]))
            ++end;
        std::string word = text.substr(i, end - i);
        std::string upper = word;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (std::find(names.begin(), names.end(), upper) == names.end()) {
            out += word;
            i = end;
            continue;
        }
        // The occurrence takes the group that follows the name.
        if (end < text.size() && text[end] == '(') {
            int depth = 0;
            std::size_t k = end;
            for (; k < text.size(); ++k) {
                if (text[k] == '(') ++depth;
                if (text[k] == ')' && --depth == 0) break;
            }
            if (k < text.size()) end = k + 1;
        }
        const vstring occurrence(text.substr(i, end - i).c_str());
        out += lagDiffTermText(occurrence, lag, 0, 0).c_str();
        i = end;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Names of series with lags and differences

vstring& series::displayNameWith(int lag, int difference, int raw) const {
    if (!raw && !isNamed() && (isUnnamedDependent() || !formula_.empty()))
        return formulaTextWith(lag, difference);
    if (isConstantSeries()) return nextTempString().assignText("C");
    const vstring own(nameText());
    return lagDiffTermText(own, lag, difference, 0);
}

vstring& series::formulaTextWith(int lag, int difference) const {
    const bool formulaSeries = !isNamed() && (isUnnamedDependent() || !formula_.empty());
    if (!formulaSeries) return displayNameWith(lag, difference, 1);
    vstring& out = nextTempString();
    out.assign(name());
    if (errorPending() || (lag == 0 && difference == 0)) return out;
    std::string text = out.c_str();
    if (lag != 0) {
        text = laggedFormulaText(*this, text, lag);
        if (errorPending()) {
            out.clear();
            return out;
        }
        if (difference == 0) {
            out.assignText(text.c_str());
            return out;
        }
    }
    int d = difference;
    std::string head;
    std::vector<std::string> parts;
    if (splitTrailingGroup(text, head, parts) && (head == "D" || head == "d") &&
        parts.size() <= 3) {
        const int k = parts.size() > 1 ? evalIntegerExpression(parts[1].c_str()) : 0;
        if (errorPending()) {
            out.clear();
            return out;
        }
        text = parts[0];
        d += k < 2 ? 1 : k;
    }
    std::string result = "D(" + text;
    if (d > 1) result += "," + std::to_string(d);
    result += ")";
    out.assignText(result.c_str());
    return out;
}

// restriction_parser.cpp - the scanner and recursive-descent parser of VEC restriction lines.
#include "coint/restriction_parser.h"

#include <cctype>
#include <cstdlib>

namespace {
constexpr int StackForms = 6;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

LinearRestrictParser::LinearRestrictParser(int ra, int ca, int rb, int cb)
    : rowsA(ra), colsA(ca), rowsB(rb), colsB(cb), coefCount(ra * ca + rb * cb),
      stack(std::size_t(StackForms) * std::size_t(ra * ca + rb * cb + 1), 0.0) {}

void LinearRestrictParser::setText(const std::string& line) {
    text = line;
    position = 0;
    token = End;
}

bool LinearRestrictParser::fail(const char* what) {
    message = what;
    return false;
}

double* LinearRestrictParser::top(int fromTop) {
    return stack.data() + std::size_t(depth - 1 - fromTop) * std::size_t(coefCount + 1);
}

bool LinearRestrictParser::isConstant(const double* form) const {
    for (int i = 1; i <= coefCount; ++i)
        if (form[i] != 0) return false;
    return true;
}

bool LinearRestrictParser::push() {
    if (depth >= StackForms) return fail("expression too complex (stack depth exceeded)");
    ++depth;
    double* f = top();
    for (int i = 0; i <= coefCount; ++i)
        f[i] = 0.0;
    return true;
}

bool LinearRestrictParser::nextToken() {
    while (position < text.size() && isBlank(text[position]))
        ++position;
    if (position >= text.size()) {
        token = End;
        return true;
    }
    const char c = text[position];
    switch (c) {
    case '(': token = Open; ++position; return true;
    case ')': token = Close; ++position; return true;
    case '*': token = Times; ++position; return true;
    case '+': token = Plus; ++position; return true;
    case ',': token = Comma; ++position; return true;
    case '-': token = Minus; ++position; return true;
    case '/': token = Divide; ++position; return true;
    case '=': token = Equals; ++position; return true;
    default: break;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
        std::size_t end = position;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
        }
        const bool digits = end > position + (text[position] == '.' ? 1u : 0u) &&
                            !(end == position + 1 && text[position] == '.');
        if (digits && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            std::size_t e = end + 1;
            if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
            if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
                while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                    ++e;
                end = e;
            }
        }
        token = Number;
        if (!digits) {
            // A lone "." reads as 0 and does not advance.
            tokenValue = 0;
            return true;
        }
        tokenValue = std::strtod(text.substr(position, end - position).c_str(), nullptr);
        position = end;
        return true;
    }
    if (c == 'A' || c == 'B' || c == 'a' || c == 'b') {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ++position;
        auto skip = [&] {
            while (position < text.size() && isBlank(text[position]))
                ++position;
        };
        auto number = [&](long& out) {
            skip();
            if (position >= text.size() || !std::isdigit(static_cast<unsigned char>(text[position])))
                return false;
            out = 0;
            while (position < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[position]))) {
                if (out < 1000000) out = out * 10 + (text[position] - '0');
                ++position;
            }
            return true;
        };
        skip();
        if (position >= text.size() || text[position] != '(') return fail("missing '('");
        ++position;
        long first = 0, second = 0;
        if (!number(first)) return fail("missing coefficient index");
        skip();
        if (position >= text.size() || text[position] != ',')
            return fail("missing comma between coefficient indices");
        ++position;
        if (!number(second)) return fail("missing coefficient index");
        const long rows = letter == 'A' ? rowsA : rowsB;
        const long cols = letter == 'A' ? colsA : colsB;
        if (first < 1 || first > rows || second < 1 || second > cols) {
            message = "'";
            message += letter;
            message += "(" + std::to_string(first) + ", " + std::to_string(second) +
                       ")' is not a valid coefficient index";
            return false;
        }
        skip();
        if (position >= text.size() || text[position] != ')') return fail("missing ')'");
        ++position;
        token = Name;
        // A(k,i) at k + (i-1) n; B(i,j) at n n + i + (j-1) p.
        tokenValue = letter == 'A' ? double(first + (second - 1) * rowsA)
                                   : double(rowsA * colsA + first + (second - 1) * rowsB);
        return true;
    }
    return fail("unrecognised character");
}

bool LinearRestrictParser::parseRestriction(std::vector<double>& out) {
    if (position != 0 && token != Comma && token != End)
        return fail("comma expected between restrictions");
    if (!nextToken()) return false;
    message.clear();
    depth = 0;
    if (token == End) return fail("empty expression");
    if (!parseEquation()) return false;
    out.assign(stack.begin(), stack.begin() + std::ptrdiff_t(coefCount + 1));
    return true;
}

bool LinearRestrictParser::parseEquation() {
    if (!parseSum()) return false;
    if (token != Equals) return fail("missing '='");
    if (!nextToken() || !parseSum()) return false;
    double* rhs = top();
    double* lhs = top(1);
    for (int i = 0; i <= coefCount; ++i)
        lhs[i] -= rhs[i];
    --depth;
    if (isConstant(lhs))
        return fail(lhs[0] == 0 ? "restriction is an identity" : "restriction is an inequality");
    return true;
}

bool LinearRestrictParser::parseSum() {
    if (!parseTerm()) return false;
    while (token == Plus || token == Minus) {
        const bool minus = token == Minus;
        if (!nextToken() || !parseTerm()) return false;
        double* right = top();
        double* left = top(1);
        for (int i = 0; i <= coefCount; ++i)
            left[i] += minus ? -right[i] : right[i];
        --depth;
    }
    return true;
}

bool LinearRestrictParser::parseTerm() {
    if (!parseFactor()) return false;
    while (token == Times || token == Divide) {
        const bool divide = token == Divide;
        if (!nextToken() || !parseFactor()) return false;
        double* right = top();
        double* left = top(1);
        if (divide) {
            if (!isConstant(right)) return fail("expression is not linear");
            if (right[0] == 0) return fail("division by zero");
            for (int i = 0; i <= coefCount; ++i)
                left[i] /= right[0];
        } else if (isConstant(left)) {
            const double f = left[0];
            for (int i = 0; i <= coefCount; ++i)
                left[i] = right[i] * f;
        } else if (isConstant(right)) {
            for (int i = 0; i <= coefCount; ++i)
                left[i] *= right[0];
        } else {
            return fail("expression is not linear");
        }
        --depth;
    }
    return true;
}

bool LinearRestrictParser::parseFactor() {
    switch (token) {
    case Number:
        if (!push()) return false;
        top()[0] = tokenValue;
        return nextToken();
    case Name:
        if (!push()) return false;
        top()[int(tokenValue)] = 1.0;
        return nextToken();
    case Minus: {
        if (!nextToken() || !parseFactor()) return false;
        double* f = top();
        for (int i = 0; i <= coefCount; ++i)
            f[i] = -f[i];
        return true;
    }
    case Plus:
        return nextToken() && parseFactor();
    case Open:
        if (!nextToken() || !parseSum()) return false;
        if (token != Close) return fail("missing ')'");
        return nextToken();
    case End:
        return fail("expression ends unexpectedly");
    default:
        return fail("unexpected token");
    }
}

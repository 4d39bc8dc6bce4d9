// symbolic_tree.cpp - nodes of the symbolic layer: the function words, node
// construction under the size limits, comparisons and walks.
#include "platform/symbolic_tree.h"

#include <algorithm>
#include <cstring>

namespace platform::symbolic::detail {

namespace {

// The function words of the expression language. Plain words (LOG ...) are
// read with or without "@"; the others only with it. Words of the language
// that name no function here (@YEAR, @TREND, @SEAS, @COEF and any other
// @-word) are symbols, classified by the table.
const FunctionInfo Functions[] = {
    {"LOG", false, true, 1, 1, Rule::Log},
    {"SQR", false, true, 1, 1, Rule::Sqr},
    {"ABS", false, true, 1, 1, Rule::Abs},
    {"EXP", false, true, 1, 1, Rule::Exp},
    {"SIN", false, true, 1, 1, Rule::Sin},
    {"COS", false, true, 1, 1, Rule::Cos},
    {"RND", false, true, 0, 5, Rule::Random},
    {"NRND", false, true, 0, 5, Rule::Random},
    {"D", false, true, 1, 3, Rule::Opaque},
    {"DLOG", false, true, 1, 3, Rule::Opaque},
    {"RNORM", true, false, 0, 5, Rule::Random},
    {"REXTREME", true, false, 0, 5, Rule::Random},
    {"RLOGISTIC", true, false, 0, 5, Rule::Random},
    {"RLAPLACE", true, false, 0, 5, Rule::Random},
    {"SQRT", true, false, 1, 1, Rule::Sqr},
    {"PCH", true, false, 1, 3, Rule::Opaque},
    {"PCHA", true, false, 1, 3, Rule::Opaque},
    {"PCHY", true, false, 1, 3, Rule::Opaque},
    {"PC", true, false, 1, 3, Rule::Opaque},
    {"PCA", true, false, 1, 3, Rule::Opaque},
    {"PCY", true, false, 1, 3, Rule::Opaque},
    {"ASIN", true, false, 1, 1, Rule::Asin},
    {"ACOS", true, false, 1, 1, Rule::Acos},
    {"TAN", true, false, 1, 1, Rule::Tan},
    {"ATAN", true, false, 1, 1, Rule::Atan},
    {"FLOOR", true, false, 1, 1, Rule::Floor},
    {"CEIL", true, false, 1, 1, Rule::Ceil},
    {"CEILING", true, false, 1, 1, Rule::Ceil},
    {"ROUND", true, false, 1, 1, Rule::Round},
    {"LOGIT", true, false, 1, 1, Rule::Logistic},
    {"INV", true, false, 1, 1, Rule::Inv},
    {"CNORM", true, false, 1, 1, Rule::Cnorm},
    {"DNORM", true, false, 1, 1, Rule::Dnorm},
    {"QNORM", true, false, 1, 1, Rule::Opaque},
    {"CLOGISTIC", true, false, 1, 1, Rule::Logistic},
    {"DLOGISTIC", true, false, 1, 1, Rule::Opaque},
    {"QLOGISTIC", true, false, 1, 1, Rule::Opaque},
    {"CEXTREME", true, false, 1, 1, Rule::Opaque},
    {"DEXTREME", true, false, 1, 1, Rule::Opaque},
    {"QEXTREME", true, false, 1, 1, Rule::Opaque},
    {"CLOGLOG", true, false, 1, 1, Rule::Opaque},
    {"CLAPLACE", true, false, 1, 1, Rule::Opaque},
    {"DLAPLACE", true, false, 1, 1, Rule::Opaque},
    {"QLAPLACE", true, false, 1, 1, Rule::Opaque},
    {"FACT", true, false, 1, 1, Rule::Opaque},
    {"FACTLOG", true, false, 1, 1, Rule::Opaque},
    {"GAMMA", true, false, 1, 1, Rule::Opaque},
    {"GAMMALOG", true, false, 1, 1, Rule::GammaLog},
    {"GAMMADER", true, false, 1, 1, Rule::Opaque},
    {"DIGAMMA", true, false, 1, 1, Rule::Digamma},
    {"ERF", true, false, 1, 1, Rule::Erf},
    {"ERFC", true, false, 1, 1, Rule::Erfc},
    {"TRIGAMMA", true, false, 1, 1, Rule::Opaque},
    {"RTDIST", true, false, 1, 1, Rule::Random},
    {"REXP", true, false, 1, 1, Rule::Random},
    {"RPOISSON", true, false, 1, 1, Rule::Random},
    {"RCHISQ", true, false, 1, 1, Rule::Random},
    {"RGED", true, false, 1, 1, Rule::Random},
    {"LOG10", true, false, 1, 1, Rule::Log10},
    {"MOVAV", true, false, 1, 3, Rule::Opaque},
    {"MOVSUM", true, false, 1, 3, Rule::Opaque},
    {"TDIST", true, false, 2, 2, Rule::Opaque},
    {"DTDIST", true, false, 2, 2, Rule::Opaque},
    {"CTDIST", true, false, 2, 2, Rule::Opaque},
    {"QTDIST", true, false, 2, 2, Rule::Opaque},
    {"CHISQ", true, false, 2, 2, Rule::Opaque},
    {"CCHISQ", true, false, 2, 2, Rule::Opaque},
    {"DCHISQ", true, false, 2, 2, Rule::Opaque},
    {"QCHISQ", true, false, 2, 2, Rule::Opaque},
    {"CPOISSON", true, false, 2, 2, Rule::Opaque},
    {"DPOISSON", true, false, 2, 2, Rule::Opaque},
    {"QPOISSON", true, false, 2, 2, Rule::Opaque},
    {"BINOMIAL", true, false, 2, 2, Rule::Opaque},
    {"BINOMIALLOG", true, false, 2, 2, Rule::Opaque},
    {"BETA", true, false, 2, 2, Rule::Opaque},
    {"BETALOG", true, false, 2, 2, Rule::Opaque},
    {"GAMMAINC", true, false, 2, 2, Rule::Opaque},
    {"GAMMAINCINV", true, false, 2, 2, Rule::Opaque},
    {"NAN", true, false, 2, 2, Rule::Opaque},
    {"MODULUS", true, false, 2, 2, Rule::Opaque},
    {"MOD", true, false, 2, 2, Rule::Opaque},
    {"RFDIST", true, false, 2, 2, Rule::Random},
    {"RBETA", true, false, 2, 2, Rule::Random},
    {"RGAMMA", true, false, 2, 2, Rule::Random},
    {"RWEIB", true, false, 2, 2, Rule::Random},
    {"RBINOM", true, false, 2, 2, Rule::Random},
    {"RNEGBIN", true, false, 2, 2, Rule::Random},
    {"RLOGNORM", true, false, 2, 2, Rule::Random},
    {"RCAUCHY", true, false, 2, 2, Rule::Random},
    {"RPARETO", true, false, 2, 2, Rule::Random},
    {"CEXP", true, false, 2, 2, Rule::Opaque},
    {"DEXP", true, false, 2, 2, Rule::Opaque},
    {"QEXP", true, false, 2, 2, Rule::Opaque},
    {"RUNIF", true, false, 2, 2, Rule::Random},
    {"CGED", true, false, 2, 2, Rule::Opaque},
    {"DGED", true, false, 2, 2, Rule::Opaque},
    {"QGED", true, false, 2, 2, Rule::Opaque},
    {"DLOGGED", true, false, 2, 2, Rule::Opaque},
    {"LOGX", true, false, 2, 2, Rule::LogX},
    {"FDIST", true, false, 3, 3, Rule::Opaque},
    {"DFDIST", true, false, 3, 3, Rule::Opaque},
    {"CFDIST", true, false, 3, 3, Rule::Opaque},
    {"QFDIST", true, false, 3, 3, Rule::Opaque},
    {"CWEIB", true, false, 3, 3, Rule::Opaque},
    {"DWEIB", true, false, 3, 3, Rule::Opaque},
    {"QWEIB", true, false, 3, 3, Rule::Opaque},
    {"CBINOM", true, false, 3, 3, Rule::Opaque},
    {"DBINOM", true, false, 3, 3, Rule::Opaque},
    {"QBINOM", true, false, 3, 3, Rule::Opaque},
    {"CNEGBIN", true, false, 3, 3, Rule::Opaque},
    {"DNEGBIN", true, false, 3, 3, Rule::Opaque},
    {"QNEGBIN", true, false, 3, 3, Rule::Opaque},
    {"CLOGNORM", true, false, 3, 3, Rule::Opaque},
    {"DLOGNORM", true, false, 3, 3, Rule::Opaque},
    {"QLOGNORM", true, false, 3, 3, Rule::Opaque},
    {"BETADER", true, false, 3, 3, Rule::Opaque},
    {"BETAINC", true, false, 3, 3, Rule::Opaque},
    {"BETAINCINV", true, false, 3, 3, Rule::Opaque},
    {"BETALOGDER", true, false, 3, 3, Rule::Opaque},
    {"DBETA", true, false, 3, 3, Rule::Opaque},
    {"CBETA", true, false, 3, 3, Rule::Opaque},
    {"QBETA", true, false, 3, 3, Rule::Opaque},
    {"GAMMAINCDER", true, false, 3, 3, Rule::Opaque},
    {"DGAMMA", true, false, 3, 3, Rule::Opaque},
    {"CGAMMA", true, false, 3, 3, Rule::Opaque},
    {"QGAMMA", true, false, 3, 3, Rule::Opaque},
    {"RECODE", true, false, 3, 3, Rule::Recode},
    {"DUNIF", true, false, 3, 3, Rule::Opaque},
    {"CUNIF", true, false, 3, 3, Rule::Opaque},
    {"QUNIF", true, false, 3, 3, Rule::Opaque},
    {"CPARETO", true, false, 3, 3, Rule::Opaque},
    {"DPARETO", true, false, 3, 3, Rule::Opaque},
    {"QPARETO", true, false, 3, 3, Rule::Opaque},
    {"BETAINCDER", true, false, 4, 4, Rule::Opaque},
    {"OBS", true, false, 1, 5, Rule::Statistic},
    {"SUM", true, false, 1, 5, Rule::Statistic},
    {"MEAN", true, false, 1, 5, Rule::Statistic},
    {"MIN", true, false, 1, 5, Rule::Statistic},
    {"MAX", true, false, 1, 5, Rule::Statistic},
    {"MEDIAN", true, false, 1, 5, Rule::Statistic},
    {"VAR", true, false, 1, 5, Rule::Statistic},
    {"STDEV", true, false, 1, 5, Rule::Statistic},
    {"SUMSQ", true, false, 1, 5, Rule::Statistic},
    {"COV", true, false, 1, 5, Rule::Statistic},
    {"COR", true, false, 1, 5, Rule::Statistic},
    {"CROSS", true, false, 1, 5, Rule::Statistic},
    {"INNER", true, false, 1, 5, Rule::Statistic},
    {"ELEM", true, false, 1, 5, Rule::Statistic},
    {"QUANTILE", true, false, 1, 5, Rule::Statistic},
};

std::uint32_t addSizes(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t s = a + b;
    return s < a ? UINT32_MAX : s;
}

} // namespace

const FunctionInfo* findFunction(const std::string& word, bool hadAt) {
    for (const FunctionInfo& f : Functions) {
        if (word != f.name) continue;
        if (f.atOptional || f.at == hadAt) return &f;
        return nullptr;
    }
    return nullptr;
}

Limits& currentLimits() {
    thread_local Limits limits{MaxResultDepth, MaxResultNodes};
    return limits;
}

NodeP makeNode(Node&& node) {
    int depth = 0;
    std::uint32_t size = 1;
    for (const NodeP& c : node.children) {
        depth = std::max(depth, c->depth);
        size = addSizes(size, c->size);
    }
    node.depth = depth + 1;
    node.size = size;
    const Limits& limits = currentLimits();
    if (node.depth > limits.maxDepth) throw TooComplex("Expression nested too deeply");
    if (node.size > limits.maxSize) throw TooComplex("Expression too large");
    return std::make_shared<const Node>(std::move(node));
}

NodeP number(double value) {
    Node n;
    n.kind = Kind::Number;
    n.value = value == 0.0 ? 0.0 : value; // no negative zero
    return makeNode(std::move(n));
}

NodeP missing() {
    Node n;
    n.kind = Kind::Missing;
    return makeNode(std::move(n));
}

NodeP errorNode(const std::string& message) {
    Node n;
    n.kind = Kind::Error;
    n.name = message;
    return std::make_shared<const Node>(std::move(n));
}

NodeP sum(std::vector<NodeP> terms, std::vector<std::uint8_t> minus) {
    Node n;
    n.kind = Kind::Sum;
    n.children = std::move(terms);
    n.flags = std::move(minus);
    return makeNode(std::move(n));
}

NodeP product(std::vector<NodeP> factors, std::vector<std::uint8_t> divide) {
    Node n;
    n.kind = Kind::Product;
    n.children = std::move(factors);
    n.flags = std::move(divide);
    return makeNode(std::move(n));
}

NodeP negate(const NodeP& x) {
    return sum({x}, {1});
}

NodeP power(const NodeP& base, const NodeP& exponent) {
    Node n;
    n.kind = Kind::Power;
    n.children = {base, exponent};
    return makeNode(std::move(n));
}

NodeP call(const FunctionInfo* f, std::vector<NodeP> args) {
    Node n;
    n.kind = Kind::Call;
    n.function = f;
    n.children = std::move(args);
    return makeNode(std::move(n));
}

NodeP callByName(const char* name, std::vector<NodeP> args) {
    const FunctionInfo* f = findFunction(name, true);
    if (!f) f = findFunction(name, false);
    return call(f, std::move(args));
}

NodeP list(std::vector<NodeP> elements) {
    Node n;
    n.kind = Kind::List;
    n.children = std::move(elements);
    return makeNode(std::move(n));
}

bool isNumber(const NodeP& n, double value) {
    return n->kind == Kind::Number && n->value == value;
}

bool isZero(const NodeP& n) {
    return isNumber(n, 0.0);
}

bool sameSymbol(const Node& a, const Node& b) {
    return a.kind == Kind::Symbol && b.kind == Kind::Symbol && a.name == b.name &&
           a.hasIndex == b.hasIndex && (!a.hasIndex || a.index == b.index) &&
           a.rawArgs == b.rawArgs && a.args == b.args;
}

bool sameNode(const NodeP& a, const NodeP& b) {
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
    case Kind::Number:
        return a->value == b->value;
    case Kind::Missing:
        return true;
    case Kind::Symbol:
        return sameSymbol(*a, *b);
    case Kind::Text:
    case Kind::Error:
        return a->name == b->name;
    default:
        break;
    }
    if (a->op != b->op || a->function != b->function || a->rawArgs != b->rawArgs ||
        a->args != b->args || a->flags != b->flags || a->children.size() != b->children.size())
        return false;
    for (std::size_t i = 0; i < a->children.size(); ++i)
        if (!sameNode(a->children[i], b->children[i])) return false;
    return true;
}

bool lessForSort(const NodeP& a, const NodeP& b) {
    const bool sa = a->kind == Kind::Symbol, sb = b->kind == Kind::Symbol;
    const std::string ka = sa ? a->name : toText(a);
    const std::string kb = sb ? b->name : toText(b);
    if (ka != kb) return ka < kb;
    if (sa != sb) return sa; // a symbol before an expression of the same text
    if (!sa) return false;
    const int ia = a->hasIndex ? a->index : 0, ib = b->hasIndex ? b->index : 0;
    if (ia != ib) return ia < ib;
    if (a->hasIndex != b->hasIndex) return !a->hasIndex;
    return a->args < b->args;
}

void collectSymbols(const NodeP& n, std::vector<const Node*>& out) {
    if (n->kind == Kind::Symbol) {
        out.push_back(n.get());
        return;
    }
    for (const NodeP& c : n->children)
        collectSymbols(c, out);
}

bool usesAny(const NodeP& n, const std::vector<const Node*>& symbols) {
    if (n->kind == Kind::Symbol) {
        for (const Node* s : symbols)
            if (sameSymbol(*n, *s)) return true;
        return false;
    }
    for (const NodeP& c : n->children)
        if (usesAny(c, symbols)) return true;
    return false;
}

bool hasRandom(const NodeP& n) {
    if (n->kind == Kind::Call && n->function->rule == Rule::Random) return true;
    for (const NodeP& c : n->children)
        if (hasRandom(c)) return true;
    return false;
}

std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace platform::symbolic::detail

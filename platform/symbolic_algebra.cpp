// symbolic_algebra.cpp - simplification, derivatives and linearity of trees.
//
// Simplification works bottom-up: sums and products are flattened, their
// numbers folded into one constant or coefficient, opposite equal terms and
// factors cancelled, signs pulled out of products. A fold happens only when
// its result is a finite number inside the operation's domain; everything
// else (1/0, LOG(0), an overflow) stays as written, so that the evaluator
// reports it with its own errors.
//
// Derivatives follow the sum, product, quotient, power and chain rules. A
// function with no rule here gives "no derivative" when it depends on the
// symbol (the caller then computes one numerically) and 0 otherwise.
#include "platform/symbolic_tree.h"

#include <cmath>

namespace platform::symbolic::detail {

namespace {

// Cancelling equal terms compares every pair; longer sums are left alone.
constexpr std::size_t MaxCancelTerms = 256;

bool finite(double x) {
    return std::isfinite(x);
}

bool isInteger(double x) {
    return finite(x) && std::floor(x) == x;
}

// The value of a one-argument function at a number, when it is a finite
// number there.
bool foldFunction(Rule rule, double x, double& out) {
    switch (rule) {
    case Rule::Log:
        if (x <= 0) return false;
        out = std::log(x);
        break;
    case Rule::Exp:
        out = std::exp(x);
        break;
    case Rule::Sqr:
        if (x < 0) return false;
        out = std::sqrt(x);
        break;
    case Rule::Abs:
        out = std::fabs(x);
        break;
    case Rule::Sin:
        out = std::sin(x);
        break;
    case Rule::Cos:
        out = std::cos(x);
        break;
    case Rule::Tan:
        out = std::tan(x);
        break;
    case Rule::Asin:
        if (std::fabs(x) > 1) return false;
        out = std::asin(x);
        break;
    case Rule::Acos:
        if (std::fabs(x) > 1) return false;
        out = std::acos(x);
        break;
    case Rule::Atan:
        out = std::atan(x);
        break;
    case Rule::Inv:
        if (x == 0) return false;
        out = 1 / x;
        break;
    case Rule::Log10:
        if (x <= 0) return false;
        out = std::log(x) / std::log(10.0);
        break;
    case Rule::Floor:
        out = std::floor(x);
        break;
    case Rule::Ceil:
        out = std::ceil(x);
        break;
    case Rule::Round:
        out = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
        break;
    default:
        return false;
    }
    return finite(out);
}

NodeP simplifySum(const Node& n);
NodeP simplifyProduct(const Node& n);

NodeP simplifyChildren(const Node& n) {
    Node copy = n;
    for (NodeP& c : copy.children)
        c = simplify(c);
    return makeNode(std::move(copy));
}

NodeP simplifyPower(const Node& n) {
    const NodeP base = simplify(n.children[0]);
    const NodeP exponent = simplify(n.children[1]);
    if (base->kind == Kind::Number && exponent->kind == Kind::Number) {
        const double b = base->value, e = exponent->value;
        const double r = std::pow(b, e);
        if (finite(r) && !(b < 0 && !isInteger(e)) && !(b == 0 && e < 0)) return number(r);
    }
    if (isNumber(exponent, 1)) return base;
    if (isNumber(exponent, 0) || isNumber(base, 1)) return number(1);
    if (isZero(base) && exponent->kind == Kind::Number && exponent->value > 0) return number(0);
    return power(base, exponent);
}

NodeP simplifyCompare(const Node& n) {
    const NodeP a = simplify(n.children[0]), b = simplify(n.children[1]);
    if (a->kind == Kind::Number && b->kind == Kind::Number) {
        const double x = a->value, y = b->value;
        bool r = false;
        switch (n.op) {
        case OpEqual:
            r = x == y;
            break;
        case OpGreater:
            r = x > y;
            break;
        case OpLess:
            r = x < y;
            break;
        case OpGreaterEqual:
            r = x >= y;
            break;
        case OpLessEqual:
            r = x <= y;
            break;
        default:
            r = x != y;
            break;
        }
        return number(r ? 1 : 0);
    }
    Node copy = n;
    copy.children = {a, b};
    return makeNode(std::move(copy));
}

NodeP simplifyLogic(const Node& n) {
    const NodeP a = simplify(n.children[0]), b = simplify(n.children[1]);
    if (a->kind == Kind::Number && b->kind == Kind::Number) {
        const bool x = a->value != 0, y = b->value != 0;
        return number((n.op == OpAnd ? x && y : x || y) ? 1 : 0);
    }
    Node copy = n;
    copy.children = {a, b};
    return makeNode(std::move(copy));
}

NodeP simplifyCall(const Node& n) {
    if (n.rawArgs) return makeNode(Node(n));
    std::vector<NodeP> args;
    for (const NodeP& c : n.children)
        args.push_back(simplify(c));
    double value = 0;
    if (args.size() == 1 && args[0]->kind == Kind::Number &&
        foldFunction(n.function->rule, args[0]->value, value))
        return number(value);
    return call(n.function, std::move(args));
}

// Removes pairs of equal children with opposite flags.
void cancelPairs(std::vector<NodeP>& items, std::vector<std::uint8_t>& flags) {
    if (items.size() > MaxCancelTerms) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (flags[i] == flags[j] || !sameNode(items[i], items[j])) continue;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
            flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(j));
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            break;
        }
    }
}

NodeP negated(const NodeP& x) {
    if (x->kind == Kind::Number) return number(-x->value);
    if (x->kind == Kind::Sum && x->children.size() == 1 && x->flags[0]) return x->children[0];
    return negate(x);
}

struct SumBuilder {
    std::vector<NodeP> terms;
    std::vector<std::uint8_t> minus;
    std::vector<double> numbers;
    std::size_t numberAt = SIZE_MAX;

    void add(const NodeP& t, bool subtract) {
        if (t->kind == Kind::Number) {
            if (numberAt == SIZE_MAX) numberAt = terms.size();
            numbers.push_back(subtract ? -t->value : t->value);
        } else if (t->kind == Kind::Sum) {
            for (std::size_t i = 0; i < t->children.size(); ++i)
                add(t->children[i], subtract != (t->flags[i] != 0));
        } else {
            terms.push_back(t);
            minus.push_back(subtract);
        }
    }
};

NodeP simplifySum(const Node& n) {
    SumBuilder b;
    for (std::size_t i = 0; i < n.children.size(); ++i)
        b.add(simplify(n.children[i]), n.flags[i] != 0);
    cancelPairs(b.terms, b.minus);
    double constant = 0;
    for (double v : b.numbers)
        constant += v;
    std::vector<NodeP> numberTerms;
    std::vector<std::uint8_t> numberMinus;
    if (finite(constant)) {
        if (constant != 0 || b.terms.empty()) {
            numberTerms.push_back(number(std::fabs(constant)));
            numberMinus.push_back(constant < 0);
        }
    } else {
        for (double v : b.numbers) { // the sum overflows: keep the numbers
            numberTerms.push_back(number(std::fabs(v)));
            numberMinus.push_back(v < 0);
        }
    }
    const std::size_t at = std::min(b.numberAt, b.terms.size());
    b.terms.insert(b.terms.begin() + static_cast<std::ptrdiff_t>(at), numberTerms.begin(),
                   numberTerms.end());
    b.minus.insert(b.minus.begin() + static_cast<std::ptrdiff_t>(at), numberMinus.begin(),
                   numberMinus.end());
    if (b.terms.empty()) return number(0);
    if (b.terms.size() == 1) return b.minus[0] ? negated(b.terms[0]) : b.terms[0];
    return sum(std::move(b.terms), std::move(b.minus));
}

struct ProductBuilder {
    std::vector<NodeP> factors;
    std::vector<std::uint8_t> divide;
    double coefficient = 1;
    bool negative = false;

    void add(const NodeP& f, bool divides) {
        if (f->kind == Kind::Number) {
            const double v = f->value;
            const double r = divides ? coefficient / v : coefficient * v;
            if (v != 0 || !divides) {
                if (finite(r)) {
                    coefficient = r;
                    return;
                }
            }
            factors.push_back(f); // a division by 0 or an overflow stays
            divide.push_back(divides);
        } else if (f->kind == Kind::Sum && f->children.size() == 1) {
            if (f->flags[0]) negative = !negative;
            add(f->children[0], divides);
        } else if (f->kind == Kind::Product) {
            for (std::size_t i = 0; i < f->children.size(); ++i)
                add(f->children[i], divides != (f->flags[i] != 0));
        } else {
            factors.push_back(f);
            divide.push_back(divides);
        }
    }
};

NodeP simplifyProduct(const Node& n) {
    ProductBuilder b;
    for (std::size_t i = 0; i < n.children.size(); ++i)
        b.add(simplify(n.children[i]), n.flags[i] != 0);
    if (b.coefficient == 0) return number(0);
    cancelPairs(b.factors, b.divide);
    if (b.coefficient < 0) {
        b.coefficient = -b.coefficient;
        b.negative = !b.negative;
    }
    NodeP p;
    if (b.factors.empty()) {
        p = number(b.coefficient);
    } else {
        if (b.coefficient != 1) {
            b.factors.insert(b.factors.begin(), number(b.coefficient));
            b.divide.insert(b.divide.begin(), 0);
        }
        if (b.factors.size() == 1 && !b.divide[0]) {
            p = b.factors[0];
        } else {
            p = product(std::move(b.factors), std::move(b.divide));
        }
    }
    return b.negative ? negated(p) : p;
}

// Derivatives ----------------------------------------------------------------

class Differentiator {
  public:
    explicit Differentiator(const Node& x) : x_(x), xs_{&x} {}
    bool failed = false;

    NodeP d(const NodeP& n) {
        switch (n->kind) {
        case Kind::Symbol:
            return number(sameSymbol(*n, x_) ? 1 : 0);
        case Kind::Sum:
            return sumOf(n);
        case Kind::Product:
            return productOf(n);
        case Kind::Power:
            return powerOf(n);
        case Kind::Call:
            return callOf(n);
        default: // numbers, NA, texts, comparisons (piecewise constant)
            return number(0);
        }
    }

  private:
    bool uses(const NodeP& n) const { return usesAny(n, xs_); }

    NodeP sumOf(const NodeP& n) {
        std::vector<NodeP> terms;
        std::vector<std::uint8_t> minus;
        for (std::size_t i = 0; i < n->children.size(); ++i) {
            NodeP t = d(n->children[i]);
            if (isZero(t)) continue;
            terms.push_back(t);
            minus.push_back(n->flags[i]);
        }
        if (terms.empty()) return number(0);
        return sum(std::move(terms), std::move(minus));
    }

    NodeP productOf(const NodeP& n) {
        std::vector<NodeP> terms;
        std::vector<std::uint8_t> minus;
        const std::size_t count = n->children.size();
        for (std::size_t i = 0; i < count; ++i) {
            const NodeP& f = n->children[i];
            if (!uses(f)) continue;
            NodeP df = d(f);
            if (isZero(df)) continue;
            std::vector<NodeP> factors;
            std::vector<std::uint8_t> divide;
            for (std::size_t j = 0; j < count; ++j) {
                if (j == i) continue;
                factors.push_back(n->children[j]);
                divide.push_back(n->flags[j]);
            }
            factors.push_back(df);
            divide.push_back(0);
            if (n->flags[i]) { // d(1/f) = -f'/f^2
                factors.push_back(power(f, number(2)));
                divide.push_back(1);
            }
            terms.push_back(product(std::move(factors), std::move(divide)));
            minus.push_back(n->flags[i]);
        }
        if (terms.empty()) return number(0);
        return sum(std::move(terms), std::move(minus));
    }

    NodeP powerOf(const NodeP& n) {
        const NodeP& u = n->children[0];
        const NodeP& v = n->children[1];
        const NodeP du = uses(u) ? d(u) : number(0);
        const NodeP dv = uses(v) ? d(v) : number(0);
        const bool cu = isZero(du), cv = isZero(dv);
        if (cu && cv) return number(0);
        if (cv) // v * u^(v-1) * u'
            return product({v, power(u, sum({v, number(1)}, {0, 1})), du}, {0, 0, 0});
        const NodeP logU = callByName("LOG", {u});
        if (cu) return product({n, logU, dv}, {0, 0, 0});
        // u^v * (v' * LOG(u) + v * u' / u)
        const NodeP inner =
            sum({product({dv, logU}, {0, 0}), product({v, du, u}, {0, 0, 1})}, {0, 0});
        return product({n, inner}, {0, 0});
    }

    NodeP callOf(const NodeP& n) {
        const Rule rule = n->function->rule;
        if (rule == Rule::Random) return number(0);
        if (n->rawArgs) { // arguments kept as text: their use of x is unknown
            failed = true;
            return number(0);
        }
        if (!uses(n)) return number(0);
        switch (rule) {
        case Rule::Floor:
        case Rule::Ceil:
        case Rule::Round:
            return number(0);
        case Rule::Recode: {
            const NodeP da = d(n->children[1]), db = d(n->children[2]);
            if (isZero(da) && isZero(db)) return number(0);
            return call(n->function, {n->children[0], da, db});
        }
        case Rule::LogX: {
            const NodeP ratio = product(
                {callByName("LOG", {n->children[0]}), callByName("LOG", {n->children[1]})}, {0, 1});
            return d(ratio);
        }
        case Rule::Opaque:
        case Rule::Statistic:
            failed = true;
            return number(0);
        default:
            break;
        }
        const NodeP& u = n->children[0];
        const NodeP du = d(u);
        if (isZero(du)) return number(0);
        const NodeP one = number(1);
        const NodeP two = number(2);
        switch (rule) {
        case Rule::Log:
            return product({du, u}, {0, 1});
        case Rule::Exp:
            return product({n, du}, {0, 0});
        case Rule::Sqr:
            return product({du, two, n}, {0, 1, 1});
        case Rule::Abs: { // the sign of u, 0 at 0
            auto compare = [&](int op) {
                Node c;
                c.kind = Kind::Compare;
                c.op = op;
                c.children = {u, number(0)};
                return makeNode(std::move(c));
            };
            return product({sum({compare(OpGreater), compare(OpLess)}, {0, 1}), du}, {0, 0});
        }
        case Rule::Sin:
            return product({callByName("COS", {u}), du}, {0, 0});
        case Rule::Cos:
            return negate(product({callByName("SIN", {u}), du}, {0, 0}));
        case Rule::Tan:
            return product({du, power(callByName("COS", {u}), two)}, {0, 1});
        case Rule::Asin:
        case Rule::Acos: {
            const NodeP root = callByName("SQR", {sum({one, power(u, two)}, {0, 1})});
            const NodeP r = product({du, root}, {0, 1});
            return rule == Rule::Asin ? r : negate(r);
        }
        case Rule::Atan:
            return product({du, sum({one, power(u, two)}, {0, 0})}, {0, 1});
        case Rule::Inv:
            return negate(product({du, power(u, two)}, {0, 1}));
        case Rule::Log10:
            return product({du, u, number(std::log(10.0))}, {0, 1, 1});
        case Rule::Cnorm:
            return product({callByName("DNORM", {u}), du}, {0, 0});
        case Rule::Dnorm:
            return negate(product({u, callByName("DNORM", {u}), du}, {0, 0, 0}));
        case Rule::Logistic: // L(u) * (1 - L(u))
            return product({n, sum({one, n}, {0, 1}), du}, {0, 0, 0});
        case Rule::GammaLog:
            return product({callByName("DIGAMMA", {u}), du}, {0, 0});
        case Rule::Digamma:
            return product({callByName("TRIGAMMA", {u}), du}, {0, 0});
        case Rule::Erf:
        case Rule::Erfc: { // 2/sqrt(pi) * EXP(-u^2)
            const NodeP r = product(
                {number(1.1283791670955126), callByName("EXP", {negate(power(u, two))}), du},
                {0, 0, 0});
            return rule == Rule::Erf ? r : negate(r);
        }
        default:
            failed = true;
            return number(0);
        }
    }

    const Node& x_;
    std::vector<const Node*> xs_;
};

} // namespace

NodeP simplify(const NodeP& n) {
    switch (n->kind) {
    case Kind::Sum:
        return simplifySum(*n);
    case Kind::Product:
        return simplifyProduct(*n);
    case Kind::Power:
        return simplifyPower(*n);
    case Kind::Compare:
        return simplifyCompare(*n);
    case Kind::Logic:
        return simplifyLogic(*n);
    case Kind::Call:
        return simplifyCall(*n);
    case Kind::List:
        return simplifyChildren(*n);
    default:
        return n;
    }
}

NodeP derivative(const NodeP& n, const Node& symbol) {
    Differentiator d(symbol);
    NodeP r = d.d(n);
    return d.failed ? nullptr : r;
}

bool isAffine(const NodeP& n, const std::vector<const Node*>& symbols) {
    switch (n->kind) {
    case Kind::Number:
    case Kind::Missing:
    case Kind::Text:
    case Kind::Symbol:
        return true;
    case Kind::Sum:
    case Kind::List:
        for (const NodeP& c : n->children)
            if (!isAffine(c, symbols)) return false;
        return true;
    case Kind::Product: {
        int using_ = 0;
        for (std::size_t i = 0; i < n->children.size(); ++i) {
            if (!usesAny(n->children[i], symbols)) continue;
            if (++using_ > 1 || n->flags[i] || !isAffine(n->children[i], symbols)) return false;
        }
        return true;
    }
    case Kind::Power:
        if (!usesAny(n, symbols)) return true;
        return isNumber(n->children[1], 1) && isAffine(n->children[0], symbols);
    case Kind::Error:
        return false;
    default: // functions, comparisons
        return !usesAny(n, symbols);
    }
}

NodeP withSymbolsZero(const NodeP& n, const std::vector<const Node*>& symbols) {
    if (n->kind == Kind::Symbol) return usesAny(n, symbols) ? number(0) : n;
    if (n->children.empty() || !usesAny(n, symbols)) return n;
    Node copy = *n;
    for (NodeP& c : copy.children)
        c = withSymbolsZero(c, symbols);
    return makeNode(std::move(copy));
}

} // namespace platform::symbolic::detail

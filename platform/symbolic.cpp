// symbolic.cpp - the handle calls of the symbolic layer.
//
// Each call takes its inputs' trees, works on them in symbolic_*.cpp and
// hands back a new handle. Nothing escapes a call: a text that does not
// parse, a result past the size limits or an exhausted allocator becomes an
// error expression carrying the message.
#include "platform/symbolic.h"

#include "platform/symbolic_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>

namespace platform::symbolic {

using namespace detail;

struct mathsymtable {
    SymbolClassFunction classOf;
    int flag = 0;
    std::unordered_map<std::string, int> declared;

    int classify(const std::string& name) const {
        auto it = declared.find(name);
        if (it != declared.end()) return it->second;
        if (classOf) return classOf(name);
        return flag == 1 ? ClassSeries : ClassUndefined;
    }
};

struct mathexpr {
    NodeP node;
    // A child handle: the list it walks and the element it is on.
    NodeP walkList;
    std::size_t walkIndex = 0;
};

namespace {

mathexpr* wrap(NodeP node) {
    auto* e = new (std::nothrow) mathexpr;
    if (e) e->node = std::move(node);
    return e;
}

// Runs an operation that builds a tree; failures become error expressions.
template <class F> mathexpr* guarded(F&& build) {
    try {
        return wrap(build());
    } catch (const ParseError& e) {
        return wrap(errorNode(e.what()));
    } catch (const TooComplex& e) {
        return wrap(errorNode(e.what()));
    } catch (const std::bad_alloc&) {
        return wrap(errorNode("Out of memory"));
    }
}

bool bad(const mathexpr* e) {
    return !e || !e->node || e->node->kind == Kind::Error;
}

NodeP firstError(const mathexpr* e) {
    if (!e || !e->node) return errorNode("Missing expression");
    if (e->node->kind == Kind::Error) return e->node;
    return nullptr;
}

NodeP firstError(const mathexpr* a, const mathexpr* b) {
    if (NodeP err = firstError(a)) return err;
    return firstError(b);
}

std::vector<NodeP> elementsOf(const NodeP& n) {
    if (n->kind == Kind::List) return n->children;
    return {n};
}

std::vector<const Node*> symbolsOf(const NodeP& n) {
    std::vector<const Node*> out;
    collectSymbols(n, out);
    return out;
}

bool contains(const std::vector<NodeP>& items, const NodeP& x) {
    for (const NodeP& i : items)
        if (sameNode(i, x)) return true;
    return false;
}

int symbolKindBit(int symbolClass) {
    switch (symbolClass) {
    case ClassCoefficient:
        return SymbolsCoefficient;
    case ClassSeries:
    case ClassGroup:
        return SymbolsSeries;
    case ClassUndefined:
        return SymbolsUndefined;
    case ClassScalar:
    case 40:
    case 41:
    case 42:
        return SymbolsMatrix;
    default:
        return SymbolsOther;
    }
}

bool constantClass(int symbolClass) {
    return symbolKindBit(symbolClass) == SymbolsMatrix;
}

int priorityOf(const NodeP& n) {
    if (n->kind == Kind::Error || n->kind == Kind::Missing) return PriorityNoValue;
    if (n->kind == Kind::List) {
        int p = PriorityConstant;
        if (!n->children.empty()) p = PriorityNoValue;
        for (const NodeP& c : n->children)
            p = std::max(p, priorityOf(c));
        return p;
    }
    if (hasRandom(n)) return PriorityRandom;
    bool coefficients = false, varying = false;
    for (const Node* s : symbolsOf(n)) {
        if (s->symbolClass == ClassCoefficient)
            coefficients = true;
        else if (!constantClass(s->symbolClass))
            varying = true;
    }
    if (varying) return coefficients ? PriorityVaryingCoef : PriorityVarying;
    return coefficients ? PriorityCoefficient : PriorityConstant;
}

bool hasRawCall(const NodeP& n) {
    if (n->kind == Kind::Call && n->rawArgs) return true;
    for (const NodeP& c : n->children)
        if (hasRawCall(c)) return true;
    return false;
}

NodeP derivativeOrNA(const NodeP& e, const Node& symbol) {
    NodeP d = derivative(e, symbol);
    if (!d) return missing(); // no analytic derivative: NA
    return simplify(d);
}

} // namespace

// Tables -------------------------------------------------------------------

mathsymtable* mathsymtable_create(SymbolClassFunction classOf, int flag) {
    auto* t = new (std::nothrow) mathsymtable;
    if (!t) return nullptr;
    t->classOf = std::move(classOf);
    t->flag = flag;
    return t;
}

void mathsymtable_destroy(mathsymtable* table) {
    delete table;
}

void mathsymtable_add(mathsymtable* table, std::string_view name, int symbolClass) {
    if (!table) return;
    try {
        table->declared[upperCase(name)] = symbolClass;
    } catch (const std::bad_alloc&) {
    }
}

// Expressions --------------------------------------------------------------

mathexpr* mathexpr_create(const mathsymtable* table, std::string_view text) {
    return guarded([&] {
        std::function<int(const std::string&)> classOf;
        if (table) classOf = [table](const std::string& name) { return table->classify(name); };
        return parse(text, classOf);
    });
}

void mathexpr_destroy(mathexpr* e) {
    delete e;
}

int mathexpr_is_error(const mathexpr* e) {
    return bad(e) ? 1 : 0;
}

void mathexpr_evaluate(mathexpr* e, int /*mode*/) {
    if (bad(e)) return;
    mathexpr* s = guarded([&] { return simplify(e->node); });
    if (!s) return;
    if (s->node->kind != Kind::Error) e->node = s->node; // too large: left as it was
    delete s;
}

int mathexpr_get_priority(const mathexpr* e) {
    if (bad(e)) return PriorityNoValue;
    return priorityOf(e->node);
}

int mathexpr_is_number(const mathexpr* e) {
    return !bad(e) && e->node->kind == Kind::Number ? 1 : 0;
}

double mathexpr_as_number(const mathexpr* e) {
    if (!mathexpr_is_number(e)) return std::numeric_limits<double>::quiet_NaN();
    return e->node->value;
}

int mathexpr_is_numeric(const mathexpr* e) {
    if (bad(e) || e->node->kind == Kind::List) return 0;
    return symbolsOf(e->node).empty() && !hasRandom(e->node) && !hasRawCall(e->node) ? 1 : 0;
}

int mathexpr_is_symbol(const mathexpr* e) {
    return !bad(e) && e->node->kind == Kind::Symbol ? 1 : 0;
}

int mathexpr_is_constant(const mathexpr* e, const mathexpr* x) {
    if (bad(e) || bad(x)) return 0;
    return usesAny(e->node, symbolsOf(x->node)) ? 0 : 1;
}

int mathexpr_is_linear(const mathexpr* e, const mathexpr* x) {
    if (bad(e) || bad(x)) return 0;
    return isAffine(e->node, symbolsOf(x->node)) ? 1 : 0;
}

mathexpr* mathexpr_lincoefs(const mathexpr* e, const mathexpr* x) {
    if (NodeP err = firstError(e, x)) return wrap(err);
    return guarded([&] {
        const std::vector<NodeP> targets = elementsOf(x->node);
        std::vector<const Node*> symbols;
        for (const NodeP& t : targets) {
            if (t->kind != Kind::Symbol) return errorNode("Not a symbol: " + toText(t));
            symbols.push_back(t.get());
        }
        if (e->node->kind == Kind::List) return errorNode("A list has no linear coefficients");
        if (!isAffine(e->node, symbols)) return errorNode("Expression is nonlinear");
        std::vector<NodeP> parts{simplify(withSymbolsZero(e->node, symbols))};
        for (const NodeP& t : targets)
            parts.push_back(derivativeOrNA(e->node, *t));
        return list(std::move(parts));
    });
}

mathexpr* mathexpr_deriv(const mathexpr* e, const mathexpr* x) {
    if (NodeP err = firstError(e, x)) return wrap(err);
    return guarded([&] {
        const NodeP& f = e->node;
        const NodeP& by = x->node;
        if (by->kind == Kind::List) {
            if (f->kind == Kind::List) return errorNode("Cannot differentiate a list by a list");
            std::vector<NodeP> parts;
            for (const NodeP& s : by->children) {
                if (s->kind != Kind::Symbol) return errorNode("Not a symbol: " + toText(s));
                parts.push_back(derivativeOrNA(f, *s));
            }
            return list(std::move(parts));
        }
        if (by->kind != Kind::Symbol) return errorNode("Not a symbol: " + toText(by));
        if (f->kind == Kind::List) {
            std::vector<NodeP> parts;
            for (const NodeP& c : f->children)
                parts.push_back(derivativeOrNA(c, *by));
            return list(std::move(parts));
        }
        return derivativeOrNA(f, *by);
    });
}

int mathexpr_irange1d(const mathexpr* e, const mathexpr* list, int* lowest, int* highest) {
    if (bad(e) || bad(list)) return 0;
    const std::vector<const Node*> names = symbolsOf(list->node);
    bool found = false;
    int lo = 0, hi = 0;
    for (const Node* s : symbolsOf(e->node)) {
        const bool listed = std::any_of(names.begin(), names.end(),
                                        [&](const Node* n) { return n->name == s->name; });
        if (!listed) continue;
        const int offset = s->hasIndex ? s->index : 0;
        if (!found || offset < lo) lo = offset;
        if (!found || offset > hi) hi = offset;
        found = true;
    }
    if (!found) return 0;
    if (lowest) *lowest = lo;
    if (highest) *highest = hi;
    return 1;
}

mathexpr* mathexpr_symlist(const mathexpr* e, int mode) {
    if (NodeP err = firstError(e)) return wrap(err);
    return guarded([&] {
        std::vector<NodeP> out;
        std::vector<const Node*> seen;
        // Symbols are leaves: rebuild each as a node of its own.
        for (const Node* s : symbolsOf(e->node)) {
            if (!(symbolKindBit(s->symbolClass) & mode)) continue;
            if (std::any_of(seen.begin(), seen.end(),
                            [&](const Node* t) { return sameSymbol(*s, *t); }))
                continue;
            seen.push_back(s);
            out.push_back(makeNode(Node(*s)));
        }
        return list(std::move(out));
    });
}

// Lists --------------------------------------------------------------------

mathexpr* mathexpr_distinct(const mathexpr* l) {
    if (NodeP err = firstError(l)) return wrap(err);
    return guarded([&] {
        std::vector<NodeP> out;
        for (const NodeP& c : elementsOf(l->node))
            if (!contains(out, c)) out.push_back(c);
        return list(std::move(out));
    });
}

mathexpr* mathexpr_sort(const mathexpr* l) {
    if (NodeP err = firstError(l)) return wrap(err);
    return guarded([&] {
        std::vector<NodeP> out = elementsOf(l->node);
        std::stable_sort(out.begin(), out.end(), lessForSort);
        return list(std::move(out));
    });
}

mathexpr* mathexpr_join(const mathexpr* a, const mathexpr* b) {
    if (NodeP err = firstError(a, b)) return wrap(err);
    return guarded([&] {
        std::vector<NodeP> out = elementsOf(a->node);
        for (const NodeP& c : elementsOf(b->node))
            out.push_back(c);
        return list(std::move(out));
    });
}

mathexpr* mathexpr_complement(const mathexpr* a, const mathexpr* b) {
    if (NodeP err = firstError(a, b)) return wrap(err);
    return guarded([&] {
        const std::vector<NodeP> other = elementsOf(b->node);
        std::vector<NodeP> out;
        for (const NodeP& c : elementsOf(a->node))
            if (!contains(other, c)) out.push_back(c);
        return list(std::move(out));
    });
}

mathexpr* mathexpr_intersection(const mathexpr* a, const mathexpr* b) {
    if (NodeP err = firstError(a, b)) return wrap(err);
    return guarded([&] {
        const std::vector<NodeP> other = elementsOf(b->node);
        std::vector<NodeP> out;
        for (const NodeP& c : elementsOf(a->node))
            if (contains(other, c)) out.push_back(c);
        return list(std::move(out));
    });
}

mathexpr* mathexpr_clone(const mathexpr* e) {
    if (!e || !e->node) return wrap(errorNode("Missing expression"));
    return wrap(e->node);
}

void mathexpr_assign(mathexpr* target, const mathexpr* source) {
    if (!target || !source || !source->node) return;
    target->node = source->node;
    target->walkList.reset();
    target->walkIndex = 0;
}

int mathexpr_get_children(const mathexpr* l) {
    if (bad(l) || l->node->kind != Kind::List) return 0;
    return static_cast<int>(l->node->children.size());
}

mathexpr* mathexpr_first_child(const mathexpr* l) {
    if (mathexpr_get_children(l) == 0) return nullptr;
    mathexpr* c = wrap(l->node->children[0]);
    if (c) c->walkList = l->node;
    return c;
}

int mathexpr_next_child(mathexpr** child) {
    if (!child || !*child) return 0;
    mathexpr* c = *child;
    if (c->walkList && c->walkIndex + 1 < c->walkList->children.size()) {
        ++c->walkIndex;
        c->node = c->walkList->children[c->walkIndex];
        return 1;
    }
    delete c;
    *child = nullptr;
    return 0;
}

// Text ---------------------------------------------------------------------

int mathexpr_as_text(const mathexpr* e, char* buffer, int size, int* needed, int /*form*/) {
    std::string text;
    try {
        text = e && e->node ? toText(e->node) : std::string();
    } catch (const std::bad_alloc&) {
        text = "Out of memory";
    }
    const int length =
        static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(INT32_MAX)));
    if (needed) *needed = length;
    if (buffer && size > 0) {
        const int n = std::min(length, size - 1);
        std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
    }
    return length;
}

int mathexpr_write_text(const void* e, char* buffer, int size) {
    return mathexpr_as_text(static_cast<const mathexpr*>(e), buffer, size, nullptr, 1);
}

std::string mathexpr_text(const mathexpr* e) {
    if (!e || !e->node) return std::string();
    try {
        return toText(e->node);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    }
}

} // namespace platform::symbolic

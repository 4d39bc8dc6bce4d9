// symbolic_tree.h - the trees behind the symbolic layer's handles (internal).
//
// Nodes are immutable and shared: an operation builds new nodes around the
// unchanged parts of its input, so cloning is a pointer copy. Sums and
// products are n-ary (a chain X+Y+Z is one node), so the depth of a tree
// follows the nesting of the text, not its length; every node records its
// depth and its size (the nodes of the tree written out, saturated), and
// makeNode refuses a node past the limits by throwing TooComplex, which the
// public calls turn into an error expression.
#pragma once

#include "platform/symbolic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::symbolic::detail {

// Results of operations may nest deeper than parsed text (a derivative wraps
// its argument a few times), within this bound.
constexpr int MaxResultDepth = 1000;

enum class Kind : std::uint8_t {
    Number,  // value
    Missing, // NA
    Symbol,  // name, index or args, symbolClass
    Text,    // a quoted text (a function argument), quotes included
    Sum,     // children, flags: 1 = the term is subtracted
    Product, // children, flags: 1 = the factor divides
    Power,   // children: base, exponent
    Compare, // children: left, right; op: CompareOp
    Logic,   // children: left, right; op: LogicOp
    Call,    // function, children: arguments; args: raw text when kept as written
    List,    // children
    Error,   // name: the message
};

enum CompareOp : int { OpEqual, OpGreater, OpLess, OpGreaterEqual, OpLessEqual, OpNotEqual };
enum LogicOp : int { OpAnd, OpOr };

// What the layer knows of a function word.
enum class Rule : std::uint8_t {
    Log,
    Exp,
    Sqr,
    Abs,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Inv,
    Log10,
    Cnorm,
    Dnorm,
    Logistic,
    GammaLog,
    Digamma,
    Erf,
    Erfc,
    Floor,
    Ceil,
    Round,     // piecewise constant: derivative 0
    Recode,    // @RECODE(c, a, b)
    LogX,      // @LOGX(a, b) = LOG(a)/LOG(b)
    Random,    // draws a random number
    Statistic, // whole-sample statistic: arguments may be kept as written
    Opaque,    // no derivative known
};

struct FunctionInfo {
    const char* name; // upper case, without "@"
    bool at;          // printed (and only read) with a leading "@"
    bool atOptional;  // read with or without "@"
    std::uint8_t minArgs, maxArgs;
    Rule rule;
};

// The function of a word (upper case, without "@"), or null.
const FunctionInfo* findFunction(const std::string& word, bool hadAt);

struct Node;
using NodeP = std::shared_ptr<const Node>;

struct Node {
    Kind kind = Kind::Number;
    double value = 0.0;
    std::string name; // Symbol: upper-case name; Text: the text; Error: message
    std::string args; // Symbol, Call: argument text kept as written (no parentheses)
    bool hasIndex = false;
    bool rawArgs = false; // Symbol, Call: args holds the arguments
    int index = 0;        // Symbol: lag, lead or element index
    int symbolClass = 45;
    int op = 0;
    const FunctionInfo* function = nullptr;
    std::vector<NodeP> children;
    std::vector<std::uint8_t> flags; // Sum, Product: one per child
    int depth = 1;
    std::uint32_t size = 1;
};

struct TooComplex : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Limits that makeNode enforces; the parser tightens them for input.
struct Limits {
    int maxDepth;
    std::uint32_t maxSize;
};
Limits& currentLimits();
struct ScopedLimits {
    Limits saved;
    ScopedLimits(int depth, std::uint32_t size) : saved(currentLimits()) {
        currentLimits() = Limits{depth, size};
    }
    ~ScopedLimits() { currentLimits() = saved; }
};

// Fills depth and size from the children; throws TooComplex past the limits.
NodeP makeNode(Node&& node);

NodeP number(double value);
NodeP missing();
NodeP errorNode(const std::string& message);
NodeP sum(std::vector<NodeP> terms, std::vector<std::uint8_t> minus);
NodeP product(std::vector<NodeP> factors, std::vector<std::uint8_t> divide);
NodeP negate(const NodeP& x); // a one-term sum, not simplified
NodeP power(const NodeP& base, const NodeP& exponent);
NodeP call(const FunctionInfo* f, std::vector<NodeP> args);
NodeP callByName(const char* name, std::vector<NodeP> args);
NodeP list(std::vector<NodeP> elements);

bool isNumber(const NodeP& n, double value);
bool isZero(const NodeP& n);
bool sameNode(const NodeP& a, const NodeP& b);
bool sameSymbol(const Node& a, const Node& b);
// Symbols ordered by name, then lag or index; other nodes by text after.
bool lessForSort(const NodeP& a, const NodeP& b);

// Walks: every symbol of the tree, in order of occurrence.
void collectSymbols(const NodeP& n, std::vector<const Node*>& out);
bool usesAny(const NodeP& n, const std::vector<const Node*>& symbols);
bool hasRandom(const NodeP& n);

std::string toText(const NodeP& n);

// Parses a text; classOf gives the class of an upper-case name. Throws
// ParseError or TooComplex.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
NodeP parse(std::string_view text, const std::function<int(const std::string&)>& classOf);
NodeP simplify(const NodeP& n);
// The derivative (not simplified); null when no analytic derivative exists.
NodeP derivative(const NodeP& n, const Node& symbol);
bool isAffine(const NodeP& n, const std::vector<const Node*>& symbols);
// n with every occurrence of the symbols replaced by 0.
NodeP withSymbolsZero(const NodeP& n, const std::vector<const Node*>& symbols);

// Upper case of the ASCII letters.
std::string upperCase(std::string_view text);

} // namespace platform::symbolic::detail

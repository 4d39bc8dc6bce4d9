// symbolic_print.cpp - the text of a tree, as the expression compiler reads it.
//
// Operators print with the compiler's precedence classes: 1 AND OR, 2 the
// comparisons, 3 + -, 4 * /, 5 a leading sign, 6 ^ and operands. A child is
// put in parentheses when its class is below what its place needs; the
// compiler groups + - * / ^ from the left, so a chain prints without
// parentheses only where it reads back in the same order (A+B+C, but
// A+(B+C)); powers of powers always get them ((A^B)^C, A^(B^C)). A signed operand (-X, a negative
// number) prints bare only where the text of a group starts ("-X+Y", "(-X)*Y" inside a product
// otherwise), so that a text parsed from "+(" ... keeps its leading sign.
// Numbers print in the shortest form that reads back as the same double.
#include "platform/symbolic_tree.h"

#include <charconv>

namespace platform::symbolic::detail {

namespace {

const char* const CompareText[] = {"=", ">", "<", ">=", "<=", "<>"};

int precedence(const Node& n) {
    switch (n.kind) {
    case Kind::Number:
        return n.value < 0 ? 5 : 6;
    case Kind::Sum:
        return n.children.size() == 1 ? 5 : 3;
    case Kind::Product:
        return 4;
    case Kind::Compare:
        return 2;
    case Kind::Logic:
        return 1;
    default:
        return 6;
    }
}

void appendNumber(std::string& out, double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (char* p = buffer; p != r.ptr; ++p)
        out += *p == 'e' ? 'E' : *p;
}

class Printer {
  public:
    std::string out;

    // lead: the node's text starts a group, where a bare sign reads right.
    void node(const Node& n, bool lead) {
        switch (n.kind) {
        case Kind::Number:
            appendNumber(out, n.value);
            return;
        case Kind::Missing:
            out += "NA";
            return;
        case Kind::Symbol:
            out += n.name;
            if (n.hasIndex) {
                out += '(';
                out += std::to_string(n.index);
                out += ')';
            } else if (n.rawArgs) {
                out += '(' + n.args + ')';
            }
            return;
        case Kind::Text:
        case Kind::Error:
            out += n.name;
            return;
        case Kind::Sum:
            sumText(n, lead);
            return;
        case Kind::Product:
            productText(n, lead);
            return;
        case Kind::Power:
            // The compiler reads A^B^C as (A^B)^C; nested powers print with
            // parentheses on either side so that no reader can take them
            // the other way.
            if (n.children[0]->kind == Kind::Power) {
                parenthesised(*n.children[0]);
            } else {
                child(*n.children[0], 6, false);
            }
            out += '^';
            if (n.children[1]->kind == Kind::Power) {
                parenthesised(*n.children[1]);
            } else {
                child(*n.children[1], 6, false);
            }
            return;
        case Kind::Compare:
            child(*n.children[0], 2, lead);
            out += CompareText[n.op];
            child(*n.children[1], 3, false);
            return;
        case Kind::Logic:
            child(*n.children[0], 1, lead);
            out += n.op == OpAnd ? " AND " : " OR ";
            child(*n.children[1], 2, false);
            return;
        case Kind::Call:
            if (n.function->at) out += '@';
            out += n.function->name;
            if (n.rawArgs) {
                out += '(' + n.args + ')';
            } else if (!n.children.empty()) {
                out += '(';
                for (std::size_t i = 0; i < n.children.size(); ++i) {
                    if (i) out += ',';
                    node(*n.children[i], true);
                }
                out += ')';
            }
            return;
        case Kind::List:
            out += '{';
            for (std::size_t i = 0; i < n.children.size(); ++i) {
                if (i) out += ", ";
                node(*n.children[i], true);
            }
            out += '}';
            return;
        }
    }

  private:
    void parenthesised(const Node& n) {
        out += '(';
        node(n, true);
        out += ')';
    }

    void child(const Node& n, int least, bool lead) {
        const int p = precedence(n);
        if (p < least || (p == 5 && !lead)) {
            parenthesised(n);
        } else {
            node(n, lead);
        }
    }

    void sumText(const Node& n, bool lead) {
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            const bool minus = n.flags[i] != 0;
            if (i == 0 && !minus && n.children.size() > 1) {
                child(*n.children[i], 3, lead);
                continue;
            }
            out += minus ? '-' : '+';
            child(*n.children[i], 4, false);
        }
    }

    void productText(const Node& n, bool lead) {
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            const bool divide = n.flags[i] != 0;
            if (i == 0) {
                if (divide) {
                    out += "1/";
                    child(*n.children[i], 6, false);
                } else {
                    child(*n.children[i], 4, lead);
                }
                continue;
            }
            out += divide ? '/' : '*';
            child(*n.children[i], 6, false);
        }
    }
};

} // namespace

std::string toText(const NodeP& n) {
    Printer p;
    p.node(*n, true);
    return std::move(p.out);
}

} // namespace platform::symbolic::detail

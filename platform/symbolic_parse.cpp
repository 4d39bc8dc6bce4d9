// symbolic_parse.cpp - reading expression texts and brace lists into trees.
//
// The scanner follows the expression compiler's word rules (a word is a run
// of letters, digits and the characters ! # $ % & . : ; ? @ \ _ and ` to ~,
// braces apart; a sign after the exponent letter of a number belongs to the
// number; "D" may stand for "E" in a number; < > = pair up with blanks
// between; an apostrophe ends the text). The parser is recursive descent with
// one token of look-ahead and a counter on every recursion, so that nesting
// past MaxDepth is an error before the stack is at risk.
#include "platform/symbolic_tree.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace platform::symbolic::detail {

namespace {

enum class Tok {
    End,
    Number,
    Word,
    Text,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    LParen,
    RParen,
    Comma,
    LBrace,
    RBrace,
    Compare,
};

struct Token {
    Tok type = Tok::End;
    std::string text; // Word: upper case without "@"; Text: with its quotes
    bool at = false;  // Word: written with a leading "@"
    double value = 0.0;
    int op = 0;
    std::size_t end = 0; // position after the token
};

bool isWordChar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'A' && c <= 'Z') || c >= 128) return true;
    if (c >= '`' && c <= 127) return c != '{' && c != '}';
    return c != 0 && std::strchr("!#$%&.:;?@\\_", c) != nullptr;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Digits with at most one point and at least one digit, then optionally an
// exponent letter (E or D, either case), a sign and digits.
bool hasNumberSyntax(std::string_view w, bool allowOpenExponent) {
    std::size_t i = 0, digits = 0;
    bool point = false;
    for (; i < w.size(); ++i) {
        const char c = w[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i == w.size()) return true;
    const char e = w[i];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    ++i;
    if (i == w.size()) return allowOpenExponent;
    if (w[i] == '+' || w[i] == '-') ++i;
    std::size_t expDigits = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9') return false;
        ++expDigits;
    }
    return expDigits > 0;
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    const Token& peek() {
        if (!ready_) {
            current_ = scan();
            ready_ = true;
        }
        return current_;
    }
    Token next() {
        peek();
        ready_ = false;
        pos_ = current_.end;
        return current_;
    }
    struct State {
        std::size_t pos;
        bool ready;
        Token current;
    };
    State save() const { return {pos_, ready_, current_}; }
    void restore(const State& s) {
        pos_ = s.pos;
        ready_ = s.ready;
        current_ = s.current;
    }

    // After a "(" has been taken: the raw text up to the matching ")", which
    // is consumed; quoted texts may hold parentheses.
    std::string rawGroup() {
        ready_ = false;
        int level = 1;
        const std::size_t start = pos_;
        for (std::size_t i = pos_; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '\'') break;
            if (c == '"') {
                const std::size_t close = text_.find('"', i + 1);
                if (close == std::string_view::npos) throw ParseError("Unmatched quote");
                i = close;
            } else if (c == '(') {
                ++level;
            } else if (c == ')' && --level == 0) {
                pos_ = i + 1;
                return std::string(text_.substr(start, i - start));
            }
        }
        throw ParseError("Unmatched parenthesis");
    }

  private:
    Token scan() {
        std::size_t i = pos_;
        while (i < text_.size() && isBlank(text_[i]))
            ++i;
        Token t;
        if (i >= text_.size() || text_[i] == '\'') {
            t.type = Tok::End;
            t.end = i;
            return t;
        }
        const char c = text_[i];
        t.end = i + 1;
        switch (c) {
        case '+':
            t.type = Tok::Plus;
            return t;
        case '-':
            t.type = Tok::Minus;
            return t;
        case '*':
            t.type = Tok::Star;
            return t;
        case '/':
            t.type = Tok::Slash;
            return t;
        case '^':
            t.type = Tok::Caret;
            return t;
        case '(':
            t.type = Tok::LParen;
            return t;
        case ')':
            t.type = Tok::RParen;
            return t;
        case ',':
            t.type = Tok::Comma;
            return t;
        case '{':
            t.type = Tok::LBrace;
            return t;
        case '}':
            t.type = Tok::RBrace;
            return t;
        case '[':
            throw ParseError("Bracket terms are not part of an expression");
        case '"': {
            const std::size_t close = text_.find('"', i + 1);
            if (close == std::string_view::npos) throw ParseError("Unmatched quote");
            t.type = Tok::Text;
            t.text = std::string(text_.substr(i, close + 1 - i));
            t.end = close + 1;
            return t;
        }
        case '<':
        case '>':
        case '=':
            return comparison(i);
        default:
            break;
        }
        if (!isWordChar(static_cast<unsigned char>(c)))
            throw ParseError(std::string("Invalid character in expression: ") + c);
        return word(i);
    }

    Token comparison(std::size_t i) {
        Token t;
        t.type = Tok::Compare;
        const char a = text_[i];
        std::size_t j = i + 1;
        while (j < text_.size() && isBlank(text_[j]))
            ++j;
        const char b = j < text_.size() ? text_[j] : '\0';
        t.end = i + 1;
        if (b == '<' || b == '>' || b == '=') {
            t.end = j + 1;
            const bool lt = a == '<' || b == '<', gt = a == '>' || b == '>',
                       eq = a == '=' || b == '=';
            if (lt && eq && a != b) {
                t.op = OpLessEqual;
            } else if (gt && eq && a != b) {
                t.op = OpGreaterEqual;
            } else if (lt && gt) {
                t.op = OpNotEqual;
            } else {
                throw ParseError("Invalid comparison operator");
            }
            return t;
        }
        t.op = a == '<' ? OpLess : a == '>' ? OpGreater : OpEqual;
        return t;
    }

    Token word(std::size_t i) {
        std::size_t j = i;
        while (j < text_.size() && isWordChar(static_cast<unsigned char>(text_[j])))
            ++j;
        // 1E-3: the sign after an exponent letter belongs to the number.
        if (j + 1 < text_.size() && (text_[j] == '+' || text_[j] == '-') && text_[j + 1] >= '0' &&
            text_[j + 1] <= '9' && hasNumberSyntax(text_.substr(i, j - i), true) &&
            !hasNumberSyntax(text_.substr(i, j - i), false)) {
            j += 1;
            while (j < text_.size() && isWordChar(static_cast<unsigned char>(text_[j])))
                ++j;
        }
        std::string_view w = text_.substr(i, j - i);
        Token t;
        t.end = j;
        if (static_cast<unsigned char>(w[0]) < ':' && hasNumberSyntax(w, false)) {
            std::string digits(w);
            for (char& ch : digits)
                if (ch == 'D' || ch == 'd') ch = 'E';
            double value = 0.0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::general);
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                throw ParseError("Number out of range: " + std::string(w));
            t.type = Tok::Number;
            t.value = value;
            return t;
        }
        t.type = Tok::Word;
        if (w[0] == '@') {
            t.at = true;
            w.remove_prefix(1);
            if (w.empty()) throw ParseError("Syntax error: \"@\" without a name");
        }
        t.text = upperCase(w);
        return t;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool ready_ = false;
    Token current_;
};

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// A signed integer that fits in an int (blanks allowed after the sign).
bool readIndex(const std::string& s, int& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
        while (i < s.size() && isBlank(s[i]))
            ++i;
    }
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > INT_MAX) return false;
    }
    out = static_cast<int>(negative ? -v : v);
    return true;
}

class Parser {
  public:
    Parser(std::string_view text, const std::function<int(const std::string&)>& classOf)
        : scanner_(text), classOf_(classOf) {}

    NodeP top() {
        NodeP result;
        if (scanner_.peek().type == Tok::LBrace) {
            result = braceList();
        } else {
            result = expression();
        }
        if (scanner_.peek().type != Tok::End) fail();
        return result;
    }

  private:
    struct Nest {
        explicit Nest(int& level) : level_(level) {
            if (++level_ > MaxDepth) throw TooComplex("Expression nested too deeply");
        }
        ~Nest() { --level_; }
        int& level_;
    };

    [[noreturn]] void fail() {
        const Token& t = scanner_.peek();
        if (t.type == Tok::End) throw ParseError("Syntax error: unexpected end of expression");
        if (t.type == Tok::RParen) throw ParseError("Unmatched parenthesis");
        throw ParseError("Syntax error");
    }

    void expect(Tok type) {
        if (scanner_.peek().type != type) {
            if (type == Tok::RParen) throw ParseError("Unmatched parenthesis");
            fail();
        }
        scanner_.next();
    }

    NodeP braceList() {
        scanner_.next();
        std::vector<NodeP> elements;
        if (scanner_.peek().type != Tok::RBrace) {
            for (;;) {
                elements.push_back(expression());
                if (scanner_.peek().type != Tok::Comma) break;
                scanner_.next();
            }
        }
        if (scanner_.peek().type != Tok::RBrace) {
            if (scanner_.peek().type == Tok::End) throw ParseError("Unmatched brace");
            fail();
        }
        scanner_.next();
        return list(std::move(elements));
    }

    bool isLogicWord(const Token& t, int& op) const {
        if (t.type != Tok::Word) return false;
        if (t.text == "AND")
            op = OpAnd;
        else if (t.text == "OR")
            op = OpOr;
        else
            return false;
        return true;
    }

    NodeP expression() {
        NodeP left = comparison();
        int op = 0;
        while (isLogicWord(scanner_.peek(), op)) {
            scanner_.next();
            NodeP right = comparison();
            Node n;
            n.kind = Kind::Logic;
            n.op = op;
            n.children = {left, right};
            left = makeNode(std::move(n));
        }
        return left;
    }

    NodeP comparison() {
        NodeP left = additive();
        while (scanner_.peek().type == Tok::Compare) {
            const int op = scanner_.next().op;
            NodeP right = additive();
            Node n;
            n.kind = Kind::Compare;
            n.op = op;
            n.children = {left, right};
            left = makeNode(std::move(n));
        }
        return left;
    }

    NodeP additive() {
        NodeP first = multiplicative();
        Tok t = scanner_.peek().type;
        if (t != Tok::Plus && t != Tok::Minus) return first;
        std::vector<NodeP> terms{first};
        std::vector<std::uint8_t> minus{0};
        while (t == Tok::Plus || t == Tok::Minus) {
            scanner_.next();
            terms.push_back(multiplicative());
            minus.push_back(t == Tok::Minus);
            t = scanner_.peek().type;
        }
        return sum(std::move(terms), std::move(minus));
    }

    NodeP multiplicative() {
        NodeP first = unary();
        Tok t = scanner_.peek().type;
        if (t != Tok::Star && t != Tok::Slash) return first;
        std::vector<NodeP> factors{first};
        std::vector<std::uint8_t> divide{0};
        while (t == Tok::Star || t == Tok::Slash) {
            scanner_.next();
            factors.push_back(unary());
            divide.push_back(t == Tok::Slash);
            t = scanner_.peek().type;
        }
        return product(std::move(factors), std::move(divide));
    }

    // Unary signs bind tighter than * and / but looser than ^: -A^B is -(A^B).
    NodeP unary() {
        const Tok t = scanner_.peek().type;
        if (t == Tok::Plus || t == Tok::Minus) {
            Nest nest(level_);
            scanner_.next();
            return sum({unary()}, {static_cast<std::uint8_t>(t == Tok::Minus)});
        }
        return powers();
    }

    // A^B^C is (A^B)^C. An exponent may carry a sign, which then takes the
    // powers after it: A^-B^C is A^(-(B^C)).
    NodeP powers() {
        NodeP base = primary();
        while (scanner_.peek().type == Tok::Caret) {
            Nest nest(level_);
            scanner_.next();
            const Tok t = scanner_.peek().type;
            base = power(base, t == Tok::Plus || t == Tok::Minus ? unary() : primary());
        }
        return base;
    }

    NodeP primary() {
        Nest nest(level_);
        const Token t = scanner_.peek();
        switch (t.type) {
        case Tok::Number:
            scanner_.next();
            return number(t.value);
        case Tok::LParen: {
            scanner_.next();
            NodeP inner = expression();
            expect(Tok::RParen);
            return inner;
        }
        case Tok::Word:
            return word();
        case Tok::Text:
            throw ParseError("A quoted text is only a function argument");
        case Tok::LBrace:
            throw ParseError("A list cannot be part of an expression");
        default:
            fail();
        }
    }

    NodeP word() {
        const Token t = scanner_.next();
        int op = 0;
        if (isLogicWord(t, op)) throw ParseError("Syntax error: misplaced " + t.text);
        if (t.text == "NA") return missing();
        if (const FunctionInfo* f = findFunction(t.text, t.at)) return functionCall(f);
        return symbol(t);
    }

    NodeP functionCall(const FunctionInfo* f) {
        std::vector<NodeP> args;
        if (scanner_.peek().type != Tok::LParen) {
            if (f->minArgs > 0)
                throw ParseError(std::string("Missing arguments for ") + (f->at ? "@" : "") +
                                 f->name);
            return call(f, {});
        }
        scanner_.next();
        if (f->rule == Rule::Statistic) {
            // Statistics take sample texts and dates as they are written;
            // arguments that are not expressions are kept as text.
            const Scanner::State state = scanner_.save();
            try {
                args = arguments();
            } catch (const ParseError&) {
                scanner_.restore(state);
                Node n;
                n.kind = Kind::Call;
                n.function = f;
                n.rawArgs = true;
                n.args = trimmed(scanner_.rawGroup());
                return makeNode(std::move(n));
            }
        } else {
            args = arguments();
        }
        if (args.size() < f->minArgs || args.size() > f->maxArgs)
            throw ParseError(std::string("Wrong number of arguments for ") + (f->at ? "@" : "") +
                             f->name);
        return call(f, std::move(args));
    }

    // The arguments after "(" up to and with the ")".
    std::vector<NodeP> arguments() {
        std::vector<NodeP> args;
        if (scanner_.peek().type == Tok::RParen) {
            scanner_.next();
            return args;
        }
        for (;;) {
            if (scanner_.peek().type == Tok::Text) {
                Node n;
                n.kind = Kind::Text;
                n.name = scanner_.next().text;
                args.push_back(makeNode(std::move(n)));
            } else {
                args.push_back(expression());
            }
            if (scanner_.peek().type != Tok::Comma) break;
            scanner_.next();
        }
        expect(Tok::RParen);
        return args;
    }

    NodeP symbol(const Token& t) {
        Node n;
        n.kind = Kind::Symbol;
        n.name = (t.at ? "@" : "") + t.text;
        n.symbolClass = classOf_ ? classOf_(n.name) : ClassUndefined;
        if (scanner_.peek().type == Tok::LParen) {
            scanner_.next();
            const std::string inside = trimmed(scanner_.rawGroup());
            int index = 0;
            if (readIndex(inside, index)) {
                n.hasIndex = true;
                n.index = index;
                // A series at lag 0 is the series itself.
                const bool lagged = n.symbolClass == ClassSeries || n.symbolClass == ClassUndefined;
                if (lagged && index == 0) n.hasIndex = false;
            } else {
                if (inside.empty()) throw ParseError("Missing index for " + n.name);
                n.rawArgs = true;
                n.args = inside;
            }
        }
        return makeNode(std::move(n));
    }

    Scanner scanner_;
    const std::function<int(const std::string&)>& classOf_;
    int level_ = 0;
};

} // namespace

NodeP parse(std::string_view text, const std::function<int(const std::string&)>& classOf) {
    if (text.size() > static_cast<std::size_t>(MaxTextLength))
        throw TooComplex("Expression text too long");
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    if (first == text.size()) throw ParseError("Empty expression");
    ScopedLimits limits(MaxDepth, MaxNodes);
    Parser parser(text, classOf);
    return parser.top();
}

} // namespace platform::symbolic::detail

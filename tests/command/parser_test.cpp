// parser_test.cpp - tests of the expression-line parser and its trees.
//
// Most cases feed the parser a written-out token sequence (a small feeder
// stands in for the scanner) and compare the tree, printed as a compact
// S-expression, with the tree worked out by hand from the grammar.
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "command/parser.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The symbols that written-out token lines name.
SymbolTable& testSymbols() {
    static SymbolTable table(1);
    return table;
}

Symbol* symbolFor(const std::string& name) {
    vstring text(name.c_str());
    if (Symbol* s = testSymbols().find(text)) return s;
    return testSymbols().add(text, SymbolNewName);
}

std::string nameOf(const Symbol* s) {
    return s ? s->name.text() : "?";
}

struct FedToken {
    int code;
    TokenValue value;
};

// Feeds a token list; reports errors the way the line scanner does (error 14
// unless an error is pending, the rest of the line dropped).
class TokenFeeder : public ParserTokenSource {
  public:
    explicit TokenFeeder(std::vector<FedToken> tokens) : tokens_(std::move(tokens)) {}
    int nextToken(TokenValue& value) override {
        ++reads;
        if (dropped_ || next_ >= tokens_.size()) {
            value = TokenValue{};
            return dropped_ && !eolGiven_ ? (eolGiven_ = true, Token::EOL) : Token::END;
        }
        value = tokens_[next_].value;
        return tokens_[next_++].code;
    }
    void error(const char* message) override {
        messages.push_back(message);
        if (!errorPending()) raiseError(err::SyntaxError);
        dropped_ = true;
    }
    std::vector<std::string> messages;
    int reads = 0;

  private:
    std::vector<FedToken> tokens_;
    size_t next_ = 0;
    bool dropped_ = false;
    bool eolGiven_ = false;
};

// Reads a written-out line of tokens: words such as NAME:X, NUM:2.5,
// TYPE:1414, FUNC:1001, or one of the characters ( ) * + , - . / = ^.
// An EOL and the end of input are appended.
std::vector<FedToken> tokensOf(const std::string& text) {
    static const std::map<std::string, int> plain = {
        {"CALL", Token::CALL},   {"FOR", Token::FOR},        {"IF", Token::IF},
        {"WHILE", Token::WHILE}, {"THEN", Token::THEN},      {"TO", Token::TO},
        {"STEP", Token::STEP},   {"NOT", Token::NOT},        {"AND", Token::AND},
        {"OR", Token::OR},       {"GE", Token::GE},          {"LE", Token::LE},
        {"EQ", Token::EQ},       {"NE", Token::NE},          {"GT", Token::GT},
        {"LT", Token::LT},       {"LEQ", Token::LINEEQUALS}, {"EOL", Token::EOL},
    };
    static const std::map<std::string, int> withSymbol = {
        {"NAME", Token::NAME},         {"STR", Token::STRING},   {"SMEM", Token::SCALARMEMBER},
        {"MMEM", Token::MATRIXMEMBER}, {"MEM2", Token::MEMBER2},
    };
    static const std::map<std::string, int> withCode = {
        {"TYPE", Token::TYPEWORD},   {"FUNC", Token::FUNCTION}, {"FUNC0", Token::FUNCTION0},
        {"MATPROC", Token::MATPROC}, {"FLOW", Token::FLOWWORD}, {"SCANERR", Token::SCANERROR},
    };
    std::vector<FedToken> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        FedToken t{0, TokenValue{}};
        size_t colon = word.find(':');
        std::string head = word.substr(0, colon);
        std::string rest = colon == std::string::npos ? "" : word.substr(colon + 1);
        if (word.size() == 1 && std::string("()*+,-./=^").find(word[0]) != std::string::npos) {
            t.code = word[0];
            t.value.code = word[0];
        } else if (head == "NUM") {
            t.code = Token::NUMBER;
            t.value.number = std::stod(rest);
        } else if (plain.count(head)) {
            t.code = plain.at(head);
            t.value.code = t.code;
        } else if (withSymbol.count(head)) {
            t.code = withSymbol.at(head);
            t.value.symbol = symbolFor(rest);
        } else if (withCode.count(head)) {
            t.code = withCode.at(head);
            t.value.code = std::stoi(rest);
        } else {
            ADD_FAILURE() << "unknown token word " << word;
        }
        out.push_back(t);
    }
    out.push_back({Token::EOL, TokenValue{}});
    return out;
}

// Names print as their text, "!" marking a target and ":code" a subtype of
// their own; numbers print as their value, strings quoted; other nodes as
// (kind@symbol children...).
void print(const Node* n, std::string& out) {
    if (!n) {
        out += "null";
        return;
    }
    char number[64];
    if (n->kind == NodeKind::Number && !n->args) {
        std::snprintf(number, sizeof number, "%g", n->value);
        out += number;
        if (n->subtype != NumberLiteralSubtype) out += ":bad-subtype";
        return;
    }
    if (n->kind == NodeKind::Name && !n->args) {
        out += nameOf(n->data);
        if (n->flag) out += "!";
        if (n->subtype != NodeKind::Name) out += ":" + std::to_string(n->subtype);
        return;
    }
    if (n->kind == NodeKind::String && !n->args) {
        out += "\"" + nameOf(n->data) + "\"";
        return;
    }
    out += "(" + std::to_string(n->kind);
    if (n->data) out += "@" + nameOf(n->data);
    if (n->subtype != n->kind) out += ":" + std::to_string(n->subtype);
    for (int i = 0; i < n->argumentCount(); ++i) {
        out += " ";
        print(n->child(i), out);
    }
    out += ")";
}

std::string printed(const Node* n) {
    std::string out;
    print(n, out);
    return out;
}

class ParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        delete takeParserResult();
    }
    void TearDown() override {
        clearError();
        delete takeParserResult();
    }
    // Parses the written-out line: the printed tree, or "error N" after a
    // failed parse (which must leave no tree).
    std::string parseLine(const std::string& text) {
        TokenFeeder feeder(tokensOf(text));
        int status = runParser(parser, feeder);
        messages = feeder.messages;
        if (status != 0) {
            EXPECT_EQ(parserResult, nullptr);
            return "error " + std::to_string(pendingErrorCode());
        }
        EXPECT_FALSE(errorPending());
        Node* tree = takeParserResult();
        std::string out = printed(tree);
        delete tree;
        return out;
    }
    mp_parse parser{150};
    std::vector<std::string> messages;
};

struct TreeCase {
    const char* what;
    const char* tokens;
    const char* tree;
};

const TreeCase treeCases[] = {
    // Statements.
    {"empty line", "", "(290)"},
    {"bare name is a target", "NAME:X", "X!"},
    {"assignment with precedence", "NAME:X = NUM:1 + NUM:2 * NUM:3", "(61 X! (43 1 (42 2 3)))"},
    {"further = are equalities", "NAME:Y = NAME:X = NUM:1", "(61 Y! (271 X 1))"},
    {"element assignment: value before index", "NAME:X ( NUM:2 ) = NUM:5", "(61 X! 5 2)"},
    {"matrix element assignment", "NAME:M ( NUM:1 , NUM:2 ) = NUM:5", "(61 M! 5 1 2)"},
    {"declaration", "TYPE:1414 NAME:S", "S!:1414"},
    {"declaration with value", "TYPE:1414 NAME:S = NUM:5", "(61 S!:1414 5)"},
    {"declaration with size", "TYPE:1406 ( NUM:3 ) NAME:V", "(279 V!:1406 3)"},
    {"declaration with rows and columns", "TYPE:1406 ( NUM:3 , NUM:2 ) NAME:M",
     "(279 M!:1406 3 2)"},
    {"sized declaration with value", "TYPE:1406 ( NUM:3 ) NAME:V = NUM:0",
     "(61 (279 V!:1406 3) 0)"},
    {"declared element assignment", "TYPE:1414 NAME:S ( NUM:1 ) = NUM:2", "(61 S!:1414 2 1)"},
    {"line beginning with =", "LEQ NAME:X * NUM:2", "(267 (42 X 2))"},
    {"matrix procedure", "MATPROC:1300 ( NAME:M , NUM:1 , STR:A )", "(1300 M 1 \"A\")"},
    {"call without arguments", "CALL NAME:SUB", "(281@SUB)"},
    {"call with arguments", "CALL NAME:SUB ( NUM:1 , NAME:X + NUM:2 , STR:T )",
     "(281@SUB 1 (43 X 2) \"T\")"},
    {"while", "WHILE NAME:X LT NUM:3", "(289 (274 X 3))"},
    {"if", "IF NAME:X GT NUM:1 THEN", "(283 (273 X 1))"},
    {"for", "FOR NAME:!I = NUM:1 TO NUM:10", "(282 !I 1 10)"},
    {"for with step", "FOR NAME:!I = NUM:1 TO NUM:10 STEP NUM:2", "(282 !I 1 10 2)"},
    {"for with expressions", "FOR NAME:!I = - NUM:1 TO NAME:N - NUM:1 STEP NUM:0.5",
     "(282 !I (1525 1) (45 N 1) 0.5)"},
    {"for over words", "FOR STR:%C STR:A_B_C", "(282 \"%C\" \"A_B_C\")"},
    {"else", "FLOW:1201", "(1201)"},
    {"endif", "FLOW:1202", "(1202)"},
    {"next", "FLOW:1206", "(1206)"},

    // Precedence and associativity.
    {"prefix minus binds before ^", "LEQ - NUM:2 ^ NUM:2", "(267 (94 (1525 2) 2))"},
    {"^ is left-associative", "LEQ NUM:2 ^ NUM:3 ^ NUM:2", "(267 (94 (94 2 3) 2))"},
    {"^ before *", "LEQ NUM:2 * NUM:3 ^ NUM:2", "(267 (42 2 (94 3 2)))"},
    {"- is left-associative", "LEQ NUM:8 - NUM:3 - NUM:2", "(267 (45 (45 8 3) 2))"},
    {"/ is left-associative", "LEQ NUM:8 / NUM:4 / NUM:2", "(267 (47 (47 8 4) 2))"},
    {"* and / on one level", "LEQ NUM:8 / NUM:4 * NUM:2", "(267 (42 (47 8 4) 2))"},
    {"+ and - on one level", "LEQ NUM:1 - NUM:2 + NUM:3", "(267 (43 (45 1 2) 3))"},
    {"prefix plus leaves the operand", "LEQ + NAME:X * NUM:2", "(267 (42 X 2))"},
    {"minus of a product", "LEQ - NAME:X * NAME:Y", "(267 (42 (1525 X) Y))"},
    {"double minus", "LEQ NUM:1 - - NUM:2", "(267 (45 1 (1525 2)))"},
    {"power of a negative exponent", "LEQ NUM:2 ^ - NUM:1", "(267 (94 2 (1525 1)))"},
    {"parentheses", "LEQ ( NUM:1 + NUM:2 ) * NUM:3", "(267 (42 (43 1 2) 3))"},
    {"relations below arithmetic", "LEQ NAME:A + NUM:1 GE NAME:B * NUM:2",
     "(267 (269 (43 A 1) (42 B 2)))"},
    {"relations on one level, left first", "LEQ NAME:A LT NAME:B = NAME:C",
     "(267 (271 (274 A B) C))"},
    {"all relation codes", "LEQ NAME:A GE NAME:B LE NAME:C EQ NAME:D NE NAME:E GT NAME:F",
     "(267 (273 (272 (271 (270 (269 A B) C) D) E) F))"},
    {"AND before OR", "LEQ NAME:A OR NAME:B AND NAME:C", "(267 (275 A (276 B C)))"},
    {"AND left of OR", "LEQ NAME:A AND NAME:B OR NAME:C", "(267 (275 (276 A B) C))"},
    {"relations before AND", "LEQ NAME:A = NUM:1 AND NAME:B LT NUM:2",
     "(267 (276 (271 A 1) (274 B 2)))"},
    {"NOT binds before relations", "LEQ NOT NAME:A = NAME:B", "(267 (271 (277 A) B))"},
    {"NOT of a parenthesis", "LEQ NOT ( NAME:A = NAME:B )", "(267 (277 (271 A B)))"},

    // Indexing, members and functions.
    {"indexing binds before minus", "LEQ - NAME:X ( NUM:1 )", "(267 (1525 (259 X 1)))"},
    {"indexing binds before ^", "LEQ NUM:2 ^ NAME:X ( NUM:1 )", "(267 (94 2 (259 X 1)))"},
    {"indexing with two indexes", "LEQ NAME:M ( NUM:1 , NAME:J + NUM:1 ) * NUM:2",
     "(267 (42 (259 M 1 (43 J 1)) 2))"},
    {"indexing of an indexing", "LEQ NAME:X ( NUM:1 ) ( NUM:2 )", "(267 (259 (259 X 1) 2))"},
    {"indexing of a parenthesis", "LEQ ( NAME:A + NAME:B ) ( NUM:2 )", "(267 (259 (43 A B) 2))"},
    {"function arguments in source order", "LEQ FUNC:1001 ( NAME:X - NUM:1 , NUM:2 )",
     "(267 (1001 (45 X 1) 2))"},
    {"function with one argument", "LEQ FUNC:1001 ( NAME:X )", "(267 (1001 X))"},
    {"nested functions", "LEQ FUNC:1001 ( FUNC:1002 ( NUM:1 , NUM:2 ) , NUM:3 , NUM:4 )",
     "(267 (1001 (1002 1 2) 3 4))"},
    {"function without arguments", "LEQ FUNC0:1050 + NUM:1", "(267 (43 (1050) 1))"},
    {"string literal", "NAME:S = STR:ABC", "(61 S! \"ABC\")"},
    {"bare members", "LEQ SMEM:@R2 + MMEM:@COEFS", "(267 (43 (263@@R2) (264@@COEFS)))"},
    {"object matrix member", "LEQ NAME:EQ1 . MMEM:@COEFS", "(267 (264@@COEFS EQ1))"},
    {"object matrix member indexed", "LEQ NAME:EQ1 . MMEM:@COEFS ( NUM:2 )",
     "(267 (259 (264@@COEFS EQ1) 2))"},
    {"object scalar member", "LEQ NAME:EQ1 . SMEM:@R2", "(267 (263@@R2 EQ1))"},
    {"object scalar member with argument", "LEQ NAME:EQ1 . SMEM:@COEF ( NUM:2 )",
     "(267 (263@@COEF EQ1 2))"},
    {"object member word with argument", "LEQ NAME:EQ1 . NAME:COEF ( NUM:2 )",
     "(267 (263@COEF EQ1 2))"},
    {"object member with two indexes", "LEQ NAME:EQ1 . MEM2:@COV ( NUM:1 , NUM:2 )",
     "(267 (265@@COV EQ1 1 2))"},
    {"index inside an element target may compare", "NAME:X ( NAME:A = NUM:1 ) = NUM:2",
     "(61 X! 2 (271 A 1))"},
};

TEST_F(ParserTest, BuildsTheTreeOfEachLine) {
    for (const TreeCase& c : treeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseLine(c.tokens), c.tree) << c.tokens;
        EXPECT_TRUE(messages.empty());
    }
}

const TreeCase syntaxErrorCases[] = {
    {"line beginning with an expression", "NUM:1 + NAME:X", ""},
    {"name then operator at the start", "NAME:X + NUM:1", ""},
    {"IF without THEN", "IF NAME:X GT NUM:1", ""},
    {"FOR without TO", "FOR NAME:!I = NUM:1", ""},
    {"STEP without value", "FOR NAME:!I = NUM:1 TO NUM:3 STEP", ""},
    {"missing operand", "NAME:X = NUM:1 +", ""},
    {"two operands", "NAME:X = NUM:1 NUM:2", ""},
    {"unclosed parenthesis", "NAME:X = ( NUM:1", ""},
    {"extra closing parenthesis", "NAME:X = NUM:1 )", ""},
    {"empty parentheses", "NAME:X = NAME:Y ( )", ""},
    {"three indexes", "NAME:X = NAME:Y ( NUM:1 , NUM:2 , NUM:3 )", ""},
    {"element target without value", "NAME:X ( NUM:2 )", ""},
    {"function without parentheses", "NAME:X = FUNC:1001", ""},
    {"function without arguments given parentheses", "NAME:X = FUNC:1001 ( )", ""},
    {"member word without argument", "LEQ NAME:EQ1 . NAME:COEF", ""},
    {"scalar member with two indexes", "LEQ NAME:EQ1 . SMEM:@COEF ( NUM:1 , NUM:2 )", ""},
    {"two-index member with one", "LEQ NAME:EQ1 . MEM2:@COV ( NUM:1 )", ""},
    {"declaration without name", "TYPE:1414", ""},
    {"declaration of a number", "TYPE:1414 NUM:1", ""},
    {"flow word with more", "FLOW:1201 NAME:X", ""},
    {"CALL without name", "CALL", ""},
    {"FOR over one word", "FOR STR:%C", ""},
    {"scanner failure", "NAME:X = SCANERR:17", ""},
    {"equals sign at the start", "= NUM:1", ""},
};

TEST_F(ParserTest, SyntaxErrorsRaiseErrorFourteenAndLeaveNoTree) {
    for (const TreeCase& c : syntaxErrorCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseLine(c.tokens), "error 14") << c.tokens;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Syntax error");
        EXPECT_EQ(std::string(errorTableText(14)), "Syntax error");
        clearError();
    }
}

// Nesting of n parentheses: x = ((...(1)...)).
std::string nested(int n) {
    std::string text = "NAME:X =";
    for (int i = 0; i < n; ++i)
        text += " (";
    text += " NUM:1";
    for (int i = 0; i < n; ++i)
        text += " )";
    return text;
}

TEST_F(ParserTest, NestingDeeperThanTheStackIsTheTooComplexError) {
    // The stack holds the start state, X, =, one state per "(" and the number.
    // Deeper nesting stops at the depth limit with error 12, as an expression
    // nested too deep does, not with the syntax error of a misplaced token.
    const std::string tooComplex = "error " + std::to_string(err::EquationTooComplex);
    EXPECT_EQ(parseLine(nested(140)), "(61 X! 1)");
    EXPECT_TRUE(messages.empty());

    for (int depth : {150, 151, 5000}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(parseLine(nested(depth)), tooComplex);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Parser stack overflow");
        clearError();
    }
    // Prefix operators nest too; a long chain of binary operators does not.
    std::string minuses = "LEQ";
    for (int i = 0; i < 400; ++i)
        minuses += " -";
    EXPECT_EQ(parseLine(minuses + " NUM:1"), tooComplex);
    clearError();
    std::string sum = "LEQ NUM:1";
    for (int i = 0; i < 3000; ++i)
        sum += " + NUM:1";
    TokenFeeder feeder(tokensOf(sum));
    ASSERT_EQ(runParser(parser, feeder), 0);
    Node* tree = takeParserResult();
    int depth = 0;
    for (const Node* n = tree->child(0); n && n->kind == '+'; n = n->child(0))
        ++depth;
    EXPECT_EQ(depth, 3000);
    delete tree;
}

TEST_F(ParserTest, ParsesAgainAfterAFailure) {
    EXPECT_EQ(parseLine("NAME:X = ( ( NUM:1"), "error 14");
    clearError();
    EXPECT_EQ(parseLine("NAME:X = NUM:1"), "(61 X! 1)");
    EXPECT_EQ(parseLine("NAME:X = NAME:Y ( NUM:2 )"), "(61 X! (259 Y 2))");
}

TEST_F(ParserTest, AnErrorRaisedWhileTheLineIsReadFailsIt) {
    // The scanner may raise an error (an unmatched parenthesis, say) as it
    // delivers the end of the line; the parse then keeps no tree.
    class RaisingAtEnd : public TokenFeeder {
      public:
        using TokenFeeder::TokenFeeder;
        int nextToken(TokenValue& value) override {
            int token = TokenFeeder::nextToken(value);
            if (token == Token::EOL) raiseError(err::UnmatchedParenthesis);
            return token;
        }
    } feeder(tokensOf("NAME:X = NUM:1 + NUM:2"));
    EXPECT_EQ(runParser(parser, feeder), 1);
    EXPECT_EQ(parserResult, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedParenthesis);
}

TEST_F(ParserTest, AnAbortedScanFailsWithoutASyntaxError) {
    class Aborting : public TokenFeeder {
      public:
        using TokenFeeder::TokenFeeder;
        int nextToken(TokenValue& value) override {
            int token = TokenFeeder::nextToken(value);
            return token == '+' ? Token::ABORTED : token;
        }
    } feeder(tokensOf("NAME:X = NUM:1 + NUM:2"));
    EXPECT_EQ(runParser(parser, feeder), 1);
    EXPECT_TRUE(feeder.messages.empty());
    EXPECT_EQ(parserResult, nullptr);
}

TEST_F(ParserTest, ReadsNoTokenBeyondTheEndOfTheLine) {
    TokenFeeder feeder(tokensOf("NAME:X = NUM:1"));
    ASSERT_EQ(runParser(parser, feeder), 0);
    EXPECT_EQ(feeder.reads, 4); // X, =, 1 and the end of the line
}

TEST_F(ParserTest, MarksTheLoopVariableAsHoldingANumber) {
    Symbol* loop = symbolFor("!LOOP");
    loop->flags = 0;
    Symbol* other = symbolFor("!OTHER");
    other->flags = 0;
    EXPECT_EQ(parseLine("FOR NAME:!LOOP = NAME:!OTHER TO NUM:2"), "(282 !LOOP !OTHER 2)");
    EXPECT_EQ(loop->flags & SymbolHoldsNumber, SymbolHoldsNumber);
    EXPECT_EQ(other->flags & SymbolHoldsNumber, 0);
}

// Lines of text through the line scanner, inside a handler that holds the
// symbols the scanner makes.
class ParsedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        delete takeParserResult();
    }
    void TearDown() override {
        clearError();
        delete takeParserResult();
    }
    std::string parseText(const char* text) {
        clearError();
        scan.setText(text);
        scan.restart();
        if (runParser(parser, scan) != 0) {
            EXPECT_EQ(parserResult, nullptr);
            return "error " + std::to_string(pendingErrorCode());
        }
        Node* tree = takeParserResult();
        std::string out = printed(tree);
        delete tree;
        return out;
    }
    ExecutionHandler handler;
    MyScan scan{2048};
    mp_parse parser{150};
};

struct TextCase {
    const char* text;
    const char* tree;
};

TEST_F(ParsedTextTest, ParsesLinesOfText) {
    const TextCase cases[] = {
        {"", "(290)"},
        {"x", "X!"},
        {"SCALAR s = 5", "(61 S!:1414 5)"},
        {"scalar s = 1 + 2 * 3", "(61 S!:1414 (43 1 (42 2 3)))"},
        {"MATRIX(3,2) m", "(279 M!:1406 3 2)"},
        {"vector(4) v = 0", "(61 (279 V!:1402 4) 0)"},
        {"= -2^2", "(267 (94 (1525 2) 2))"},
        {"=2^3^2", "(267 (94 (94 2 3) 2))"},
        {"= a OR b AND c", "(267 (275 A (276 B C)))"},
        {"= NOT a = b", "(267 (271 (277 A) B))"},
        {"= a >= 1 and b <> 2", "(267 (276 (269 A 1) (272 B 2)))"},
        {"= @abs(x - 1, 2)", "(267 (700 (45 X 1) 2))"},
        {"= abs(x)", "(267 (700 X))"},
        {"= m(2, 3) / .5", "(267 (47 (259 M 2 3) 0.5))"},
        {"FOR !i = 1 TO 10", "(282 !I 1 10)"},
        {"for !i = 1 to 10 step 2", "(282 !I 1 10 2)"},
        {"FOR %c A B C", "(282 \"SLITERAL*%c*\" \"SLITERAL*A B C*\")"},
        {"IF x > 1 THEN", "(283 (273 X 1))"},
        {"WHILE !i < 3", "(289 (274 !I 3))"},
        {"scalar t = \"text\"", "(61 T!:1414 \"SLITERAL*text*\")"},
        {"IF x > 1", "error 14"},
        {"scalar y = x = 1", "(61 Y!:1414 (271 X 1))"},
        {"x = 1", "error 169"}, // the scanner's error reaches the caller unchanged
        {"= 1 +", "error 14"},
        {"= (1 + 2", "error 23"}, // the scanner finds the open parenthesis first
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseText(c.text), c.tree);
    }
}

TEST_F(ParsedTextTest, DeepNestingInTextOverflowsTheStack) {
    std::string text = "=";
    for (int i = 0; i < 1000; ++i)
        text += "(";
    text += "1";
    for (int i = 0; i < 1000; ++i)
        text += ")";
    EXPECT_EQ(parseText(text.c_str()), "error " + std::to_string(err::EquationTooComplex));
}

TEST(ParserStacks, BadDepthOrStacksOrNoScannerFailWithTheInternalError) {
    // A parser built or called the wrong way fails every parse with error
    // 500 naming the fault; the process goes on.
    std::int16_t states[31];
    ParserValue values[31];
    struct Case {
        const char* what;
        unsigned depth;
        std::int16_t* states;
        ParserValue* values;
    } cases[] = {
        {"depth below 20", 10, states, values},
        {"no state stack", 30, nullptr, values},
        {"no value stack", 30, states, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        mp_parse p(c.depth, c.states, c.values);
        EXPECT_STREQ(errorMessageText().text(), "Internal Error 500 Bad state/stack given");
        TokenFeeder feeder(tokensOf("NAME:X = NUM:1"));
        EXPECT_EQ(runParser(p, feeder), 1);
        EXPECT_EQ(pendingErrorCode(), err::InternalError);
        clearError();
        EXPECT_EQ(runParser(p, feeder), 1); // and again, with no error pending before
        EXPECT_EQ(pendingErrorCode(), err::InternalError);
        EXPECT_EQ(feeder.reads, 0);
    }
    clearError();
    mp_parse p(150);
    EXPECT_EQ(p.parse(), 1);
    EXPECT_STREQ(errorMessageText().text(), "Internal Error 500 No scanner");
    clearError();
}

TEST(ParserStacks, CallerStacksOfTheMinimumDepthParse) {
    std::int16_t states[21];
    ParserValue values[21];
    mp_parse p(20, states, values);
    TokenFeeder feeder(tokensOf("NAME:X = NUM:1 + NUM:2"));
    ASSERT_EQ(runParser(p, feeder), 0);
    Node* tree = takeParserResult();
    EXPECT_EQ(printed(tree), "(61 X! (43 1 2))");
    delete tree;
}

TEST(ParseTree, ArgumentAtRaisesMissingWithTheArgumentNumber) {
    clearError();
    Node node(NodeKind::Call, new Node(NodeKind::Empty), nullptr, new Node(NodeKind::Empty));
    ASSERT_EQ(node.argumentCount(), 2); // the null child is skipped
    EXPECT_NE(node.args->argumentAt(1), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(node.args->argumentAt(2), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::Missing);
    EXPECT_EQ(std::string(pendingError.argument1.text()), "Argument 3");
    clearError();
}

TEST(ParseTree, ChildrenGivenWhileAnErrorIsPendingAreDropped) {
    clearError();
    raiseError(err::SyntaxError);
    Node node(NodeKind::Assignment, new Node(NodeKind::Name), new Node(NodeKind::Number));
    EXPECT_EQ(node.args, nullptr);
    node.addArgumentList(
        new Node(NodeKind::ListItem, new Node(NodeKind::Name), new Node(NodeKind::Name)));
    EXPECT_EQ(node.args, nullptr);
    clearError();
}

TEST(ParseTree, TakeAtLeavesAnEmptySlot) {
    Node node(NodeKind::Indexing, new Node(NodeKind::Name), new Node(NodeKind::Number));
    Node* first = node.args->takeAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, NodeKind::Name);
    EXPECT_EQ(node.argumentCount(), 2);
    EXPECT_EQ(node.child(0), nullptr);
    EXPECT_EQ(node.args->takeAt(5), nullptr);
    delete first;
}

TEST(ParseTree, DeletingADeepTreeDoesNotRecurse) {
    Node* tree = new Node(NodeKind::Number);
    for (int i = 0; i < 100000; ++i)
        tree = new Node(NodeKind::Negate, tree);
    delete tree; // a recursive destructor would exhaust the stack under the sanitizers
    SUCCEED();
}

} // namespace

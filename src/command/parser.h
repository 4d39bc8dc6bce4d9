// parser.h - the parser of expression lines: `mp_parse` and its token sources.
//
// Expression lines (assignments, declarations with values, IF, FOR, WHILE and
// CALL lines, lines that begin with "=", matrix procedure calls) are parsed
// into trees of `Node` (command/parse_tree.h). `mp_parse` is a table-driven
// LALR(1) driver: a state stack and a value stack of a fixed depth (150 for
// the handlers of the line runner), shift, reduce with the action of the
// rule, goto on the left side, default reductions. The tables are generated
// from resources/parser_grammar.y. Nesting deeper than the stacks allow is
// the error "Parser stack overflow", never a deeper call stack: the driver
// does not recurse.
//
// One call of `parse` parses one line. Tokens come from a `ParserTokenSource`;
// `runParser` adapts the line scanner (command/scanner.h). An accepted line
// leaves its tree in the parser result slot, which the line runner takes.
// Syntax errors go through the source's error slot, which raises error 14
// ("Syntax error") and drops the rest of the line; a failed parse deletes
// every node it built.
#pragma once

#include "command/scanner.h"

#include <cstdint>

struct Node;

// Where the parser takes its tokens from.
class ParserTokenSource {
  public:
    virtual ~ParserTokenSource() = default;
    // The next token code (0 at the end, -2 when the scan was aborted); its
    // value goes to `value`.
    virtual int nextToken(TokenValue& value) = 0;
    // Reports a parse failure with its message.
    virtual void error(const char* message) = 0;
};

// One entry of the value stack: the token's value, or the node built for a
// nonterminal (owned by the stack until a rule takes it).
struct ParserValue {
    TokenValue token{};
    Node* node = nullptr;
};

class mp_parse {
  public:
    // Stacks of the given depth; without memory for them error 4 "Out of
    // memory" is raised, and every parse fails with it.
    explicit mp_parse(unsigned stackDepth);
    // Caller-supplied stacks of stackDepth + 1 entries each; a depth below 20
    // or a missing stack raises the internal error 500 with "Bad state/stack
    // given", and every parse fails.
    mp_parse(unsigned stackDepth, std::int16_t* states, ParserValue* values);
    ~mp_parse();
    mp_parse(const mp_parse&) = delete;
    mp_parse& operator=(const mp_parse&) = delete;

    // Parses one line from `scanner`: 0 when it was accepted (its tree is in
    // the result slot), 1 on failure. Without a scanner it fails with the
    // internal error 500 "No scanner".
    int parse();

    int ownsStacks = 0;
    int depth = 0;
    int restart = 1; // the next call starts a new parse
    ParserTokenSource* scanner = nullptr;
    int lookahead = -1; // -1: no token read
    int recovering = 0;
    int errorCount = 0;

  private:
    void startOver();
    void dropValues();
    bool push(int state, const ParserValue& value);
    int fail();
    int overflow();

    std::int16_t* stateBase_ = nullptr;
    ParserValue* valueBase_ = nullptr;
    int top_ = -1; // index of the top entry of both stacks
    TokenValue lookaheadValue_{};
};

// Parses one line with tokens from the scanner: 0 when accepted, 1 on failure.
int runParser(mp_parse& parser, MyScan& scanner);
int runParser(mp_parse& parser, ParserTokenSource& source);

// The parser result slot: the tree of the last accepted line.
extern Node* parserResult;
// Takes the tree out of the result slot, leaving it empty.
Node* takeParserResult();

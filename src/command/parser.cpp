// parser.cpp - the LALR(1) driver of expression lines and the actions of its rules.
//
// The driver is the classic one: a state and a value on each stack entry;
// a state either reduces by its default rule or looks at the next token, whose
// entry in the action table says shift (a state), reduce (a negated rule) or
// nothing (then the default rule, or a syntax error when there is none).
// After a reduction the goto table gives the state for the rule's left side.
// The tables come from resources/parser_tables.inc; the rule numbers in
// `reduce` follow the order of resources/parser_grammar.y.
//
// Values: tokens carry their scanner value; nonterminals carry a node owned
// by the stack. A rule's action takes the nodes it uses off the stack
// entries; whatever stays on the stack when a parse ends (a syntax error, an
// overflow, an aborted scan) is deleted there, so no partial tree survives.
#include "command/parser.h"

#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "core/pending_error.h"

#include <new>

Node* parserResult = nullptr;

Node* takeParserResult() {
    Node* tree = parserResult;
    parserResult = nullptr;
    return tree;
}

namespace {

namespace tables {
#include "resources/parser_tables.inc"
} // namespace tables

constexpr int MinimumDepth = 20;
constexpr int UndefinedSymbol = 2; // the symbol of a token code the grammar does not know


// A parser built or called the wrong way is a fault of the caller: it
// fails with the internal error, which stops a running program, and parses
// nothing; the session goes on.
void raiseMisuse(const char* message) {
    if (!errorPending()) raiseErrorTexts(err::InternalError, nullptr, message);
}

int symbolOf(int token) {
    if (token < 0 || token > tables::MaxTokenCode) return UndefinedSymbol;
    return tables::tokenSymbol[token];
}

// The grammar's rules in the order of parser_grammar.y. The tables number
// them from 1, the generator's own accepting rule first.
enum Rule : int {
    RuleAccept = 1,
    RuleLine,
    RuleEmpty,
    RuleCall,
    RuleCallArguments,
    RuleWhile,
    RuleIf,
    RuleFor,
    RuleForStrings,
    RuleFlowWord,
    RuleProcedure,
    RuleAssignmentStatement,
    RuleNoStep,
    RuleStep,
    RuleLineEquals,
    RuleMatrixProcedure,
    RuleListFirst,
    RuleListNext,
    RuleBareTarget,
    RuleAssign,
    RuleAssignElement,
    RuleAssignRowColumn,
    RuleDeclare,
    RuleDeclareSize,
    RuleDeclareRowsColumns,
    RuleTargetName,
    RuleLoopVariable,
    RuleAdd,
    RuleSubtract,
    RuleMultiply,
    RuleDivide,
    RulePower,
    RuleNot,
    RulePlus,
    RuleMinus,
    RuleName,
    RuleMatrixMember,
    RuleScalarMember,
    RuleObjectMember2,
    RuleObjectMatrixMember,
    RuleObjectNamedMember,
    RuleObjectScalarMember,
    RuleString,
    RuleNumber,
    RuleIndexedExpression,
    RuleParenthesized,
    RuleOperation,
    RuleGreaterEqual,
    RuleLessEqual,
    RuleEqualsSign,
    RuleEqual,
    RuleNotEqual,
    RuleGreater,
    RuleLess,
    RuleAnd,
    RuleOr,
    RuleFunction0,
    RuleFunction,
    RuleNoArgument,
    RuleArgument,
    RuleIndex,
    RuleIndexRowColumn,
    RuleAfterLast
};
static_assert(RuleAfterLast == tables::RuleCount + 1, "the rules follow parser_grammar.y");
static_assert(tables::ruleLength[RuleAssignRowColumn] == 8 &&
                  tables::ruleLength[RuleObjectMember2] == 8 &&
                  tables::ruleLength[RuleIndexRowColumn] == 6 && tables::ruleLength[RuleFor] == 7,
              "the rules follow parser_grammar.y");

Node* nameNode(Symbol* symbol, int target) {
    Node* node = new Node(NodeKind::Name);
    node->data = symbol;
    node->flag = target;
    return node;
}

Node* symbolNode(int kind, Symbol* symbol, Node* a = nullptr, Node* b = nullptr,
                 Node* c = nullptr) {
    Node* node = new Node(kind, a, b, c);
    node->data = symbol;
    return node;
}

Node* listNode(int kind, Node* list) {
    Node* node = new Node(kind);
    node->addArgumentList(list);
    return node;
}

int binaryKind(int rule) {
    switch (rule) {
    case RuleAdd:
        return '+';
    case RuleSubtract:
        return '-';
    case RuleMultiply:
        return '*';
    case RuleDivide:
        return '/';
    case RulePower:
        return '^';
    case RuleGreaterEqual:
        return NodeKind::GreaterEqual;
    case RuleLessEqual:
        return NodeKind::LessEqual;
    case RuleEqualsSign:
    case RuleEqual:
        return NodeKind::Equal;
    case RuleNotEqual:
        return NodeKind::NotEqual;
    case RuleGreater:
        return NodeKind::Greater;
    case RuleLess:
        return NodeKind::Less;
    case RuleAnd:
        return NodeKind::And;
    case RuleOr:
        return NodeKind::Or;
    default:
        return 0;
    }
}

// The action of a rule over its right-hand values v[1] .. v[length]; returns
// the node of the left side (null for the empty optional parts).
Node* reduce(int rule, ParserValue* v) {
    auto take = [v](int i) {
        Node* node = v[i].node;
        v[i].node = nullptr;
        return node;
    };
    auto symbol = [v](int i) { return v[i].token.symbol; };
    auto code = [v](int i) { return static_cast<int>(v[i].token.code); };

    if (int kind = binaryKind(rule)) return new Node(kind, take(1), take(3));

    switch (rule) {
    case RuleLine:
        return take(1);
    case RuleEmpty:
        return new Node(NodeKind::Empty);
    case RuleCall:
        return symbolNode(NodeKind::Call, symbol(2));
    case RuleCallArguments: {
        Node* node = symbolNode(NodeKind::Call, symbol(2));
        node->addArgumentList(take(4));
        return node;
    }
    case RuleWhile:
        return new Node(NodeKind::While, take(2));
    case RuleIf:
        return new Node(NodeKind::If, take(2));
    case RuleFor:
        return new Node(NodeKind::For, take(2), take(4), take(6), take(7));
    case RuleForStrings:
        return new Node(NodeKind::For, symbolNode(NodeKind::String, symbol(2)),
                        symbolNode(NodeKind::String, symbol(3)));
    case RuleFlowWord:
        return new Node(code(1));
    case RuleProcedure:
    case RuleAssignmentStatement:
    case RuleListFirst:
    case RuleBareTarget:
    case RuleIndexedExpression:
    case RuleOperation:
        return take(1);
    case RuleNoStep:
    case RuleNoArgument:
        return nullptr;
    case RuleStep:
    case RulePlus:
        return take(2);
    case RuleLineEquals:
        return new Node(NodeKind::LineEquals, take(2));
    case RuleMatrixProcedure:
        return listNode(code(1), take(3));
    case RuleListNext:
        return new Node(NodeKind::ListItem, take(1), take(3));
    case RuleAssign:
        return new Node(NodeKind::Assignment, take(1), take(3));
    case RuleAssignElement:
        return new Node(NodeKind::Assignment, take(1), take(6), take(3));
    case RuleAssignRowColumn:
        return new Node(NodeKind::Assignment, take(1), take(8), take(3), take(5));
    case RuleDeclare: {
        Node* name = nameNode(symbol(2), 1);
        name->subtype = code(1);
        return name;
    }
    case RuleDeclareSize:
    case RuleDeclareRowsColumns: {
        int nameAt = rule == RuleDeclareSize ? 5 : 7;
        Node* name = nameNode(symbol(nameAt), 1);
        name->subtype = code(1);
        Node* columns = rule == RuleDeclareSize ? nullptr : take(5);
        return new Node(NodeKind::SizedDeclaration, name, take(3), columns);
    }
    case RuleTargetName:
        return nameNode(symbol(1), 1);
    case RuleLoopVariable:
        // The loop assigns numbers to its variable before the body reads it.
        if (Symbol* loop = symbol(1)) loop->flags |= SymbolHoldsNumber;
        return nameNode(symbol(1), 0);
    case RuleNot:
        return new Node(NodeKind::Not, take(2));
    case RuleMinus:
        return new Node(NodeKind::Negate, take(2));
    case RuleName:
        return nameNode(symbol(1), 0);
    case RuleMatrixMember:
        return symbolNode(NodeKind::MatrixMember, symbol(1));
    case RuleScalarMember:
        return symbolNode(NodeKind::ScalarMember, symbol(1));
    case RuleObjectMember2:
        return symbolNode(NodeKind::Member2, symbol(3), nameNode(symbol(1), 0), take(5), take(7));
    case RuleObjectMatrixMember:
        return symbolNode(NodeKind::MatrixMember, symbol(3), nameNode(symbol(1), 0));
    case RuleObjectNamedMember:
        return symbolNode(NodeKind::ScalarMember, symbol(3), nameNode(symbol(1), 0), take(5));
    case RuleObjectScalarMember:
        return symbolNode(NodeKind::ScalarMember, symbol(3), nameNode(symbol(1), 0), take(4));
    case RuleString:
        return symbolNode(NodeKind::String, symbol(1));
    case RuleNumber: {
        Node* node = new Node(NodeKind::Number);
        node->value = v[1].token.number;
        node->subtype = NumberLiteralSubtype;
        return node;
    }
    case RuleParenthesized:
    case RuleArgument:
        return take(2);
    case RuleFunction0:
        return new Node(code(1));
    case RuleFunction:
        return listNode(code(1), take(3));
    case RuleIndex:
        return new Node(NodeKind::Indexing, take(1), take(3));
    case RuleIndexRowColumn:
        return new Node(NodeKind::Indexing, take(1), take(3), take(5));
    default:
        return nullptr;
    }
}

// The scanner of a line as a token source.
class ScannerTokens : public ParserTokenSource {
  public:
    explicit ScannerTokens(MyScan& scan) : scan_(scan) {}
    int nextToken(TokenValue& value) override {
        int token = scan_.runScanner();
        value = tokenValue;
        return token;
    }
    void error(const char* message) override { scan_.error(message); }

  private:
    MyScan& scan_;
};

} // namespace

mp_parse::mp_parse(unsigned stackDepth) : ownsStacks(1), depth(static_cast<int>(stackDepth)) {
    stateBase_ = new (std::nothrow) std::int16_t[stackDepth + 1];
    valueBase_ = new (std::nothrow) ParserValue[stackDepth + 1];
    if (!stateBase_ || !valueBase_) {
        // Without its stacks the parser fails every line with this error.
        delete[] stateBase_;
        delete[] valueBase_;
        stateBase_ = nullptr;
        valueBase_ = nullptr;
        raiseError(err::OutOfMemory);
    }
}

mp_parse::mp_parse(unsigned stackDepth, std::int16_t* states, ParserValue* values)
    : depth(static_cast<int>(stackDepth)), stateBase_(states), valueBase_(values) {
    if (stackDepth < MinimumDepth || !states || !values) {
        stateBase_ = nullptr;
        valueBase_ = nullptr;
        raiseMisuse("Bad state/stack given");
    }
}

mp_parse::~mp_parse() {
    dropValues();
    if (ownsStacks) {
        delete[] stateBase_;
        delete[] valueBase_;
    }
}

void mp_parse::dropValues() {
    for (; top_ >= 0; --top_) {
        delete valueBase_[top_].node;
        valueBase_[top_].node = nullptr;
    }
}

void mp_parse::startOver() {
    dropValues();
    lookahead = -1;
    recovering = 0;
    errorCount = 0;
    restart = 0;
}

bool mp_parse::push(int state, const ParserValue& value) {
    if (top_ + 1 > depth) {
        delete value.node;
        return false;
    }
    ++top_;
    stateBase_[top_] = static_cast<std::int16_t>(state);
    valueBase_[top_] = value;
    return true;
}

int mp_parse::fail() {
    dropValues();
    restart = 1;
    return 1;
}

// Nesting deeper than the stacks is the depth limit of a line, the error 12
// "Equation too complex or Syntax Error" that expressions give for it, not
// the syntax error the source would raise: the source drops the rest of the
// line and keeps the error raised first.
int mp_parse::overflow() {
    raiseErrorIfNone(err::EquationTooComplex);
    scanner->error("Parser stack overflow");
    return fail();
}

int mp_parse::parse() {
    if (!stateBase_ || !valueBase_) {
        if (!errorPending()) raiseError(ownsStacks ? err::OutOfMemory : err::InternalError);
        return 1;
    }
    if (!scanner) {
        raiseMisuse("No scanner");
        return 1;
    }
    // A parse always runs to acceptance or failure, so every call begins anew.
    startOver();
    if (!push(0, ParserValue{})) return fail();

    for (;;) {
        int state = stateBase_[top_];
        int rule = 0;
        int entry = tables::actionBase[state];
        bool useDefault = entry == tables::ActionDefault;
        if (!useDefault) {
            if (lookahead == -1) {
                int token = scanner->nextToken(lookaheadValue_);
                if (token == Token::ABORTED) return fail();
                lookahead = token < 0 ? 0 : token;
            }
            int symbol = symbolOf(lookahead);
            entry += symbol;
            if (entry < 0 || entry > tables::LastTableIndex ||
                tables::actionCheck[entry] != symbol) {
                useDefault = true;
            } else {
                int action = tables::actionTable[entry];
                if (action > 0) {
                    ParserValue shifted;
                    shifted.token = lookaheadValue_;
                    if (!push(action, shifted)) return overflow();
                    lookahead = -1;
                    if (recovering > 0) --recovering;
                    continue;
                }
                // The grammar has no explicit error entries: every other
                // entry is a reduction (rule 0 is never one).
                rule = -action;
            }
        }
        if (useDefault) rule = tables::defaultRule[state];

        if (rule == 0) {
            // The grammar has no error rules, so a syntax error ends the parse.
            if (!recovering) {
                ++errorCount;
                scanner->error("Syntax error");
            }
            recovering = 3;
            return fail();
        }

        int length = tables::ruleLength[rule];
        ParserValue* right = valueBase_ + top_ - length; // right[1] .. right[length]
        ParserValue result;
        if (length > 0) result.token = right[1].token;
        result.node = reduce(rule, right);
        for (int i = 0; i < length; ++i) {
            delete valueBase_[top_].node;
            valueBase_[top_].node = nullptr;
            --top_;
        }

        if (rule == RuleLine) {
            restart = 1;
            dropValues();
            if (errorPending()) {
                // An error raised while the line was read (at its end, say)
                // fails the line; its tree is not kept.
                delete result.node;
                return 1;
            }
            delete parserResult;
            parserResult = result.node;
            return 0;
        }

        int left = tables::ruleLeft[rule] - tables::TerminalCount;
        int from = stateBase_[top_];
        int go = tables::gotoBase[left] + from;
        int target = (go >= 0 && go <= tables::LastTableIndex && tables::actionCheck[go] == from)
                         ? tables::actionTable[go]
                         : tables::defaultGoto[left];
        if (!push(target, result)) return overflow();
    }
}

int runParser(mp_parse& parser, ParserTokenSource& source) {
    ParserTokenSource* previous = parser.scanner;
    parser.scanner = &source;
    int status = parser.parse();
    parser.scanner = previous;
    return status;
}

int runParser(mp_parse& parser, MyScan& scanner) {
    ScannerTokens source(scanner);
    return runParser(parser, source);
}

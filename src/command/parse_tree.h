// parse_tree.h - the trees that the parser builds of expression lines.
//
// A `Node` is one node of the tree of a line: an operator, a literal, a name,
// a call or a statement; its children sit in an owned `NodeArray`. The parser
// builds the tree bottom-up and the evaluator walks it. Building keeps the
// pending-error rule of the engine: while an error is pending, the children
// handed to a new node are deleted instead of kept, so a failed parse leaves
// no partial tree. Deleting a node deletes all its descendants (without
// recursion, so a long chain of operators cannot exhaust the call stack).
#pragma once

#include "core/containers.h"
#include "core/function_codes.h"

#include <cstdint>

struct Symbol;
struct ScalarLine;
class NodeArray;

// Node kinds that are not token or character codes.
namespace NodeKind {
enum : std::int32_t {
    Assignment = 61, // target, value, then the row and column index when present
    Number = 257,    // number literal (`value`)
    Indexing = 259,  // object, index or row, column when present
    String = 260,    // string literal (`data`: its symbol)
    Name = 261,      // name (`data`: symbol; `flag` 1 on targets)
    ScalarMember = 263,
    MatrixMember = 264,
    Member2 = 265,    // object name node, row, column
    LineEquals = 267, // line beginning with "=": the expression
    GreaterEqual = 269,
    LessEqual = 270,
    Equal = 271,
    NotEqual = 272,
    Greater = 273,
    Less = 274,
    Or = 275,
    And = 276,
    Not = 277,
    SizedDeclaration = 279, // name node with the type code, rows, columns when present
    Call = 281,             // the arguments (`data`: the subroutine name's symbol)
    For = 282,
    If = 283,
    While = 289,
    Empty = 290,
    ListItem = 291, // list under construction: list, item
    Else = 1201,
    EndIf = 1202,
    Next = 1206,
    ParameterList = 1208,
    Negate = BuiltinCode::UnaryMinus,
};
} // namespace NodeKind

// The subtype of a number literal.
constexpr std::int32_t NumberLiteralSubtype = 1414;

struct Node {
    // A node of the kind with up to five children; null children are skipped.
    explicit Node(std::int32_t nodeKind, Node* a = nullptr, Node* b = nullptr, Node* c = nullptr,
                  Node* d = nullptr, Node* e = nullptr);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Appends a child (deleted instead while an error is pending).
    void addArgument(Node* child);
    // Appends the items of a list built of ListItem nodes, in source order;
    // the ListItem nodes are taken apart and deleted. A single expression
    // counts as a list of one. While an error is pending the list is deleted.
    void addArgumentList(Node* list);

    inline int argumentCount() const;
    // Child n (0-based), or null when there is none (no error raised).
    inline Node* child(int n) const;

    double value = 0;          // the number of a number literal
    NodeArray* args = nullptr; // owned; null when the node has no children
    Symbol* data = nullptr;    // the symbol of a name, string literal or member word
    std::int32_t kind = 0;
    std::int32_t subtype = 0; // declared type code, 1414 for numbers, else the kind
    std::int32_t flag = 0;    // 1 on a name that is an assignment or declaration target
    // The root of a line's tree: its compiled form (command/scalar_line.h),
    // owned, and whether compiling it was tried.
    ScalarLine* compiled = nullptr;
    bool compileTried = false;
};

// The children of a node; owns them.
class NodeArray : public PtrList<Node> {
  public:
    NodeArray() : PtrList<Node>(0, true) {}

    // Child n (0-based); error 214 ("Argument " n + 1, "missing") when there
    // is no such child, and null.
    Node* argumentAt(int n) const;
    // Child n, leaving null in its place; null when there is no such child.
    Node* takeAt(int n);
};

int Node::argumentCount() const {
    return args ? args->count : 0;
}

Node* Node::child(int n) const {
    if (!args || n < 0 || n >= args->count) return nullptr;
    return args->at(n);
}

// Deletes a line's tree and clears the slot.
void freeLineParseTree(Node*& tree);
// How many trees freeLineParseTree has deleted: what a pointer found through
// a line's tree is checked against before it is used again without the tree.
extern std::uint64_t freedLineTreeCount;

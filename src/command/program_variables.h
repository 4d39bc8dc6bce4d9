// program_variables.h - program variables (!name numbers, %name strings) and symbol tables.
//
// A running ExecutionHandler keeps its variables in symbol tables: number
// variables written "!name" hold a Scalar, string variables written "%name" a
// vstring. The same tables hold a symbol for every other name the scanner
// meets (object names, member words, string literals), so a parse tree refers
// to names through symbols. Substitution rewrites the text of a line before it
// runs: {%name} and {!name} groups in brace mode, %name and !name words in
// plain mode.
#pragma once

#include "core/vstring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class nobject;
class object;
class workfile;
class ExecutionHandler;

// Symbol types.
enum SymbolType : int {
    SymbolNumberText = 257,    // a name that reads as a number
    SymbolStringLiteral = 260, // string literal
    SymbolScalarMember = 263,
    SymbolMatrixMember = 264,
    SymbolMember2 = 265,
    SymbolNumberVariable = 1400, // !name
    SymbolNewName = 1408,        // a valid name not bound to an object yet
    SymbolUntypedObject = 1409,  // an existing object of a class without a type word
    SymbolProgram = 1411,        // an existing program
    SymbolComputedName = 1412,   // a name with ! or % parts after its first character
    SymbolStringVariable = 1417, // %name
};

// Symbol flags.
constexpr int SymbolHoldsNumber = 8;
constexpr int SymbolArgument = 16; // valueObject belongs to the caller

struct Symbol {
    Symbol() = default;
    ~Symbol();
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    nobject* cachedObject = nullptr;
    workfile* cachedWorkfile = nullptr;
    object* valueObject = nullptr; // a Scalar or a vstring; owned unless SymbolArgument
    Symbol* nextInBucket = nullptr;
    int type = 0;
    int extra = 0; // for a computed name: the type of the object it names now
    int flags = 0;
    vstring name;
};

// Substitution modes.
enum SubstituteMode : int { SubstitutePlain = 0, SubstituteBraces = 1 };

class SymbolTable {
  public:
    explicit SymbolTable(int bucketCount);
    ~SymbolTable();
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    static std::uint32_t hash(const char* name, int length);

    // Deletes every symbol.
    void clear();
    // A new symbol at the head of its bucket; the name is stored as given. A
    // number variable gets a Scalar holding 0, a string variable an empty string.
    Symbol* add(const vstring& name, int type);
    // The first symbol whose name equals the name trimmed and upper-cased.
    Symbol* find(const vstring& name) const;
    // The number of a symbol that holds one, else null.
    const double* numberValue(const vstring& name) const;
    // The string of a string variable, else null.
    const vstring* stringValue(const vstring& name) const;
    // Rewrites the text in place with the variables of this table.
    void substitute(vstring& text, int mode) const;
    void forgetObject(const nobject* item);
    void forgetWorkfile(const workfile* wf);

    int bucketCount() const { return static_cast<int>(buckets_.size()); }

  private:
    void substituteBraceGroups(vstring& text) const;
    void substitutePlainWords(vstring& text) const;
    // More symbols than this many per bucket grow the table.
    static constexpr std::size_t GrowthLoad = 4;
    void grow();
    std::vector<Symbol*> buckets_;
    std::size_t count_ = 0;
};

// Kinds of isValidVariableName.
enum VariableKind : int { AnyVariableName = 0, NumberVariableName = 1, StringVariableName = 2 };

// 1 when the name is valid for the kind; otherwise 0 and, unless silent,
// error 17 naming it.
int isValidVariableName(const vstring& name, int kind, bool silent);

// The symbol type a name should have; a computed name (1412) stores the type of
// the object it names now in extra.
int classifyName(const vstring& name, int givenType, const Symbol* existing, int* extra);

// The type word code of an object's class (1409 for a class without one).
int objectTypeWordCode(const nobject& item);

// Error 242 for a line that the replacement of its program variables would
// make longer than the string limit (65535 characters): the message says
// the length it would have and the limit.
void raiseSubstitutedLineTooLong(std::size_t length);

// Stores word i of the argument text of a run (split at blanks, quotes and
// parentheses kept together) as the string variable %i of the handler.
void bindProgramArguments(ExecutionHandler& handler, const vstring& text);

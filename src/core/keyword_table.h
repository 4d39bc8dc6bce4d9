// keyword_table.h - rows of the command language's keyword tables and their look-up.
//
// A keyword table is an array of `KeywordEntry` rows {word, token, value}
// ending with an end row whose word is null. The end row's token and value
// are what a look-up answers for a word the table does not hold: 0 for the
// language's own tables and member tables, -1 for a class's table of views
// and procedures. Tables are filled once at start-up and never change.
//
// The language's four tables: the command words (token and value 2000 each),
// the program statements and declaration words, the words and built-in
// functions of expressions, and the members of the default equation. The
// line runner tells command lines by the first; the scanner turns names into
// grammar tokens through the other three. Their rows are the data of
// resources/keyword_tables.inc.
#pragma once

class vstring;

struct KeywordEntry {
    const char* word = nullptr;
    int token = 0;
    int value = 0;

    void set(const char* w, int t, int v) {
        word = w;
        token = t;
        value = v;
    }
    // A row whose token and value are both the code; the per-class tables
    // end with setCode(nullptr, -1).
    void setCode(const char* w, int code) { set(w, code, code); }
    // The all-zero end row.
    void clear() { set(nullptr, 0, 0); }
};

// A table row whose token and value are both the code, as the per-class
// view and procedure tables write them: KEYWORD_CODE("STATS", 4).
#define KEYWORD_CODE(word, code)                                                                   \
    { word, code, code }

// Words are compared without regard to case over at most this many characters.
constexpr int KeywordCompareLength = 0xFFFF;

// The token of the first row whose word equals word without regard to case;
// stores that row's value through value when given. A word not in the table
// (and the empty word) stops at the end row and answers its token and value.
int lookupKeyword(const KeywordEntry* table, const vstring& word, int* value = nullptr);
int lookupKeywordText(const KeywordEntry* table, const char* word, int* value = nullptr);

// Tokens of the language's tables.
constexpr int CommandWordToken = 2000;
constexpr int TypeWordToken = 258; // declaration word; value: the declared kind
constexpr int ScalarMemberToken = 263;
constexpr int MatrixMemberToken = 264;
constexpr int OrToken = 275;
constexpr int AndToken = 276;
constexpr int NotToken = 277;
constexpr int MatProcToken = 278; // fill or placement statement; value 600 to 629
constexpr int CallToken = 281;
constexpr int ForToken = 282;
constexpr int IfToken = 283;
constexpr int StepToken = 284;
constexpr int FlowWordToken = 285; // ELSE 1201, ENDIF 1202, NEXT 1206
constexpr int ThenToken = 286;
constexpr int ToToken = 287;
constexpr int WhileToken = 289;
constexpr int FunctionToken = 293;  // built-in function with an argument list
constexpr int Function0Token = 294; // built-in function without arguments
constexpr int NrndWordToken = 1313; // the bare word NRND in expressions
constexpr int RndWordToken = 1319;  // the bare word RND in expressions

// Rows of each table, without the end row.
constexpr int CommandKeywordCount = 146;
constexpr int ProgramKeywordCount = 43;
constexpr int ExpressionKeywordCount = 213;
constexpr int EquationMemberKeywordCount = 22;

extern KeywordEntry commandKeywords[CommandKeywordCount + 1];
extern KeywordEntry programKeywords[ProgramKeywordCount + 1];
extern KeywordEntry expressionKeywords[ExpressionKeywordCount + 1];
extern KeywordEntry equationMemberKeywords[EquationMemberKeywordCount + 1];

// Writes every row of the four tables in table order, the end row last. It
// runs among the static initialisers, so the tables are complete before any
// command is read; running it again writes the same rows.
void initKeywordTables();

// keyword_table.h - rows of the command language's keyword tables and their look-up.
//
// A keyword table is an array of `KeywordEntry` rows {word, token, value}
// ending with an end row whose word is null. The end row's token and value
// are what a look-up answers for a word the table does not hold: 0 for the
// language's own tables and member tables, -1 for a class's table of views
// and procedures. Tables are filled once at start-up and never change.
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

// Words are compared without regard to case over at most this many characters.
constexpr int KeywordCompareLength = 0xFFFF;

// The token of the first row whose word equals word without regard to case;
// stores that row's value through value when given. A word not in the table
// (and the empty word) stops at the end row and answers its token and value.
int lookupKeyword(const KeywordEntry* table, const vstring& word, int* value = nullptr);
int lookupKeywordText(const KeywordEntry* table, const char* word, int* value = nullptr);

// keyword_table.cpp - the linear, case-blind look-up of keyword tables.
//
// The scan is linear and the first matching row wins: the tables are small
// and a look-up must not allocate, since every program line is classified
// through it.
#include "command/keyword_table.h"

#include "core/vstring.h"

namespace {

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whole-word equality without regard to case, over at most the compare length.
bool sameWord(const char* a, const char* b) {
    for (int i = 0; i < KeywordCompareLength; ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

} // namespace

int lookupKeywordText(const KeywordEntry* table, const char* word, int* value) {
    if (table == nullptr) {
        if (value != nullptr) *value = 0;
        return 0;
    }
    const KeywordEntry* row = table;
    if (word != nullptr && word[0] != '\0') {
        while (row->word != nullptr && !sameWord(row->word, word))
            ++row;
    } else {
        while (row->word != nullptr)
            ++row;
    }
    if (value != nullptr) *value = row->value;
    return row->token;
}

int lookupKeyword(const KeywordEntry* table, const vstring& word, int* value) {
    return lookupKeywordText(table, word.text(), value);
}

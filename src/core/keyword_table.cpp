// keyword_table.cpp - the language's keyword tables and their linear, case-blind look-up.
//
// The scan is linear and the first matching row wins: the tables are small
// and a look-up must not allocate, since every program line is classified
// through it. The rows come from resources/keyword_tables.inc, included once
// per table with that table's row macro; a function word's value is named
// in resources/function_codes.inc (core/function_codes.h).
#include "core/keyword_table.h"

#include "core/function_codes.h"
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

KeywordEntry commandKeywords[CommandKeywordCount + 1];
KeywordEntry programKeywords[ProgramKeywordCount + 1];
KeywordEntry expressionKeywords[ExpressionKeywordCount + 1];
KeywordEntry equationMemberKeywords[EquationMemberKeywordCount + 1];

namespace {

// Writes rows from the start of a table and counts them; the end row follows
// the last.
class TableWriter {
  public:
    TableWriter(KeywordEntry* table, int capacity) : table_(table), capacity_(capacity) {}
    void row(const char* word, int token, int value) {
        if (count_ < capacity_) table_[count_++].set(word, token, value);
    }
    ~TableWriter() { table_[count_].clear(); }

  private:
    KeywordEntry* table_;
    int capacity_;
    int count_ = 0;
};

} // namespace

void initKeywordTables() {
    {
        TableWriter w(commandKeywords, CommandKeywordCount);
#define COMMAND_WORD(word) w.row(word, CommandWordToken, CommandWordToken);
#include "resources/keyword_tables.inc"
#undef COMMAND_WORD
    }
    {
        TableWriter w(programKeywords, ProgramKeywordCount);
#define PROGRAM_WORD(word, token, value) w.row(word, token, value);
#include "resources/keyword_tables.inc"
#undef PROGRAM_WORD
    }
    {
        TableWriter w(expressionKeywords, ExpressionKeywordCount);
#define EXPRESSION_WORD(word, token, value) w.row(word, token, value);
#include "resources/keyword_tables.inc"
#undef EXPRESSION_WORD
    }
    {
        TableWriter w(equationMemberKeywords, EquationMemberKeywordCount);
#define EQUATION_MEMBER_WORD(word, token, value) w.row(word, token, value);
#include "resources/keyword_tables.inc"
#undef EQUATION_MEMBER_WORD
    }
}

namespace {
// Fills the tables before the entry point.
const int keywordTablesReady = (initKeywordTables(), 1);
} // namespace

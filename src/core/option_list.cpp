// option_list.cpp - splitting option lists off command words and reading them.
//
// The split follows the command line's syntax: the list must stand directly
// after the word and close at its very end (LS(H,N=3)); a word whose group is
// followed by more text, or never closes, keeps its text and gives no
// options. Commas split only at the top level, so N=F(1,2) stays one option.
#include "core/option_list.h"

#include "core/pending_error.h"

vstring* sharedOptions() {
    static vstring shared[MaxOptions];
    return shared;
}

vstring* splitOptions(vstring& text, vstring* options, int count) {
    vstring* slots = options;
    int slotCount = count;
    if (slots == nullptr) {
        slots = sharedOptions();
        slotCount = count < 0 ? -count : MaxOptions;
        if (slotCount > MaxOptions) slotCount = MaxOptions;
    }
    for (int i = 0; i < slotCount; ++i)
        slots[i].clear();
    text.trim();
    const int open = text.findChar('(') - 1;
    if (open < 0) return slots;
    const char* s = text.text();
    const int n = text.length();
    int depth = 0;
    int close = -1;
    for (int i = open; i < n; ++i) {
        if (s[i] == '(') {
            ++depth;
        } else if (s[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0) return slots;
    for (int i = close + 1; i < n; ++i)
        if (!isTextBlank(s[i])) return slots;
    int slot = 0;
    int pieceStart = open + 1;
    depth = 0;
    for (int i = open + 1; i <= close; ++i) {
        const char c = s[i];
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')' && depth > 0) {
            --depth;
            continue;
        }
        if (!(c == ',' && depth == 0) && i != close) continue;
        if (slot >= slotCount) {
            raiseErrorArgs(err::TooManyArguments, vstring(), joinTextString("in ", text));
            return slots;
        }
        vstring piece;
        piece.assignPart(text, pieceStart, i - pieceStart);
        slots[slot].assign(trimString(piece));
        ++slot;
        pieceStart = i + 1;
    }
    vstring head;
    head.assignPart(text, 0, open);
    text.takeFrom(head);
    return slots;
}

bool hasOptionWord(const char* word, const vstring* options) {
    if (options == nullptr || word == nullptr) return false;
    for (int i = 0; i < MaxOptions; ++i)
        if (compareText(options[i].text(), word) == 0) return true;
    return false;
}

bool hasOptionLetter(char letter, const vstring* options) {
    if (options == nullptr) return false;
    for (int i = 0; i < MaxOptions; ++i)
        if (!options[i].empty() && options[i][0] == letter) return true;
    return false;
}

vstring& getOptionValue(char letter, const vstring* options) {
    vstring& out = nextTempString();
    out.clear();
    if (options == nullptr) return out;
    for (int i = 0; i < MaxOptions; ++i) {
        const vstring& option = options[i];
        if (option.empty() || option[0] != letter) continue;
        const int equals = option.findChar('=');
        if (equals == 0) continue;
        vstring value;
        value.assignPart(option, equals, option.length() - equals);
        out.assign(trimString(value));
        return out;
    }
    return out;
}

int getOptionSign(char letter, const vstring* options) {
    if (options == nullptr) return 0;
    for (int i = 0; i < MaxOptions; ++i) {
        const char* s = options[i].text();
        if (*s == '\0') continue;
        int sign = 1;
        if (*s == '+') ++s;
        if (*s == '-') {
            sign = -1;
            ++s;
        }
        while (*s != '\0' && static_cast<unsigned char>(*s) < 32)
            ++s;
        if (*s != '\0' && *s == letter) return sign;
    }
    return 0;
}

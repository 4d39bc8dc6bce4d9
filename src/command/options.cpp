// options.cpp - splitting option lists off command words and reading them.
#include "command/options.h"

#include "core/pending_error.h"

vstring* sharedOptions() {
    static vstring shared[MaxOptions];
    return shared;
}

vstring* splitOptions(vstring&, vstring* options, int) {
    return options != nullptr ? options : sharedOptions();
}

bool hasOptionWord(const char*, const vstring*) { return false; }
bool hasOptionLetter(char, const vstring*) { return false; }
vstring& getOptionValue(char, const vstring*) {
    vstring& out = nextTempString();
    out.clear();
    return out;
}
int getOptionSign(char, const vstring*) { return 0; }

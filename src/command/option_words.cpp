// option_words.cpp - refusing the option words a command does not take, and
// reading an option's whole number.
#include "command/option_words.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool refuseOtherOptions(const vstring* options, const char* command,
                        std::initializer_list<const char*> allowed) {
    if (errorPending()) return false;
    for (int i = 0; options != nullptr && i < MaxOptions; ++i) {
        vstring word(options[i]);
        trimTextBlanks(word);
        if (word.empty()) continue;
        bool known = false;
        for (const char* a : allowed)
            known = known || std::strcmp(word.text(), a) == 0;
        if (known) continue;
        raiseErrorArgs(err::UnrecognizedOption, word, vstring(command));
        return false;
    }
    return true;
}

int optionNumber(const vstring& option) {
    vstring text(option);
    text.trim();
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.text(), &end, 10);
    if (end == text.text() || *end != '\0') return 0;
    return static_cast<int>(std::clamp<long>(value, -2147483647L, 2147483647L));
}

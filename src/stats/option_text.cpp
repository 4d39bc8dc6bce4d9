// option_text.cpp - option values in fixed text fields (see option_text.h).
#include "stats/option_text.h"

#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/vstring.h"
#include "expr/scalar_expression.h"

#include <cstring>

bool storeOptionText(char* field, int size, const std::string& text, const char* keyword) {
    if (text.size() >= static_cast<std::size_t>(size)) {
        if (!errorPending()) {
            const std::string message = std::string("The value of ") + keyword + " is longer than " +
                                        std::to_string(size - 1) + " characters";
            raiseErrorArgs(err::MessageInArgument, vstring(message.c_str()), vstring(""));
        }
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

void readOptionWords(const vstring* options, bool stopAtEmpty,
                     const std::function<void(const std::string& word)>& flag,
                     const std::function<void(const std::string& key, const vstring& value)>& setting) {
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        vstring option(options[i]);
        option.trim();
        if (option.empty()) {
            if (stopAtEmpty) break;
            continue;
        }
        const std::string word = upperCased(option.text());
        if (word.find('=') == std::string::npos) {
            flag(word);
            continue;
        }
        vstring key(textBeforeEquals(option));
        key.trim();
        vstring value(textAfterEquals(option));
        value.trim();
        setting(upperCased(key.text()), value);
    }
}

std::vector<std::string> wordsBetween(const std::string& text, const char* separators) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (true) {
        const std::size_t a = text.find_first_not_of(separators, at);
        if (a == std::string::npos) break;
        std::size_t b = text.find_first_of(separators, a);
        if (b == std::string::npos) b = text.size();
        words.push_back(text.substr(a, b - a));
        at = b;
    }
    return words;
}

std::vector<std::string> blankTabWords(const vstring& text) {
    return wordsBetween(text.text(), " \t");
}

int evaluatedInteger(const char* text) {
    const int v = evalIntegerExpression(vstring(upperCased(text).c_str()));
    clearError();
    return v;
}

double evaluatedNumber(const char* text) {
    const double v = evalScalarExpression(upperCased(text).c_str());
    clearError();
    return v;
}

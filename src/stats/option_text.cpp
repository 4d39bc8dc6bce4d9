// option_text.cpp - option values in fixed text fields (see option_text.h).
#include "stats/option_text.h"

#include "core/pending_error.h"
#include "core/text_utils.h"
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

std::string blankTrimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

std::vector<std::string> blankTabWords(const vstring& text) {
    std::vector<std::string> words;
    const std::string s = text.text();
    std::size_t at = 0;
    while (true) {
        const std::size_t a = s.find_first_not_of(" \t", at);
        if (a == std::string::npos) break;
        std::size_t b = s.find_first_of(" \t", a);
        if (b == std::string::npos) b = s.size();
        words.push_back(s.substr(a, b - a));
        at = b;
    }
    return words;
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

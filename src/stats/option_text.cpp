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

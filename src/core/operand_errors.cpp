// operand_errors.cpp - operand-type errors (see operand_errors.h).
#include "core/operand_errors.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <cctype>

namespace {

void lowerText(vstring& s) {
    for (int i = 0; i < s.length(); ++i)
        s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
}

void appendName(vstring& text, const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    text.appendChar(' ');
    text.appendText(name);
}

} // namespace

void raiseOperandTypesError(int code, int leftType, int rightType, const char* leftName,
                            const char* rightName, bool rightFirst) {
    vstring first(typeCodeText(leftType));
    for (int i = 0; i < first.length(); ++i) {
        const auto c = static_cast<unsigned char>(first[i]);
        first[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    appendName(first, leftName);
    vstring second(typeCodeText(rightType));
    lowerText(second);
    appendName(second, rightName);
    if (rightFirst) {
        lowerText(first);
        if (!second.empty())
            second[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(second[0])));
        first.swap(second);
    }
    raiseErrorArgs(code, first, second);
}

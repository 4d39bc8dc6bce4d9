// var_texts.cpp - the VAR's two restriction texts: CLEARTEXT, APPEND and the VEC restriction guide.
//
// A VAR keeps the restrictions of its structural factorisation and of its
// cointegrating relations as text objects that programs fill line by line
// with APPEND and empty with CLEARTEXT; the option names the text. The
// texts belong to the VAR (not window-owned) and are written with it.
#include "var/var.h"

#include "core/pending_error.h"
#include "core/text_object.h"
#include "var/lag_text.h"

#include <memory>
#include <string>

namespace {

// The text the option names; null with the error raised, whose message
// names the action ("clear", "append").
std::unique_ptr<TextObject>* chosenText(VAR& v, const vstring& option, const char* action) {
    if (compareText(option.text(), "SVAR") == 0) return &v.svarRestrictionText;
    if (compareText(option.text(), "COINT") == 0) return &v.cointRestrictionText;
    const std::string message = std::string("Text type to ") + action +
                                " (SVAR or COINT) not specified correctly in required option "
                                "argument.";
    raiseErrorArgs(err::MessageInArgument, vstring(message.c_str()), vstring());
    return nullptr;
}

} // namespace

void VAR::clearText(const vstring& option) {
    if (errorPending()) return;
    std::unique_ptr<TextObject>* text = chosenText(*this, option, "clear");
    if (text == nullptr) return;
    if (*text != nullptr) {
        (*text)->setText("", 0);
        markModified();
    }
}

void VAR::appendText(const vstring& argument, const vstring& option) {
    if (errorPending()) return;
    std::unique_ptr<TextObject>* text = chosenText(*this, option, "append");
    if (text == nullptr) return;
    if (*text == nullptr) {
        *text = std::make_unique<TextObject>();
        (*text)->windowOwned = 0;
    }
    (*text)->appendLine(argument);
    if (!errorPending()) markModified();
}

void writeVecRestrictionGuide(TextObject& text, bool restrictionsImposed, const vstring& names,
                              int n) {
    if (errorPending()) return;
    auto line = [&](const std::string& s) { text.appendLine(vstring(s.c_str())); };
    if (!restrictionsImposed)
        line("Cointegration restrictions are not applied, and cannot be edited,\r\nuntil "
             "\"Impose Restrictions\" is checked below.\r\n");
    line("Restrictions may be placed on the coefficients B(r,k) of the r-th");
    line("cointegrating relation:");
    line("");
    const std::vector<std::string> words = blankWords(names.text());
    auto nameAt = [&](int i) { return i < int(words.size()) ? words[std::size_t(i)] : ""; };
    std::string relation = "   ";
    for (int i = 1; i <= n; ++i) {
        relation += "B(r," + std::to_string(i) + ")*" + nameAt(i - 1);
        if (i < n) relation += " + ";
        if (relation.size() > 40) {
            line(relation);
            relation = "   ";
        }
    }
    if (relation.size() > 3) line(relation);
    line("");
    line("Restrictions may also be put on the adjustment coefficients, where");
    line("A(k,r) is the coefficient of the r-th cointegrating relation in the k-th");
    line("VEC equation, and where:");
    line("");
    for (int i = 1; i <= n; ++i)
        line("   k = " + std::to_string(i) + "     D(" + nameAt(i - 1) + ")  equation");
}

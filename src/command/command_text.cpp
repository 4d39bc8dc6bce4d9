// command_text.cpp - the token readers of command texts.
#include "command/command_text.h"

#include "core/pending_error.h"

command& command::operator=(const command& other) { return assign(other); }
command& command::operator=(const vstring& other) { return assign(other); }
command& command::operator=(const char* text) { return assignText(text); }

command& command::assign(const vstring& other) {
    if (&other != this) vstring::assign(other);
    position_ = previous_ = 0;
    return *this;
}

command& command::assignText(const char* text) {
    vstring::assignText(text);
    position_ = previous_ = 0;
    return *this;
}

void command::setPosition(int position) {
    if (position < 0) position = 0;
    if (position > length()) position = length();
    position_ = position;
    previous_ = position;
}

vstring& command::nextToken(char, bool) {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

vstring& command::nextWord() {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

vstring& command::nextField() {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

vstring& command::remainder() const {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

int command::countWords() { return 0; }

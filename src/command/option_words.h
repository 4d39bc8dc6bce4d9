// option_words.h - refusing the option words a command does not take, and
// reading an option's whole number.
//
// A command that reads a fixed set of option words refuses every other
// word it is given with error 1014 ("is an unrecognized option for", the
// word and the command), so that a word the command would not act on never
// passes in silence.
#pragma once

#include "core/vstring.h"

#include <initializer_list>

// Raises error 1014 for the first non-empty option (of the 20) that is not
// one of the allowed words (compared exactly, after trimming) and returns
// false; true when every option is allowed. Nothing while an error is
// pending (false).
bool refuseOtherOptions(const vstring* options, const char* command,
                        std::initializer_list<const char*> allowed);

// An option's whole number, clamped to the int range; 0 for an empty or
// non-numeric option.
int optionNumber(const vstring& option);

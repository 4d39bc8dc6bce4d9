// command_entry.h - what the keys of the command window do to its text.
//
// The command window is a plain text editor whose lines are separated by
// "\n". Enter does not break the line: it takes the logical line that holds
// the caret (at most MaxCommandLineLength characters of it), copies it below
// the last non-empty line when it was an earlier line, keeps the text before
// the last line at most MaxCommandTextBeforeLastLine characters long, and
// leaves the caret on an empty last line; the caller then runs the line.
// Escape empties the caret's line; Down on the last line opens a new empty
// last line. These are pure functions of the text and the caret, so the Qt
// editor and the tests share them; the editor only swaps its text for the
// result.
#pragma once

#include <string>
#include <string_view>

namespace ui {

inline constexpr int MaxCommandLineLength = 4000;
inline constexpr int MaxCommandTextBeforeLastLine = 0x6000; // 24,576 characters

struct CommandEdit {
    std::string text; // the editor's text afterwards
    int caret = 0;    // the caret position afterwards
    std::string line; // Enter: the command line to run (may be empty)
};

// Enter in the command window with the caret at `caret`.
CommandEdit commandEnter(std::string_view text, int caret);
// Escape: the caret's line loses its text; its line break stays.
CommandEdit commandEscape(std::string_view text, int caret);
// Down arrow: on the last line the caret goes to its end and, when the line
// is not empty, a new empty last line opens. False when the caret is not on
// the last line (the editor then moves the caret itself).
bool commandDownOnLastLine(std::string_view text, int caret, CommandEdit& out);

} // namespace ui

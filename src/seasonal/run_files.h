// run_files.h - the text files of a run of an outside seasonal program.
//
// The X11 and X12 runs write their input files through the engine's file
// layer, which leaves its own error pending when a file cannot be made. The
// programs' text output and a user's specification are read line by line,
// with either line end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace seasonal {

// Writes `text` as the file at `path`, replacing one that is there.
void writeRunFile(const std::string& path, const std::string& text);

// The line of `bytes` that starts at `at`, without its "\n" or "\r\n"; `at`
// moves past the line's end (to the end of the bytes after a last line
// without one).
std::string_view nextTextLine(std::string_view bytes, std::size_t& at);

} // namespace seasonal

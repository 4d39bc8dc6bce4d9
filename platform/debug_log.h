// debug_log.h - the developer's debugging log: a file, and standard error on request.
//
// `appendDebugLog` adds a text to the file "log.out" in a folder, opening and
// closing the file each time so that what was written is on disk even when
// the process dies right after. Standard error gets the text as well, but
// only while the environment variable QUARIX_DEBUG_LOG is set to a
// non-empty value, so an ordinary run keeps its streams to the engine's own
// output. Nothing here raises an engine error: a log that cannot be written
// is skipped.
#pragma once

#include <string_view>

namespace platform {

// The name of the environment variable that asks for the copy on standard error.
inline constexpr const char* DebugLogVariable = "QUARIX_DEBUG_LOG";

// Appends the text to folder/log.out (nothing when the folder is empty) and,
// when asked for, writes it to standard error.
void appendDebugLog(std::string_view folder, std::string_view text);

} // namespace platform

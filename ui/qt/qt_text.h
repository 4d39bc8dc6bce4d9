// qt_text.h - engine text (Windows-1252 bytes) to and from Qt's Unicode strings.
//
// Every text that crosses from the engine into a widget, or from a widget
// into the engine, goes through these two functions. Bytes 0x80 to 0x9F map
// to the code page's letters and signs; the five bytes it leaves undefined
// pass as the control characters of the same value. A character the code
// page cannot hold becomes "?".
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ui::qt {

QString fromEngine(std::string_view text);
std::string toEngine(const QString& text);
// The same, counting the characters that became "?" (null: not counted).
std::string toEngine(const QString& text, int* replaced);

} // namespace ui::qt

// command_line_file.cpp - turns the file named at start into the first command.
//
// A quoted name ends at its closing quote and its extension decides; an
// unquoted line is searched for the first known extension, in the order
// ".qdb", ".wf1", ".txt", ".prg", and the text up to it is the file (so a
// program's path may hold blanks and its arguments follow it). ".wf" alone
// is not recognised without quotes: the line then runs as a program.
#include "command/command_line_file.h"

#include "command/command_text.h"
#include "core/file_names.h"
#include "core/pending_error.h"

#include <cctype>
#include <string>

namespace {

std::string upperCopy(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The extension of a (possibly quoted) file name in upper case: the text
// from its last "." when that lies within the last four characters of the
// name and after its last folder separator.
std::string upperExtension(std::string name) {
    if (name.size() >= 2 && name.front() == '"') {
        name.erase(0, 1);
        if (!name.empty() && name.back() == '"') name.pop_back();
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 4 < name.size()) return std::string();
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos && slash > dot) return std::string();
    return upperCopy(std::string_view(name).substr(dot));
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string commandFor(const std::string& line) {
    if (!line.empty() && line.front() == '"') {
        command text(line.c_str());
        std::string file = text.nextToken(' ').text();
        clearError();
        const std::string arguments = text.remainder().text();
        const std::string ext = upperExtension(file);
        if (ext == ".WF1" || ext == ".WF" || ext == ".TXT") return "OPEN " + file;
        if (ext == ".QDB") return "DBOPEN " + file;
        return "RUN " + file + " " + arguments;
    }
    const std::string upper = upperCopy(line);
    if (std::size_t at = upper.find(".QDB"); at != std::string::npos)
        return "DBOPEN " + quoted(std::string_view(line).substr(0, at + 4));
    std::size_t at = upper.find(".WF1");
    if (at == std::string::npos) at = upper.find(".TXT");
    if (at != std::string::npos) return "OPEN " + quoted(std::string_view(line).substr(0, at + 4));
    if (at = upper.find(".PRG"); at != std::string::npos)
        return "RUN " + quoted(std::string_view(line).substr(0, at + 4)) + " " +
               line.substr(at + 4);
    return "RUN " + line;
}

} // namespace

vstring openCommandLineFile(vstring& line) {
    if (line.length() == 0) return vstring();
    vstring actual(line);
    actual.trim();
    // A bare name of an existing file takes the spelling the file system
    // stores; a quoted name is taken as given (its quotes mark its end).
    if (actual.length() > 0 && actual.text()[0] != '"') {
        vstring stored(actualFileName(actual));
        if (stored.length() > 0) actual = stored;
    }
    line.assignText(commandFor(actual.text()).c_str());
    return line;
}

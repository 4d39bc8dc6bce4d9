// run_files.cpp - writing a run's input files and reading its output lines.
#include "seasonal/run_files.h"

#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"

namespace seasonal {

void writeRunFile(const std::string& path, const std::string& text) {
    FileSpecification file;
    file.createNamed(vstring(path.c_str()), true, true);
    if (errorPending()) return;
    file.write(text.data(), text.size());
    file.close();
}

std::string_view nextTextLine(std::string_view bytes, std::size_t& at) {
    std::size_t end = bytes.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > at && bytes[stop - 1] == '\r') --stop;
    const std::string_view line = bytes.substr(at, stop - at);
    at = next;
    return line;
}

} // namespace seasonal

// x11_table_reader_fuzz.cpp - fuzz target of the reader of the X11 program's table file.
//
// Each input is taken as the bytes of a table file and read number by
// number as the X11 method reads it, and each of its lines is mended as an
// older program's printed output is. The reader must stop at the end or at
// damage; a crash, a hang or a sanitizer report is a finding. No file is
// read or written.
#include "seasonal/x11_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    X11NumberReader reader(bytes);
    double value = 0;
    volatile std::size_t sink = 0;
    while (reader.next(value)) sink = sink + 1;
    X11NumberReader skipper(bytes);
    sink = sink + (skipper.skip(11) ? 1 : 0);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        sink = sink + x11MendedYearLine(bytes.substr(at, end - at), 1999).size();
        at = end + 1;
    }
    (void)sink;
    return 0;
}

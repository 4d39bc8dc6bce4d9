// alias_map_reader_fuzz.cpp - fuzz target of the reader of object alias map texts.
//
// Each input is taken as the text a user typed into a database's alias map
// view. The reader must accept it or refuse it whole; an accepted text,
// written out again, must read back to the same entries. A crash, a hang,
// a sanitizer report or a text that does not read back is a finding. No
// file is read or written.
#include "platform/database.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qx = platform::qxdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int map = -1;
    if (qx::alias_map_create(map) != 0) return 0;
    if (qx::alias_map_read_from_buffer(map, text) == 0) {
        std::string written;
        qx::alias_map_write_to_buffer(map, written);
        int again = -1;
        qx::alias_map_create(again);
        std::string rewritten;
        if (qx::alias_map_read_from_buffer(again, written) != 0) std::abort();
        qx::alias_map_write_to_buffer(again, rewritten);
        if (rewritten != written) std::abort();
        qx::alias_map_sort(again);
        qx::alias_map_unsort(again);
        qx::alias_map_write_to_buffer(again, rewritten);
        if (rewritten != written) std::abort();
        qx::alias_map_destroy(again);
    }
    qx::clear_error();
    qx::alias_map_destroy(map);
    return 0;
}

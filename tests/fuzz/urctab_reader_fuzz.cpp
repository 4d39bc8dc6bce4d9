// urctab_reader_fuzz.cpp - fuzz target of the reader of "urctab.bin", the unit root tables.
//
// Each input is taken as the file's bytes: every block is decoded (size,
// header, checksum and each block's place are checked) and, where one
// decodes, its surfaces are evaluated at a few statistics and sizes. An
// input must end in numbers or a refusal; a crash or a sanitizer report is
// a finding. No file is read or written.
#include "stats/unit_root_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    volatile double sink = 0;
    for (int index = 0; index < UnitRootTableBlockCount; ++index) {
        UnitRootBlock block;
        if (!decodeUnitRootBlock(bytes, index, block)) continue;
        for (double arg : {-30.0, -3.0, -1.0, 0.0, 2.0})
            sink = sink + unitRootSurfaceValue(block, 2, 100, arg);
        for (double s : {0.01, 0.05, 0.10})
            sink = sink + unitRootSurfaceValue(block, 1, 20, s);
    }
    (void)sink;
    return 0;
}

// x12_result_reader_fuzz.cpp - fuzz target of the readers of the X12 program's result files.
//
// Each input is taken as the bytes of a result file and read as each kind
// the X12 procedure reads: the error file, a table of 600 records and a
// spectrum of 61 records of two numbers. A reader must answer with what it
// could read; a crash, a hang or a sanitizer report is a finding. No file
// is read or written.
#include "seasonal/x12_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    volatile std::size_t sink = readX12ErrorFile(bytes).lines.size();
    std::vector<double> values;
    sink = sink + static_cast<std::size_t>(readX12Records(bytes, 1, 612, values));
    sink = sink + static_cast<std::size_t>(readX12Records(bytes, 2, X12SpectrumRows, values));
    (void)sink;
    return 0;
}

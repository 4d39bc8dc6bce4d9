// tramo_result_reader_fuzz.cpp - fuzz target of the readers of the TRAMO and SEATS result files.
//
// Each input is taken as the bytes of a result data file and read in each
// layout the TRAMO/SEATS procedure reads: one value per observation of a
// sample, TRAMO's forecast file and SEATS's forecast file, into a workfile
// of 700 observations whose sample ends at 600. A reader must answer with
// what it could read; a crash, a hang or a sanitizer report is a finding.
// No file is read or written.
#include "seasonal/tramo_output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<double> values(700, 0.0);
    tramo::ResultTarget target;
    target.values = values.data();
    target.first = 1;
    target.last = 600;
    target.end = 699;
    std::vector<std::string> headers;
    volatile int sink = 0;
    for (tramo::ResultLayout layout : {tramo::ResultLayout::PerObservation, tramo::ResultLayout::TramoForecast,
                                       tramo::ResultLayout::SeatsForecast})
        for (int lines : {5, 6}) sink = sink + tramo::readResultBytes(bytes, lines, layout, target, headers);
    (void)sink;
    return 0;
}

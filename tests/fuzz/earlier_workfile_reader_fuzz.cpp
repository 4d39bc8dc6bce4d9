// earlier_workfile_reader_fuzz.cpp - fuzz target of the readers of the earlier product's workfiles.
//
// The first byte of an input chooses the layout (even: Macintosh, odd: DOS).
// A Macintosh input is the rest of the bytes as one file, handed to the
// reader through an in-memory stream. A DOS input is a pair of files: the
// next two bytes (little-endian) give the length of the text header ".H",
// which follows, and the remaining bytes are the data file ".WF"; that
// reader opens the two files by name, so they go through scratch files.
// The reader must end every input with success or one of its errors; a
// crash, a hang, a sanitizer report or an allocation out of proportion to
// the input is a finding. A workfile that opens without an error must
// survive a save in its own layout and in the native one, and a second open
// of each, unchanged (round_trip.h). The earlier writers take a path, so
// their round trip goes through scratch files too; the native one stays in
// memory.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "round_trip.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;
// A layout holds only its series, so a short file may describe a long range
// with none (a Macintosh file of 95 bytes, millions of observations). Such a
// workfile is read, but saved and compared again only up to this length:
// beyond it the round trip repeats the same code over more values and costs
// seconds per input.
constexpr int MaxRoundTripObservations = 1 << 16;

const char* const MacInputName = "fuzz.mac";

struct ScratchFiles {
    ScratchFiles() {
        base = (std::filesystem::temp_directory_path() /
                ("quarix-fuzz-earlier-" + std::to_string(::getpid())))
                   .string();
    }
    ~ScratchFiles() {
        std::error_code ec;
        for (const char* extension : {".H", ".WF", "-again.mac", "-again.H", "-again.WF"})
            std::filesystem::remove(base + extension, ec);
    }
    std::string base;
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

enum class Layout { Macintosh, Dos, Native };

// Where a layout's bytes are: a file (by path) or a buffer in memory.
struct Source {
    Layout layout = Layout::Macintosh;
    std::string path;
    const std::uint8_t* bytes = nullptr; // null: read the file at path
    std::size_t size = 0;
};

// The workfile read from the source into a new active workfile; the pending
// code is left for the caller.
workfile* openFrom(const Source& source) {
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    const vstring path(source.path.c_str());
    auto memory = [&] { return std::make_unique<MemorySpecification>(source.bytes, source.size); };
    switch (source.layout) {
    case Layout::Macintosh:
        if (source.bytes != nullptr)
            readMacFile(*wf, memory(), path);
        else
            readMacFile(*wf, path);
        break;
    case Layout::Dos:
        readDosFile(*wf, path);
        break;
    case Layout::Native:
        readNative(*wf, memory(), path);
        break;
    }
    return wf;
}

void discard(workfile* wf) {
    clearError();
    setCurrentWorkfile(wf);
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

// A workfile that opened is saved in the layout and opened again: the same
// objects with the same values, and in the native layout the same sample.
void checkRoundTrip(workfile& wf, Layout layout, const std::string& scratchBase) {
    const roundtrip::WorkfileImage first = roundtrip::imageOf(wf);
    setCurrentWorkfile(&wf);
    Source again;
    again.layout = layout;
    std::vector<unsigned char> saved;
    switch (layout) {
    case Layout::Macintosh:
        again.path = scratchBase + "-again.mac";
        writeMacFile(wf, vstring(again.path.c_str()));
        break;
    case Layout::Dos:
        again.path = scratchBase + "-again.WF";
        writeDosFile(wf, vstring(again.path.c_str()));
        break;
    case Layout::Native:
        again.path = "fuzz.wf1";
        writeNative(wf, std::make_unique<MemorySpecification>(saved), vstring(again.path.c_str()));
        again.bytes = saved.data();
        again.size = saved.size();
        break;
    }
    if (errorPending())
        roundtrip::fail("save failed with code", std::to_string(pendingErrorCode()));
    workfile* back = openFrom(again);
    if (errorPending())
        roundtrip::fail("second open failed with code", std::to_string(pendingErrorCode()));
    const std::string differs =
        roundtrip::difference(first, roundtrip::imageOf(*back), layout == Layout::Native);
    if (!differs.empty()) roundtrip::fail("second open differs:", differs);
    discard(back);
}

void readInto(const Source& source, const std::string& scratchBase) {
    workfile* wf = openFrom(source);
    if (!errorPending() && wf->observationCount() <= MaxRoundTripObservations) {
        checkRoundTrip(*wf, source.layout, scratchBase);
        checkRoundTrip(*wf, Layout::Native, scratchBase);
    }
    discard(wf);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > MaxInputBytes) return 0;
    static ScratchFiles scratch;
    // The series a workfile makes and the readers of the record classes are
    // services the start-up installs; without them every file stops at the
    // first series with error 400.
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    clearError();
    Source source;
    if ((data[0] & 1) == 0) {
        source.layout = Layout::Macintosh;
        source.path = MacInputName;
        source.bytes = data + 1;
        source.size = size - 1;
        readInto(source, scratch.base);
        return 0;
    }
    if (size < 3) return 0;
    std::size_t headerLength = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    if (headerLength > size - 3) headerLength = size - 3;
    writeFile(scratch.base + ".H", data + 3, headerLength);
    writeFile(scratch.base + ".WF", data + 3 + headerLength, size - 3 - headerLength);
    source.layout = Layout::Dos;
    source.path = scratch.base + ".WF";
    readInto(source, scratch.base);
    return 0;
}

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
// the input is a finding.
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/workfile_list.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/workfile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

struct ScratchFiles {
    ScratchFiles() {
        base = (std::filesystem::temp_directory_path() /
                ("quarix-fuzz-earlier-" + std::to_string(::getpid())))
                   .string();
    }
    ~ScratchFiles() {
        std::error_code ec;
        for (const char* extension : {".H", ".WF"})
            std::filesystem::remove(base + extension, ec);
    }
    std::string base;
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void readInto(const std::uint8_t* macBytes, std::size_t macSize, const vstring& path) {
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    if (macBytes != nullptr)
        readMacFile(*wf, std::make_unique<MemorySpecification>(macBytes, macSize), path);
    else
        readDosFile(*wf, path);
    clearError();
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > MaxInputBytes) return 0;
    static ScratchFiles scratch;
    clearError();
    if ((data[0] & 1) == 0) {
        readInto(data + 1, size - 1, vstring("fuzz.mac"));
        return 0;
    }
    if (size < 3) return 0;
    std::size_t headerLength = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    if (headerLength > size - 3) headerLength = size - 3;
    writeFile(scratch.base + ".H", data + 3, headerLength);
    writeFile(scratch.base + ".WF", data + 3 + headerLength, size - 3 - headerLength);
    readInto(nullptr, 0, vstring((scratch.base + ".WF").c_str()));
    return 0;
}

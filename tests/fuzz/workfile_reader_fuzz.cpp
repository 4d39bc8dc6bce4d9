// workfile_reader_fuzz.cpp - fuzz target of the native workfile reader.
//
// Each input is taken as the bytes of a workfile file and read three ways:
// opened as a whole workfile, searched for one object to fetch, and opened
// as a single-object file. The reader must end every input with success or
// one of its errors; a crash, a hang, a sanitizer report or an allocation
// out of proportion to the input is a finding. The readers take a path, so
// the input goes through one scratch file per process.
#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Inputs above this size add nothing the small ones do not reach.
constexpr std::size_t MaxInputBytes = 1 << 20;

struct ScratchFile {
    ScratchFile() {
        path = (std::filesystem::temp_directory_path() /
                ("quarix-fuzz-" + std::to_string(::getpid()) + ".wf1"))
                   .string();
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::string path;
};

void readAsWorkfile(const vstring& path) {
    auto* wf = new workfile;
    setCurrentWorkfile(wf);
    readNative(*wf, path);
    clearError();
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

void fetchOne(const vstring& path) {
    delete fetchObjectFromWorkfileFile(path, vstring("X"), nullptr);
    clearError();
    delete fetchStoredObject(path, nullptr, nullptr);
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    static ScratchFile scratch;
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    clearError();
    const vstring path(scratch.path.c_str());
    readAsWorkfile(path);
    fetchOne(path);
    return 0;
}

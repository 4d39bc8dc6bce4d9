// databank_text_reader_fuzz.cpp - fuzz target of the reader of series text files (".db").
//
// Each input is taken as the bytes of one series text file: it is written
// to a file of a private temporary folder (the reader opens files by path)
// and fetched into a small quarterly workfile, where the series is moved
// in with frequency conversion. Every input must end in a series or an
// error; a crash, a hang, a sanitizer report or an allocation out of
// proportion to the input is a finding.
#include "command/startup.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

// The folder of this process's input file, removed at exit.
const std::string& inputPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/quarix-dbtext-fuzz-XXXXXX";
        const char* made = ::mkdtemp(folder);
        std::string p = made != nullptr ? std::string(made) + "/input.db" : std::string();
        static const std::string kept = p;
        std::atexit([] {
            std::remove(kept.c_str());
            const std::string dir = kept.substr(0, kept.rfind('/'));
            ::rmdir(dir.c_str());
        });
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    const std::string& path = inputPath();
    if (path.empty()) return 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);

    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    wf->create(1, vstring("1990:1"), vstring("1992:4"));
    HelperWF* held = fetchDbTextFile(vstring(path.c_str()));
    if (held != nullptr && !errorPending()) HelperWF::moveIntoWorkfile(held, 0, vstring());
    else delete held;
    clearError();
    setCurrentWorkfile(nullptr);
    WorkfileList::forget(wf);
    delete wf;
    clearError();
    return 0;
}

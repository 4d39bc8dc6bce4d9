// tsd_reader_fuzz.cpp - fuzz target of the TSD file reader.
//
// Each input is taken as the bytes of one TSD file: it is written to a file
// of a private temporary folder (the reader opens files by path), scanned
// and read into a new workfile over the scanned range, as TSDLOAD does, and
// fetched into a small quarterly workfile with frequency conversion, as
// TSDFETCH does, and opened as a database of series (format 4), whose
// listing is read and every record of it. Every input must end in series
// or an error; a crash, a hang or a sanitizer report is a finding.
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/tsd_file.h"
#include "platform/database.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 16;

const std::string& inputPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/quarix-tsd-fuzz-XXXXXX";
        const char* made = ::mkdtemp(folder);
        std::string p = made != nullptr ? std::string(made) + "/input.tsd" : std::string();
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

void loadAsNewWorkfile(const vstring& path) {
    clearError();
    FileSpecification file(path);
    file.openRead(false);
    TSDBounds bounds;
    if (!errorPending() && scanTSDFile(file, false, bounds)) {
        auto* wf = new workfile;
        setCurrentWorkfile(wf);
        wf->create(bounds.frequency, vstring(bounds.start.c_str()), vstring(bounds.end.c_str()));
        for (int k = 0; k < bounds.seriesCount && !errorPending(); ++k)
            readTSDSeries(*wf, file);
        clearError();
        setCurrentWorkfile(nullptr);
        delete wf;
    }
    clearError();
    file.close();
    clearError();
}

void fetchIntoQuarterly(const vstring& path) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    wf->create(1, vstring("1990:1"), vstring("1992:4"));
    fetchTSDFile(path, 0);
    clearError();
    setCurrentWorkfile(nullptr);
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

// The database library's view of the file: its listing, then each record.
void readAsDatabase(const std::string& path) {
    namespace qx = platform::qxdb;
    clearError();
    int h = -1;
    if (qx::open_database_ex(h, 4, path, 0, 0, 3000, "", "", "") == 0) {
        std::vector<std::string> names;
        int more = 1;
        std::string row;
        if (qx::select_record_by_search(h, "name", "", "name") == 0)
            while (qx::read_record(h, row, ",", more) == 0 && more != 0)
                names.push_back(row);
        for (const std::string& name : names) {
            int word = 0;
            if (qx::open_blob_by_name(h, name, qx::BlobRead, 0, word) == 0) qx::close_blob(h);
            qx::clear_error();
            clearError();
        }
        qx::close_database(h);
    }
    qx::clear_error();
    clearError();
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
    const vstring name(path.c_str());
    loadAsNewWorkfile(name);
    fetchIntoQuarterly(name);
    readAsDatabase(path);
    return 0;
}

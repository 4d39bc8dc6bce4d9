// dri_databank_reader_fuzz.cpp - fuzz target of the DRI databank reader.
//
// Each input is split into the three files of databank group 1: two
// little-endian 16-bit lengths, then the key file, the index file and the
// data file (whatever is left). A directory file naming the group is
// written beside them in a private temporary folder, which stands for the
// program's folder, and CFETCH, CLABEL and CCOPY of a few names run against
// a small annual workfile, then DRICONVERT into a database of that folder.
// Every input must end in series or an error; a crash, a hang or a
// sanitizer report is a finding.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "database/database_object.h"
#include "ui/headless_ui.h"
#include "workfile/workfile_list.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInputBytes = 1 << 16;

const fs::path& folder() {
    static const fs::path path = [] {
        char name[] = "/tmp/quarix-dri-fuzz-XXXXXX";
        const char* made = ::mkdtemp(name);
        fs::path p = made != nullptr ? fs::path(made) : fs::path();
        static const fs::path kept = p;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(kept, ec);
        });
        return p;
    }();
    return path;
}

void writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void runLine(const char* line) {
    clearError();
    executeTypedLine(vstring(line));
    clearError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes || size < 4) return 0;
    const fs::path& dir = folder();
    if (dir.empty()) return 0;
    static std::ostringstream sink;
    static ui::HeadlessUi quiet{&sink};
    static const bool started = [&] {
        setenv("QUARIX_HOME", dir.c_str(), 1);
        startEngine(nullptr);
        ui::install(&quiet);
        return true;
    }();
    (void)started;
    sink.str("");
    std::size_t keys = static_cast<std::size_t>(data[0] | (data[1] << 8));
    std::size_t index = static_cast<std::size_t>(data[2] | (data[3] << 8));
    const std::uint8_t* rest = data + 4;
    std::size_t left = size - 4;
    keys = std::min(keys, left);
    index = std::min(index, left - keys);
    const std::string stem = (dir / "BANK").string();
    {
        std::ofstream directory(dir / "TVXBSE.DIR", std::ios::binary);
        directory << stem << "\r\nZZZZZZZZ\r\n";
    }
    writeFile(stem + "1.KEY", rest, keys);
    writeFile(stem + "1.IND", rest + keys, index);
    writeFile(stem + "1.DT", rest + keys + index, left - keys - index);
    programFolder = dir.string();
    std::error_code ec;
    fs::current_path(dir, ec);

    runLine("create a 1950 2000");
    runLine("cfetch gdp cpi 1rate a b");
    runLine("clabel gdp");
    runLine("ccopy gdp cpi");
    const std::string create = "dbcreate \"" + (dir / "fuzz.qdb").string() + "\" as fuzz";
    runLine(create.c_str());
    runLine("driconvert fuzz");
    closeAllDatabases();
    WorkfileList::closeAll();
    fs::remove(dir / "fuzz.qdb", ec);
    clearError();
    return 0;
}

// database_file_fuzz.cpp - fuzz target of the database file (".qdb"): open, list, fetch every object.
//
// Each input is taken as the bytes of a database file and written to a
// scratch folder (the database library reads files, not buffers). The
// engine is started for the input, a quarterly workfile made, and the file
// opened as DBOPEN opens it, which shows its listing. Every record name the
// library lists (up to MaxObjects) is then fetched into the workfile, as
// FETCH fetches it. The run must end with success or the engine's errors; a
// crash, a hang, a sanitizer report or an allocation out of proportion to
// the input is a finding. Whatever the fetch brought into the workfile must
// survive a save and a second open unchanged and save the same bytes again
// (round_trip.h): an object read from a damaged record is either refused or
// one the workfile file keeps.
//
// The scratch folder is made once per process in the temporary folder and
// emptied between inputs; the commands are the target's own, never the
// input's, so no write goes elsewhere.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/engine_services.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/database.h"
#include "round_trip.h"
#include "scratch_folder.h"
#include "ui/headless_ui.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
namespace qx = platform::qxdb;

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;
// A listing longer than this adds only more of the same fetches.
constexpr int MaxObjects = 64;

ScratchFolder& scratch() {
    static ScratchFolder folder(fs::temp_directory_path(), "quarix-fuzz-qdb-");
    return folder;
}

std::string scratchFolder() {
    return scratch().path;
}

void runLine(const std::string& line) {
    executeTypedLine(vstring(line.c_str()));
    clearError();
}

// The record names the library lists for the file; none when it does not open.
std::vector<std::string> listedNames(const std::string& path) {
    std::vector<std::string> names;
    int handle = 0;
    if (qx::open_database_ex(handle, 1, path, 0, 0, 0, "", "", "") != 0) {
        qx::clear_error();
        return names;
    }
    if (qx::select_record_by_search(handle, "name", "", "") == 0) {
        int more = 1;
        std::string row;
        while (int(names.size()) < MaxObjects && qx::read_record(handle, row, ",", more) == 0 &&
               more != 0)
            names.push_back(row);
        qx::abort_selection(handle);
    }
    qx::close_database(handle);
    qx::clear_error();
    return names;
}

void closeEverything() {
    clearError();
    qxDBRegistry& registry = databaseRegistry();
    registry.entries.clear();
    registry.searchList.clear();
    closeAllDatabases();
    WorkfileList::closeAll();
    setCurrentWorkfile(nullptr);
    clearError();
    qx::close_idle_connections();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInputBytes) return 0;
    ScratchFolder& folder = scratch();
    const std::string path = folder.path + "/fuzz.qdb";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    // With QUARIX_FUZZ_SHOW set, what the run prints goes to standard output.
    const bool show = std::getenv("QUARIX_FUZZ_SHOW") != nullptr;
    std::ostream discardOutput(nullptr);
    ui::HeadlessUi headless(show ? &std::cout : &discardOutput);
    ui::install(&headless);
    startEngine(nullptr);
    commandServices().dataFolder = scratchFolder;
    commandInterpreter.setProgramRunning(true);

    runLine("create fz q 1990 1994");
    runLine("dbopen \"" + path + "\" as fz");
    // The listing of every object, as the database window's query of all
    // shows it.
    if (qxDatabase* database = findOpenDatabase(vstring("FZ"))) {
        database->queryAll(0);
        clearError();
        const std::string listing = databaseViewText(*database);
        if (show) std::cout << listing;
    }
    const std::vector<std::string> names = listedNames(path);
    if (!names.empty()) {
        fetchListedObjects(names, vstring("FZ"));
        clearError();
    }
    if (workfile* wf = currentWorkfile(); show && wf != nullptr && wf->objects() != nullptr) {
        std::cout << "workfile:";
        for (int i = 0; i < wf->objects()->count; ++i)
            if (const object* item = wf->objects()->at(i)) std::cout << ' ' << item->nameText();
        std::cout << '\n';
    }
    if (workfile* wf = currentWorkfile()) roundtrip::checkNativeRoundTrip(*wf, "fz.wf1");

    closeEverything();
    commandInterpreter.setProgramRunning(false);
    shutdownEngine();
    clearError();
    resetErrorLog();
    commandServices().dataFolder = nullptr;
    ui::install(nullptr);
    folder.empty();
    return 0;
}

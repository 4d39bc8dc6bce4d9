// haver_library.h - the vendor's Haver database library, loaded at run time as a table of entry points.
//
// The library is an outside component that this system does not ship: it
// is looked for as "DLXAPI32.DLL" (found without regard to letter case) in
// a folder the caller names, loaded when a command needs it and released
// when its `HaverLibrary` goes. Of its exports, five are resolved, and all
// five must be there; `ConvertModifiedDate` is resolved but never called.
//
// Every call returns the library's 32-bit status: 0 success, 1 the
// database cannot be accessed, anything else the series is not there. The
// buffers handed to the library have the sizes fixed here; what it puts in
// them is untrusted, and the callers check it.
#pragma once

#include "platform/shared_library.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The file name of the library, as it is looked for.
inline constexpr const char* HaverLibraryName = "DLXAPI32.DLL";
// The information record of one series: the caller provides 152 bytes.
inline constexpr std::size_t HaverInfoRecordSize = 152;
// The buffer of one series name from the library's walk.
inline constexpr std::size_t HaverNameBufferSize = 12;

// The exports as the library declares them.
extern "C" {
using HaverGetInfoEntry = std::int32_t (*)(const char* path, const char* name, unsigned char* record);
using HaverGetDataEntry = std::int32_t (*)(const char* path, const char* name, std::int32_t start,
                                           std::int32_t end, std::int32_t frequency, double* values);
using HaverGetNextVarEntry = std::int32_t (*)(const char* path, const char* previous, char* name);
using HaverConvertDateEntry = std::int32_t (*)(std::int32_t date);
using HaverCloseEntry = void (*)();
}

class HaverLibrary {
  public:
    enum class Load { Loaded, NotFound, MissingEntry };

    // Loads the library of the folder and resolves its entry points. A file
    // that is absent or cannot be loaded is NotFound; one without all five
    // entry points MissingEntry (and is released again).
    Load load(std::string_view folder);
    bool isLoaded() const { return library_.isOpen() && close_ != nullptr; }
    // The path that `load` looked at; the loader's text of a failure.
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return library_.lastError(); }
    // The first entry point that a MissingEntry load did not find.
    const std::string& missingEntry() const { return missingEntry_; }

    // The library's calls; each answers the status 1 when nothing is loaded.
    std::int32_t getInfo(const std::string& path, const std::string& name,
                         unsigned char (&record)[HaverInfoRecordSize]) const;
    // `values` must hold the observations from start to end.
    std::int32_t getData(const std::string& path, const std::string& name, std::int32_t start,
                         std::int32_t end, std::int32_t frequency, double* values) const;
    // previous: null for the first series of the database.
    std::int32_t getNextVar(const std::string& path, const char* previous,
                            char (&name)[HaverNameBufferSize]) const;
    void closeDatabase() const;

  private:
    SharedLibrary library_;
    std::string path_;
    std::string missingEntry_;
    HaverGetInfoEntry getInfo_ = nullptr;
    HaverGetDataEntry getData_ = nullptr;
    HaverGetNextVarEntry getNextVar_ = nullptr;
    HaverConvertDateEntry convertDate_ = nullptr;
    HaverCloseEntry close_ = nullptr;
};

} // namespace platform

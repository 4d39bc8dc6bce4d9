// shared_library.h - loads an outside library at run time and finds its entry points.
//
// A few outside components (the TRAMO/SEATS library) are not linked with
// the program: they are looked for when a run needs them, and a missing one
// is a clear error of the caller rather than a failed start of the program.
// Names are engine text, converted at the system call as platform/files
// does. The library stays loaded while its `SharedLibrary` lives.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library file at the path (a path, never looked up on the
    // system's library path); false with `lastError` set when it cannot be
    // loaded. An open library is closed first.
    bool open(std::string_view path);
    // Loads a system library by its file name ("libcurl.so.4"), looked up on
    // the system's library path as the program's own libraries are.
    bool openSystem(const char* fileName);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    // The address of the exported symbol, null when the library is not open
    // or does not export it.
    void* symbol(const char* name) const;

    // The system's text for the last failure of `open`.
    const std::string& lastError() const { return lastError_; }

  private:
    bool load(const char* name);

    void* handle_ = nullptr;
    std::string lastError_;
};

} // namespace platform

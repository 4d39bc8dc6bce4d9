// shared_library.cpp - run-time loading of outside libraries over dlopen.
#include "platform/shared_library.h"

#include "platform/files.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(std::string_view path) {
    close();
    lastError_.clear();
    std::string name = toSystemName(path);
    // A name without a folder would be looked up on the library path.
    if (name.find('/') == std::string::npos) name = "./" + name;
    return load(name.c_str());
}

bool SharedLibrary::openSystem(const char* fileName) {
    close();
    lastError_.clear();
    return load(fileName);
}

bool SharedLibrary::load(const char* name) {
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* text = dlerror();
        lastError_ = text != nullptr ? text : "cannot load the library";
        return false;
    }
    return true;
}

void SharedLibrary::close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) return nullptr;
    dlerror();
    return dlsym(handle_, name);
}

} // namespace platform

// haver_library.cpp - loading the vendor's Haver database library and calling its entry points.
#include "platform/haver_library.h"

#include "platform/files.h"

#include <utility>

namespace platform {

HaverLibrary::Load HaverLibrary::load(std::string_view folder) {
    library_.close();
    getInfo_ = nullptr;
    getData_ = nullptr;
    getNextVar_ = nullptr;
    convertDate_ = nullptr;
    close_ = nullptr;
    std::string wanted(folder);
    if (!wanted.empty() && wanted.back() != '/') wanted += '/';
    wanted += HaverLibraryName;
    path_ = resolveFileName(wanted);
    if (!fileExists(path_) || !library_.open(path_)) return Load::NotFound;
    getInfo_ = reinterpret_cast<HaverGetInfoEntry>(library_.symbol("DLXGetInfo"));
    getData_ = reinterpret_cast<HaverGetDataEntry>(library_.symbol("DLXGetData"));
    getNextVar_ = reinterpret_cast<HaverGetNextVarEntry>(library_.symbol("DLXGetNextVar"));
    convertDate_ = reinterpret_cast<HaverConvertDateEntry>(library_.symbol("ConvertModifiedDate"));
    close_ = reinterpret_cast<HaverCloseEntry>(library_.symbol("DLXCloseDatabase"));
    const std::pair<const void*, const char*> entries[] = {
        {reinterpret_cast<const void*>(getInfo_), "DLXGetInfo"},
        {reinterpret_cast<const void*>(getData_), "DLXGetData"},
        {reinterpret_cast<const void*>(getNextVar_), "DLXGetNextVar"},
        {reinterpret_cast<const void*>(convertDate_), "ConvertModifiedDate"},
        {reinterpret_cast<const void*>(close_), "DLXCloseDatabase"}};
    missingEntry_.clear();
    for (const auto& [address, name] : entries)
        if (address == nullptr && missingEntry_.empty()) missingEntry_ = name;
    if (!missingEntry_.empty()) {
        library_.close();
        close_ = nullptr;
        return Load::MissingEntry;
    }
    return Load::Loaded;
}

std::int32_t HaverLibrary::getInfo(const std::string& path, const std::string& name,
                                   unsigned char (&record)[HaverInfoRecordSize]) const {
    if (!isLoaded()) return 1;
    return getInfo_(toSystemName(path).c_str(), name.c_str(), record);
}

std::int32_t HaverLibrary::getData(const std::string& path, const std::string& name, std::int32_t start,
                                   std::int32_t end, std::int32_t frequency, double* values) const {
    if (!isLoaded()) return 1;
    return getData_(toSystemName(path).c_str(), name.c_str(), start, end, frequency, values);
}

std::int32_t HaverLibrary::getNextVar(const std::string& path, const char* previous,
                                      char (&name)[HaverNameBufferSize]) const {
    if (!isLoaded()) return 1;
    return getNextVar_(toSystemName(path).c_str(), previous, name);
}

void HaverLibrary::closeDatabase() const {
    if (isLoaded()) close_();
}

} // namespace platform

// profile.cpp - profile files held as their lines and edited in place.
//
// A `ProfileFile` keeps the file as a list of lines with their own line
// ends and classifies a line only when it is looked at, so anything it does
// not understand passes through a read and a write untouched.
#include "platform/profile.h"

#include "platform/files.h"

#include <cstdint>
#include <limits>

namespace platform {

namespace {

std::string_view trimBlanks(std::string_view s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string_view unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool hasLineEnd(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

void ProfileFile::parse(std::string_view text) {
    lines_.clear();
    lineEnd_ = "\r\n";
    bool endSeen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", at);
        Line line;
        if (stop == std::string_view::npos) {
            line.text = std::string(text.substr(at));
            at = text.size();
        } else {
            line.text = std::string(text.substr(at, stop - at));
            bool pair = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
            line.end = std::string(text.substr(stop, pair ? 2 : 1));
            at = stop + line.end.size();
            if (!endSeen) lineEnd_ = line.end;
            endSeen = true;
        }
        lines_.push_back(std::move(line));
    }
}

std::string ProfileFile::text() const {
    std::string out;
    for (const Line& line : lines_)
        out += line.text + line.end;
    return out;
}

bool ProfileFile::load(std::string_view fileName) {
    writable_ = true;
    std::string data;
    bool truncated = false;
    FileError e = readWholeFile(fileName, data, MaxProfileBytes, &truncated);
    if (e == FileError::NotFound) {
        parse("");
        return true;
    }
    parse(data);
    writable_ = e == FileError::None && !truncated;
    return writable_;
}

bool ProfileFile::save(std::string_view fileName) const {
    return writable_ && writeFileAtomically(fileName, text()) == FileError::None;
}

ProfileFile::Kind ProfileFile::classify(std::size_t index, std::string_view& name,
                                        std::string_view& value) const {
    std::string_view text = lines_[index].text;
    if (index == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    text = trimBlanks(text);
    if (text.empty() || text.front() == ';') return Kind::Other;
    if (text.front() == '[') {
        std::size_t close = text.find(']');
        name = trimBlanks(text.substr(1, close == std::string_view::npos ? close : close - 1));
        return Kind::Section;
    }
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return Kind::Other;
    name = trimBlanks(text.substr(0, equals));
    value = unquote(trimBlanks(text.substr(equals + 1)));
    return Kind::Key;
}

std::size_t ProfileFile::findSection(std::string_view section) const {
    section = trimBlanks(section);
    std::string_view name, value;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (classify(i, name, value) == Kind::Section && namesEqualIgnoringCase(name, section))
            return i;
    return std::string::npos;
}

std::size_t ProfileFile::findKey(std::size_t header, std::string_view key) const {
    key = trimBlanks(key);
    std::string_view name, value;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        Kind kind = classify(i, name, value);
        if (kind == Kind::Section) break;
        if (kind == Kind::Key && namesEqualIgnoringCase(name, key)) return i;
    }
    return std::string::npos;
}

bool ProfileFile::find(std::string_view section, std::string_view key, std::string& value) const {
    std::size_t header = findSection(section);
    if (header == std::string::npos) return false;
    std::size_t line = findKey(header, key);
    if (line == std::string::npos) return false;
    std::string_view name, text;
    classify(line, name, text);
    value = std::string(text);
    return true;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::string value;
    return find(section, key, value) ? value : std::string(defaultValue);
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const {
    std::string value;
    if (!find(section, key, value)) return defaultValue;
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    std::int64_t n = 0;
    constexpr std::int64_t Limit = std::int64_t{1} << 32;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (n < Limit) n = n * 10 + (value[i] - '0');
    if (negative) n = -n;
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(n);
}

std::vector<std::string> ProfileFile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    std::size_t header = findSection(section);
    if (header == std::string::npos) return names;
    std::string_view name, value;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        Kind kind = classify(i, name, value);
        if (kind == Kind::Section) break;
        if (kind == Kind::Key) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileFile::sectionNames() const {
    std::vector<std::string> names;
    std::string_view name, value;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (classify(i, name, value) == Kind::Section) names.emplace_back(name);
    return names;
}

void ProfileFile::insertLine(std::size_t at, std::string text) {
    if (at == lines_.size() && at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = lineEnd_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{std::move(text), lineEnd_});
}

bool ProfileFile::write(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        (!key.empty() && (key.front() == ';' || key.front() == '[')))
        return false;
    std::string line = std::string(key) + "=" + std::string(value);
    std::size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!lines_.empty() && !trimBlanks(lines_.back().text).empty())
            insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), line);
        return true;
    }
    std::size_t existing = findKey(header, key);
    if (existing != std::string::npos) {
        // Keep the key as the file spells and indents it.
        std::string& text = lines_[existing].text;
        text = text.substr(0, text.find('=') + 1) + std::string(value);
        return true;
    }
    std::size_t last = header;
    std::string_view name, current;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        Kind kind = classify(i, name, current);
        if (kind == Kind::Section) break;
        if (kind == Kind::Key) last = i;
    }
    insertLine(last + 1, line);
    return true;
}

bool ProfileFile::removeKey(std::string_view section, std::string_view key) {
    std::size_t header = findSection(section);
    if (header == std::string::npos) return false;
    bool removed = false;
    for (std::size_t line; (line = findKey(header, key)) != std::string::npos; removed = true)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return removed;
}

bool ProfileFile::removeSection(std::string_view section) {
    bool removed = false;
    for (std::size_t header; (header = findSection(section)) != std::string::npos; removed = true) {
        std::size_t end = header + 1;
        std::string_view name, value;
        while (end < lines_.size() && classify(end, name, value) != Kind::Section)
            ++end;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return removed;
}

// ---- one-call forms -----------------------------------------------------------

namespace {

template <typename Change> bool changeProfile(std::string_view fileName, Change change) {
    ProfileFile profile;
    if (!profile.load(fileName)) return false;
    std::string before = profile.text();
    if (!change(profile)) return false;
    if (profile.text() == before && fileExists(fileName)) return true;
    return profile.save(fileName);
}

} // namespace

std::string readProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
    ProfileFile profile;
    profile.load(fileName);
    return profile.readString(section, key, defaultValue);
}

int readProfileInt(std::string_view fileName, std::string_view section, std::string_view key,
                   int defaultValue) {
    ProfileFile profile;
    profile.load(fileName);
    return profile.readInt(section, key, defaultValue);
}

std::vector<std::string> profileKeyNames(std::string_view fileName, std::string_view section) {
    ProfileFile profile;
    profile.load(fileName);
    return profile.keyNames(section);
}

std::vector<std::string> profileSectionNames(std::string_view fileName) {
    ProfileFile profile;
    profile.load(fileName);
    return profile.sectionNames();
}

bool writeProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                        std::string_view value) {
    return changeProfile(fileName, [&](ProfileFile& p) { return p.write(section, key, value); });
}

bool deleteProfileKey(std::string_view fileName, std::string_view section, std::string_view key) {
    return changeProfile(fileName, [&](ProfileFile& p) {
        p.removeKey(section, key);
        return true;
    });
}

bool deleteProfileSection(std::string_view fileName, std::string_view section) {
    return changeProfile(fileName, [&](ProfileFile& p) {
        p.removeSection(section);
        return true;
    });
}

} // namespace platform

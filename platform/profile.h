// profile.h - profile (INI) files: sections of key=value lines.
//
// The engine keeps its settings in profile files and reads them with the
// ordinary profile rules:
//   - a line "[name]" opens a section; "key=value" lines belong to the last
//     section opened; lines starting with ";" are comments; other lines and
//     key lines before the first section are kept but mean nothing;
//   - section and key names are matched without regard to letter case, with
//     blanks around them ignored; the first section of a name and the first
//     key of a name in it count;
//   - a value loses the blanks around it and one pair of matching double or
//     single quotes around it; an empty key name is a key like any other;
//   - a missing file, section or key gives the caller's default.
// Writing a key changes only that key's line (or adds one line, and the
// section header when the section is new); every other line - comments,
// unknown keys, their order, blank lines, line ends - stays byte for byte.
// Files are saved atomically (files.h). Text is bytes; nothing is converted.
//
// Damaged files read as far as they make sense: a binary, truncated or huge
// file never fails a read. A file larger than MaxProfileBytes is read in its
// first MaxProfileBytes only, and then refuses writes, since saving it would
// lose the rest; so does a file that exists but cannot be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr std::size_t MaxProfileBytes = 8u << 20;

class ProfileFile {
  public:
    // Reads the file; a missing file is an empty profile. False when the
    // file exists but could not be read whole (then writes are refused).
    bool load(std::string_view fileName);
    // Takes the profile from text instead of a file.
    void parse(std::string_view text);
    // The whole file as it would be saved.
    std::string text() const;
    // Writes the file atomically; false on failure or when refused.
    bool save(std::string_view fileName) const;
    bool writable() const { return writable_; }

    // The value of a key; false when the section or key is missing.
    bool find(std::string_view section, std::string_view key, std::string& value) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The value's leading decimal integer (optional sign; blanks before it),
    // 0 when it starts with no digit, clamped to the 32-bit range; the
    // default when the key is missing.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;
    // Key names of a section in file order, as spelt in the file.
    std::vector<std::string> keyNames(std::string_view section) const;
    std::vector<std::string> sectionNames() const;

    // Sets a key, creating its section at the end when needed. False (and
    // nothing changed) for a name or value that would break the file: a
    // line end in any of them, "]" in a section name, "=" in a key name, or
    // a key name that would read as a comment or a section header.
    bool write(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in its section; false when it was missing.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes every section of the name with all its lines.
    bool removeSection(std::string_view section);

  private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", "\r" or "" on a last line without one
    };
    enum class Kind { Other, Section, Key };
    Kind classify(std::size_t line, std::string_view& name, std::string_view& value) const;
    // First line index of the section's header, or npos.
    std::size_t findSection(std::string_view section) const;
    // The line of a key after a header at index header, or npos.
    std::size_t findKey(std::size_t header, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n"; // for new lines: the file's first line end
    bool writable_ = true;
};

// One-call forms on a file: each reads the file afresh; the writes save it.
// Deleting a key or section that is not there succeeds and writes nothing.
std::string readProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue);
int readProfileInt(std::string_view fileName, std::string_view section, std::string_view key,
                   int defaultValue);
std::vector<std::string> profileKeyNames(std::string_view fileName, std::string_view section);
std::vector<std::string> profileSectionNames(std::string_view fileName);
bool writeProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                        std::string_view value);
bool deleteProfileKey(std::string_view fileName, std::string_view section, std::string_view key);
bool deleteProfileSection(std::string_view fileName, std::string_view section);

} // namespace platform

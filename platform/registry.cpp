// registry.cpp - the registry as one text store, read whole and written atomically.
//
// The store's text, after its first line "QUARIX REGISTRY 1":
//
//   [HKEY_CURRENT_USER\Software\Brenmoor\Quarix]
//   IniPath=s:/home/ann/.config/Brenmoor/Quarix
//   Count=d:12
//   =s:the default value
//
// A "[...]" line names a key by its full path (every key has one, so empty
// keys survive); the lines after it are its values, "name=s:text" for a
// string and "name=d:number" for an integer. Bytes that would break a line
// or be misread (control bytes, "%", and "=" "[" "]" "\" where they matter)
// are written as "%" and two hex digits.
#include "platform/registry.h"

#include "platform/files.h"
#include "platform/folders.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view FirstLine = "QUARIX REGISTRY 1";
constexpr std::size_t MaxStoreBytes = 16u << 20;
constexpr const char* RootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                                     "HKEY_CURRENT_USER"};

struct Value {
    std::string name;
    RegistryType type = RegistryType::String;
    std::string text;
    std::uint32_t number = 0;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<Key> subkeys;
};

struct Store {
    std::array<Key, 4> roots;
    bool damaged = false;    // there, but not a store: kept aside on the next change
    bool unreadable = false; // there, but could not be read whole: never replaced
};

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('\\', at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at) parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

Key* findKey(Key& root, const std::vector<std::string>& parts, bool create) {
    Key* key = &root;
    for (const std::string& part : parts) {
        Key* next = nullptr;
        for (Key& sub : key->subkeys)
            if (namesEqualIgnoringCase(sub.name, part)) next = &sub;
        if (!next) {
            if (!create) return nullptr;
            key->subkeys.push_back(Key{part, {}, {}});
            next = &key->subkeys.back();
        }
        key = next;
    }
    return key;
}

Value* findValue(Key& key, std::string_view name) {
    for (Value& v : key.values)
        if (namesEqualIgnoringCase(v.name, name)) return &v;
    return nullptr;
}

void setValue(Key& key, Value value) {
    if (Value* old = findValue(key, value.name)) {
        value.name = old->name;
        *old = std::move(value);
    } else {
        key.values.push_back(std::move(value));
    }
}

std::string escape(std::string_view s, std::string_view special) {
    std::string out;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%' || special.find(ch) != std::string_view::npos) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        int high = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
        int low = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A "[path]" line: the key it names, created in the store; null when bad.
Key* parseKeyLine(Store& store, std::string_view line) {
    std::vector<std::string> parts = splitPath(line.substr(1, line.size() - 2));
    if (parts.empty()) return nullptr;
    RegistryRoot root;
    if (!registryRootFromName(parts[0], root)) return nullptr;
    std::vector<std::string> below;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string part;
        if (!unescape(parts[i], part) || part.empty()) return nullptr;
        below.push_back(std::move(part));
    }
    return findKey(store.roots[static_cast<int>(root)], below, true);
}

bool parseValueLine(std::string_view line, Value& value) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || line.size() < equals + 3 || line[equals + 2] != ':')
        return false;
    if (!unescape(line.substr(0, equals), value.name)) return false;
    std::string_view data = line.substr(equals + 3);
    if (line[equals + 1] == 's') {
        value.type = RegistryType::String;
        return unescape(data, value.text);
    }
    if (line[equals + 1] != 'd' || data.empty() || data.size() > 10) return false;
    std::uint64_t n = 0;
    for (char c : data) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 0xFFFFFFFFu) return false;
    value.type = RegistryType::Integer;
    value.number = static_cast<std::uint32_t>(n);
    return true;
}

Store parseStore(std::string_view text) {
    Store store;
    Key* current = nullptr;
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            if (line != FirstLine) {
                store = Store{};
                store.damaged = true;
                return store;
            }
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            current = line.back() == ']' ? parseKeyLine(store, line) : nullptr;
            continue;
        }
        Value value;
        if (current && parseValueLine(line, value)) setValue(*current, std::move(value));
    }
    return store;
}

void formatKey(const Key& key, const std::string& path, bool isRoot, std::string& out) {
    if (!isRoot || !key.values.empty()) {
        out += "\n[" + path + "]\n";
        for (const Value& v : key.values) {
            out += escape(v.name, "=[");
            out += v.type == RegistryType::String ? "=s:" + escape(v.text, "")
                                                  : "=d:" + std::to_string(v.number);
            out += '\n';
        }
    }
    for (const Key& sub : key.subkeys)
        formatKey(sub, path + "\\" + escape(sub.name, "[]\\"), false, out);
}

std::string formatStore(const Store& store) {
    std::string out(FirstLine);
    out += '\n';
    for (int r = 0; r < 4; ++r)
        formatKey(store.roots[r], RootNames[r], true, out);
    return out;
}

Store loadStore(const std::string& path) {
    std::string text;
    bool truncated = false;
    FileError e = readWholeFile(path, text, MaxStoreBytes, &truncated);
    if (e == FileError::NotFound) return Store{};
    if (e != FileError::None || truncated) {
        Store store;
        store.unreadable = true;
        return store;
    }
    return parseStore(text);
}

template <typename Change> bool changeStore(Change change) {
    std::string path = registryStorePath();
    if (path.empty()) return false;
    FileLock lock;
    if (!lock.acquire(path + ".lock")) return false;
    Store store = loadStore(path);
    if (store.unreadable || !change(store)) return false;
    if (store.damaged && copyFile(path, path + ".bad") != FileError::None) return false;
    return writeFileAtomically(path, formatStore(store)) == FileError::None;
}

// The key for a read, or null.
const Key* readKey(const Store& store, RegistryRoot root, std::string_view path) {
    Key& top = const_cast<Key&>(store.roots[static_cast<int>(root)]);
    return findKey(top, splitPath(path), false);
}

const Value* readValue(const Store& store, RegistryRoot root, std::string_view path,
                       std::string_view name) {
    const Key* key = readKey(store, root, path);
    return key ? findValue(const_cast<Key&>(*key), name) : nullptr;
}

bool writeValue(RegistryRoot root, std::string_view path, Value value) {
    return changeStore([&](Store& store) {
        Key* key = findKey(store.roots[static_cast<int>(root)], splitPath(path), true);
        setValue(*key, std::move(value));
        return true;
    });
}

} // namespace

bool registryRootFromName(std::string_view name, RegistryRoot& root) {
    for (int r = 0; r < 4; ++r)
        if (name == RootNames[r]) {
            root = static_cast<RegistryRoot>(r);
            return true;
        }
    return false;
}

const char* registryRootName(RegistryRoot root) {
    return RootNames[static_cast<int>(root)];
}

std::string registryStorePath() {
    std::string folder = specialFolder(SpecialFolder::ApplicationData);
    return folder.empty() ? std::string() : folder + "/quarix-registry.txt";
}

bool registryKeyExists(RegistryRoot root, std::string_view path) {
    return readKey(loadStore(registryStorePath()), root, path) != nullptr;
}

bool createRegistryKey(RegistryRoot root, std::string_view path) {
    if (registryKeyExists(root, path)) return true;
    return changeStore([&](Store& store) {
        findKey(store.roots[static_cast<int>(root)], splitPath(path), true);
        return true;
    });
}

bool deleteRegistryKey(RegistryRoot root, std::string_view path) {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return false;
    return changeStore([&](Store& store) {
        std::string last = parts.back();
        parts.pop_back();
        Key* parent = findKey(store.roots[static_cast<int>(root)], parts, false);
        if (!parent) return false;
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it)
            if (namesEqualIgnoringCase(it->name, last)) {
                parent->subkeys.erase(it);
                return true;
            }
        return false;
    });
}

RegistryType registryValueType(RegistryRoot root, std::string_view path, std::string_view name) {
    Store store = loadStore(registryStorePath());
    const Value* v = readValue(store, root, path, name);
    return v ? v->type : RegistryType::Missing;
}

bool readRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                        std::string& text) {
    Store store = loadStore(registryStorePath());
    const Value* v = readValue(store, root, path, name);
    if (!v || v->type != RegistryType::String) return false;
    text = v->text;
    return true;
}

bool readRegistryInteger(RegistryRoot root, std::string_view path, std::string_view name,
                         std::uint32_t& value) {
    Store store = loadStore(registryStorePath());
    const Value* v = readValue(store, root, path, name);
    if (!v || v->type != RegistryType::Integer) return false;
    value = v->number;
    return true;
}

bool writeRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                         std::string_view text) {
    return writeValue(root, path,
                      Value{std::string(name), RegistryType::String, std::string(text), 0});
}

bool writeRegistryInteger(RegistryRoot root, std::string_view path, std::string_view name,
                          std::uint32_t value) {
    return writeValue(root, path, Value{std::string(name), RegistryType::Integer, {}, value});
}

bool deleteRegistryValue(RegistryRoot root, std::string_view path, std::string_view name) {
    return changeStore([&](Store& store) {
        Key* key = findKey(store.roots[static_cast<int>(root)], splitPath(path), false);
        if (!key) return false;
        for (auto it = key->values.begin(); it != key->values.end(); ++it)
            if (namesEqualIgnoringCase(it->name, name)) {
                key->values.erase(it);
                return true;
            }
        return false;
    });
}

std::vector<std::string> registrySubkeyNames(RegistryRoot root, std::string_view path) {
    std::vector<std::string> names;
    Store store = loadStore(registryStorePath());
    if (const Key* key = readKey(store, root, path))
        for (const Key& sub : key->subkeys)
            names.push_back(sub.name);
    return names;
}

std::vector<std::string> registryValueNames(RegistryRoot root, std::string_view path) {
    std::vector<std::string> names;
    Store store = loadStore(registryStorePath());
    if (const Key* key = readKey(store, root, path))
        for (const Value& v : key->values)
            names.push_back(v.name);
    return names;
}

} // namespace platform

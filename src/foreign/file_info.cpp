// file_info.cpp - defaults and option words of READ and WRITE, file types by name.
//
// Options arrive upper-cased from the command layer and are compared whole.
// A naming option (NAMES, NONAMES, LABEL=) that comes first in a command
// sets the number of header lines; every later one must agree with it.
// Only the first D= option clears the delimiters before it switches one
// on, and only the first cell reference counts. Parsing carries on after an
// error so that one pass sees every option; the first error is the one
// reported.
#include "foreign/file_info.h"
#include "core/text_utils.h"

#include "core/error_codes.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "platform/files.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string trimmed(const std::string& text) {
    return std::string(trimmedView(text));
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The integer of an option value ("" and non-numbers give 0, as atol).
long optionInteger(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

bool targetRefusesNames(int objectType) {
    return objectType == TypeMatrix || objectType == TypeSym || objectType == TypeVector ||
           objectType == TypeCoef || objectType == TypePool;
}

// The date options: every WRITE, and the READ of a pool, whose file may
// start with the identifier and date columns.
bool takesDates(const FileInfo& info) {
    return info.isWrite || info.objectType == TypePool;
}

// The state of one pass over the options.
struct OptionPass {
    bool namingSeen = false;
    bool delimiterSeen = false;
    bool cellSeen = false;
};

// The naming options: NAMES (kind 1), NONAMES (kind 0) and LABEL=n (kind
// 2). The first sets the header lines; a later NONAMES wants none, a later
// NAMES wants some, a later LABEL= wants the same number.
enum NamingKind { NamingNone = 0, NamingNames = 1, NamingLabel = 2 };

void applyNaming(FileInfo& info, OptionPass& pass, NamingKind kind, int lines) {
    if (!pass.namingSeen) {
        pass.namingSeen = true;
        info.nameLines = lines;
    } else {
        const bool agrees = kind == NamingNone    ? info.nameLines == 0
                            : kind == NamingNames ? info.nameLines != 0
                                                  : info.nameLines == lines;
        if (!agrees) raiseErrorIfNone(err::NameLabelDisagree);
    }
    if (kind != NamingNone && targetRefusesNames(info.objectType))
        raiseErrorIfNone(err::MatrixReadNoNames);
}

void applyDelimiter(FileInfo& info, OptionPass& pass, const std::string& value) {
    AsciiOptions& a = info.ascii;
    if (!pass.delimiterSeen) {
        pass.delimiterSeen = true;
        a.spaceDelimiter = a.commaDelimiter = a.tabDelimiter = a.alphaDelimiter = 0;
    }
    if (value.size() != 1) return;
    switch (value[0]) {
    case 'S':
        a.spaceDelimiter = 1;
        break;
    case 'C':
        a.commaDelimiter = 1;
        break;
    case 'T':
        a.tabDelimiter = 1;
        break;
    case 'A':
        a.alphaDelimiter = 1;
        break;
    default:
        break;
    }
}

int skipCount(const std::string& value) {
    const long n = optionInteger(value);
    if (n < 0) {
        raiseErrorIfNone(err::SkipMustBePositive);
        return 0;
    }
    return n > 1000000000L ? 1000000000 : static_cast<int>(n);
}

// A word with "=": the key and its value, both trimmed.
bool applyKeyed(FileInfo& info, OptionPass& pass, const std::string& key,
                const std::string& value) {
    AsciiOptions& a = info.ascii;
    if (key == "NA") {
        a.naText = value;
    } else if (key == "ID" || key == "DATES") {
        // A group's dates are written, never read; a pool's READ steps
        // over the identifier and date columns its WRITE puts first.
        if (!takesDates(info)) return false;
        info.writeDates = 1;
        info.dateMode = value == "FIRST" ? 1 : value == "LAST" ? 2 : 0;
    } else if (key == "LABEL") {
        long n = std::labs(optionInteger(value));
        if (n > 1000000L) n = 1000000L;
        applyNaming(info, pass, NamingLabel, static_cast<int>(n));
    } else if (key == "SKIPCOL") {
        const int n = skipCount(value);
        if (!errorPending()) a.skipColumns = n;
    } else if (key == "SKIPROW") {
        const int n = skipCount(value);
        if (!errorPending()) a.skipRows = n;
    } else if (key == "COMMENT") {
        a.commentChars = value;
    } else if (key == "CURRENCY") {
        a.currencyChars = value;
    } else if (key == "CUSTOM") {
        a.customDelimiter = 1;
        a.customChars = value;
    } else if (key == "CELL") {
        std::string cell = value;
        if (!pass.cellSeen && isCellReference(cell)) {
            pass.cellSeen = true;
            info.dataCell = cell;
        }
    } else if (key == "S") {
        info.sheetName = value;
    } else if (key == "D") {
        applyDelimiter(info, pass, value);
    } else if (key == "T") {
        // The file type, read by applyTypeOptions.
        return value == "WKS" || value == "WK1" || value == "WK3" || value == "XLS" ||
               value == "TXT" || value == "PRN" || value == "DAT" || value == "CSV";
    } else {
        return false;
    }
    return true;
}

// The words that only set a field, of the command's description or of its
// text-file settings, to a number.
struct FlagWord {
    const char* word;
    int FileInfo::*field;
    int AsciiOptions::*asciiField;
    int value;
};
constexpr FlagWord FlagWords[] = {
    {"T", &FileInfo::byObservation, nullptr, 0},
    {"REPORT", &FileInfo::report, nullptr, 1},
    {"NOREPORT", &FileInfo::report, nullptr, 0},
    {"BYCROSS", &FileInfo::byCrossSection, nullptr, 1},
    {"BYPER", &FileInfo::byCrossSection, nullptr, 0},
    {"PER", &FileInfo::byCrossSection, nullptr, 0},
    {"NEGPAREN", nullptr, &AsciiOptions::parensNegative, 1},
    {"ALLOWCOMMA", nullptr, &AsciiOptions::allowCommas, 1},
    {"BREAKROWWRITE", nullptr, &AsciiOptions::breakRowOnWrite, 1},
    {"NOBREAKROWWRITE", nullptr, &AsciiOptions::breakRowOnWrite, 0},
    {"SINGLEQUOTE", nullptr, &AsciiOptions::singleQuote, 1},
    {"DROPSTRINGS", nullptr, &AsciiOptions::dropStrings, 1},
    {"MULT", nullptr, &AsciiOptions::multipleAsOne, 1},
    {"NOMULT", nullptr, &AsciiOptions::multipleAsOne, 0},
    {"RECT", nullptr, &AsciiOptions::rectangle, 1},
    {"NORECT", nullptr, &AsciiOptions::rectangle, 0},
};

bool applyWord(FileInfo& info, OptionPass& pass, const std::string& word) {
    for (const FlagWord& f : FlagWords)
        if (word == f.word) {
            (f.field != nullptr ? info.*f.field : info.ascii.*f.asciiField) = f.value;
            return true;
        }
    if (word == "DEBUG")
        info.report = info.debug = 1;
    else if (word == "ID" || word == "DATES") {
        if (!takesDates(info)) return false;
        info.writeDates = 1;
    } else if (word == "NOID" || word == "NODATES") {
        if (!takesDates(info)) return false;
        info.writeDates = 0;
    } else if (word.size() == 1 && std::string("OCSRWXYZEF").find(word[0]) != std::string::npos) {
        // The file type, read by applyTypeOptions.
    } else if (word == "NONAMES")
        applyNaming(info, pass, NamingNone, 0);
    else if (word == "NAMES")
        applyNaming(info, pass, NamingNames, 1);
    else {
        // A worksheet's data cell; only the first cell reference counts.
        std::string cell = word;
        if (!info.isSpreadsheet || !isCellReference(cell)) return false;
        if (!pass.cellSeen) {
            pass.cellSeen = true;
            info.dataCell = cell;
        }
    }
    return true;
}

} // namespace

int readHeaderColumns(const FileInfo& info) {
    return !info.isWrite && info.objectType == TypePool && info.writeDates ? 2 : 0;
}

void resetAsciiOptions(AsciiOptions& options) {
    options = AsciiOptions{};
}

void resetFileInfo(FileInfo& info) {
    std::string keptSample;
    keptSample.swap(info.sampleText);
    info = FileInfo{};
    info.sampleText.swap(keptSample);
}

void parseAsciiOptions(FileInfo& info) {
    if (errorPending() || info.options == nullptr) return;
    OptionPass pass;
    for (const std::string& option : *info.options) {
        if (option.empty()) continue;
        const std::size_t equals = option.find('=');
        const bool known = equals == std::string::npos
                               ? applyWord(info, pass, option)
                               : applyKeyed(info, pass, trimmed(option.substr(0, equals)),
                                            trimmed(option.substr(equals + 1)));
        if (!known && !errorPending())
            raiseErrorArgs(err::UnrecognizedOption, vstring(option.c_str()),
                           vstring(info.isWrite ? "WRITE" : "READ"));
    }
}

bool isCellReference(std::string& text) {
    text = upperCased(text);
    std::size_t letters = 0;
    while (letters < text.size() && isLetter(text[letters]))
        ++letters;
    if (letters < 1 || letters > 4) return false;
    const std::size_t rest = text.size() - letters;
    if (rest < 1 || rest > 6) return false;
    for (std::size_t i = letters; i < text.size(); ++i)
        if (isLetter(text[i])) return false;
    return true;
}

namespace {

// The one-letter options that name a file type: the letters that read or
// write it by observation, and those that read or write it by series.
struct TypeLetters {
    std::string_view byObservation;
    std::string_view bySeries;
    int type;
};
constexpr TypeLetters TypeLetterTable[] = {
    {"OC", "SR", FileTypeText},
    {"W", "X", FileTypeLotus},
    {"Y", "Z", FileTypeLotus3},
    {"E", "F", FileTypeExcel},
};

} // namespace

int applyTypeOptions(FileInfo& info) {
    if (info.options == nullptr) return -1;
    for (const std::string& raw : *info.options) {
        if (raw.empty()) continue;
        const std::string option = upperCased(raw);
        if (option.size() == 1)
            for (const TypeLetters& row : TypeLetterTable) {
                if (row.byObservation.find(option[0]) != std::string_view::npos) return row.type;
                if (row.bySeries.find(option[0]) != std::string_view::npos) {
                    info.byObservation = 0;
                    return row.type;
                }
            }
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos || trimmed(option.substr(0, equals)) != "T") continue;
        const std::string value = trimmed(option.substr(equals + 1));
        if (value == "WKS" || value == "WK1") return FileTypeLotus;
        if (value == "WK3") return FileTypeLotus3;
        if (value == "XLS") return FileTypeExcel;
        if (value == "TXT" || value == "PRN" || value == "DAT" || value == "CSV")
            return FileTypeText;
    }
    return -1;
}

std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos && slash > dot) return "";
    if (name.size() - dot > 4) return "";
    return name.substr(dot);
}

int detectFileType(const std::string& name) {
    const std::string extension = upperCased(extensionOf(name));
    if (extension == ".WK3") return FileTypeLotus3;
    if (extension == ".WK1" || extension == ".WKS") return FileTypeLotus;
    // A workbook is told from a plain BIFF stream by the compound-document
    // signature.
    if (extension == ".XLS" || extension == ".XLW")
        return isCompoundDocumentFile(name) ? FileTypeExcel5 : FileTypeExcel;
    return FileTypeText;
}

bool isCompoundDocumentFile(const std::string& name) {
    static constexpr unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                   0xA1, 0xB1, 0x1A, 0xE1};
    platform::File file;
    if (!file.open(name, platform::OpenMode::Read)) return false;
    unsigned char head[8] = {};
    return file.read(head, sizeof head) == sizeof head &&
           std::memcmp(head, Signature, sizeof head) == 0;
}

void completeFileName(std::string& name, int type) {
    auto endsWith = [&name](const char* extension) {
        const std::string ext(extension);
        return name.size() >= ext.size() && upperCased(name.substr(name.size() - ext.size())) == ext;
    };
    const char* extension = nullptr;
    switch (type) {
    case FileTypeLotus:
        if (!endsWith(".WKS")) extension = ".WK1";
        break;
    case FileTypeLotus3:
        extension = ".WK3";
        break;
    case FileTypeExcel:
    case FileTypeExcel5:
        extension = ".XLS";
        break;
    default:
        break;
    }
    if (extension != nullptr && !endsWith(extension)) {
        // The case the format defines, in the case the user typed the name in.
        std::string added(extension);
        bool lower = false;
        for (char c : name)
            if (isLetter(c)) lower = c >= 'a' && c <= 'z';
        if (lower)
            for (char& c : added)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        name += added;
    }
}

std::vector<std::string> readReportLines(const FileInfo& info) {
    std::vector<std::string> lines;
    lines.push_back("Report for read of file: " + info.fileName);
    lines.push_back("Requested series to read: " + info.argumentText);
    lines.push_back("Sample: " + info.sampleText);
    lines.push_back(info.byObservation ? "Orientation: by observation (Series in columns)"
                                       : "Orientation: by series (Series in rows)");
    lines.push_back(
        "Names expected " + std::to_string(info.nameLines) +
        (info.nameLines == 1 ? " line before series data" : " lines  before series data"));
    lines.push_back(info.namesFromFile
                        ? "Names in file will be used if the offset is greater than zero"
                        : "Names in file will be ignored");
    if (!info.sheetName.empty()) lines.push_back("Spreadsheet name:\t" + info.sheetName);
    lines.push_back(info.byCrossSection ? "Panels grouped by cross section"
                                        : "Panels grouped by date");
    lines.push_back(info.dateMode == 1   ? "Dates based on first day in period"
                    : info.dateMode == 2 ? "Dates based on last day in period"
                                         : "Dates based on Quarix date format");
    if (info.fileType != FileTypeText) return lines;
    const AsciiOptions& a = info.ascii;
    lines.push_back("Delimiters:");
    if (a.multipleAsOne) lines.push_back("\tMany as one");
    if (a.alphaDelimiter) lines.push_back("\tAlpha");
    if (a.commaDelimiter) lines.push_back("\tComma");
    if (a.spaceDelimiter) lines.push_back("\tSpace");
    if (a.tabDelimiter) lines.push_back("\tTab");
    if (a.customDelimiter) lines.push_back("\tCustom:" + a.customChars);
    lines.push_back("");
    if (a.rectangle) {
        lines.push_back("Formatted read");
        if (!a.commentChars.empty()) lines.push_back("\tComment sign: " + a.commentChars);
        if (a.skipColumns != 0)
            lines.push_back("\t" + std::to_string(a.skipColumns) + " columns skipped");
        if (a.skipRows != 0) lines.push_back("\t" + std::to_string(a.skipRows) + " lines skipped");
    }
    if (a.parensNegative) lines.push_back("Parens negate numbers");
    if (a.allowCommas) lines.push_back("ignore commas in numbers");
    if (a.singleQuote) lines.push_back("Use single quotes");
    if (a.dropStrings) lines.push_back("Ignore unrecognized strings");
    if (a.naText != "NA") lines.push_back("NA code: " + a.naText);
    if (!a.currencyChars.empty()) lines.push_back("Currency characters: " + a.currencyChars);
    return lines;
}

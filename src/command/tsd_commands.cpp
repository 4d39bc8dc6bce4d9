// tsd_commands.cpp - TSDSAVE, TSDLOAD, TSDFETCH and TSDSTORE.
//
// The file formats are in foreign/tsd_file.h; this file takes the file
// names (the first word of the argument text as typed, made full against
// the data folder with ".TSD" added; the file dialog when none is given
// outside a program), makes and shows the new workfile of TSDLOAD, and
// walks the series list of TSDSTORE.
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/dialogs.h"
#include "core/error_codes.h"
#include "core/file_dialog.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "database/store_fetch.h"
#include "foreign/tsd_file.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>
#include <vector>

namespace {

constexpr int TsdFileFilter = 817;
constexpr int ButtonYes = 6;
constexpr int ButtonNo = 7;
constexpr int ButtonAll = 160;
constexpr int ButtonCancel = 2;

// The first blank-separated word of the text (a double-quoted word loses
// its quotes).
std::string firstWord(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    if (i < text.size() && text[i] == '"') {
        const std::size_t end = text.find('"', i + 1);
        return text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1);
    }
    std::size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > 32)
        ++end;
    return text.substr(i, end - i);
}

// The full file name of the command; empty when none results.
vstring tsdFileName(CommandInterpreter& ci, bool open) {
    vstring name(firstWord(ci.rawArgs.text()).c_str());
    if (name.empty()) {
        if (ci.programRunning()) return vstring();
        if (open) {
            name = showFileDialogText(TsdFileFilter, true, nullptr, false);
        } else {
            vstring extension(".tsd");
            name = showFileDialog(extension, TsdFileFilter, false, nullptr, false);
        }
        if (errorPending() || name.empty()) return vstring();
        name.unquote();
    }
    makeFullFileName(name, ".TSD");
    if (errorPending()) return vstring();
    return name;
}

void dropWorkfile(workfile* wf, workfile* previous, TBaseWindow* previousWindow) {
    GlobalErrorHolder hold;
    delete wf;
    if (previous != nullptr && !WorkfileList::contains(previous)) previous = nullptr;
    setCurrentWorkfile(previous);
    setCurrentWorkfileWindow(previous != nullptr ? previousWindow : nullptr);
}

} // namespace

void tsdSaveCommand(CommandInterpreter& ci) {
    if (errorPending() || requireWorkfile() != 0) return;
    const vstring path = tsdFileName(ci, false);
    if (path.empty()) return;
    std::string text;
    if (!saveWorkfileTSD(*currentWorkfile(), text)) return;
    writeTSDText(path, text);
}

void tsdLoadCommand(CommandInterpreter& ci) {
    if (errorPending()) return;
    const vstring path = tsdFileName(ci, true);
    if (path.empty()) return;
    FileSpecification file(path);
    TSDBounds bounds;
    if (!openScannedTSDFile(file, false, bounds)) return;
    workfile* previous = currentWorkfile();
    TBaseWindow* previousWindow = currentWorkfileWindow();
    auto* wf = new workfile();
    setCurrentWorkfile(wf);
    wf->create(bounds.frequency, vstring(bounds.start.c_str()), vstring(bounds.end.c_str()));
    for (int k = 0; k < bounds.seriesCount && !errorPending(); ++k)
        readTSDSeries(*wf, file);
    file.close();
    if (errorPending()) {
        dropWorkfile(wf, previous, previousWindow);
        return;
    }
    ++workfileSwitchHold;
    TBaseWindow* window = showObject(*wf, nullptr, 1);
    if (window == nullptr || errorPending()) {
        dropWorkfile(wf, previous, previousWindow);
    } else {
        setCurrentWorkfileWindow(window);
        setCurrentWorkfile(wf);
        WorkfileList::add(wf, window);
    }
    updateStatusAndFrame();
    --workfileSwitchHold;
}

void tsdFetchCommand(CommandInterpreter& ci) {
    if (errorPending() || requireWorkfile() != 0) return;
    const int method = parseConversionOption(ci.options);
    if (errorPending()) return;
    const vstring path = tsdFileName(ci, true);
    if (path.empty()) return;
    fetchTSDFile(path, method);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

void tsdStoreCommand(CommandInterpreter& ci) {
    if (errorPending() || requireWorkfile() != 0) return;
    workfile* wf = currentWorkfile();
    vstring common;
    const bool single = !ci.options[0].empty();
    if (single) {
        const std::string option(ci.rawOptions[0].text());
        if (option.empty() || (option[0] != 'F' && option[0] != 'f')) {
            raiseError(err::InvalidArgument);
            return;
        }
        const std::size_t equals = option.find('=');
        common = vstring(equals == std::string::npos ? "" : option.substr(equals + 1).c_str());
        if (common.empty()) {
            raiseError(err::UnableToOpenFile);
            return;
        }
        makeFullFileName(common, ".TSD");
        if (errorPending()) return;
    }
    if (ci.args.empty()) {
        if (ci.programRunning()) return;
        const vstring names(wf->objects()->seriesAndGroupNames(150));
        if (ci.promptArguments("SERIESLIST", 2700, names.text()) != 1) {
            if (pendingErrorCode() == err::SilentStop) clearError();
            return;
        }
    }

    // Each word adds its members; the files go to the word's folder.
    var_list list(TypeSeries, 10);
    std::vector<std::string> folders;
    command words(ci.rawArgs.empty() ? ci.args : ci.rawArgs);
    for (;;) {
        vstring word(words.nextToken(' ', true));
        if (word.empty() || errorPending()) break;
        const vstring folder(directoryPart(word));
        vstring base(word);
        toBaseName(base);
        base = upperTrimmed(base);
        const int before = list.count();
        AddNameOptions options;
        options.formulaMode = 1;
        list.addName(base, options);
        for (int k = before; k < list.count(); ++k)
            folders.emplace_back(folder.text());
    }
    if (errorPending()) return;

    std::string text;
    bool ask = !ci.programRunning();
    for (int i = 0; i < list.count() && !errorPending(); ++i) {
        auto* s = dynamic_cast<series*>(list.memberAt(i));
        if (s == nullptr) continue;
        if (single) {
            writeTSDSeries(*s, *wf, text);
            continue;
        }
        std::string name(list.memberDisplayName(i).text());
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (name.size() > 24) name = name.substr(0, 12) + "-" + name.substr(name.size() - 11);
        vstring path((folders[static_cast<std::size_t>(i)] + name).c_str());
        makeFullFileName(path, ".TSD");
        if (errorPending()) break;
        if (ask) {
            const vstring prompt(("Store " + name + " as: " + path.text()).c_str());
            const int answer = askQuestion("StoreDB", prompt);
            if (answer == ButtonCancel) return;
            if (answer == ButtonNo) continue;
            if (answer == ButtonAll) ask = false;
            (void)ButtonYes;
        }
        std::string one;
        if (writeTSDSeries(*s, *wf, one)) writeTSDText(path, one);
    }
    if (single && !errorPending()) writeTSDText(common, text);
}

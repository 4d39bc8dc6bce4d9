// program_window.cpp - the program window: caption, backup save, run, print and encrypt.
#include "command/program_window.h"

#include "command/program_runner.h"
#include "core/button_bar.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "shell/object_window.h"

#include <cctype>
#include <string>

namespace {

TBaseWindow* programUntitledWindow = nullptr;

std::string upperCase(const char* text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TProgramWindow::TProgramWindow(const vstring& fileName, Program* program)
    : TTextEditWindow(vstring("PROGRAM"), fileName, standardButtonBar(ProgramWindowBar)),
      program_(program) {
    const bool owns = program_ == nullptr;
    if (owns) program_ = new Program;
    setDocument(program_, owns);
}

void TProgramWindow::updateCaption() {
    const vstring full(titleName());
    std::string name = "UNTITLED";
    vstring base(full);
    if (!isUntitled()) {
        toBaseName(base);
        name = upperCase(base.text());
    }
    std::string caption = "Program: " + name;
    if (!isUntitled() && compareText(base.text(), full.text()) != 0)
        caption += " - (" + std::string(full.text()) + ")"; // as the file system spells it
    setCaptionText(vstring(caption.c_str()));
    if (!isUntitled() && untitledWindow() == this) setUntitledWindow(nullptr);
    // A titled program is named by its full path in upper case, and RUN
    // finds it by the path as spelt (its own file's path).
    if (program_ != nullptr && !isUntitled() &&
        compareText(program_->name().text(), upperCase(full.text()).c_str()) != 0)
        program_->setNameText(full.text());
}

bool TProgramWindow::saveAs(const vstring& name) {
    return saveAsWithFilter(name, 808);
}

bool TProgramWindow::saveFile() {
    const vstring path(titleName());
    const bool backup = quarixIni != nullptr && quarixIni->backupPrograms != 0 && !errorPending();
    // The old contents stay under the file's name until the new ones are
    // complete (the save is atomic); the backup is a second name for them.
    const bool backedUp = backup && backUpFile(path);
    const bool saved = TTextEditWindow::saveFile();
    if (!saved && backedUp) {
        GlobalErrorHolder hold;
        restoreFromBackup(path);
    }
    return saved;
}

bool TProgramWindow::oneUntitledOnly() const {
    return !encryptedCopy_ && TTextEditWindow::oneUntitledOnly();
}

TBaseWindow* TProgramWindow::untitledWindow() const {
    return programUntitledWindow;
}

void TProgramWindow::setUntitledWindow(TBaseWindow* window) {
    programUntitledWindow = window;
}

void TProgramWindow::run() {
    if (errorPending() || program_ == nullptr) return;
    program_->run(vstring());
}

TProgramWindow* TProgramWindow::encrypt() {
    if (program_ == nullptr || program_->isEncrypted() || errorPending()) return nullptr;
    auto* copy = new Program;
    copy->setText(program_->text().data(), static_cast<int>(program_->text().size()));
    auto* window = new TProgramWindow(vstring(), nullptr);
    window->setDocument(copy, true);
    window->program_ = copy;
    window->encryptedCopy_ = true;
    if (openWindowCount() > MaxWindowsBeforeWarning) {
        raiseError(err::TooManyWindows);
        delete window;
        return nullptr;
    }
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    copy->setEncrypted();
    return window;
}

bool TProgramWindow::handleCommand(int id) {
    switch (id) {
    case 228: // Run
        run();
        return true;
    case 250: // Encrypt
        encrypt();
        reportError();
        return true;
    default:
        return TTextEditWindow::handleCommand(id);
    }
}

TProgramWindow* openProgramWindow(const vstring& fileName) {
    if (errorPending()) return nullptr;
    return static_cast<TProgramWindow*>(
        createAndLoadTextWindow(new TProgramWindow(fileName), fileName));
}

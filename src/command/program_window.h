// program_window.h - the window in which a program is edited, saved, printed, run and encrypted.
//
// A `TProgramWindow` is a text-file window (shell/text_window.h) whose
// document is a `Program`: the pane edits the program's text, Run runs it
// through Program::run, Print refuses an encrypted program (error 1001),
// Save writes the plain or the encrypted form, and Encrypt opens a new
// untitled window with an encrypted copy. With the "Backup PRG" setting on,
// a save keeps the file's previous contents under its backup name (TEST.PRG
// gives TEST.~RG); when the save fails, the backup takes the file's name
// back, so the old file stays in place.
//
// A titled program is known in programList under its full path in upper
// case, which is how RUN and INCLUDE find the window's text instead of the
// file on disk. The program windows keep their own untitled-window slot.
#pragma once

#include "shell/text_window.h"

class Program;

class TProgramWindow : public TTextEditWindow {
  public:
    // A window for the file (empty: untitled) showing the program, or a
    // new empty program (owned by the window) when none is given.
    TProgramWindow(const vstring& fileName, Program* program = nullptr);

    Program* program() const { return program_; }
    // "Program: NAME - (full name in lower case)", or "Program: UNTITLED".
    void updateCaption() override;
    bool saveAs(const vstring& name) override;
    bool saveFile() override;
    TBaseWindow* untitledWindow() const override;
    void setUntitledWindow(TBaseWindow* window) override;
    const char* typeName() const override { return "Program"; }
    // An encrypted copy never replaces another untitled program window (so
    // Encrypt twice gives two copies).
    bool oneUntitledOnly() const override;
    bool handleCommand(int id) override;
    // Runs the window's program (its edits taken back first).
    void run();
    // A new untitled window with an encrypted copy of the program's text
    // (as last taken back); nothing for an encrypted program. The new
    // window, or null (error 401 pending when too many windows are open).
    TProgramWindow* encrypt();

  private:
    Program* program_;
    bool encryptedCopy_ = false;
};

// Opens a program file in a program window (an untitled one for an empty
// name); the window, or null with the error pending.
TProgramWindow* openProgramWindow(const vstring& fileName);

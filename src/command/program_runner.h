// program_runner.h - a program's text, its statements, and the run of a program file.
//
// `Program` holds the text of a program file and splits it into statements:
// blank lines, comment lines and lines that begin with a lone "@" are no
// statements; a line ending in a blank and "_" continues on the next line; a
// one-line IF ... THEN ... ELSE ... ENDIF becomes five statements. Compiling
// turns each statement into a line record of an `ExecutionHandler` (command
// lines, expression lines, flow-of-control lines), and `Program::run` runs
// them with the program-running flag set, so that the first error stops the
// run and names the failing line.
//
// `runProgramFile` is what `quarix -b FILE [args]` does: load the file, run
// it, and answer the exit status (0 when no error stopped the run, 1 when one
// did, 2 when the file could not be read).
//
// This is the part of the program object that running a program file needs.
// Program windows, the encrypted file form, INCLUDE and the program list come
// with the program object itself; INCLUDE raises error 400 "Not yet
// implemented in this version" for now, and every file reads as plain text.
#pragma once

#include "core/vstring.h"

#include <string>
#include <vector>

class ExecutionHandler;

// One statement found by Program::nextStatement.
struct CompileRecord {
    bool needsSubstitution = false;
    vstring firstWord;
    int start = 0;      // offset of the statement's first character
    int end = 0;        // where its text ends; 0 when it continues on the next line
    char firstChar = 0; // first non-blank byte after the first word; 0 at the end
};

class Program {
  public:
    enum class SplitState { None, AfterIf, AfterThen, AfterElse };

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const vstring& name() const { return name_; }
    // Stores the name upper-cased.
    void setNameText(const char* name);
    bool isEncrypted() const { return encrypted_; }

    // Reads the file, or the pipe, to its end into the text; false with the
    // file error pending.
    bool loadFile(const vstring& path);
    void setText(const char* bytes, int count);
    const std::string& text() const { return text_; }

    int readPosition() const { return position_; }
    void setReadPosition(int position);
    // The text from the read position to the end of its line (or to the
    // limit when it is above 0), without the line end; the read position
    // moves past the line end. False at the end of the text.
    bool nextLine(vstring& out, int limit);

    // Statement scanning.
    vstring& nextWord(bool stopAtParenthesis);
    vstring& firstWord();
    bool nextStatement(CompileRecord& record);

    // Turns the statements into line records of the handler.
    void compile(ExecutionHandler& handler);
    // Runs the program with the argument text; afterwards no error is
    // pending. True when an error stopped the run.
    bool run(const vstring& arguments);

  private:
    bool atEnd() const { return position_ >= static_cast<int>(text_.size()); }
    unsigned char byteAt(int i) const {
        return i < static_cast<int>(text_.size()) ? static_cast<unsigned char>(text_[i]) : 0;
    }
    bool hasNonBlankLine() const;

    vstring name_;
    std::string text_;
    int position_ = 0;
    bool encrypted_ = false;
    bool insideSubroutine_ = false;
    SplitState split_ = SplitState::None;
    // Statement scanning: the statement's start and end, the last word's
    // bounds, and whether that word was the last of its line.
    int statementStart_ = 0;
    int statementEnd_ = 0;
    int lastWordStart_ = 0;
    int lastWordEnd_ = 0;
    bool wordEndedLine_ = false;
};

// Runs a program file without a display: `quarix -b FILE [args]`. The
// arguments become %0, %1 and so on; onLoaded, when given, is called once the
// file has been read, before the run. Answers the exit status.
int runProgramFile(const char* path, const std::vector<std::string>& arguments,
                   void (*onLoaded)() = nullptr);

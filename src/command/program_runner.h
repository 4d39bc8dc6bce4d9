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
// it, and answer the exit status (0 when EXIT ended the run, else 1 when any
// error was reported, 0 when none was, 2 when the file could not be read).
//
// Every live `Program` stands in `programList()`, where RUN and INCLUDE find
// programs that are already loaded. A file read as a program is either plain
// text or the encrypted form (core/byte_buffer.h); an encrypted program keeps
// its text plain in memory, and its lines show as "Encrypted program line".
// A file of binary bytes (a NUL, or mostly control bytes) is refused when it
// is read, before any of it runs.
//
// INCLUDE, at compile time, puts the statements of another program in the
// place of its line: the name is looked up among the loaded programs, else
// read from the folder of the program being run. A program compiled twice in
// one run (one that includes itself, say) raises error 221; nothing loops.
//
// RUN inside a running program does not nest a run: the named program takes
// the running one's place in its handler after the RUN line (keeping the
// variables), and `Program::run` goes on with it. So `quarix -b`, RUN typed
// in a command window and RUN in a program all take the one path of
// `Program::run`: compile with the block checks, then run.
#pragma once

#include "core/text_object.h"
#include "core/vstring.h"

#include <cstdint>
#include <string>
#include <vector>

class ExecutionHandler;
struct LineRecord;

// One statement found by Program::nextStatement.
struct CompileRecord {
    bool needsSubstitution = false;
    vstring firstWord;
    int start = 0;      // offset of the statement's first character
    int end = 0;        // where its text ends; 0 when it continues on the next line
    char firstChar = 0; // first non-blank byte after the first word; 0 at the end
};

class Program : public EditedText {
  public:
    enum class SplitState { None, AfterIf, AfterThen, AfterElse };

    Program();
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const vstring& name() const { return name_; }
    // Stores the name upper-cased.
    void setNameText(const char* name);
    bool isEncrypted() const { return encrypted_; }
    // From now on the program is saved in the encrypted form; there is no
    // way back for this object.
    void setEncrypted() override;

    // Reads the file to its end into the text; false with the file error
    // pending. A pipe or a device is read only with streamAllowed (the
    // program of the command line); otherwise it is refused unopened.
    bool loadFile(const vstring& path, bool streamAllowed = false);
    // The file the text was read from or last saved to, as given to
    // loadFile or saveFile and made absolute (its letter case kept); empty
    // for a text never read or saved.
    const vstring& path() const { return path_; }
    // Writes the text to the file (atomically): as it is for a plain
    // program, in the encrypted form for an encrypted one. False with the
    // file error pending.
    bool saveFile(const vstring& path);
    void setText(const char* bytes, int count);
    const std::string& text() const { return text_; }

    // As an editor pane's text (core/text_object.h).
    const char* editedBytes() const override { return text_.c_str(); }
    std::uint32_t editedLength() const override { return static_cast<std::uint32_t>(text_.size()); }
    void storeEditedText(const char* bytes, std::uint32_t n) override;
    bool encryptedText() const override { return encrypted_; }
    int loadTextFile(const vstring& path) override { return loadFile(path) ? 1 : 0; }
    int saveTextFile(const vstring& path) override { return saveFile(path) ? 1 : 0; }
    // An encrypted program refuses with error 1001 and prints nothing.
    void printText(const vstring& title) override;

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
    void includeProgram(const LineRecord& record, ExecutionHandler& handler);

    vstring name_;
    vstring path_;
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

// Every Program alive, in the order they were made. It owns none of them.
const std::vector<Program*>& programList();
// The loaded program whose name (upper case) equals the name, upper-cased;
// null when none does. A name that is an absolute path finds a program read
// from a file only when the file's path is spelt as given.
Program* findProgram(const vstring& name);

// The folder (with its final separator) of the program being run; empty when
// none runs. INCLUDE reads its files from there.
void setProgramDirectory(Program* program);
const vstring& programDirectory();

// The key an encrypted save scrambles under, from 0 to 31999: drawn from a
// generator of the program module (seeded once, fixed, so runs repeat).
std::uint16_t drawEncryptionKey();

// RUN of a program file: the program named (the data folder and ".prg"
// complete the name) is found among the loaded programs or read; then it
// runs with the argument text (Program::run). Inside a running program it
// takes the running one's place after the current line.
void runProgramByName(const vstring& typedName, const vstring& arguments);

// Runs a program file without a display: `quarix -b FILE [args]`. The
// arguments, in their letter case as RUN reads them, become %0, %1 and so on;
// onLoaded, when given, is called once the file has been read, before the
// run. Answers the exit status: 0 when EXIT ended the run, else 1
// when any error was reported during it (even one the run went past), else 0.
int runProgramFile(const char* path, const std::vector<std::string>& arguments,
                   void (*onLoaded)() = nullptr);

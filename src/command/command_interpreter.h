// command_interpreter.h - the interpreter of command lines and programs.
//
// One global interpreter, `commandInterpreter`, runs typed command lines and
// program lines. For now it holds the program-running flag that the error
// reporting and other services read: true while a program runs, false for
// lines typed in the command window.
#pragma once

class CommandInterpreter {
  public:
    bool programRunning() const { return programRunning_; }
    void setProgramRunning(bool running) { programRunning_ = running; }

  private:
    bool programRunning_ = false;
};

extern CommandInterpreter commandInterpreter;

// The answer memory of the question whether to replace an object by a copy:
// a command that copies several objects (wildcards) sets copyManyFlag and
// resets replaceAnswer to Yes (6); storing a named result reads both and
// remembers the last answer (ui::ButtonId codes: Yes 6, No 7, Yes to All 160).
inline bool copyManyFlag = false;
inline int replaceAnswer = 6;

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

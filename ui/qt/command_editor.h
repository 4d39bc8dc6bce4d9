// command_editor.h - the editor of the command window.
//
// A plain-text editor whose Enter runs the line that holds the caret
// instead of breaking it (ui/command_entry.h does the text work), whose
// Escape empties the caret's line and whose Down on the last line opens a
// new empty line. Pasting inserts plain text only. The line goes to the
// runner the frame was given, and only when the runner agrees to run now
// (no program running, no message pump active); otherwise Enter only
// rearranges the text.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>

namespace ui::qt {

class CommandEditor : public QPlainTextEdit {
  public:
    using LineRunner = std::function<void(const std::string&)>;
    using RunGate = std::function<bool()>;

    explicit CommandEditor(QWidget* parent = nullptr);
    void setRunner(LineRunner runner, RunGate gate);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    void replaceText(const std::string& text, int caret);
    int caretPosition() const;

    LineRunner runner_;
    RunGate gate_;
};

} // namespace ui::qt

// command_editor.cpp - Enter, Escape and Down in the command window's editor.
#include "ui/qt/command_editor.h"

#include "ui/command_entry.h"
#include "ui/qt/qt_text.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace ui::qt {

CommandEditor::CommandEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("commandEditor");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The editor holds at most about a million characters; Enter keeps the
    // text before the last line short in any case.
    setMaximumBlockCount(0);
}

void CommandEditor::setRunner(LineRunner runner, RunGate gate) {
    runner_ = std::move(runner);
    gate_ = std::move(gate);
}

int CommandEditor::caretPosition() const {
    return textCursor().position();
}

void CommandEditor::replaceText(const std::string& text, int caret) {
    const QString now = fromEngine(text);
    if (now != toPlainText()) {
        // One edit block, so that undo takes the whole change back.
        QTextCursor all(document());
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.insertText(now);
        all.endEditBlock();
    }
    QTextCursor cursor(document());
    cursor.setPosition(std::min(caret, static_cast<int>(now.size())));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CommandEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier)) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const CommandEdit edit = commandEnter(toEngine(toPlainText()), caretPosition());
        replaceText(edit.text, edit.caret);
        if (!edit.line.empty() && runner_ && (!gate_ || gate_())) runner_(edit.line);
        return;
    }
    if (plain && key == Qt::Key_Escape) {
        const CommandEdit edit = commandEscape(toEngine(toPlainText()), caretPosition());
        replaceText(edit.text, edit.caret);
        return;
    }
    if (plain && key == Qt::Key_Down) {
        CommandEdit edit;
        if (commandDownOnLastLine(toEngine(toPlainText()), caretPosition(), edit)) {
            replaceText(edit.text, edit.caret);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommandEditor::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) insertPlainText(source->text());
}

} // namespace ui::qt

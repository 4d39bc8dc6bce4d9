// shell_services.h - the application shell's services the engine calls.
//
// Thin entry points over the installed window layer (ui/ui.h): the status
// line, the modal message and question boxes, the command window's focus,
// the default beep, and the message pump that long loops call to notice a
// user break. They work the same with the desktop and the headless layer.
#pragma once

#include "core/vstring.h"

// Returns the pending error code at once when one is pending; otherwise takes
// the waiting input off the queue, raises error 1 "User Break" when the user
// asked to break, and returns the pending code (0 when none).
int pumpMessages();

// The frame's status line. The update flag asks for an immediate repaint;
// the window layer repaints at once anyway.
void setStatusLine(const vstring& text, bool update = false);
void setStatusLineText(const char* text, bool update = false);
// Empties the status line when it shows something.
void clearStatusLine();

// Runs the named message or question dialog ("ErrorBox", "BigErrorBox",
// "YNQuestion", "YANCQuestion") with the text; returns the button pressed.
int askQuestion(const char* dialog, const vstring& text, int flag = 0);

void focusCommandWindow();
void beepDefault();

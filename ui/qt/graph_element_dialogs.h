// graph_element_dialogs.h - the dialogs that edit the texts, lines, shades and layout of a graph.
//
// Four modal dialogs over plain forms (texts as Windows-1252 bytes, as the
// engine holds them): "GrText" (caption "Text Labels") edits a text label,
// its justification, box and placement; "ShadeDlg" ("Lines & Shading") a
// line or shaded area with its pickers of pattern, colour and width;
// "MultAlign" ("Multiple Graph Alignment") the columns and spacings of a
// multiple graph; "GrTemplate" ("Graph Template") the graph to copy from.
// The program binds each to its engine record.
//
// Object names, as the dialog forms have them: the dialog "dialogForm" with
// the property "resource"; the buttons "button1" (OK) and "button2"
// (Cancel); each control "ctl<ID>" after its control id (the text "ctl500",
// X "ctl428", the shade's ends "ctl420" and "ctl421", their labels "ctl483"
// and "ctl485", the pickers "ctl2002", "ctl2004" and "ctl2005").
#pragma once

#include "ui/ui.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <string>

namespace ui::qt {

// The text edit of "GrText": Enter starts a new line instead of ending the dialog.
class TGREdit : public QPlainTextEdit {
  public:
    TGREdit(QWidget* parent, int controlId, int textLength);
    int textLength() const { return length_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int length_;
};

struct TextLabelForm {
    std::string x, y; // inches
    // 501 left, 502 right, 503 centre, 509 boxed, 504 top, 505 bottom,
    // 506 left rotated, 507 right rotated, 508 user position.
    int flags[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    std::string text; // lines separated by carriage return and line feed
};
// The "&Font" button (158) runs fontButton when one is given.
int runTextLabelDialog(QWidget* parent, TextLabelForm& form, const std::function<void()>& fontButton);

struct ShadeForm {
    std::string from, to;
    int isLine = 1;
    int axis = 2; // 2 vertical, 0 left scale, 1 right scale
    int pattern = 0, width = 1;
    Colour colour = 0; // the colour the colour list edits
    std::string startLabel, endLabel;
    bool endEnabled = true, leftScaleEnabled = true, rightScaleEnabled = true;
};
// respond answers a click on 441, 430, 440, 486 or 487 and a new colour
// (2004): it may relabel the form, which the dialog shows again.
int runShadeDialog(QWidget* parent, ShadeForm& form,
                   const std::function<void(int control, ShadeForm&)>& respond,
                   const std::function<void()>& fontButton);

struct AlignForm {
    std::string columns, horizontal, vertical;
};
int runAlignDialog(QWidget* parent, AlignForm& form, const std::function<void()>& fontButton);

struct TemplateForm {
    bool copyTexts = false;
    std::string name;
};
int runTemplateDialog(QWidget* parent, TemplateForm& form);

} // namespace ui::qt

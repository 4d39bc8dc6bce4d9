// qt_dialogs.h - the modal dialogs of the desktop: questions, a one-line edit, file choice.
//
// The engine sends every question with its caption, message and buttons
// (ui::QuestionRequest); a question asked by resource name alone gets the
// buttons that resource stands for. Each button ends the dialog with its
// id; the first is the default, and closing the box answers Cancel when it
// has one, else the last button. Widgets carry object names ("question",
// "button6", "editLine", "editField") so that tests can find and press them.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::qt {

struct QuestionButton {
    int id;
    QString text;
};

// The buttons a question resource stands for ("ErrorBox": OK; "YNQuestion":
// Yes, No; "YANCQuestion": Yes, Yes to All, No, Cancel; "YNCExclamation" and
// "YNCQuestion": Yes, No, Cancel; other questions Yes, No; anything else OK).
std::vector<QuestionButton> buttonsOfQuestion(std::string_view resource);

int runQuestionBox(QWidget* parent, const QString& caption, const QString& message,
                   const std::vector<QuestionButton>& buttons);
struct DialogTemplate;

// A one-line edit of at most limit characters (no limit when 0 or less):
// text comes in as the first contents and goes out as typed; 1 for OK, 2
// for Cancel. With the resource's template the dialog carries its caption,
// frames and labels, the label of its edit, and a second edit (second,
// of at most secondLimit characters) when the template has one; without
// one it is titled with the resource's name.
int runEditLineBox(QWidget* parent, std::string_view resource, const DialogTemplate* form,
                   int limit, QString& text, QString* second = nullptr, int secondLimit = 0);

// The engine's file filters ("description|pattern|..." pairs) as Qt filters.
QString qtFileFilters(std::string_view filters);

} // namespace ui::qt

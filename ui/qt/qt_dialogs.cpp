// qt_dialogs.cpp - question boxes and the one-line edit dialog.
#include "ui/qt/qt_dialogs.h"

#include "ui/qt/dialog_form.h"
#include "ui/qt/qt_text.h"
#include "ui/ui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>

namespace ui::qt {

namespace {

std::string upperKey(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

std::vector<QuestionButton> buttonsOfQuestion(std::string_view resource) {
    const std::string key = upperKey(resource);
    if (key == "YANCQUESTION")
        return {{IdYes, "&Yes"}, {IdYesToAll, "Yes to &All"}, {IdNo, "&No"}, {IdCancel, "&Cancel"}};
    if (key == "YNCEXCLAMATION" || key == "YNCQUESTION")
        return {{IdYes, "&Yes"}, {IdNo, "&No"}, {IdCancel, "&Cancel"}};
    if (key.find("QUESTION") != std::string::npos) return {{IdYes, "&Yes"}, {IdNo, "&No"}};
    return {{IdOk, "OK"}};
}

int runQuestionBox(QWidget* parent, const QString& caption, const QString& message,
                   const std::vector<QuestionButton>& buttons) {
    QDialog dialog(parent);
    dialog.setObjectName("question");
    dialog.setWindowTitle(caption.isEmpty() ? QString("Quarix") : caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(message, &dialog);
    label->setObjectName("questionText");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(280);
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    int escapeAnswer = buttons.empty() ? IdCancel : buttons.back().id;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QuestionButton& b = buttons[i];
        auto* button = new QPushButton(b.text, &dialog);
        button->setObjectName(QString("button%1").arg(b.id));
        if (i == 0) button->setDefault(true);
        if (b.id == IdCancel) escapeAnswer = IdCancel;
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         [&dialog, id = b.id] { dialog.done(id); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    const int result = dialog.exec();
    // exec gives 0 (Rejected) for Escape or the close box.
    return result == QDialog::Rejected ? escapeAnswer : result;
}

int runEditLineBox(QWidget* parent, std::string_view resource, const DialogTemplate* form,
                   int limit, QString& text, QString* second, int secondLimit) {
    QDialog dialog(parent);
    dialog.setObjectName("editLine");
    dialog.setProperty("resource", fromEngine(resource));
    dialog.setWindowTitle(form != nullptr ? fromEngine(form->caption) : fromEngine(resource));
    auto* layout = new QVBoxLayout(&dialog);
    QVBoxLayout* into = layout;
    QLineEdit* fields[2] = {nullptr, nullptr};
    int edits = 0;
    auto addEdit = [&](const char* label, int id) {
        if (edits >= 2 || (edits == 1 && second == nullptr)) return;
        auto* field = new QLineEdit(&dialog);
        field->setObjectName(edits == 0 ? "editField" : "editField2");
        field->setProperty("controlId", id);
        field->setMinimumWidth(320);
        if (label != nullptr && *label != '\0') {
            auto* caption = new QLabel(fromEngine(label), &dialog);
            caption->setObjectName(QString("control%1label").arg(id));
            caption->setBuddy(field);
            into->addWidget(caption);
        }
        into->addWidget(field);
        fields[edits++] = field;
    };
    if (form != nullptr) {
        for (const FormControl& control : form->controls) {
            switch (control.kind) {
            case FormControlKind::Group: {
                auto* box = new QGroupBox(fromEngine(control.text), &dialog);
                box->setObjectName(QString("control%1").arg(control.id));
                layout->addWidget(box);
                into = new QVBoxLayout(box);
                break;
            }
            case FormControlKind::EndGroup:
                into = layout;
                break;
            case FormControlKind::Label: {
                auto* label = new QLabel(fromEngine(control.text), &dialog);
                label->setObjectName(QString("control%1").arg(control.id));
                label->setTextFormat(Qt::PlainText);
                into->addWidget(label);
                break;
            }
            case FormControlKind::Edit:
            case FormControlKind::Memo:
                addEdit(control.text, control.id);
                break;
            default:
                break;
            }
        }
    }
    if (fields[0] == nullptr) {
        into = layout;
        addEdit(nullptr, 0);
    }
    fields[0]->setText(text);
    if (limit > 0) fields[0]->setMaxLength(limit);
    if (fields[1] != nullptr) {
        fields[1]->setText(*second);
        if (secondLimit > 0) fields[1]->setMaxLength(secondLimit);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    if (dialog.exec() != QDialog::Accepted) return IdCancel;
    text = fields[0]->text();
    if (fields[1] != nullptr) *second = fields[1]->text();
    return IdOk;
}

QString qtFileFilters(std::string_view filters) {
    QStringList parts = fromEngine(filters).split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QString("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    out << "All files (*)";
    return out.join(";;");
}

} // namespace ui::qt

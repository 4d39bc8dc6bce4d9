// graph_element_dialogs.cpp - the dialogs that edit the texts, lines, shades and layout of a graph.
#include "ui/qt/graph_element_dialogs.h"

#include "ui/qt/graph_attr_pickers.h"
#include "ui/qt/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui::qt {
namespace {

QString controlName(int id) {
    return QString("ctl%1").arg(id);
}

QDialog* makeDialog(QWidget* parent, const char* resource, const char* caption) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("dialogForm");
    dialog->setProperty("resource", QString(resource));
    dialog->setWindowTitle(QString::fromLatin1(caption));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

QLineEdit* makeEdit(QWidget* parent, int id, int limit, const std::string& text) {
    auto* edit = new QLineEdit(fromEngine(text), parent);
    edit->setObjectName(controlName(id));
    edit->setMaxLength(limit - 1);
    return edit;
}

QRadioButton* makeRadio(QWidget* parent, int id, const char* caption, QButtonGroup& group) {
    auto* radio = new QRadioButton(QString::fromLatin1(caption), parent);
    radio->setObjectName(controlName(id));
    group.addButton(radio, id);
    return radio;
}

// A label whose "&" marks the key that moves to its field.
QLabel* labelFor(QWidget* parent, const char* text, QWidget* field) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(field);
    return label;
}

// OK, Cancel and, when wanted, "&Font" (158) in a row at the bottom.
QHBoxLayout* buttonRow(QDialog* dialog, const std::function<void()>* fontButton) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton("OK", dialog);
    ok->setObjectName("button1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("button2");
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (fontButton != nullptr) {
        auto* font = new QPushButton("&Font", dialog);
        font->setObjectName(controlName(158));
        row->addWidget(font);
        const std::function<void()> run = *fontButton;
        QObject::connect(font, &QPushButton::clicked, dialog, [run, dialog] {
            if (run) run();
            dialog->activateWindow();
        });
    }
    return row;
}

// Engine text (lines ended by carriage return and line feed) and the edit's.
QString linesFromEngine(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    return fromEngine(lines);
}

std::string linesToEngine(const QString& text) {
    const std::string plain = toEngine(text);
    std::string lines;
    for (char c : plain) {
        if (c == '\n')
            lines += "\r\n";
        else
            lines += c;
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------

TGREdit::TGREdit(QWidget* parent, int controlId, int textLength)
    : QPlainTextEdit(parent), length_(textLength) {
    setObjectName(controlName(controlId));
    setTabChangesFocus(true);
}

void TGREdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insertPlainText("\n");
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

int runTextLabelDialog(QWidget* parent, TextLabelForm& form,
                       const std::function<void()>& fontButton) {
    QDialog* dialog = makeDialog(parent, "GrText", "Text Labels");
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new TGREdit(dialog, 500, 512);
    edit->setPlainText(linesFromEngine(form.text));
    layout->addWidget(new QLabel("Text for label:", dialog));
    layout->addWidget(edit);

    auto* columns = new QHBoxLayout;
    QButtonGroup justification, placement;
    static constexpr int JustifyIds[3] = {501, 502, 503};
    static constexpr const char* JustifyText[3] = {"Left", "Right", "Center"};
    static constexpr int PlaceIds[5] = {504, 505, 506, 507, 508};
    static constexpr const char* PlaceText[5] = {"Top", "Bottom", "Left - Rotated",
                                                 "Right - Rotated", "User:"};
    auto* justify = new QGroupBox("Justification", dialog);
    auto* justifyLayout = new QVBoxLayout(justify);
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = makeRadio(justify, JustifyIds[i], JustifyText[i], justification);
        r->setChecked(form.flags[i] != 0);
        justifyLayout->addWidget(r);
    }
    auto* boxed = new QCheckBox("Text in &Box", justify);
    boxed->setObjectName(controlName(509));
    boxed->setChecked(form.flags[3] != 0);
    justifyLayout->addWidget(boxed);
    columns->addWidget(justify);

    auto* position = new QGroupBox("Position", dialog);
    auto* positionLayout = new QGridLayout(position);
    for (int i = 0; i < 5; ++i) {
        QRadioButton* r = makeRadio(position, PlaceIds[i], PlaceText[i], placement);
        r->setChecked(form.flags[4 + i] != 0);
        positionLayout->addWidget(r, i, 0, 1, 2);
    }
    QLineEdit* x = makeEdit(position, 428, 8, form.x);
    QLineEdit* y = makeEdit(position, 429, 8, form.y);
    positionLayout->addWidget(labelFor(position, "&X", x), 5, 0);
    positionLayout->addWidget(x, 5, 1);
    positionLayout->addWidget(labelFor(position, "&Y", y), 6, 0);
    positionLayout->addWidget(y, 6, 1);
    columns->addWidget(position);
    layout->addLayout(columns);
    layout->addLayout(buttonRow(dialog, &fontButton));
    edit->setFocus();

    const int answer = dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
    if (answer == IdOk) {
        form.text = linesToEngine(edit->toPlainText());
        for (int i = 0; i < 3; ++i)
            form.flags[i] = justification.checkedId() == JustifyIds[i] ? 1 : 0;
        form.flags[3] = boxed->isChecked() ? 1 : 0;
        for (int i = 0; i < 5; ++i)
            form.flags[4 + i] = placement.checkedId() == PlaceIds[i] ? 1 : 0;
        form.x = toEngine(x->text());
        form.y = toEngine(y->text());
    }
    delete dialog;
    return answer;
}

// ---------------------------------------------------------------------------

int runShadeDialog(QWidget* parent, ShadeForm& form,
                   const std::function<void(int, ShadeForm&)>& respond,
                   const std::function<void()>& fontButton) {
    ShadeForm shown = form;
    QDialog* dialog = makeDialog(parent, "ShadeDlg", "Lines & Shading");
    auto* layout = new QVBoxLayout(dialog);
    auto* top = new QHBoxLayout;

    QButtonGroup orientation, kind;
    auto* axisBox = new QGroupBox("Orientation", dialog);
    auto* axisLayout = new QVBoxLayout(axisBox);
    QRadioButton* vertical = makeRadio(axisBox, 441, "Vertical", orientation);
    QRadioButton* left = makeRadio(axisBox, 430, "Horizontal - &left scale", orientation);
    QRadioButton* right = makeRadio(axisBox, 440, "Horizontal - right scale", orientation);
    for (QRadioButton* r : {vertical, left, right})
        axisLayout->addWidget(r);
    top->addWidget(axisBox);

    auto* kindBox = new QGroupBox("Type", dialog);
    auto* kindLayout = new QVBoxLayout(kindBox);
    QRadioButton* line = makeRadio(kindBox, 487, "Line", kind);
    QRadioButton* shade = makeRadio(kindBox, 486, "Shaded Area", kind);
    kindLayout->addWidget(line);
    kindLayout->addWidget(shade);
    top->addWidget(kindBox);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    auto* startLabel = new QLabel(dialog);
    startLabel->setObjectName(controlName(483));
    auto* endLabel = new QLabel(dialog);
    endLabel->setObjectName(controlName(485));
    QLineEdit* from = makeEdit(dialog, 420, 24, shown.from);
    QLineEdit* to = makeEdit(dialog, 421, 24, shown.to);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(from, 0, 1);
    grid->addWidget(endLabel, 1, 0);
    grid->addWidget(to, 1, 1);

    auto* pattern = new AttrPicker(AttrPickerKind::LinePattern, dialog);
    pattern->setObjectName(controlName(2002));
    pattern->setValue(shown.pattern);
    auto* colour = new AttrPicker(AttrPickerKind::Colour, dialog);
    colour->setObjectName(controlName(2004));
    colour->setColour(shown.colour);
    auto* width = new AttrPicker(AttrPickerKind::LineWidth, dialog);
    width->setObjectName(controlName(2005));
    width->setValue(shown.width);
    grid->addWidget(new QLabel("Line pattern", dialog), 2, 0);
    grid->addWidget(pattern, 2, 1);
    grid->addWidget(new QLabel("Color", dialog), 3, 0);
    grid->addWidget(colour, 3, 1);
    grid->addWidget(new QLabel("Line width", dialog), 4, 0);
    grid->addWidget(width, 4, 1);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(dialog, &fontButton));

    const auto show = [&] {
        startLabel->setText(fromEngine(shown.startLabel));
        endLabel->setText(fromEngine(shown.endLabel));
        endLabel->setEnabled(shown.endEnabled);
        to->setEnabled(shown.endEnabled);
        left->setEnabled(shown.leftScaleEnabled);
        right->setEnabled(shown.rightScaleEnabled);
        vertical->setChecked(shown.axis == 2);
        left->setChecked(shown.axis == 0);
        right->setChecked(shown.axis == 1);
        line->setChecked(shown.isLine != 0);
        shade->setChecked(shown.isLine == 0);
        colour->setColour(shown.colour);
    };
    show();
    const auto clicked = [&](int id) {
        switch (id) {
        case 441:
            shown.axis = 2;
            break;
        case 430:
            shown.axis = 0;
            break;
        case 440:
            shown.axis = 1;
            break;
        case 486:
            shown.isLine = 0;
            break;
        case 487:
            shown.isLine = 1;
            break;
        default:
            break;
        }
        if (respond) respond(id, shown);
        show();
    };
    QObject::connect(&orientation, &QButtonGroup::idClicked, dialog, clicked);
    QObject::connect(&kind, &QButtonGroup::idClicked, dialog, clicked);
    pattern->setChangedHandler([&](long long v) { shown.pattern = static_cast<int>(v); });
    width->setChangedHandler([&](long long v) { shown.width = static_cast<int>(v); });
    colour->setChangedHandler([&](long long v) {
        shown.colour = static_cast<Colour>(v);
        if (respond) respond(2004, shown);
    });

    const int answer = dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
    if (answer == IdOk) {
        shown.from = toEngine(from->text());
        shown.to = toEngine(to->text());
        form = shown;
    }
    delete dialog;
    return answer;
}

// ---------------------------------------------------------------------------

int runAlignDialog(QWidget* parent, AlignForm& form, const std::function<void()>& fontButton) {
    QDialog* dialog = makeDialog(parent, "MultAlign", "Multiple Graph Alignment");
    auto* layout = new QVBoxLayout(dialog);
    auto* grid = new QGridLayout;
    QLineEdit* columns = makeEdit(dialog, 425, 8, form.columns);
    QLineEdit* horizontal = makeEdit(dialog, 427, 8, form.horizontal);
    QLineEdit* vertical = makeEdit(dialog, 426, 8, form.vertical);
    grid->addWidget(labelFor(dialog, "Number of &columns:", columns), 0, 0);
    grid->addWidget(columns, 0, 1);
    grid->addWidget(labelFor(dialog, "&Horizontal spacing:", horizontal), 1, 0);
    grid->addWidget(horizontal, 1, 1);
    grid->addWidget(labelFor(dialog, "&Verical spacing:", vertical), 2, 0);
    grid->addWidget(vertical, 2, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Spacing is in virtual inches", dialog));
    layout->addLayout(buttonRow(dialog, &fontButton));
    const int answer = dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
    if (answer == IdOk) {
        form.columns = toEngine(columns->text());
        form.horizontal = toEngine(horizontal->text());
        form.vertical = toEngine(vertical->text());
    }
    delete dialog;
    return answer;
}

int runTemplateDialog(QWidget* parent, TemplateForm& form) {
    QDialog* dialog = makeDialog(parent, "GrTemplate", "Graph Template");
    auto* layout = new QVBoxLayout(dialog);
    QButtonGroup group;
    QRadioButton* options = makeRadio(dialog, 441, "Copy &options", group);
    QRadioButton* texts = makeRadio(dialog, 442, "Copy options, &text", group);
    options->setChecked(!form.copyTexts);
    texts->setChecked(form.copyTexts);
    layout->addWidget(options);
    layout->addWidget(texts);
    layout->addWidget(new QLabel("and shading", dialog));
    layout->addWidget(new QLabel("Graph to use as template:", dialog));
    QLineEdit* name = makeEdit(dialog, 440, 17, form.name);
    layout->addWidget(name);
    layout->addLayout(buttonRow(dialog, nullptr));
    name->setFocus();
    const int answer = dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
    if (answer == IdOk) {
        form.copyTexts = texts->isChecked();
        form.name = toEngine(name->text());
    }
    delete dialog;
    return answer;
}

} // namespace ui::qt

// dialog_form.cpp - builds a Qt form from a dialog template and moves values in and out of it.
#include "ui/qt/dialog_form.h"

#include "ui/qt/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cctype>
#include <map>
#include <memory>

namespace ui::qt {

namespace {

struct TemplateRow {
    enum Kind { Dialog, Like, Control, Done } kind;
    FormControl control;
    const char* name;
    const char* caption;
};

constexpr TemplateRow TemplateRows[] = {
#define DIALOG(name, caption) {TemplateRow::Dialog, {}, name, caption},
#define DIALOG_LIKE(name, other) {TemplateRow::Like, {}, name, other},
#define DIALOG_DONE() {TemplateRow::Done, {}, "", ""},
#define GROUP(id, text) {TemplateRow::Control, {FormControlKind::Group, id, text, 0}, "", ""},
#define END_GROUP() {TemplateRow::Control, {FormControlKind::EndGroup, 0, "", 0}, "", ""},
#define COLUMN() {TemplateRow::Control, {FormControlKind::Column, 0, "", 0}, "", ""},
#define LABEL(id, text) {TemplateRow::Control, {FormControlKind::Label, id, text, 0}, "", ""},
#define EDIT(id, text, limit)                                                                      \
    {TemplateRow::Control, {FormControlKind::Edit, id, text, limit}, "", ""},
#define PASSWORD(id, text, limit)                                                                  \
    {TemplateRow::Control, {FormControlKind::Edit, id, text, limit, true}, "", ""},
#define MEMO(id, text, limit)                                                                      \
    {TemplateRow::Control, {FormControlKind::Memo, id, text, limit}, "", ""},
#define CHECK(id, text) {TemplateRow::Control, {FormControlKind::Check, id, text, 0}, "", ""},
#define RADIO(id, text, set) {TemplateRow::Control, {FormControlKind::Radio, id, text, set}, "", ""},
#define PUSH(id, text) {TemplateRow::Control, {FormControlKind::Push, id, text, 0}, "", ""},
#define COMBO(id, text) {TemplateRow::Control, {FormControlKind::Combo, id, text, 0}, "", ""},
#define LISTBOX(id, text) {TemplateRow::Control, {FormControlKind::ListBox, id, text, 0}, "", ""},
#include "resources/dialog_templates.inc"
#undef DIALOG
#undef DIALOG_LIKE
#undef DIALOG_DONE
#undef GROUP
#undef END_GROUP
#undef COLUMN
#undef LABEL
#undef EDIT
#undef PASSWORD
#undef MEMO
#undef CHECK
#undef RADIO
#undef PUSH
#undef COMBO
#undef LISTBOX
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<DialogTemplate> buildTemplates() {
    std::vector<DialogTemplate> out;
    for (const TemplateRow& row : TemplateRows) {
        switch (row.kind) {
        case TemplateRow::Dialog:
            out.push_back(DialogTemplate{row.name, row.caption, {}});
            break;
        case TemplateRow::Control:
            if (!out.empty()) out.back().controls.push_back(row.control);
            break;
        case TemplateRow::Like:
            for (const DialogTemplate& other : std::vector<DialogTemplate>(out))
                if (sameName(other.resource, row.caption)) {
                    out.push_back(other);
                    out.back().resource = row.name;
                    break;
                }
            break;
        case TemplateRow::Done:
            break;
        }
    }
    return out;
}

// Engine text has CR LF line ends; the several-line edits hold "\n".
QString memoTextOf(const std::string& text) {
    QString out = fromEngine(text);
    out.replace("\r\n", "\n");
    return out;
}

std::string engineMemoText(QString text) {
    text.replace("\n", "\r\n");
    return toEngine(text);
}

// Enter in a several-line edit presses OK, as in the one-line ones;
// Shift+Enter breaks the line.
class MemoEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
            if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

class Form {
  public:
    // The controls go on the host: the dialog itself, or one page of a sheet.
    Form(QWidget& host, const DialogTemplate& tmpl) : host_(host), tmpl_(tmpl) {}

    // A click on a button or a new choice in a list, by control id.
    std::function<void(int id)> clicked;

    QVBoxLayout* build(bool notifies) {
        auto* top = new QVBoxLayout(&host_);
        // A template that breaks into columns lays them side by side; the
        // rows of each column go into its own vertical layout.
        QVBoxLayout* column = top;
        QHBoxLayout* columns = nullptr;
        for (const FormControl& c : tmpl_.controls)
            if (c.kind == FormControlKind::Column && columns == nullptr) {
                columns = new QHBoxLayout;
                top->addLayout(columns);
                column = new QVBoxLayout;
                columns->addLayout(column);
            }
        QVBoxLayout* current = column;
        QLabel* pendingLabel = nullptr; // a label that captions the next edit
        for (const FormControl& c : tmpl_.controls) {
            const QString text = fromEngine(c.text);
            const QString name = QString("control%1").arg(c.id);
            switch (c.kind) {
            case FormControlKind::Group: {
                auto* box = new QGroupBox(text, &host_);
                box->setObjectName(name);
                groups_[c.id] = box;
                column->addWidget(box);
                current = new QVBoxLayout(box);
                break;
            }
            case FormControlKind::EndGroup:
                current = column;
                break;
            case FormControlKind::Column:
                column->addStretch(1);
                column = new QVBoxLayout;
                columns->addLayout(column);
                current = column;
                break;
            case FormControlKind::Label: {
                auto* label = new QLabel(text, &host_);
                label->setObjectName(name);
                current->addWidget(label);
                labels_[c.id] = label;
                pendingLabel = label;
                continue;
            }
            case FormControlKind::Edit:
            case FormControlKind::Memo: {
                QLabel* caption = pendingLabel;
                if (!text.isEmpty()) {
                    caption = new QLabel(text, &host_);
                    current->addWidget(caption);
                }
                QWidget* field = nullptr;
                if (c.kind == FormControlKind::Edit) {
                    auto* edit = new QLineEdit(&host_);
                    if (c.limit > 0) edit->setMaxLength(c.limit);
                    if (c.secret) edit->setEchoMode(QLineEdit::Password);
                    edit->setMinimumWidth(c.limit > 40 ? 360 : 160);
                    edits_[c.id] = edit;
                    field = edit;
                } else {
                    auto* memo = new MemoEdit(&host_);
                    memo->setMinimumSize(420, 90);
                    memo->setTabChangesFocus(true);
                    memos_[c.id] = {memo, c.limit};
                    field = memo;
                }
                field->setObjectName(name);
                if (caption != nullptr) caption->setBuddy(field);
                current->addWidget(field);
                break;
            }
            case FormControlKind::Combo: {
                QLabel* caption = pendingLabel;
                if (!text.isEmpty()) {
                    caption = new QLabel(text, &host_);
                    current->addWidget(caption);
                }
                auto* list = new QComboBox(&host_);
                list->setObjectName(name);
                if (caption != nullptr) caption->setBuddy(list);
                current->addWidget(list);
                lists_[c.id] = list;
                if (notifies)
                    QObject::connect(list, &QComboBox::currentIndexChanged, &host_, [this, id = c.id] {
                        if (!showing_ && clicked) clicked(id);
                    });
                break;
            }
            case FormControlKind::ListBox: {
                if (!text.isEmpty()) current->addWidget(new QLabel(text, &host_));
                auto* box = new QListWidget(&host_);
                box->setObjectName(name);
                box->setSelectionMode(QAbstractItemView::SingleSelection);
                box->setMinimumSize(200, 90);
                current->addWidget(box);
                boxes_[c.id] = box;
                if (notifies)
                    QObject::connect(box, &QListWidget::currentRowChanged, &host_, [this, id = c.id] {
                        if (!showing_ && clicked) clicked(id);
                    });
                break;
            }
            case FormControlKind::Check: {
                auto* box = new QCheckBox(text, &host_);
                box->setObjectName(name);
                current->addWidget(box);
                buttons_[c.id] = box;
                connectNotify(box, c.id, notifies);
                break;
            }
            case FormControlKind::Push: {
                // Ids 1 and 2 caption the dialog's own ending buttons.
                if (c.id == 1 || c.id == 2) break;
                // A button that acts while the form stays up.
                auto* button = new QPushButton(text, &host_);
                button->setObjectName(name);
                button->setAutoDefault(false);
                current->addWidget(button);
                connectNotify(button, c.id, notifies);
                break;
            }
            case FormControlKind::Radio: {
                auto* button = new QRadioButton(text.isEmpty() ? QString("Default") : text, &host_);
                button->setObjectName(name);
                current->addWidget(button);
                QButtonGroup*& set = sets_[c.limit];
                if (set == nullptr) {
                    set = new QButtonGroup(&host_);
                    set->setExclusive(true);
                }
                set->addButton(button);
                buttons_[c.id] = button;
                connectNotify(button, c.id, notifies);
                break;
            }
            }
            pendingLabel = nullptr;
        }
        return top;
    }

    void show(const FormValues& values) {
        showing_ = true;
        for (QWidget* widget : host_.findChildren<QWidget*>()) {
            bool ok = false;
            const int id = widget->objectName().mid(7).toInt(&ok);
            if (ok && widget->objectName().startsWith("control")) {
                widget->setEnabled(values.disabled.count(id) == 0);
                widget->setVisible(values.hidden.count(id) == 0);
            }
        }
        // A group the record names gets that title.
        for (auto& [id, box] : groups_)
            if (auto it = values.texts.find(id); it != values.texts.end() && !it->second.empty())
                box->setTitle(fromEngine(it->second));
        for (auto& [id, edit] : edits_)
            edit->setText(fromEngine(values.text(id)));
        for (auto& [id, edit] : edits_)
            edit->setReadOnly(values.readOnly.count(id) != 0);
        for (auto& [id, memo] : memos_) {
            memo.edit->setPlainText(memoTextOf(values.text(id)));
            const bool readOnly = values.readOnly.count(id) != 0;
            memo.edit->setReadOnly(readOnly);
            // Shown text (a file's first lines) keeps its columns.
            if (readOnly) memo.edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        // A list's choices are the record's items for it; its state is the choice.
        for (auto& [id, list] : lists_) {
            QStringList items;
            if (auto it = values.items.find(id); it != values.items.end())
                for (const std::string& item : it->second)
                    items << fromEngine(item);
            QStringList now;
            for (int i = 0; i < list->count(); ++i)
                now << list->itemText(i);
            if (now != items) {
                list->clear();
                list->addItems(items);
            }
            list->setCurrentIndex(values.state(id) < list->count() ? values.state(id) : -1);
        }
        // A list box's entries are the record's items; its state the selection.
        for (auto& [id, box] : boxes_) {
            box->clear();
            if (auto it = values.items.find(id); it != values.items.end())
                for (const std::string& item : it->second)
                    box->addItem(fromEngine(item));
            const int row = values.state(id);
            box->setCurrentRow(row < box->count() ? row : -1);
        }
        // A label the record leaves empty keeps the template's text.
        for (auto& [id, label] : labels_)
            if (auto it = values.texts.find(id); it != values.texts.end() && !it->second.empty())
                label->setText(fromEngine(it->second));
        // An exclusive set refuses to have its last button switched off.
        for (auto& [set, group] : sets_)
            group->setExclusive(false);
        for (auto& [id, button] : buttons_)
            button->setChecked(values.state(id) != 0);
        // A button whose text the record gives (a choice named after the
        // data) shows that text.
        for (auto& [id, button] : buttons_)
            if (auto it = values.texts.find(id); it != values.texts.end() && !it->second.empty())
                button->setText(fromEngine(it->second));
        for (auto& [set, group] : sets_)
            group->setExclusive(true);
        showing_ = false;
    }

    void take(FormValues& values) const {
        for (const auto& [id, edit] : edits_)
            values.texts[id] = toEngine(edit->text());
        for (const auto& [id, memo] : memos_) {
            std::string text = engineMemoText(memo.edit->toPlainText());
            if (memo.limit > 0 && static_cast<int>(text.size()) > memo.limit) text.resize(memo.limit);
            values.texts[id] = text;
        }
        for (const auto& [id, list] : lists_)
            values.states[id] = list->currentIndex() < 0 ? 0 : list->currentIndex();
        for (const auto& [id, box] : boxes_)
            values.states[id] = box->currentRow() < 0 ? 0 : box->currentRow();
        for (const auto& [id, label] : labels_)
            if (values.texts.count(id) != 0) values.texts[id] = toEngine(label->text());
        for (const auto& [id, button] : buttons_)
            values.states[id] = button->isChecked() ? 1 : 0;
    }

  private:
    void connectNotify(QAbstractButton* button, int id, bool notifies) {
        if (!notifies) return;
        QObject::connect(button, &QAbstractButton::clicked, &host_, [this, id] {
            if (clicked) clicked(id);
        });
    }

    struct Memo {
        QPlainTextEdit* edit;
        int limit;
    };
    QWidget& host_;
    const DialogTemplate& tmpl_;
    bool showing_ = false; // the values are going into the controls: no notices
    std::map<int, QLineEdit*> edits_;
    std::map<int, Memo> memos_;
    std::map<int, QLabel*> labels_;
    std::map<int, QComboBox*> lists_;
    std::map<int, QListWidget*> boxes_;
    std::map<int, QGroupBox*> groups_;
    std::map<int, QAbstractButton*> buttons_;
    std::map<int, QButtonGroup*> sets_;
};

// The caption a template gives its ending button 1 or 2 (a PUSH of that
// id), else the standard one.
QString endingCaption(const DialogTemplate* tmpl, int id, const char* standard) {
    if (tmpl != nullptr)
        for (const FormControl& c : tmpl->controls)
            if (c.kind == FormControlKind::Push && c.id == id) return fromEngine(c.text);
    return QString::fromLatin1(standard);
}

void addButtons(QDialog& dialog, QVBoxLayout* layout, const DialogTemplate* tmpl = nullptr) {
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton(endingCaption(tmpl, 1, "&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("button1");
    ok->setDefault(true);
    QPushButton* cancel =
        box->addButton(endingCaption(tmpl, 2, "&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("button2");
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
}

// Runs the dialog over its forms: the listener works on a copy, so that
// Cancel leaves the caller's values as they came; a listener that sets
// `close` ends the dialog with that button.
int runForms(QDialog& dialog, const std::vector<Form*>& forms, FormValues& values,
             const FormNotify& notify) {
    FormValues working = values;
    bool live = true;
    for (Form* form : forms)
        form->clicked = [&, notify](int id) {
            if (!live || !notify) return;
            for (Form* f : forms)
                f->take(working);
            notify(id, working);
            for (Form* f : forms)
                f->show(working);
            if (working.close == 1) dialog.accept();
            if (working.close == 2) dialog.reject();
        };
    for (Form* form : forms)
        form->show(working);
    const int result = dialog.exec();
    live = false;
    if (result != QDialog::Accepted) return 2;
    for (Form* form : forms)
        form->take(working);
    working.close = 0;
    values = working;
    return 1;
}

} // namespace

const std::vector<DialogTemplate>& dialogTemplates() {
    static const std::vector<DialogTemplate> templates = buildTemplates();
    return templates;
}

const DialogTemplate* findDialogTemplate(std::string_view resource) {
    for (const DialogTemplate& t : dialogTemplates())
        if (sameName(t.resource, resource)) return &t;
    return nullptr;
}

std::string FormValues::text(int id) const {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
}

int FormValues::state(int id) const {
    auto it = states.find(id);
    return it == states.end() ? 0 : it->second;
}

int runDialogForm(QWidget* parent, const DialogTemplate& tmpl, const QString& caption,
                  FormValues& values, const FormNotify& notify) {
    QDialog dialog(parent);
    dialog.setObjectName("dialogForm");
    dialog.setProperty("resource", QString::fromLatin1(tmpl.resource));
    dialog.setWindowTitle(caption.isEmpty() ? fromEngine(tmpl.caption) : caption);
    Form form(dialog, tmpl);
    addButtons(dialog, form.build(static_cast<bool>(notify)), &tmpl);
    return runForms(dialog, {&form}, values, notify);
}

int runDialogSheet(QWidget* parent, const QString& caption,
                   const std::vector<const DialogTemplate*>& pages, FormValues& values,
                   const FormNotify& notify) {
    QDialog dialog(parent);
    dialog.setObjectName("dialogSheet");
    if (!pages.empty()) dialog.setProperty("resource", QString::fromLatin1(pages.front()->resource));
    dialog.setWindowTitle(caption);
    auto* top = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setObjectName("pages");
    top->addWidget(tabs);
    std::vector<std::unique_ptr<Form>> forms;
    std::vector<Form*> shown;
    for (const DialogTemplate* tmpl : pages) {
        auto* page = new QWidget(tabs);
        page->setObjectName(QString::fromLatin1(tmpl->resource));
        forms.push_back(std::make_unique<Form>(*page, *tmpl));
        forms.back()->build(static_cast<bool>(notify))->addStretch(1);
        tabs->addTab(page, fromEngine(tmpl->caption));
        shown.push_back(forms.back().get());
    }
    addButtons(dialog, top);
    return runForms(dialog, shown, values, notify);
}

} // namespace ui::qt

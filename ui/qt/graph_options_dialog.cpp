// graph_options_dialog.cpp - the window of a property sheet that the engine drives.
//
// The widgets hold no state of their own that matters: after every action
// the page's controls are set again from the model's states, with their
// signals blocked, so only what the user does reaches the model.
#include "ui/qt/graph_options_dialog.h"
#include "ui/qt/graph_attr_pickers.h"

#include "ui/qt/qt_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <map>
#include <memory>

namespace ui::qt {

QComboBox* makeAttributePicker(AttrKind kind, QWidget* parent) {
    // Every picker's items are drawn as the graph draws them.
    QComboBox* picker = nullptr;
    switch (kind) {
    case AttrKind::Colour:
        picker = new AttrPicker(AttrPickerKind::Colour, parent);
        break;
    case AttrKind::LinePattern:
        picker = new AttrPicker(AttrPickerKind::LinePattern, parent);
        break;
    case AttrKind::LineWidth:
        picker = new AttrPicker(AttrPickerKind::LineWidth, parent);
        break;
    case AttrKind::Symbol:
        picker = new AttrPicker(AttrPickerKind::Symbol, parent);
        break;
    case AttrKind::GrayShade:
        picker = new AttrPicker(AttrPickerKind::GrayShade, parent);
        break;
    case AttrKind::Hatch:
        picker = new AttrPicker(AttrPickerKind::Hatch, parent);
        break;
    default:
        picker = new QComboBox(parent);
        break;
    }
    picker->setProperty("attributeKind", static_cast<int>(kind));
    picker->setMinimumWidth(120);
    return picker;
}

void setAttributePickerItems(QComboBox* picker, const std::vector<std::string>& items) {
    if (dynamic_cast<AttrPicker*>(picker) != nullptr && picker->count() == static_cast<int>(items.size())) {
        // A drawn picker keeps its items; the texts name them for readers.
        for (int i = 0; i < picker->count(); ++i)
            picker->setItemText(i, fromEngine(items[static_cast<std::size_t>(i)]));
        return;
    }
    bool same = picker->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < picker->count(); ++i)
        same = picker->itemText(i) == fromEngine(items[static_cast<std::size_t>(i)]);
    if (same) return;
    picker->clear();
    for (const std::string& item : items)
        picker->addItem(fromEngine(item));
}

int attributePickerValue(const QComboBox* picker) {
    return picker->currentIndex();
}

void setAttributePickerValue(QComboBox* picker, int value) {
    picker->setCurrentIndex(value >= 0 && value < picker->count() ? value : -1);
}

namespace {

struct PageWidgets {
    QWidget* page = nullptr;
    std::map<int, QWidget*> controls;
    std::map<int, ui::SheetControlKind> kinds;
};

class SheetDialog : public QDialog {
  public:
    SheetDialog(QWidget* parent, ui::PropertySheetModel& model) : QDialog(parent), model_(model) {
        setObjectName("dialogSheet");
        setWindowTitle(fromEngine(model.sheetTitle()));
        setProperty("resource", fromEngine(model.pageResource(model.startPage())));
        // Wide enough for the six tabs side by side.
        setMinimumWidth(660);
        auto* layout = new QVBoxLayout(this);
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName("pages");
        layout->addWidget(tabs_);
        for (int i = 0; i < model.pageCount(); ++i)
            pages_.push_back(buildPage(i));
        auto* buttons = new QDialogButtonBox(this);
        auto* ok = buttons->addButton(QDialogButtonBox::Ok);
        ok->setObjectName("button1");
        auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName("button2");
        if (model.hasApplyButton()) {
            apply_ = buttons->addButton(QDialogButtonBox::Apply);
            apply_->setObjectName("buttonApply");
            QObject::connect(apply_, &QPushButton::clicked, this, [this] {
                model_.applyPressed();
                refresh(tabs_->currentIndex());
            });
        }
        QObject::connect(ok, &QPushButton::clicked, this, [this] {
            model_.okPressed();
            accept();
        });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        layout->addWidget(buttons);
        const int start = model.startPage();
        tabs_->setCurrentIndex(start);
        model_.pageShown(start);
        refresh(start, false);
        QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
            if (index < 0) return;
            model_.pageShown(index);
            refresh(index, false);
        });
    }

    void reject() override {
        model_.cancelPressed();
        QDialog::reject();
    }

  private:
    PageWidgets buildPage(int index) {
        PageWidgets w;
        w.page = new QWidget;
        w.page->setObjectName(fromEngine(model_.pageResource(index)));
        auto* top = new QVBoxLayout(w.page);
        std::vector<QVBoxLayout*> stack{top};
        QHBoxLayout* row = nullptr;
        const auto closeRow = [&] {
            if (row != nullptr) row->addStretch(1);
            row = nullptr;
        };
        for (const ui::SheetControlSpec& c : model_.pageControls(index)) {
            const QString text = fromEngine(c.text);
            if (c.kind == ui::SheetControlKind::EndGroup) {
                closeRow();
                if (stack.size() > 1) stack.pop_back();
                continue;
            }
            if (c.kind == ui::SheetControlKind::Group) {
                closeRow();
                auto* box = new QGroupBox(QString(text).replace("&&", "&"), w.page);
                stack.back()->addWidget(box);
                stack.push_back(new QVBoxLayout(box));
                if (c.id != 0) {
                    box->setObjectName(QString("ctl%1").arg(c.id));
                    w.controls[c.id] = box;
                    w.kinds[c.id] = c.kind;
                }
                continue;
            }
            QWidget* widget = makeControl(c, index, text, w.page);
            if (!c.sameRow || row == nullptr) {
                closeRow();
                row = new QHBoxLayout;
                stack.back()->addLayout(row);
            }
            row->addWidget(widget);
            if (c.id != 0) {
                widget->setObjectName(QString("ctl%1").arg(c.id));
                w.controls[c.id] = widget;
                w.kinds[c.id] = c.kind;
            }
        }
        closeRow();
        top->addStretch(1);
        tabs_->addTab(w.page, fromEngine(model_.pageCaption(index)));
        return w;
    }

    QWidget* makeControl(const ui::SheetControlSpec& c, int page, const QString& text,
                         QWidget* parent) {
        const int id = c.id;
        switch (c.kind) {
        case ui::SheetControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            QObject::connect(edit, &QLineEdit::textEdited, this,
                             [this, page, id](const QString& now) {
                                 model_.controlTextChanged(page, id, toEngine(now));
                                 refresh(page);
                             });
            return edit;
        }
        case ui::SheetControlKind::Check: {
            auto* box = new QCheckBox(text, parent);
            QObject::connect(box, &QCheckBox::clicked, this, [this, page, id](bool on) {
                model_.controlClicked(page, id, on ? 1 : 0);
                refresh(page);
            });
            return box;
        }
        case ui::SheetControlKind::Radio: {
            auto* radio = new QRadioButton(text, parent);
            // The model sets the states of the set.
            radio->setAutoExclusive(false);
            QObject::connect(radio, &QRadioButton::clicked, this, [this, page, id](bool) {
                model_.controlClicked(page, id, 1);
                refresh(page);
            });
            return radio;
        }
        case ui::SheetControlKind::Push: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, this, [this, page, id] {
                model_.controlClicked(page, id, 0);
                refresh(page);
            });
            return button;
        }
        case ui::SheetControlKind::Combo:
        case ui::SheetControlKind::Picker: {
            QComboBox* combo = c.kind == ui::SheetControlKind::Picker
                                   ? makeAttributePicker(c.picker, parent)
                                   : new QComboBox(parent);
            QObject::connect(combo, qOverload<int>(&QComboBox::activated), this,
                             [this, page, id](int index) {
                                 model_.controlSelected(page, id, index);
                                 refresh(page);
                             });
            auto* picker = dynamic_cast<AttrPicker*>(combo);
            if (picker != nullptr && picker->kind() == AttrPickerKind::Colour) {
                // A press opens the colour chooser; only a confirmed colour
                // reaches the model.
                picker->setChangedHandler([this, page, id](long long colour) {
                    model_.controlColourChosen(page, id, static_cast<std::uint32_t>(colour));
                    refresh(page);
                });
            }
            return combo;
        }
        case ui::SheetControlKind::List: {
            QListWidget* list = nullptr;
            const int height = model_.listEntryHeight(page, id);
            if (height > 0) {
                // The model draws each entry (the series' samples) through
                // the graph's painter; the item texts name the entries for
                // readers.
                auto* drawn = new SeriesDisplayList(parent);
                drawn->setEntries(0, height);
                drawn->setEntryPainter([this, page, id](int entry, ui::GraphPainter& painter,
                                                        const ui::Rect& rect, bool selected) {
                    model_.paintListEntry(page, id, entry, painter, rect, selected);
                });
                drawn->setMinimumWidth(260);
                list = drawn;
            } else {
                list = new QListWidget(parent);
            }
            list->setMinimumHeight(90);
            QObject::connect(list, &QListWidget::currentRowChanged, this,
                             [this, page, id](int row) {
                                 if (refreshing_ || row < 0) return;
                                 model_.controlSelected(page, id, row);
                                 refresh(page);
                             });
            return list;
        }
        default: {
            auto* label = new QLabel(QString(text).replace("&&", "&"), parent);
            return label;
        }
        }
    }

    // Sets the page's controls from the model's states. The drawn lists are
    // repainted after a user's action only: a page shown paints them once.
    void refresh(int index, bool repaintLists = true) {
        if (index < 0 || index >= static_cast<int>(pages_.size())) return;
        PageWidgets& w = pages_[static_cast<std::size_t>(index)];
        refreshing_ = true;
        for (const auto& [id, s] : model_.pageStates(index)) {
            const auto found = w.controls.find(id);
            if (found == w.controls.end()) continue;
            QWidget* widget = found->second;
            const QSignalBlocker block(widget);
            widget->setEnabled(s.enabled);
            if (s.visible == widget->isHidden()) widget->setVisible(s.visible);
            const QString text = fromEngine(s.text);
            switch (w.kinds[id]) {
            case ui::SheetControlKind::Label:
                static_cast<QLabel*>(widget)->setText(QString(text).replace("&&", "&"));
                break;
            case ui::SheetControlKind::Edit: {
                auto* edit = static_cast<QLineEdit*>(widget);
                if (edit->text() != text) edit->setText(text);
                break;
            }
            case ui::SheetControlKind::Check:
            case ui::SheetControlKind::Radio:
                static_cast<QAbstractButton*>(widget)->setChecked(s.state != 0);
                if (!s.text.empty()) static_cast<QAbstractButton*>(widget)->setText(text);
                break;
            case ui::SheetControlKind::Push:
                if (!s.text.empty()) static_cast<QAbstractButton*>(widget)->setText(text);
                break;
            case ui::SheetControlKind::Combo:
            case ui::SheetControlKind::Picker: {
                auto* combo = static_cast<QComboBox*>(widget);
                setAttributePickerItems(combo, s.items);
                setAttributePickerValue(combo, s.state);
                if (auto* picker = dynamic_cast<AttrPicker*>(combo)) picker->setColour(s.colour);
                break;
            }
            case ui::SheetControlKind::List: {
                auto* list = static_cast<QListWidget*>(widget);
                bool same = list->count() == static_cast<int>(s.items.size());
                for (int i = 0; same && i < list->count(); ++i)
                    same = list->item(i)->text() == fromEngine(s.items[static_cast<std::size_t>(i)]);
                if (!same) {
                    list->clear();
                    for (const std::string& item : s.items)
                        list->addItem(fromEngine(item));
                }
                list->setCurrentRow(s.state);
                // After a user's change the samples may show other attributes.
                if (repaintLists && dynamic_cast<SeriesDisplayList*>(list) != nullptr)
                    list->viewport()->update();
                break;
            }
            default: break;
            }
        }
        refreshing_ = false;
        if (apply_ != nullptr) apply_->setEnabled(model_.applyEnabled());
    }

    ui::PropertySheetModel& model_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::vector<PageWidgets> pages_;
    bool refreshing_ = false;
};

} // namespace

int runPropertySheetDialog(QWidget* parent, ui::PropertySheetModel& model) {
    SheetDialog dialog(parent, model);
    return dialog.exec() == QDialog::Accepted ? ui::IdOk : ui::IdCancel;
}

} // namespace ui::qt

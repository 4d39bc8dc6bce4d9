// graph_attr_pickers.cpp - drop-down pickers of graph attributes whose items are painted as graphs draw.
#include "ui/qt/graph_attr_pickers.h"

#include "ui/qt/qt_graph_painter.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace ui::qt {
namespace {

AttrPickerPainting& installed() {
    static AttrPickerPainting painting;
    return painting;
}

// The chooser's custom colours when the program keeps none of its own.
Colour* ownCustomColours() {
    static Colour table[16] = {rgb(127, 0, 0),     rgb(0, 127, 0),     rgb(0, 0, 127),
                               rgb(255, 255, 255), rgb(255, 255, 255), rgb(255, 255, 255),
                               rgb(255, 255, 255), rgb(255, 255, 255), rgb(208, 208, 208),
                               rgb(224, 224, 224), rgb(240, 240, 240), rgb(255, 255, 255),
                               rgb(255, 255, 255), rgb(255, 255, 255), rgb(255, 255, 255),
                               rgb(255, 255, 255)};
    return table;
}

QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
Colour fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

Rect engineRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void paintThrough(QPainter& painter, const QRect& area, AttrPickerKind kind, int index,
                  bool selected, Colour colour) {
    const AttrPickerPainting& p = attrPickerPainting();
    if (!p.paintItem) return;
    painter.save();
    painter.setClipRect(area);
    QtGraphPainter peer(painter);
    p.paintItem(kind, index, peer, engineRect(area), selected, colour);
    painter.restore();
}

class AttrItemDelegate : public QStyledItemDelegate {
  public:
    explicit AttrItemDelegate(AttrPicker* picker) : QStyledItemDelegate(picker), picker_(picker) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        picker_->countPaint();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        paintThrough(*painter, option.rect, picker_->kind(), index.row(), selected,
                     picker_->colour());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const auto& height = attrPickerPainting().itemHeight;
        const int h = height ? height(picker_->kind()) : 0;
        if (h > 0) size.setHeight(h);
        size.setWidth(std::max(size.width(), 80));
        return size;
    }

  private:
    AttrPicker* picker_;
};

class DisplayEntryDelegate : public QStyledItemDelegate {
  public:
    explicit DisplayEntryDelegate(SeriesDisplayList* list)
        : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        list_->countPaint();
        if (!list_->entryPainter()) return;
        painter->save();
        painter->setClipRect(option.rect);
        QtGraphPainter peer(*painter);
        list_->entryPainter()(index.row(), peer, engineRect(option.rect),
                              (option.state & QStyle::State_Selected) != 0);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (list_->entryHeight() > 0) size.setHeight(list_->entryHeight());
        return size;
    }

  private:
    SeriesDisplayList* list_;
};

} // namespace

SeriesDisplayList::SeriesDisplayList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new DisplayEntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void SeriesDisplayList::setEntries(int n, int height) {
    height_ = height;
    clear();
    for (int i = 0; i < n; ++i)
        addItem(QString());
}

void setAttrPickerPainting(AttrPickerPainting painting) {
    installed() = std::move(painting);
}

const AttrPickerPainting& attrPickerPainting() {
    return installed();
}

AttrPicker::AttrPicker(AttrPickerKind kind, QWidget* parent) : QComboBox(parent), kind_(kind) {
    setItemDelegate(new AttrItemDelegate(this));
    const auto& count = attrPickerPainting().itemCount;
    const int n = count ? count(kind) : 0;
    for (int i = 0; i < n; ++i)
        addItem(QString());
    setMinimumWidth(90);
    if (kind == AttrPickerKind::Colour) setCurrentIndex(0);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The colour picker's one item never changes; its handler hears colours.
        if (kind_ != AttrPickerKind::Colour && userChange_ && changed_ && index >= 0)
            changed_(index);
    });
}

void AttrPicker::setValue(int value) {
    userChange_ = false;
    setCurrentIndex(value >= 0 && value < count() ? value : -1);
    userChange_ = true;
    update();
}

Colour AttrPicker::colour() const {
    return get_ ? get_() : colour_;
}

void AttrPicker::setColour(Colour colour) {
    colour_ = colour;
    update();
}

void AttrPicker::setColourLink(std::function<Colour()> get, std::function<void(Colour)> set) {
    get_ = std::move(get);
    set_ = std::move(set);
    update();
}

bool AttrPicker::chooseColour() {
    const Colour edited = colour();
    Colour* table = attrPickerPainting().customColours;
    if (table == nullptr) table = ownCustomColours();
    table[7] = edited;
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(table[i]));
    QColorDialog chooser(toQColor(edited), this);
    chooser.setObjectName("colourChooser");
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    const int answer = chooser.exec();
    // Colours the user defined stay for the run, even after Cancel.
    for (int i = 0; i < 16; ++i)
        table[i] = fromQColor(QColorDialog::customColor(i));
    if (answer != QDialog::Accepted) return false;
    const Colour chosen = fromQColor(chooser.currentColor());
    if (set_)
        set_(chosen);
    else
        colour_ = chosen;
    update();
    if (parentWidget() != nullptr) parentWidget()->update();
    if (changed_) changed_(static_cast<long long>(chosen));
    return true;
}

void AttrPicker::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect face =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = kind_ == AttrPickerKind::Colour ? 0 : currentIndex();
    if (index >= 0) paintThrough(painter, face, kind_, index, false, colour());
}

void AttrPicker::mousePressEvent(QMouseEvent* event) {
    if (kind_ == AttrPickerKind::Colour && event->button() == Qt::LeftButton) {
        event->accept();
        chooseColour();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void AttrPicker::keyPressEvent(QKeyEvent* event) {
    if (kind_ == AttrPickerKind::Colour) {
        const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_F4 ||
                           ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down);
        if (opens) {
            event->accept();
            chooseColour();
        } else {
            QWidget::keyPressEvent(event);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

void AttrPicker::showPopup() {
    if (kind_ == AttrPickerKind::Colour) {
        chooseColour();
        return;
    }
    QComboBox::showPopup();
}

} // namespace ui::qt

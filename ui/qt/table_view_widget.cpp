// table_view_widget.cpp - the table pane's canvas, scroll bars, edit field and mouse events.
#include "ui/qt/table_view_widget.h"

#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace ui::qt {

namespace {

QColor colourOf(TableColour colour) {
    const QPalette palette = QApplication::palette();
    switch (colour) {
    case TableColour::Window:
        return palette.color(QPalette::Base);
    case TableColour::WindowText:
        return palette.color(QPalette::Text);
    case TableColour::Highlight:
        return palette.color(QPalette::Highlight);
    case TableColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case TableColour::ButtonFace:
        return palette.color(QPalette::Button);
    case TableColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    case TableColour::Grid:
        return QColor(192, 192, 192);
    case TableColour::EditedText:
        return QColor(0, 0, 255);
    case TableColour::GraphBar:
        return QColor(128, 128, 128);
    }
    return Qt::black;
}

QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// ---------------------------------------------------------------------------
// The canvas

QtTableCanvas::QtTableCanvas(const QFont& font, QPainter* painter)
    : font_(font), current_(font), painter_(painter) {
    if (painter_ != nullptr) painter_->setFont(current_);
}

void QtTableCanvas::setFont(const QFont& font) {
    font_ = current_ = font;
    if (painter_ != nullptr) painter_->setFont(current_);
}

void QtTableCanvas::setBold(bool bold) {
    current_ = font_;
    current_.setBold(bold || font_.bold());
    if (painter_ != nullptr) painter_->setFont(current_);
}

int QtTableCanvas::fontHeight() {
    return QFontMetrics(current_).height();
}

int QtTableCanvas::textWidth(std::string_view text) {
    return QFontMetrics(current_).horizontalAdvance(fromEngine(text));
}

void QtTableCanvas::setClip(const Rect& r) {
    if (painter_ != nullptr) painter_->setClipRect(qrect(r));
}

void QtTableCanvas::fillRect(const Rect& r, TableColour colour) {
    if (painter_ != nullptr) painter_->fillRect(qrect(r), colourOf(colour));
}

void QtTableCanvas::frameRect(const Rect& r, TableColour colour) {
    if (painter_ == nullptr || r.right <= r.left || r.bottom <= r.top) return;
    painter_->setPen(colourOf(colour));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

void QtTableCanvas::drawLine(int x1, int y1, int x2, int y2, TableColour colour) {
    if (painter_ == nullptr) return;
    painter_->setPen(colourOf(colour));
    painter_->drawLine(x1, y1, x2, y2);
}

void QtTableCanvas::drawText(int x, int y, std::string_view text, TableColour colour, bool underline) {
    if (painter_ == nullptr) return;
    QFont font = current_;
    font.setUnderline(underline);
    painter_->setFont(font);
    painter_->setPen(colourOf(colour));
    painter_->drawText(x, y + QFontMetrics(font).ascent(), fromEngine(text));
    painter_->setFont(current_);
}

void QtTableCanvas::fillEllipse(const Rect& box, TableColour colour) {
    if (painter_ == nullptr) return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(colourOf(colour));
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->drawEllipse(qrect(box));
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setBrush(Qt::NoBrush);
}

void QtTableCanvas::drawButton(const Rect& r) {
    if (painter_ == nullptr || r.right <= r.left) return;
    const QPalette palette = QApplication::palette();
    painter_->fillRect(qrect(r), palette.color(QPalette::Button));
    painter_->setPen(palette.color(QPalette::Light));
    painter_->drawLine(r.left, r.top, r.right - 2, r.top);
    painter_->drawLine(r.left, r.top, r.left, r.bottom - 2);
    painter_->setPen(palette.color(QPalette::Dark));
    painter_->drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    painter_->drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

void QtTableCanvas::drawSunkenFrame(const Rect& r) {
    if (painter_ == nullptr || r.right <= r.left) return;
    const QPalette palette = QApplication::palette();
    painter_->setPen(palette.color(QPalette::Dark));
    painter_->drawLine(r.left, r.top, r.right - 1, r.top);
    painter_->drawLine(r.left, r.top, r.left, r.bottom - 1);
    painter_->setPen(palette.color(QPalette::Light));
    painter_->drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    painter_->drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

// ---------------------------------------------------------------------------
// The widget

TableViewWidget::TableViewWidget(TableViewClient* client, QWidget* parent)
    : QWidget(parent), client_(client), font_(QApplication::font()),
      measure_(std::make_unique<QtTableCanvas>(font_, nullptr)), hBar_(new QScrollBar(Qt::Horizontal, this)),
      vBar_(new QScrollBar(Qt::Vertical, this)), edit_(new QLineEdit(this)), timer_(new QTimer(this)) {
    setObjectName("tableView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    hBar_->hide();
    vBar_->hide();
    edit_->hide();
    edit_->setObjectName("tableEditField");
    edit_->setFrame(false);
    edit_->installEventFilter(this);
    connect(hBar_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(vBar_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (client_ != nullptr && !settingText_) client_->editChanged();
    });
    connect(timer_, &QTimer::timeout, this, [this] {
        if (client_ != nullptr) client_->timerTick();
    });
}

TableViewWidget::~TableViewWidget() = default;

void TableViewWidget::detach() {
    if (client_ != nullptr) client_->attachHost(nullptr);
    client_ = nullptr;
    timer_->stop();
}

int TableViewWidget::scrollBarSize() {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QFont tableQFont(const FontRequest& font) {
    QFont f(fromEngine(font.face));
    f.setPointSizeF(font.tenthsOfPoint / 10.0);
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    return f;
}

void TableViewWidget::setTableFont(const FontRequest& font) {
    const QFont f = tableQFont(font);
    font_ = f;
    measure_->setFont(font_);
    // The edit bar shows the table font at 8 to 14 points, not bold.
    QFont bar = f;
    bar.setPointSizeF(std::clamp(font.tenthsOfPoint / 10.0, 8.0, 14.0));
    bar.setBold(false);
    edit_->setFont(bar);
}

void TableViewWidget::invalidate(const Rect* r) {
    if (r == nullptr)
        update();
    else
        update(qrect(*r));
}

void TableViewWidget::captureMouse(bool on) {
    if (on)
        grabMouse();
    else
        releaseMouse();
}

void TableViewWidget::startTimer(int ms) {
    timer_->start(ms);
}

void TableViewWidget::stopTimer() {
    timer_->stop();
}

void TableViewWidget::mousePosition(int& x, int& y) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
}

void TableViewWidget::placeScrollBars(bool horizontal, const Rect& hRect, int hMax, bool vertical,
                                      const Rect& vRect, int vMax) {
    settingBars_ = true;
    hBar_->setVisible(horizontal);
    vBar_->setVisible(vertical);
    if (horizontal) {
        hBar_->setGeometry(qrect(hRect));
        hBar_->setRange(0, hMax);
        hBar_->setPageStep(std::max(1, hMax / 10));
    }
    if (vertical) {
        vBar_->setGeometry(qrect(vRect));
        vBar_->setRange(0, vMax);
        vBar_->setPageStep(std::max(1, (vRect.bottom - vRect.top) / 16));
    }
    settingBars_ = false;
}

void TableViewWidget::setScrollPositions(int horizontal, int vertical) {
    settingBars_ = true;
    hBar_->setValue(horizontal);
    vBar_->setValue(vertical);
    settingBars_ = false;
}

void TableViewWidget::scrolled() {
    if (settingBars_ || client_ == nullptr) return;
    client_->scrollTo(hBar_->value(), vBar_->value());
}

void TableViewWidget::placeEditField(const Rect* r) {
    if (r == nullptr) {
        edit_->hide();
        return;
    }
    edit_->setGeometry(qrect(*r));
    const bool appearing = !edit_->isVisible();
    edit_->show();
    // A table entering edit mode hands the keyboard to its edit line, so
    // that typing goes into the cell at once.
    if (appearing) edit_->setFocus(Qt::OtherFocusReason);
}

void TableViewWidget::setEditText(std::string_view text, bool selectAll) {
    settingText_ = true;
    edit_->setText(fromEngine(text));
    if (selectAll) edit_->selectAll();
    edit_->setModified(false);
    settingText_ = false;
}

std::string TableViewWidget::editText() {
    return toEngine(edit_->text());
}

void TableViewWidget::setEditCaretToEnd() {
    edit_->deselect();
    edit_->end(false);
}

void TableViewWidget::focusEditField() {
    if (edit_->isVisible()) edit_->setFocus(Qt::OtherFocusReason);
}

void TableViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QtTableCanvas canvas(font_, &painter);
    const QRect area = event->rect();
    if (client_ == nullptr) {
        painter.fillRect(area, colourOf(TableColour::Window));
        return;
    }
    client_->paint(canvas, Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
}

void TableViewWidget::resizeEvent(QResizeEvent*) {
    if (client_ != nullptr) client_->resized();
}

void TableViewWidget::mousePressEvent(QMouseEvent* event) {
    if (client_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) client_->leftButtonDown(p.x(), p.y());
    if (event->button() == Qt::RightButton) client_->rightButtonDown(p.x(), p.y());
}

void TableViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (client_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) client_->leftButtonUp(p.x(), p.y());
}

void TableViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (client_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    client_->mouseMove(p.x(), p.y());
}

bool TableViewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || client_ == nullptr) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) client_->editClicked();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    int code = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = KeyReturn;
        break;
    case Qt::Key_Escape:
        code = KeyEscape;
        break;
    case Qt::Key_Left:
        code = KeyLeft;
        break;
    case Qt::Key_Right:
        code = KeyRight;
        break;
    case Qt::Key_Up:
        code = KeyUp;
        break;
    case Qt::Key_Down:
        code = KeyDown;
        break;
    case Qt::Key_F2:
        if (key->isAutoRepeat()) return true;
        code = KeyF2;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    return client_->editKey(code);
}

} // namespace ui::qt

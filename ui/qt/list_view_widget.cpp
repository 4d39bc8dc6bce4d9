// list_view_widget.cpp - the QPainter canvas, the icons and the events of the list pane.
#include "ui/qt/list_view_widget.h"

#include "ui/qt/qt_text.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <map>

namespace ui::qt {

namespace {

constexpr int IconW = 15, IconH = 12;

QColor colourFromValue(unsigned value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

unsigned valueOf(const QColor& c) {
    return static_cast<unsigned>(c.red()) | (static_cast<unsigned>(c.green()) << 8) |
           (static_cast<unsigned>(c.blue()) << 16);
}

// Our own small pictures of the object kinds, drawn once per icon code.
QPixmap makeIcon(int code) {
    QPixmap pixmap(IconW, IconH);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 40, 40);
    auto frame = [&](const QColor& fill) {
        p.setPen(ink);
        p.setBrush(fill);
        p.drawRect(0, 0, IconW - 2, IconH - 1);
    };
    auto letter = [&](const QString& text, const QColor& colour) {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(0, 0, IconW - 1, IconH), Qt::AlignCenter, text);
    };
    switch (code) {
    case 44: { // series: a little line chart
        frame(QColor(255, 255, 240));
        p.setPen(QPen(QColor(0, 90, 200), 1));
        const QPoint points[] = {{2, 8}, {5, 5}, {7, 7}, {10, 3}, {12, 4}};
        p.drawPolyline(points, 5);
        break;
    }
    case 38:
    case 34: // groups and string arrays: stacked rows
        frame(QColor(235, 245, 255));
        p.setPen(QColor(0, 90, 200));
        for (int y = 3; y <= 9; y += 3)
            p.drawLine(3, y, 10, y);
        break;
    case 3: // equation
        frame(QColor(240, 255, 240));
        letter("=", QColor(0, 120, 0));
        break;
    case 4: // graph: bars
        frame(QColor(255, 255, 255));
        p.fillRect(3, 6, 2, 5, QColor(200, 60, 60));
        p.fillRect(6, 3, 2, 8, QColor(60, 60, 200));
        p.fillRect(9, 5, 2, 6, QColor(60, 160, 60));
        break;
    case 5: // table: a grid
        frame(QColor(255, 255, 255));
        p.setPen(QColor(120, 120, 120));
        p.drawLine(1, 4, IconW - 3, 4);
        p.drawLine(1, 8, IconW - 3, 8);
        p.drawLine(5, 1, 5, IconH - 2);
        p.drawLine(9, 1, 9, IconH - 2);
        break;
    case 6: // text: lines of writing
        frame(QColor(255, 255, 255));
        p.setPen(QColor(90, 90, 90));
        p.drawLine(3, 3, 11, 3);
        p.drawLine(3, 6, 9, 6);
        p.drawLine(3, 9, 10, 9);
        break;
    case 35: // scalar
        frame(QColor(255, 245, 230));
        letter("#", QColor(160, 80, 0));
        break;
    case 40:
    case 41: // matrices: brackets around dots
    case 42:
        frame(QColor(245, 240, 255));
        p.setPen(QColor(90, 40, 160));
        p.drawLine(2, 2, 2, 9);
        p.drawLine(11, 2, 11, 9);
        for (int x = 5; x <= 8; x += 3)
            for (int y = 3; y <= 8; y += 5)
                if (code != 42 || x == 5) p.drawPoint(x + (code == 42 ? 1 : 0), y);
        break;
    case 43: // coefficient vector
        frame(QColor(255, 240, 245));
        letter("c", QColor(170, 0, 70));
        break;
    case 1: // sample
        frame(QColor(240, 250, 250));
        letter("s", QColor(0, 110, 110));
        break;
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14: // model and estimation objects: a letter each
        frame(QColor(240, 255, 240));
        letter(code == 8    ? "M"
               : code == 9  ? "S"
               : code == 10 ? "V"
               : code == 12 ? "P"
               : code == 13 ? "K"
                            : "L",
               QColor(0, 110, 0));
        break;
    case 70: // error
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(1, 0, 11, 11);
        letter("!", Qt::white);
        break;
    default:
        frame(QColor(230, 230, 230));
        letter("?", QColor(90, 90, 90));
        break;
    }
    return pixmap;
}

const QPixmap& iconPixmap(int code) {
    static std::map<int, QPixmap> icons;
    auto it = icons.find(code);
    if (it == icons.end()) it = icons.emplace(code, makeIcon(code)).first;
    return it->second;
}

} // namespace

class ListViewWidget::Canvas : public ListCanvas {
  public:
    Canvas(const QFont& font, const QPalette& palette, QPainter* painter)
        : font_(font), metrics_(font), palette_(palette), painter_(painter) {}

    int textHeight() override { return metrics_.height(); }
    int internalLeading() override { return 0; }
    int textWidth(std::string_view text) override {
        return metrics_.horizontalAdvance(fromEngine(text));
    }
    void fillRect(const Rect& r, ListColour colour) override {
        if (painter_ == nullptr) return;
        painter_->fillRect(QRect(r.left, r.top, r.width(), r.height()), qColour(colour));
    }
    void drawText(int x, int y, std::string_view text, unsigned colour) override {
        if (painter_ == nullptr) return;
        painter_->setPen(colourFromValue(colour));
        painter_->drawText(x, y + metrics_.ascent(), fromEngine(text));
    }
    void drawIcon(int code, int x, int y) override {
        if (painter_ != nullptr && code != 69) painter_->drawPixmap(x, y, iconPixmap(code));
    }
    void drawLine(int x1, int y1, int x2, int y2) override {
        if (painter_ == nullptr) return;
        painter_->setPen(palette_.color(QPalette::Text));
        painter_->drawLine(x1, y1, x2, y2);
    }
    unsigned colourOf(ListColour colour) override { return valueOf(qColour(colour)); }

  private:
    QColor qColour(ListColour colour) const {
        switch (colour) {
        case ListColour::Window:
            return palette_.color(QPalette::Base);
        case ListColour::WindowText:
            return palette_.color(QPalette::Text);
        case ListColour::Highlight:
            return palette_.color(QPalette::Highlight);
        case ListColour::HighlightText:
            return palette_.color(QPalette::HighlightedText);
        }
        return palette_.color(QPalette::Text);
    }

    QFont font_;
    QFontMetrics metrics_;
    QPalette palette_;
    QPainter* painter_;
};

ListViewWidget::ListViewWidget(ListViewClient* client, QWidget* parent)
    : QAbstractScrollArea(parent), client_(client), timer_(new QTimer(this)) {
    setObjectName("listPane");
    viewport()->setObjectName("listViewport");
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    measuring_ = std::make_unique<Canvas>(font(), palette(), nullptr);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        if (client_ != nullptr) client_->timerTick();
    });
}

ListViewWidget::~ListViewWidget() = default;

void ListViewWidget::detach() {
    client_ = nullptr;
    timer_->stop();
}

bool ListViewWidget::timerRunning() const {
    return timer_->isActive();
}

int ListViewWidget::clientWidth() {
    return viewport()->width();
}

int ListViewWidget::clientHeight() {
    return viewport()->height();
}

int ListViewWidget::scrollBarHeight() {
    return horizontalScrollBar()->sizeHint().height();
}

void ListViewWidget::invalidate(const Rect* r) {
    if (r == nullptr)
        viewport()->update();
    else
        viewport()->update(QRect(r->left, r->top, r->width(), r->height()));
}

void ListViewWidget::repaintNow() {
    viewport()->repaint();
}

void ListViewWidget::captureMouse(bool) {
    // Qt gives the pressed widget every mouse event until the release.
}

void ListViewWidget::startTimer(int ms) {
    timer_->start(ms);
}

void ListViewWidget::stopTimer() {
    timer_->stop();
}

void ListViewWidget::setScrollRanges(int horizontalMax, int verticalMax) {
    settingScroll_ = true;
    horizontalScrollBar()->setRange(0, horizontalMax);
    verticalScrollBar()->setRange(0, verticalMax);
    horizontalScrollBar()->setPageStep(1);
    verticalScrollBar()->setPageStep(1);
    settingScroll_ = false;
}

void ListViewWidget::setScrollPositions(int horizontal, int vertical) {
    settingScroll_ = true;
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
    settingScroll_ = false;
}

void ListViewWidget::mousePosition(int& x, int& y) {
    x = lastMouse_.x();
    y = lastMouse_.y();
}

ListCanvas& ListViewWidget::measuringCanvas() {
    return *measuring_;
}

void ListViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    if (client_ == nullptr) return;
    Canvas canvas(font(), palette(), &painter);
    const QRect r = event->rect();
    client_->paint(canvas, Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

void ListViewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (client_ != nullptr) client_->resized();
}

unsigned ListViewWidget::keysOf(const QMouseEvent* event) const {
    unsigned keys = 0;
    if (event->modifiers() & Qt::ShiftModifier) keys |= ListKeyShift;
    if (event->modifiers() & Qt::ControlModifier) keys |= ListKeyControl;
    return keys;
}

void ListViewWidget::mousePressEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
    if (client_ == nullptr) return;
    if (event->button() == Qt::LeftButton)
        client_->leftButtonDown(keysOf(event), lastMouse_.x(), lastMouse_.y());
    else if (event->button() == Qt::RightButton)
        client_->rightButtonDown(keysOf(event), lastMouse_.x(), lastMouse_.y());
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
    if (client_ != nullptr && event->button() == Qt::LeftButton)
        client_->leftButtonUp(keysOf(event), lastMouse_.x(), lastMouse_.y());
}

void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
    if (client_ != nullptr && event->button() == Qt::LeftButton)
        client_->leftDoubleClick(keysOf(event), lastMouse_.x(), lastMouse_.y());
}

void ListViewWidget::mouseMoveEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
    if (client_ != nullptr) client_->mouseMove(keysOf(event), lastMouse_.x(), lastMouse_.y());
}

void ListViewWidget::scrollContentsBy(int, int) {
    if (settingScroll_ || client_ == nullptr) return;
    client_->scrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

} // namespace ui::qt

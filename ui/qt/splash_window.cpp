// splash_window.cpp - the splash picture, the build line, the credits and the About box's buttons.
#include "ui/qt/splash_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include <cmath>

namespace ui::qt {

namespace {

constexpr int WindowWidth = 386;
constexpr int SplashHeight = 240;
constexpr int PictureLeft = 10, PictureTop = 10, PictureWidth = 393, PictureHeight = 210;
constexpr int TextLeft = 22, TextTop = 228;

const char* const CreditLines[] = {
    "Written by the Quarix developers.",
    "Numerics on LAPACK and OpenBLAS,",
    "windows on Qt, databases on SQLite.",
};

// The picture: a blue field with a rising line of points, the program's
// name and its purpose, drawn at (left, top) in the given size.
void drawPicture(QPainter& p, const QRect& area) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(24, 58, 112));
    sky.setColorAt(1, QColor(70, 130, 190));
    p.fillRect(area, sky);
    // A fitted line through a cloud of observations.
    p.setRenderHint(QPainter::Antialiasing, true);
    const int baseY = area.bottom() - 30;
    QPen trend(QColor(255, 210, 90), 2);
    p.setPen(trend);
    p.drawLine(area.left() + 24, baseY, area.right() - 24, area.top() + 86);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 250));
    const double slope = double(area.top() + 86 - baseY) / (area.width() - 48);
    for (int i = 0; i < 22; ++i) {
        const double x = area.left() + 30 + i * (area.width() - 60) / 21.0;
        const double wiggle = 12.0 * std::sin(i * 2.3) + 6.0 * std::cos(i * 1.1);
        const double y = baseY + slope * (x - area.left() - 24) + wiggle;
        p.drawEllipse(QPointF(x, y), 2.6, 2.6);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    QFont title = p.font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(area.left() + 20, area.top() + 14, area.width() - 40, 48),
               Qt::AlignLeft | Qt::AlignVCenter, "Quarix");
    QFont sub = p.font();
    sub.setPointSize(10);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(area.left() + 22, area.top() + 58, area.width() - 40, 20),
               Qt::AlignLeft | Qt::AlignVCenter, "Econometrics and statistics workbench");
}

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        QLinearGradient sky(0, 0, 0, size);
        sky.setColorAt(0, QColor(24, 58, 112));
        sky.setColorAt(1, QColor(70, 130, 190));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
        const double m = size / 6.0;
        p.setPen(QPen(QColor(255, 210, 90), std::max(1.0, size / 12.0)));
        p.drawLine(QPointF(m, size - m), QPointF(size - m, m));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 240, 250));
        const double r = std::max(1.0, size / 14.0);
        const double offsets[] = {0.18, -0.12, 0.1, -0.16};
        for (int i = 0; i < 4; ++i) {
            const double t = (i + 0.5) / 4.0;
            const double x = m + t * (size - 2 * m);
            const double y = size - m - t * (size - 2 * m) + offsets[i] * size;
            p.drawEllipse(QPointF(x, y), r, r);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

SplashWindow::SplashWindow(QWidget* frame)
    // The About box is a window of its own over the frame, not its child:
    // the frame is disabled while it is up, and a child would be too.
    : QWidget(nullptr, frame != nullptr ? Qt::Dialog | Qt::FramelessWindowHint
                                        : Qt::SplashScreen | Qt::FramelessWindowHint),
      about_(frame != nullptr), frame_(frame) {
    setObjectName(about_ ? "aboutWindow" : "splashWindow");
    setWindowTitle("About Quarix");
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    const QFontMetrics metrics(QApplication::font());
    const int h = metrics.height();
    const int d = metrics.horizontalAdvance("0123456789") / 10;
    if (!about_) {
        setFixedSize(WindowWidth, SplashHeight);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect full = screen->geometry();
            move(full.left() + (full.width() - WindowWidth) / 2,
                 full.top() + (full.height() - SplashHeight) / 2);
        }
        setFocusPolicy(Qt::StrongFocus);
        return;
    }
    const int height = 3 * h + 244;
    setFixedSize(WindowWidth, height);
    const QRect client = frame->geometry();
    move(client.left() + (client.width() - WindowWidth) / 2,
         client.top() + (client.height() - height) / 2);
    const int bw = static_cast<int>(std::floor(7.5 * d));
    const int bh = static_cast<int>(std::floor(1.5 * h));
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("button1");
    ok_->setDefault(true);
    ok_->setGeometry(370 - bw, 223, bw, bh);
    creditsButton_ = new QPushButton("Credits", this);
    creditsButton_->setObjectName("button101");
    creditsButton_->setGeometry(370 - bw, 2 * h + 223, bw, bh);
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(creditsButton_, &QPushButton::clicked, this, [this] { toggleCredits(); });
}

SplashWindow::~SplashWindow() {
    ended();
}

QString SplashWindow::buildLine() {
    // __DATE__ is "Mmm dd yyyy" with the day padded by a blank.
    const QStringList parts = QString(__DATE__).split(' ', Qt::SkipEmptyParts);
    return parts.join(' ') + " build";
}

QString SplashWindow::shownText() const {
    if (about_ && credits_) {
        QStringList lines;
        for (const char* line : CreditLines)
            lines << line;
        return lines.join('\n');
    }
    return about_ ? buildLine() : QString();
}

void SplashWindow::toggleCredits() {
    credits_ = !credits_;
    update();
}

int SplashWindow::finish() {
    int waited = 0;
    if (!about_ && isVisible()) {
        // A splash that has not painted yet paints now, so the hold counts.
        if (!painted_) repaint();
        const auto due = lastPaint_ + std::chrono::milliseconds(HoldMs);
        auto now = std::chrono::steady_clock::now();
        const auto start = now;
        while (now < due) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
            now = std::chrono::steady_clock::now();
        }
        waited = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
    }
    close();
    return waited;
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    drawPicture(p, QRect(PictureLeft, PictureTop, std::min(PictureWidth, width() - 2 * PictureLeft),
                         PictureHeight));
    p.setFont(QApplication::font());
    p.setPen(Qt::black);
    const QFontMetrics metrics(QApplication::font());
    const int h = metrics.height();
    if (about_) {
        // The About box behaves as a modal box: the frame is off while it is up.
        if (frame_ != nullptr && frame_->isEnabled()) frame_->setEnabled(false);
        const QStringList lines = shownText().split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(TextLeft, TextTop + static_cast<int>(i) * (h + 2) + metrics.ascent(),
                       lines[i]);
    }
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    painted_ = true;
    lastPaint_ = std::chrono::steady_clock::now();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    ended();
}

void SplashWindow::ended() {
    if (ended_ || !about_) return;
    ended_ = true;
    if (frame_ != nullptr) frame_->setEnabled(true);
    if (closed_) closed_();
}

SplashWindow* showAboutBox(QWidget* frame, std::function<void()> closed) {
    auto* box = new SplashWindow(frame);
    box->setAttribute(Qt::WA_DeleteOnClose, true);
    box->setClosedHandler(std::move(closed));
    // Off before the first paint: nothing reaches the frame meanwhile.
    frame->setEnabled(false);
    box->show();
    box->raise();
    box->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    return box;
}

} // namespace ui::qt

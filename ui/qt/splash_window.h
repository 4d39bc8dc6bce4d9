// splash_window.h - the splash window of the desktop's start-up and the About box.
//
// One window serves both. Without a parent it is the splash: a bordered
// pop-up of 386 x 240 pixels centred on the screen, shown while the frame
// sets itself up; each paint holds it at least 500 ms (`finish` waits out
// what is left of the hold before it closes), and any key closes it. With
// the frame as parent it is the About box (command 248): 386 x (3h + 244)
// pixels centred over the frame, the same picture, the program's build date
// ("Dec 29 2026 build"), an "OK" button (id 1) and a "Credits" button (id
// 101) that switches between the build line and three lines of credits.
// While it is up the frame is disabled; "OK", any key or its closing end
// it, and then the frame is enabled again, the closed handler runs (the
// desktop repaints the frame) and the command window gets the focus.
//
// Object names: "splashWindow" / "aboutWindow", buttons "button1" and
// "button101".
#pragma once

#include <QIcon>
#include <QWidget>

#include <chrono>
#include <functional>

class QPushButton;

namespace ui::qt {

// The program's icon, the splash picture's sky and fitted line in small:
// the frame and every document window show it in their title bars.
QIcon programIcon();

class SplashWindow : public QWidget {
  public:
    // The splash (parent null) or the About box over the frame.
    explicit SplashWindow(QWidget* frame = nullptr);
    ~SplashWindow() override;

    bool aboutMode() const { return about_; }
    bool creditsShown() const { return credits_; }
    // The text the window draws under the picture: the build line, or the
    // credits lines joined by "\n".
    QString shownText() const;
    // The build line: month, day and year of the build, then " build".
    static QString buildLine();
    // The splash's hold after each paint.
    static constexpr int HoldMs = 500;
    // Closes the splash once the hold since its last paint has passed
    // (events run meanwhile); the time waited, in milliseconds.
    int finish();
    // Runs when the About box has closed.
    void setClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }
    // Switches the credits text on or off (the "Credits" button).
    void toggleCredits();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ended();

    bool about_;
    bool credits_ = false;
    bool ended_ = false;
    QWidget* frame_;
    QPushButton* ok_ = nullptr;
    QPushButton* creditsButton_ = nullptr;
    std::chrono::steady_clock::time_point lastPaint_{};
    bool painted_ = false;
    std::function<void()> closed_;
};

// Shows the About box over the frame (not modal: the frame is disabled
// while it is up); it deletes itself when it closes.
SplashWindow* showAboutBox(QWidget* frame, std::function<void()> closed);

} // namespace ui::qt

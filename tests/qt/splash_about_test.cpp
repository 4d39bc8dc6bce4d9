// splash_about_test.cpp - the start-up splash and the About box of the Help menu.
//
// The splash holds half a second after a paint and goes at any key; the
// About box (command 248) disables the frame while it is up, switches
// between the build line and the credits, and closes by OK, by a key or by
// its closing, giving the focus back to the command window. The About
// box's picture goes to the build folder (about_box.png).
#include "tests/qt/desktop_fixture.h"

#include "shell/base_window.h"
#include "ui/qt/splash_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace desktoptest {
namespace {

class SplashAboutTest : public DesktopTest {
  protected:
    static ui::qt::SplashWindow* aboutBox() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "aboutWindow" && widget->isVisible())
                return static_cast<ui::qt::SplashWindow*>(widget);
        return nullptr;
    }
    ui::qt::SplashWindow* openAbout() {
        frame().handlers().command(248);
        QApplication::processEvents();
        return aboutBox();
    }
};

TEST_F(SplashAboutTest, SplashHoldsHalfASecondAfterItsPaint) {
    ui::qt::SplashWindow splash;
    EXPECT_FALSE(splash.aboutMode());
    EXPECT_EQ(splash.size(), QSize(386, 240));
    splash.show();
    QElapsedTimer sincePaint;
    splash.repaint();
    sincePaint.start();
    splash.finish();
    EXPECT_GE(sincePaint.elapsed(), ui::qt::SplashWindow::HoldMs - 5);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashAboutTest, AnyKeyClosesTheSplash) {
    ui::qt::SplashWindow splash;
    splash.show();
    QApplication::processEvents();
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());
    // Closed by the key: the end of the set-up has nothing to wait for.
    EXPECT_EQ(splash.finish(), 0);
}

TEST_F(SplashAboutTest, AboutBoxDisablesTheFrameAndTogglesTheCredits) {
    ui::qt::SplashWindow* box = openAbout();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->aboutMode());
    EXPECT_EQ(box->windowTitle(), "About Quarix");
    EXPECT_EQ(box->height(), 3 * QFontMetrics(QApplication::font()).height() + 244);
    EXPECT_FALSE(frame().isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->shownText().endsWith(" build"));
    EXPECT_EQ(box->shownText().split(' ').size(), 4); // month, day, year, "build"

    auto* credits = box->findChild<QPushButton*>("button101");
    ASSERT_NE(credits, nullptr);
    credits->click();
    EXPECT_TRUE(box->creditsShown());
    EXPECT_EQ(box->shownText().split('\n').size(), 3);
    box->repaint();
    EXPECT_TRUE(box->grab().toImage().save(QUARIX_SCREENSHOT_DIR "/about_box_credits.png"));
    credits->click(); // twice: the build line again
    EXPECT_FALSE(box->creditsShown());
    EXPECT_TRUE(box->shownText().endsWith(" build"));
    box->repaint();
    EXPECT_TRUE(box->grab().toImage().save(QUARIX_SCREENSHOT_DIR "/about_box.png"));

    box->findChild<QPushButton*>("button1")->click();
    QApplication::processEvents();
    EXPECT_EQ(aboutBox(), nullptr);
    EXPECT_TRUE(frame().isEnabled());
    ASSERT_NE(getFocusWindow(), nullptr);
    EXPECT_TRUE(getFocusWindow()->isCommandWindow());
    EXPECT_EQ(frame().focusWidget(), &editor());
}

TEST_F(SplashAboutTest, AKeyOrTheCloseBoxEndsTheAboutBox) {
    ui::qt::SplashWindow* box = openAbout();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(aboutBox(), nullptr);
    EXPECT_TRUE(frame().isEnabled());

    box = openAbout();
    ASSERT_NE(box, nullptr);
    box->close();
    QApplication::processEvents();
    EXPECT_EQ(aboutBox(), nullptr);
    EXPECT_TRUE(frame().isEnabled());
}

} // namespace
} // namespace desktoptest

// ss_autospec_sheet_test.cpp - the state space "Auto-Specification" sheet on real widgets.
//
// Define State Space (window command 1034) on an estimated object opens the sheet of three
// pages with its defaults; the choices typed there become the object's text, the estimates
// go and the window shows the new specification. Cancel leaves text and estimates alone.
// Screenshots of the three pages go to the build folder (ss_autospec_basic.png,
// ss_autospec_stochastic.png, ss_autospec_variance.png).
//
// A sheet nobody answers would block the run: a guard rejects any modal dialog still open
// after 20 seconds (the case then fails), and ends the binary after 90.
// The engine's headers come before Qt's, whose keyword macros they would
// not survive.
#include "statespace/state_space.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "tests/qt/desktop_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace desktoptest {
namespace {

// Rejects a modal dialog left open past the first limit; ends the process
// past the second (an event loop that no longer runs).
class HangGuard {
  public:
    HangGuard() : timer_(new QTimer) {
        QObject::connect(timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                fired_ = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            }
        });
        timer_->setSingleShot(false);
        timer_->start(20000);
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_cv_.wait_for(lock, std::chrono::seconds(90), [this] { return done_; })) {
                std::fputs("ss_autospec_sheet_test: no end after 90 seconds\n", stderr);
                std::_Exit(3);
            }
        });
    }
    ~HangGuard() {
        delete timer_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

  private:
    QTimer* timer_;
    bool fired_ = false;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

class AutoSpecSheetTest : public DesktopTest {
  protected:
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    // An estimated object SS1 in its window.
    ui::qt::DocumentWindow* estimatedObject() {
        typeLine("create sa a 1951 1970");
        typeLine("series y = sin(1.7*@trend)");
        typeLine("series z = cos(0.3*@trend)");
        typeLine("sspace ss1");
        typeLine("ss1.append @signal y = sv1 + [var = 1]");
        typeLine("ss1.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
        typeLine("ss1.ml");
        typeLine("show ss1.spec");
        return windowTitled("Sspace: SS1");
    }
    static StateSpace* object() {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<StateSpace*>(wf->findObject("SS1", 0, false));
    }
    static std::string text(const StateSpace& ss) {
        return std::string(ss.text(), ss.textLength());
    }
    static QString field(QDialog& d, int id) {
        auto* edit = control<QLineEdit>(d, id);
        return edit == nullptr ? QString("<none>") : edit->text();
    }
    static bool checked(QDialog& d, int id) {
        auto* radio = control<QRadioButton>(d, id);
        return radio != nullptr && radio->isChecked();
    }
    static void shoot(QDialog& d, int page, const char* file) {
        auto* pages = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(page);
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }
};

TEST_F(AutoSpecSheetTest, TheChoicesBecomeTheTextAndTheEstimatesGo) {
    HangGuard guard;
    ui::qt::DocumentWindow* window = estimatedObject();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(object(), nullptr);
    ASSERT_EQ(object()->estimated, 1);

    QuestionAnswerer answers;
    QStringList tabs;
    int warnings = 0;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
            for (int id : {769, 770, 774})
                if (auto* l = control<QLabel>(d, id);
                    l != nullptr &&
                    l->text() == "Warning!  Clicking the OK button will delete existing Sspace results.")
                    ++warnings;
            // The defaults, whatever the object held before.
            EXPECT_EQ(field(d, 758), "");
            EXPECT_EQ(field(d, 761), "0");
            EXPECT_EQ(field(d, 762), "0");
            EXPECT_EQ(field(d, 760), "c");
            EXPECT_TRUE(checked(d, 743)) << "diagonal signal variance";
            EXPECT_TRUE(checked(d, 748)) << "diagonal state variance";
            EXPECT_TRUE(checked(d, 752)) << "no covariance";
            control<QLineEdit>(d, 758)->setText("Y");
            control<QLineEdit>(d, 759)->setText("c");
            control<QLineEdit>(d, 766)->setText("z");
            shoot(d, 1, "ss_autospec_stochastic.png");
            shoot(d, 2, "ss_autospec_variance.png");
            shoot(d, 0, "ss_autospec_basic.png");
        },
        ui::IdOk);
    frame().handlers().windowCommand(window->id(), 1034);
    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"SSpecRegression: Auto-Specification"}));
    EXPECT_EQ(tabs, QStringList({"Basic Regression", "Stochastic Regressors",
                                 "Variance Specification"}));
    EXPECT_EQ(warnings, 3);

    StateSpace* ss = object();
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->estimated, 0);
    EXPECT_EQ(text(*ss), "@signal Y = c(1) + sv1*z + [var = exp(c(2))]\r\n\r\n"
                         "@state sv1 = sv1(-1) + [var = exp(c(3))]\r\n");
    const QString shown = window->pane()->toPlainText();
    EXPECT_TRUE(shown.contains("@signal Y = c(1) + sv1*z + [var = exp(c(2))]")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("@state sv1 = sv1(-1) + [var = exp(c(3))]")) << shown.toStdString();
    EXPECT_EQ(ss->viewMenuIndex(), 57); // the menus of an object without estimates
    closeEverything();
}

TEST_F(AutoSpecSheetTest, CancelKeepsTheTextAndTheEstimates) {
    HangGuard guard;
    ui::qt::DocumentWindow* window = estimatedObject();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(object(), nullptr);
    const std::string before = text(*object());

    QuestionAnswerer answers;
    answers.answerForm([](QDialog& d) { control<QLineEdit>(d, 758)->setText("Y"); }, ui::IdCancel);
    frame().handlers().windowCommand(window->id(), 1034);
    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_NE(object(), nullptr);
    EXPECT_EQ(text(*object()), before);
    EXPECT_EQ(object()->estimated, 1);
    closeEverything();
}

} // namespace
} // namespace desktoptest

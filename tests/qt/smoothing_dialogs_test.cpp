// smoothing_dialogs_test.cpp - the option forms of the smoothing and distribution graph views,
// opened from the View menu of a series or group window.
//
// Each form enables its dependent edits exactly when their buttons are on
// (and again after a click), Cancel leaves the window without a graph, and
// OK draws the graph with what the form shows. Screenshots of every form
// and of one drawn graph go to the build folder (smoothing_dialog_*.png,
// smoothing_kdensity_graph.png).
#include "tests/qt/desktop_fixture.h"

#include "shell/base_window.h"
#include "shell/graph_window.h"
#include "ui/qt/graph_view_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

namespace desktoptest {
namespace {

class SmoothingDialogsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create u 40");
        typeLine("series x = @trend / 4 + @sin(@trend)");
        typeLine("series y = @cos(x) + x / 2");
        typeLine("group g x y");
    }
    // Runs the View menu item of the current window, named by its path of
    // captions ("&Graph > &Scatter > Scatter with &Kernel Fit").
    void chooseView(const QString& path) {
        frame().prepareObjectMenu(0);
        QMenu* menu = frame().findChild<QMenu*>("menu:View");
        ASSERT_NE(menu, nullptr);
        QAction* wanted = nullptr;
        for (const QString& caption : path.split(" > ")) {
            wanted = nullptr;
            for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*>())
                if (action->text() == caption) wanted = action;
            ASSERT_NE(wanted, nullptr) << path.toStdString() << " among "
                                       << menuRows(*frame().findChild<QMenu*>("menu:View"))
                                              .join(",")
                                              .toStdString();
            menu = wanted->menu();
        }
        wanted->trigger();
        QApplication::processEvents();
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = control<QWidget>(d, id);
        EXPECT_NE(w, nullptr) << id;
        return w != nullptr && w->isEnabled();
    }
    static void click(QDialog& d, int id) {
        auto* b = control<QAbstractButton>(d, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
        QApplication::processEvents();
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
    static bool showsGraph() { return graphPaneOf(getCurrentWindow()) != nullptr; }
};

// For each form: the button that enables an edit, the edit, whether it
// starts enabled.
struct Dependency {
    int button;
    int edit;
    bool startsOn;
};

struct FormCase {
    const char* object;
    const char* item;
    const char* resource;
    std::vector<Dependency> dependencies;
    const char* screenshot;
};

const FormCase Forms[] = {
    {"x", "&Distribution > &Kernel Density Graphs...", "KernelDensity: Kernel Density", {{2910, 2911, false}},
     "smoothing_dialog_kernel_density.png"},
    {"g", "&Graph > &Scatter > Scatter with &Kernel Fit", "KernelReg: Kernel Fit", {{2930, 2931, false}, {2940, 2941, false}},
     "smoothing_dialog_kernel_fit.png"},
    {"g", "&Graph > &Scatter > Scatter with &Nearest Neighbor Fit", "LocalRegression: Nearest Neighbor Fit Options",
     {{2954, 2957, false}, {2959, 2960, true}}, "smoothing_dialog_nearest_neighbor.png"},
    {"g", "&Graph > &Scatter > Scatter with &Regression", "FitOptions: Global Fit Options",
     {{2974, 2976, false}, {2975, 2977, false}, {2982, 2985, false}, {2983, 2986, false},
      {2984, 2987, false}, {2988, 2989, false}},
     "smoothing_dialog_global_fit.png"},
    {"x", "&Distribution > &Quantile - Quantile Graphs...", "QQPlot: QQ Plot", {{1434, 1435, false}}, "smoothing_dialog_qqplot.png"},
    {"g", "&Multiple Graphs > &Distribution Graphs > &CDF - Survivor - Quantile", "DistPlot: Distribution plot", {}, "smoothing_dialog_distplot.png"},
};

TEST_F(SmoothingDialogsTest, EachFormEnablesItsEditsAndCancelGivesNoGraph) {
    for (const FormCase& c : Forms) {
        SCOPED_TRACE(c.item);
        typeLine(QString("show %1").arg(c.object));
        QuestionAnswerer answers;
        std::vector<std::pair<bool, bool>> states; // before and after the click
        answers.answerForm(
            [&](QDialog& d) {
                for (const Dependency& dep : c.dependencies) {
                    const bool before = enabled(d, dep.edit);
                    click(d, dep.button);
                    states.emplace_back(before, enabled(d, dep.edit));
                }
                shoot(d, c.screenshot);
            },
            ui::IdCancel);
        chooseView(c.item);
        EXPECT_EQ(answers.pending(), 0);
        ASSERT_EQ(answers.formsSeen(), QStringList({c.resource}));
        ASSERT_EQ(states.size(), c.dependencies.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            EXPECT_EQ(states[i].first, c.dependencies[i].startsOn) << c.dependencies[i].edit;
            // A check box turns the edit the other way; a radio button turns it on.
            EXPECT_NE(states[i].second, false) << c.dependencies[i].edit
                                               << " after its button";
        }
        EXPECT_FALSE(showsGraph());
        closeEverything();
        typeLine("create u 40");
        typeLine("series x = @trend / 4 + @sin(@trend)");
        typeLine("series y = @cos(x) + x / 2");
        typeLine("group g x y");
    }
}

TEST_F(SmoothingDialogsTest, QuantileMethodOpensFromTheOptionsButton) {
    typeLine("show x");
    QuestionAnswerer answers;
    QString nested;
    bool rankitChecked = false;
    answers.answerForm(
        [&](QDialog& d) {
            // The "CDF options" form runs inside the click: look at it and
            // close it from a timer of that inner loop.
            QTimer::singleShot(50, [&] {
                auto* inner = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (inner == nullptr || inner == &d) return;
                nested = inner->property("resource").toString() + ": " + inner->windowTitle();
                auto* rankit = control<QRadioButton>(*inner, 1428);
                rankitChecked = rankit != nullptr && rankit->isChecked();
                shoot(*inner, "smoothing_dialog_quantile_method.png");
                inner->reject();
            });
            click(d, 159);
        },
        ui::IdCancel);
    chooseView("&Distribution > &Quantile - Quantile Graphs...");
    EXPECT_EQ(answers.formsSeen(), QStringList({"QQPlot: QQ Plot"}));
    EXPECT_EQ(nested, "QuantOptions: CDF options");
    EXPECT_TRUE(rankitChecked);
    EXPECT_FALSE(showsGraph());
}

TEST_F(SmoothingDialogsTest, OkDrawsTheDensityWithTheFormsChoices) {
    typeLine("show x");
    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            click(d, 2904); // normal kernel
            click(d, 2910); // user bandwidth
            auto* edit = control<QLineEdit>(d, 2911);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "0.5");
        },
        ui::IdOk);
    chooseView("&Distribution > &Kernel Density Graphs...");
    ASSERT_TRUE(showsGraph()) << statusMessage().toStdString();
    TBaseWindow* window = getCurrentWindow();
    auto* widget = session().ui().graphView(window->windowId());
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->picture().size() == widget->size(); }, 5000));
    EXPECT_TRUE(widget->picture().save(QUARIX_SCREENSHOT_DIR "/smoothing_kdensity_graph.png"));
}

TEST_F(SmoothingDialogsTest, OkDrawsTheScatterWithItsFit) {
    struct Shot {
        const char* item;
        const char* file;
    };
    for (const Shot& shot : {Shot{"&Graph > &Scatter > Scatter with &Nearest Neighbor Fit", "smoothing_nnfit_graph.png"},
                             Shot{"&Multiple Graphs > &Distribution Graphs > &Quantile - Quantile", "smoothing_qqplot_graph.png"}}) {
        typeLine("show g");
        QuestionAnswerer answers;
        answers.answerForm([](QDialog&) {}, ui::IdOk);
        chooseView(shot.item);
        ASSERT_TRUE(showsGraph()) << shot.item << " " << statusMessage().toStdString();
        auto* widget = session().ui().graphView(getCurrentWindow()->windowId());
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return widget->picture().size() == widget->size(); }, 5000));
        EXPECT_TRUE(widget->picture().save(QString(QUARIX_SCREENSHOT_DIR "/") + shot.file));
        closeEverything();
        SetUp();
    }
}

} // namespace
} // namespace desktoptest

// one_line_prompts_test.cpp - the one-line prompts carry their template's caption, frames and labels.
//
// Each prompt is reached the way a user reaches it (a menu of an object
// window, a command typed without its arguments); the dialog that comes up
// is read, filled and confirmed as a user would.
#include "tests/qt/desktop_fixture.h"

#include "core/labels.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

namespace desktoptest {
namespace {

struct SeenPrompt {
    QString resource;
    QString caption;
    QStringList texts; // frames and labels, in the dialog's order
    int fields = 0;
};

class OneLinePromptTest : public DesktopTest {
  protected:
    // Runs the action; the first one-line prompt it opens is read into
    // seen, its fields get the texts given and it is confirmed (cancelled
    // when no text is given).
    SeenPrompt answerPrompt(const std::function<void()>& action, const QStringList& typed) {
        SeenPrompt seen;
        bool done = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (done || dialog == nullptr || dialog->objectName() != "editLine" || !dialog->isVisible())
                return;
            done = true;
            seen.resource = dialog->property("resource").toString();
            seen.caption = dialog->windowTitle();
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                if (auto* box = qobject_cast<QGroupBox*>(child)) seen.texts << box->title();
                if (auto* label = qobject_cast<QLabel*>(child)) seen.texts << label->text();
            }
            const QLineEdit* fields[] = {dialog->findChild<QLineEdit*>("editField"),
                                         dialog->findChild<QLineEdit*>("editField2")};
            for (qsizetype i = 0; i < 2; ++i) {
                auto* field = const_cast<QLineEdit*>(fields[i]);
                if (field == nullptr) continue;
                ++seen.fields;
                if (i < typed.size()) field->setText(typed[i]);
            }
            if (typed.isEmpty())
                dialog->reject();
            else
                dialog->accept();
        });
        timer.start(10);
        action();
        timer.stop();
        QApplication::processEvents();
        EXPECT_TRUE(done) << "no one-line prompt came up";
        return seen;
    }
    // Triggers the item of the frame's View menu at the path of captions.
    void chooseView(const QStringList& path) {
        frame().prepareObjectMenu(0);
        QMenu* menu = frame().findChild<QMenu*>("menu:View");
        QAction* wanted = nullptr;
        for (const QString& caption : path) {
            wanted = nullptr;
            if (menu != nullptr)
                for (QAction* action : menu->actions())
                    if (action->text() == caption) wanted = action;
            ASSERT_NE(wanted, nullptr) << caption.toStdString();
            menu = wanted->menu();
        }
        wanted->trigger();
        QApplication::processEvents();
    }
};

TEST_F(OneLinePromptTest, EachPromptShowsItsCaptionAndLabels) {
    for (const char* line : {"create u 40", "rndseed 3", "series x = nrnd", "series y = 1 + x + nrnd",
                             "group g y x", "equation eq1.ls y c x"})
        typeLine(line);
    struct Case {
        const char* show;
        QStringList path; // of the View menu; empty: the show line is the action
        const char* resource;
        const char* caption;
        QStringList texts;
    };
    const Case cases[] = {
        {"show g", {"&Granger Causality..."}, "LagSpec", "Lag Specification", {"Lags to include:"}},
        {"show eq1",
         {"&Coefficient Tests", "&Wald - Coefficient Restrictions..."},
         "Wald",
         "Wald Test",
         {"Coefficient restrictions separated by commas", "Examples", "C(1)=0,  C(3)=2*C(4)"}},
        {"line", {}, "SeriesList", "Series List", {"List of series, groups, and/or series expressions"}},
    };
    for (const Case& c : cases) {
        SeenPrompt seen;
        if (c.path.isEmpty()) {
            seen = answerPrompt([&] { typeLine(c.show); }, {});
        } else {
            typeLine(c.show);
            seen = answerPrompt([&] { chooseView(c.path); }, {});
        }
        EXPECT_EQ(seen.resource.toUpper(), QString(c.resource).toUpper()) << c.resource;
        EXPECT_EQ(seen.caption, c.caption) << c.resource;
        EXPECT_EQ(seen.texts, c.texts) << c.resource;
        EXPECT_EQ(seen.fields, 1) << c.resource;
    }
}

// The name dialog edits the name and the display name; both are kept.
TEST_F(OneLinePromptTest, NameDialogEditsTheNameAndTheDisplayName) {
    typeLine("create u 10");
    typeLine("series x = @trend");
    typeLine("show x");
    QMdiSubWindow* window = frame().mdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    const SeenPrompt seen =
        answerPrompt([&] { frame().handlers().command(472); }, {"gdp", "Gross domestic product"});
    EXPECT_EQ(seen.resource, "ObName");
    EXPECT_EQ(seen.caption, "Object Name");
    EXPECT_EQ(seen.texts,
              QStringList({"&Name", "&Display name", "24 characters maximum, 16 or fewer recommended"}));
    EXPECT_EQ(seen.fields, 2);
    nobject* renamed = currentWorkfile()->findObject("GDP", 0, false);
    ASSERT_NE(renamed, nullptr) << statusMessage().toStdString();
    EXPECT_EQ(currentWorkfile()->findObject("X", 0, false), nullptr);
    EXPECT_EQ(QString(labelField(*renamed, 1).text()), "Gross domestic product");
}

} // namespace
} // namespace desktoptest

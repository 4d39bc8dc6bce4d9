// cboc_dialogs_test.cpp - the remote data service's request, settings and identification forms on real widgets.
//
// The request form lists the databases of "db.lst" with the chosen one
// selected, and its "CBOC Configure" button opens the settings form over it;
// the identification form masks the password. Screenshots go to the build
// folder (cboc_fetch_dialog.png, cboc_config_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "command/cboc_config.h"
#include "core/pending_error.h"
#include "core/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <string>

namespace desktoptest {
namespace {

class CbocDialogsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        std::ofstream(std::string(quarixIni->tempPath.text()) + "/db.lst", std::ios::binary)
            << "BASIC\nPRICES\n";
        cbocPassword.clear();
    }
    void TearDown() override {
        cbocPassword.clear();
        DesktopTest::TearDown();
    }
};

TEST_F(CbocDialogsTest, TheRequestFormOpensTheSettingsFormOverItself) {
    CBOCconfig config;
    ASSERT_FALSE(errorPending());
    QuestionAnswerer answers;
    QStringList databases;
    QString nested;
    QString hostShown;
    answers.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 1315);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                databases << list->itemText(i);
            list->setCurrentIndex(1);
            control<QLineEdit>(d, 1302)->setText("gdp cpi");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/cboc_fetch_dialog.png")));
            // The settings form opens over this one; answer it from a timer.
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                auto* q = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (q == nullptr || q == &d || !nested.isEmpty()) return;
                nested = q->property("resource").toString() + ": " + q->windowTitle();
                hostShown = control<QLineEdit>(*q, 1310)->text();
                control<QLineEdit>(*q, 1321)->setText("7");
                q->adjustSize();
                EXPECT_TRUE(
                    q->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/cboc_config_dialog.png")));
                q->findChild<QPushButton*>("button1")->click();
            });
            timer.start(20);
            control<QPushButton>(d, 999)->click();
        },
        ui::IdOk);
    EXPECT_EQ(config.editRequest(), 1);
    EXPECT_EQ(answers.formsSeen(), QStringList({"FtpFetchDlg: Fetch from CBOC"}));
    EXPECT_EQ(nested, "FtpConfigDlg: Configure CBOC options");
    EXPECT_EQ(databases, QStringList({"BASIC", "PRICES"}));
    EXPECT_EQ(hostShown, QString(CbocDefaultHost));
    EXPECT_EQ(config.pollingDelay, 7);
    EXPECT_EQ(config.chosenDatabaseName(), "PRICES");
    EXPECT_EQ(config.seriesNames, "GDP CPI");
}

TEST_F(CbocDialogsTest, TheIdentificationFormMasksThePassword) {
    cbocPassword = "abc";
    CBOCconfig config;
    QuestionAnswerer answers;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    QString shown;
    answers.answerForm(
        [&](QDialog& d) {
            auto* password = control<QLineEdit>(d, 1313);
            ASSERT_NE(password, nullptr);
            mode = password->echoMode();
            shown = password->text();
            control<QLineEdit>(d, 1312)->setText("Analyst");
        },
        ui::IdOk);
    EXPECT_EQ(config.editIdentity(), 1);
    EXPECT_EQ(mode, QLineEdit::Password);
    EXPECT_EQ(shown, "***");
    EXPECT_EQ(cbocPassword, "abc");
    EXPECT_EQ(config.serviceUser, "Analyst");
}

} // namespace
} // namespace desktoptest

// desktop.cpp - the desktop program's wiring of the engine to the widgets.
#include "app/desktop.h"

#include "app/dialog_records.h"
#include "app/graph_dialogs.h"
#include "app/smoothing_dialogs.h"
#include "app/x12_sheet_form.h"
#include "app/tramo_sheet.h"

#include "command/command_dispatch.h"
#include "command/command_interpreter.h"
#include "command/command_line_file.h"
#include "command/line_runner.h"
#include "command/menu_commands.h"
#include "command/startup.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "distributions/edf_view.h"
#include "graph/graph_object.h"
#include "stats/bystat.h"
#include "stats/xtab.h"
#include "shell/base_window.h"
#include "shell/option_dialogs.h"
#include "shell/frame_state.h"
#include "shell/var_window.h"
#include "shell/window_list.h"
#include "var/var.h"
#include "var/var_impulse_dialogs.h"
#include "var/var_spec_sheet.h"
#include "seasonal/x12_sheet.h"
#include "app/sspace_sheet.h"
#include "statespace/ss_autospec.h"
#include "coint/coint_test_sheet.h"
#include "var/var_svar_sheet.h"
#include "shell/holder_window.h"
#include "ui/qt/command_editor.h"
#include "ui/qt/filter_dialog.h"
#include "ui/qt/frame_window.h"
#include "ui/qt/qt_ui.h"
#include "platform/files.h"
#include "ui/qt/splash_window.h"
#include "ui/qt/help_browser.h"
#include "ui/qt/qt_graph_painter.h"
#include "workfile/workfile_list.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

ui::qt::QtFrame* liveFrame = nullptr;
ui::qt::QtUi* liveUi = nullptr; // the window layer of the running desktop
DesktopSession* liveSession = nullptr;
int exitRequested = -1; // the code EXIT asked for, -1 while none

TBaseWindow* windowById(int id) {
    for (int i = 0; i < openWindowCount(); ++i)
        if (TBaseWindow* window = openWindowAt(i); window != nullptr && window->windowId() == id)
            return window;
    return nullptr;
}

bool engineBusy() {
    return programRunning() || busyCount() > 0;
}

void closeAllObjects() {
    int answer = 0;
    for (int i = WorkfileList::count() - 1; i >= 0 && !errorPending(); --i) {
        TWindowList list;
        list.closeWorkfileWindows(WorkfileList::at(i), answer);
    }
    reportError();
}

// The recent-files list without its quotes, in order.
std::vector<std::string> recentFileEntries() {
    std::vector<std::string> entries;
    if (quarixIni == nullptr) return entries;
    for (vstring entry = quarixIni->firstRecentFile(); entry.length() > 0;
         entry = quarixIni->nextRecentFile()) {
        std::string name = entry.text();
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        entries.push_back(name);
    }
    return entries;
}

void openRecentFile(int index) {
    const std::vector<std::string> entries = recentFileEntries();
    if (index < 0 || index >= static_cast<int>(entries.size()) || entries[index].empty()) return;
    const std::string& name = entries[index];
    // A registered database is listed by its alias, which has no extension;
    // a TSD file listed is one opened as a database (OPEN would show its text).
    vstring extension(extensionPart(vstring(name.c_str())));
    const std::string shown = name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
    const bool database = extension.length() == 0 || platform::namesEqualIgnoringCase(extension.text(), ".tsd");
    const std::string line = (database ? "DBOPEN " : "OPEN ") + shown;
    executeCommandLine(line.c_str());
}

void frameCommand(int id) {
    if (engineBusy()) return;
    switch (id) {
    case 2222: // the status-line button
        focusCommandWindowRole();
        clearStatusLine();
        return;
    case 24310: // Exit
        runCommandWord("EXIT");
        return;
    case 278: // Close All
        canCloseClient();
        return;
    case 476: // Close All Objects
        closeAllObjects();
        return;
    case 24364: // Arrange Icons
        if (liveFrame != nullptr) liveFrame->arrangeIcons();
        return;
    case 1906: // Help Topics and the references: pages of the guide
    case 1900:
    case 1904:
    case 1907:
    case 1902:
    case 1903:
    case 1908:
    case 1909:
    case 1912: // the manuals ship as the guide's pages, not as separate files
    case 1913:
    case 1914:
    case 1915: { // A First Study: the guide's walk from an empty frame to a saved study
        ui::qt::HelpBrowser* help = ui::qt::showHelpTopics();
        if (help == nullptr) {
            setStatusLineText("The user guide is not installed (docs/index.md)", true);
            return;
        }
        if (id == 1907 || id == 1913) help->showPage("commands.md");
        if (id == 1912 || id == 1914) help->showPage("index.md");
        if (id == 1902 || id == 1903) help->showPage("functions.md");
        if (id == 1915) help->showPage("first-study.md");
        return;
    }
    case 1911: // there is no web site to open: the guide ships with the program
        setStatusLineText("Quarix has no home page on the web: Help Topics (F1) opens the user guide",
                          true);
        return;
    case 248: // About
        if (liveFrame != nullptr)
            ui::qt::showAboutBox(liveFrame, [] {
                updateFrameWindow();
                focusCommandWindowRole();
            });
        return;
    default:
        break;
    }
    if (id >= 1400 && id <= 1409) {
        openRecentFile(id - 1400);
        return;
    }
    if (handleMenuCommand(id)) {
        updateFrameWindow();
        return;
    }
    // The other commands' handlers live with their windows and dialogs.
    setStatusLineText(std::string(errorTableText(err::NotYetImplemented)).c_str(), true);
}

bool closeDocument(int id) {
    if (engineBusy()) return false; // running work keeps its windows
    TBaseWindow* window = windowById(id);
    if (window == nullptr) return false;
    if (!window->CanClose()) {
        reportError();
        return false;
    }
    window->closeWindow();
    reportError();
    return true;
}

void documentActivated(int id) {
    if (TBaseWindow* window = windowById(id); window != nullptr && window->hasPane())
        window->activate();
}

void showWindowView(int id, int view) {
    if (engineBusy()) return;
    TBaseWindow* window = windowById(id);
    if (window == nullptr || window->isCommandWindow()) return;
    clearStatusLine();
    window->showView(view, false);
    reportError();
}

// A button of a window's strip: the window's own handler, else not available.
void windowCommand(int id, int command) {
    if (engineBusy()) return;
    TBaseWindow* window = windowById(id);
    if (window == nullptr) return;
    clearStatusLine();
    BusyCursor::setBusy();
    bool handled = window->handleCommand(command);
    BusyCursor::reset();
    if (!handled && !window->isCommandWindow()) {
        // The buttons send the menus' ids: the shared routes answer the rest.
        window->makeCurrent();
        handled = handleMenuCommand(command);
    }
    if (!handled)
        setStatusLineText(std::string(errorTableText(err::NotYetImplemented)).c_str(), true);
    reportError();
    updateFrameWindow();
}

std::vector<std::pair<std::string, int>> viewButtonsOf(int id) {
    TBaseWindow* window = windowById(id);
    nobject* object = window != nullptr ? window->documentObject() : nullptr;
    // A window with a button strip reaches its views through the strip's View.
    if (object == nullptr || window->ownButtonBar() != nullptr) return {};
    switch (object->typeCode()) {
    case TypeWorkfile:
        return {};
    case TypeTable:
        return {{"Table", 0}, {"Label", 80}};
    case TypeText:
        return {{"Text", 0}, {"Label", 80}};
    default:
        return {{"View", 0}, {"Label", 80}};
    }
}

std::string viewTextOf(int id) {
    TBaseWindow* window = windowById(id);
    if (window == nullptr || window->pane() == nullptr || window->pane()->view() == nullptr)
        return {};
    vstring text;
    GlobalErrorHolder hold;
    if (!renderViewText(*window->pane()->view(), text)) {
        clearError();
        return {};
    }
    return text.text();
}

void desktopExit(int code) {
    // The windows agreed before EXIT got here: the frame goes without asking,
    // and the event loop ends once it runs (EXIT may come from the start-up
    // program, before the loop has started).
    exitRequested = code;
    // The frame ends as its close does: its placement is kept for the next run.
    if (liveSession != nullptr) liveSession->keepPlacement();
    if (liveFrame != nullptr) liveFrame->closeWithoutAsking();
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// The object filter dialog of the holder windows, on the frame's widgets.
int filterDialog(const char* resource, ObFilterTransfer& record) {
    if (liveFrame == nullptr) return ui::IdCancel;
    ui::qt::FilterDialogRecord shown{record.groups, record.fields, record.names,
                                     record.description};
    const int button = ui::qt::runFilterDialog(liveFrame, resource, shown);
    if (button == ui::IdOk) {
        record.groups = shown.groups;
        record.fields = shown.fields;
        record.names = shown.names;
        record.description = shown.description;
    }
    return button;
}

// A graph painted by the Qt painter on a white image of the picture's size
// in documents (57.6 by 56.32 millimetres at ten pixels a millimetre),
// saved as a PNG file.
bool writeGraphPng(nobject& object, const std::string& path) {
    auto* graph = dynamic_cast<Graph*>(&object);
    if (graph == nullptr) return false;
    QImage image(576, 563, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ui::qt::QtGraphPainter peer(painter);
        graph->paintPicture(peer);
    }
    return image.save(QString::fromStdString(path), "PNG");
}

bool childWindowsAgree() {
    return canCloseClient();
}

} // namespace

std::string startupLineOf(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& word : arguments) {
        if (!line.empty()) line += ' ';
        if (word.find(' ') != std::string::npos && word.front() != '"')
            line += "\"" + word + "\"";
        else
            line += word;
    }
    return line;
}

DesktopSession::DesktopSession(const char* executablePath) {
    frame_ = std::make_unique<ui::qt::QtFrame>();
    ui_ = std::make_unique<ui::qt::QtUi>(frame_.get());
    ui::install(ui_.get());
    liveFrame = frame_.get();
    liveSession = this;
    started_ = startEngine(executablePath, &problem_);
    // The settings object of the run, loaded at once; loading also gives the
    // frame its placement.
    mainFramePlacement = &placement_;
    settings_ = loadRunSettings();

    ui::qt::FrameHandlers& handlers = frame_->handlers();
    handlers.command = frameCommand;
    // Running work keeps the frame open against its close box.
    handlers.canClose = [this] { return !engineBusy() && frameAgreesToClose(); };
    handlers.closeDocument = closeDocument;
    handlers.documentActivated = documentActivated;
    handlers.showView = showWindowView;
    handlers.windowCommand = windowCommand;
    handlers.statusFields = [] {
        const FrameStatusFields fields = frameStatusFields();
        return std::array<std::string, 3>{fields.workfile, fields.database, fields.third};
    };
    handlers.workfileActive = [] { return currentWorkfile() != nullptr; };
    handlers.recentFiles = recentFileEntries;
    handlers.errorsInMessageBox = [] { return errorBoxSetting != 0; };
    handlers.automaticLabels = [] { return quarixIni == nullptr || quarixIni->autoLabel != 0; };
    handlers.editMenu = [] {
        std::vector<std::pair<int, bool>> items;
        for (const EditMenuState& state : editMenuStates()) items.emplace_back(state.id, state.enabled);
        return items;
    };
    handlers.objectMenu = [](int which) {
        std::vector<ui::PopupItem> items;
        const std::vector<ObjectMenuItem> entries =
            currentObjectMenuItems(static_cast<ObjectPopup>(which));
        if (which == static_cast<int>(ObjectPopup::Objects)) {
            // The menu bar's Objects popup: new objects and fetching first,
            // then the window's object commands and its pane's options as a
            // submenu. The two leading commands carry their menu id negated.
            // A workfile window's popup (59) has them already.
            TBaseWindow* window = getCurrentWindow();
            const int index = window != nullptr ? window->objectMenuIndex() : 0;
            if (entries.empty() || (index != 26 && index != 59)) return items;
            if (index == 26) {
                items.push_back({-275, "&New Object...", true, std::string(), 275});
                items.push_back({-226, "&Fetch from DB...", true, std::string(), 226});
                items.push_back({0, std::string(), true, std::string()});
            }
        }
        const std::vector<ui::PopupItem> shown = popupItemsOf(entries);
        items.insert(items.end(), shown.begin(), shown.end());
        return items;
    };
    handlers.objectMenuChosen = [](int which, int id) {
        if (engineBusy()) return;
        if (id < 0) {
            frameCommand(-id);
            return;
        }
        const auto popup = static_cast<ObjectPopup>(which);
        const std::vector<ObjectMenuItem> entries = currentObjectMenuItems(popup);
        if (id < 1 || id > static_cast<int>(entries.size())) return;
        BusyCursor::setBusy();
        runCurrentObjectMenuItem(popup, entries[static_cast<std::size_t>(id - 1)]);
        BusyCursor::reset();
        TBaseWindow::refreshViews(currentWorkfileWindow());
        updateFrameWindow();
    };
    ui_->setViewButtonSource(viewButtonsOf);
    ui_->setViewTextSource(viewTextOf);
    ui_->setDialogRunner(
        [this](std::string_view resource) { return runRecordForm(ui_->dialogParentWidget(), resource); });
    frame_->commandEditor()->setRunner(
        [](const std::string& line) {
            BusyCursor::setBusy();
            executeTypedLine(vstring(line.c_str()));
            BusyCursor::reset();
            // Every line ends with the refresh pass: a window whose data
            // the line changed (the workfile's list after a new, renamed
            // or deleted object among them) is drawn again.
            TBaseWindow::refreshViews(currentWorkfileWindow());
            updateFrameWindow();
        },
        [] { return !programRunning() && busyCount() == 0; });
    programServices() = {childWindowsAgree, desktopExit, filterDialog};
    graphPictureServices().writePng = writeGraphPng;
    liveUi = ui_.get();
    installVarSpecSheet([](VarSpecRecord& record, const VAR& var) {
        return runVarSpecSheet(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record,
                               var);
    });
    installX12Sheet([](X12DialogBuffer& buffer, X12SheetContext& context) {
        return runX12SheetForm(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, buffer,
                               context);
    });
    installAutoSpecSheet([](AutoSpecTransfer& record) {
        return runAutoSpecSheetForm(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr,
                                    record);
    });
    installImpulseSheet([](ImpRspTransfer& record, const VAR& var,
                           const std::vector<std::string>& names) {
        return runImpRspSheet(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record,
                              var, names);
    });
    installSvarSheet([](SVARTransfer& record, const VAR&) {
        return runSVARSheet(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record);
    });
    installCointTestSheet([](CointTestTransfer& record, int restrictionsAllowed, const VAR& var) {
        return runCointTestSheet(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record,
                                 restrictionsAllowed, var);
    });
    installVARSpecificationDialog([](VAR& var, const VAR&) { return var.runSpecificationDialog(); });
    installEdfDialog([](EdfTestOptions& record) {
        return runEdfSheet(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record);
    });
    installByStatDialog([](StatByOptions& record, QuantileMethodRecord& method) {
        return runByStatDialog(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record,
                               method);
    });
    installXTabDialog([](CrossTabOptions& record, const char* resource) {
        return runXTabDialog(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr, record,
                             resource);
    });
    installHypothesisTestDialog([](HypothesisTestOptions& record) {
        return runHypothesisDialog(liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr,
                                   record);
    });
    installSmoothingForms([]() -> QWidget* {
        return liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr;
    });
    installGraphDialogs([]() -> QWidget* {
        return liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr;
    });
    installTramoSeatsSheet([]() -> QWidget* {
        return liveUi != nullptr ? liveUi->dialogParentWidget() : nullptr;
    });
    setStatusLineText("Welcome to Quarix", true);
}

bool DesktopSession::frameAgreesToClose() {
    if (!frameCanClose()) return false;
    keepPlacement();
    return true;
}

void DesktopSession::keepPlacement() {
    const QRect r = frame_->normalGeometry();
    placement_.left = r.left();
    placement_.top = r.top();
    placement_.width = r.width();
    placement_.height = r.height();
    placement_.maximized = frame_->isMaximized();
    if (quarixIni != nullptr) quarixIni->saveFramePlacement(placement_);
}

DesktopSession::~DesktopSession() {
    if (liveSession == this) liveSession = nullptr;
    programServices() = {};
    graphPictureServices().writePng = nullptr;
    installEdfDialog(nullptr);
    installX12Sheet(nullptr);
    installByStatDialog(nullptr);
    installXTabDialog(nullptr);
    installHypothesisTestDialog(nullptr);
    installSmoothingForms(nullptr);
    installGraphDialogs(nullptr);
    installTramoSeatsSheet(nullptr);
    installAutoSpecSheet(nullptr);
    liveUi = nullptr;
    shutdownEngine();
    if (quarixIni == settings_.get()) quarixIni = nullptr;
    if (mainFramePlacement == &placement_) mainFramePlacement = nullptr;
    settings_.reset();
    liveFrame = nullptr;
    ui_->frameGone();
    ui::install(nullptr);
    ui_.reset();
    frame_.reset();
}

void DesktopSession::show() {
    // Where the last run left the frame; maximised unless it said otherwise.
    if (placement_.width > 0 && placement_.height > 0)
        frame_->setGeometry(placement_.left, placement_.top, placement_.width, placement_.height);
    else
        frame_->resize(1024, 740);
    if (placement_.maximized)
        frame_->showMaximized();
    else
        frame_->show();
    frame_->commandEditor()->setFocus();
}

void DesktopSession::runStartupArguments(const std::vector<std::string>& arguments) {
    // Errors raised while the frame was being set up show now.
    reportError();
    // The file named first is the shell's: a relative name is taken from the
    // folder the program was started in (as `quarix -b` takes it), not from
    // the data folder, and a missing file is reported under that full name.
    std::vector<std::string> words(arguments);
    if (!words.empty() && !words.front().empty() && words.front().front() != '"' &&
        !std::filesystem::path(words.front()).is_absolute()) {
        std::error_code failed;
        const std::filesystem::path here = std::filesystem::current_path(failed);
        if (!failed) words.front() = (here / words.front()).lexically_normal().string();
    }
    vstring line(startupLineOf(words).c_str());
    if (line.length() == 0) return;
    vstring commandText = openCommandLineFile(line);
    // The first command's error goes to the status line: the frame is up
    // and stays usable whatever the file was.
    const int savedBox = errorBoxSetting;
    errorBoxSetting = 0;
    executeCommandLine(commandText);
    errorBoxSetting = savedBox;
    updateFrameWindow();
}

namespace {

// Milliseconds since the clock's start.
long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// The start-up report (QUARIX_STARTUP_REPORT set): once the event loop first
// finds nothing to do, the frame is idle; one line on standard error gives
// the times from the start of runDesktop, and the program ends.
void reportStartupWhenIdle(std::chrono::steady_clock::time_point start, long long splashShown,
                           long long setUp, int held) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [=] {
        QObject::disconnect(*connection);
        const long long idle = millisecondsSince(start);
        std::fprintf(stderr,
                     "startup: splash shown %lld ms, frame set up %lld ms, splash hold waited "
                     "%d ms, frame idle %lld ms, beyond the hold %lld ms\n",
                     splashShown, setUp, held, idle, idle - held);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
}

} // namespace

int runDesktop(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const char* report = std::getenv("QUARIX_STARTUP_REPORT");
    const bool reportStartup = report != nullptr && *report != '\0';
    QApplication application(argc, argv);
    // The splash stands while the frame sets itself up.
    ui::qt::SplashWindow splash;
    splash.show();
    QApplication::processEvents();
    const long long splashShown = millisecondsSince(start);
    DesktopSession session(argv[0]);
    if (!session.started()) {
        splash.close();
        std::fprintf(stderr, "quarix: %s\n", session.problem().c_str());
        return 2;
    }
    session.show();
    const long long setUp = millisecondsSince(start);
    const int held = splash.finish();
    session.runStartupArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (exitRequested >= 0) return exitRequested;
    if (reportStartup) reportStartupWhenIdle(start, splashShown, setUp, held);
    return application.exec();
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds: the session bus library that the X platform plugin
// loads keeps a buffer for the life of the process; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

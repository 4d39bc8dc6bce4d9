// object_window.cpp - object windows, showing an object, naming it, and the view texts.
//
// Each object class has a pair of window settings (warn before an untitled
// window closes, keep one untitled window only) and a cell naming its one
// untitled window. A class descriptor that carries them (NobAttr) wins;
// otherwise the table below, by type code, reads the settings object and
// keeps the cells here. Showing an object follows the protocol's "show":
// its window in the current workfile takes the view, or a new window opens
// with it; opening a window when more than 40 are open warns with error 401
// after the fact.
//
// The view text handed to the user-interface layer, which differs by kind
// of object, is made in object_window_kinds.cpp.
#include "estimation/equation.h"
#include "shell/object_window.h"
#include "shell/object_window_kinds.h"

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/session.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/shell_services.h"
#include "database/database_object.h"
#include "database/store_fetch.h"
#include "graph/graph_object.h"
#include "graph/graph_view_text.h"
#include "shell/text_window.h"
#include "shell/window_list.h"
#include "workfile/workfile_list.h"
#include "workfile/group_views.h"
#include "workfile/series.h"
#include "workfile/series_views.h"
#include "workfile/workfile.h"

#include <cctype>
#include <string>

namespace {

enum UntitledCell : int {
    CellWorkfile, // workfiles and databases
    CellSeries,
    CellMatrix,
    CellGroup,
    CellGraph,
    CellTable,
    CellEquation,
    CellSystem,
    CellVar,
    CellPool,
    CellModel, // models and likelihood objects
    CellStateSpace,
    CellText, // text views of objects: the text windows' own cell
    CellNone,
    CellCount
};

TBaseWindow* untitledCells[CellCount] = {};

struct ClassWindowSettings {
    int TQuarixIni::*warn;
    int TQuarixIni::*one;
    int warnDefault;
    int oneDefault;
    int cell;
};

ClassWindowSettings settingsOfType(int type) {
    constexpr auto wf = ClassWindowSettings{&TQuarixIni::warnWorkfile,
                                            &TQuarixIni::oneUntitledWorkfile, 1, 1, CellWorkfile};
    constexpr auto matrix =
        ClassWindowSettings{&TQuarixIni::warnMatrix, &TQuarixIni::oneUntitledMatrix, 1, 0, 0};
    constexpr auto list =
        ClassWindowSettings{&TQuarixIni::warnList, &TQuarixIni::oneUntitledList, 1, 1, CellGroup};
    constexpr auto graph =
        ClassWindowSettings{&TQuarixIni::warnGraph, &TQuarixIni::oneUntitledGraph, 1, 0, 0};
    constexpr auto equation =
        ClassWindowSettings{&TQuarixIni::warnEquation, &TQuarixIni::oneUntitledEquation, 1, 1, 0};
    auto with = [](ClassWindowSettings s, int cell) {
        s.cell = cell;
        return s;
    };
    switch (type) {
    case TypeWorkfile:
    case TypeDatabase:
        return wf;
    case TypeSeries:
        return with(matrix, CellSeries);
    case TypeAnyData:
    case TypeMatrix:
    case TypeVector:
    case TypeCoef:
    case TypeSym:
    case TypeCoefList:
    case TypeMatVecList:
        return with(matrix, CellMatrix);
    case TypeGroup:
        return list;
    case TypeGraph:
        return with(graph, CellGraph);
    case TypeTable:
        return with(graph, CellTable);
    case TypeText:
        return with(graph, CellText);
    case TypeEquation:
        return with(equation, CellEquation);
    case TypeSystem:
        return with(equation, CellSystem);
    case TypeVar:
        return with(equation, CellVar);
    case TypePool:
        return with(equation, CellPool);
    case TypeModel:
    case TypeLogl:
        return with(equation, CellModel);
    case TypeSspace:
        return with(equation, CellStateSpace);
    default:
        return ClassWindowSettings{nullptr, nullptr, 1, 1, CellNone};
    }
}

int readSetting(int TQuarixIni::*field, int fallback) {
    if (field == nullptr) return fallback;
    return quarixIni != nullptr ? quarixIni->*field : fallback;
}

// "SERIES" as the caption writes it: "Series".
std::string kindWord(const char* typeWord) {
    std::string s = lowerCased(typeWord);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// The object's window in the current workfile: a workfile's own window, or
// the object window that shows it.
TBaseWindow* existingWindowOf(nobject& object) {
    if (object.typeCode() == TypeWorkfile) {
        TBaseWindow* window = WorkfileList::windowOf(static_cast<workfile*>(&object));
        if (window == nullptr && object.header() != nullptr) window = object.header()->window;
        return isOpenWindow(window) ? window : nullptr;
    }
    return TWindowList().findObjectWindow(currentWorkfile(), &object, WindowKindObject);
}

int hookShowObject(nobject& object, int flag, int bringToTop) {
    (void)flag;
    (void)bringToTop;
    return showObject(object, nullptr, 1) != nullptr ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TNOBWindow

namespace {

// The class's own bar, else the standard bar of its type.
ButtonBar* classButtonBar(const nobject* object) {
    if (object == nullptr) return nullptr;
    if (ButtonBar* own = object->viewProcTable().buttonBar) return own;
    return buttonBarForType(object->typeCode());
}

} // namespace

TNOBWindow::TNOBWindow(nobject* object, workfile* wf, int wantedWidth)
    : TBaseWindow(object != nullptr ? vstring(object->typeName()) : vstring("OBJECT"),
                  object != nullptr ? vstring(object->nameText()) : vstring(), wf,
                  classButtonBar(object), wantedWidth),
      object_(object) {
    if (object_ != nullptr) object_->addRef();
}

TNOBWindow::~TNOBWindow() {
    markRefreshed();
    nobject* object = std::exchange(object_, nullptr);
    if (object == nullptr) return;
    if (object->header() != nullptr && object->header()->window == this)
        object->header()->window = nullptr;
    GlobalErrorHolder hold;
    // The window's hold on the object ends; an unnamed object it showed goes
    // with it unless someone else still holds it. A window that never came
    // up leaves the object to whoever asked for it to be shown.
    if (wasCreated() && !object->isNamed() && object->typeCode() != TypeWorkfile)
        object->discard();
    else
        object->dropRef();
}

nobject* TNOBWindow::documentObject() const {
    return object_;
}

nobject* TNOBWindow::linkedObject() const {
    return object_;
}

vstring TNOBWindow::titleName() const {
    if (object_ == nullptr || !object_->isNamed()) return vstring("Untitled");
    return vstring(object_->nameText());
}

void TNOBWindow::setTitleName(const vstring& name) {
    // The object's own name is the title; the stored text only remembers
    // what was given.
    storeTitleName(name);
    updateCaption();
}

void TNOBWindow::updateCaption() {
    std::string text = kindWord(typeTitle().text());
    text += ": ";
    text += object_ != nullptr && object_->isNamed() ? object_->nameText() : "UNTITLED";
    const workfile* wf = workfileOf();
    if (wf != nullptr && wf->nameText()[0] != '\0') {
        text += "   Workfile: ";
        text += upperCased(wf->nameText());
    }
    setCaptionText(vstring(text.c_str()));
    if (object_ != nullptr && object_->isNamed() && untitledWindow() == this)
        setUntitledWindow(nullptr);
}

bool TNOBWindow::save() {
    TBaseWindow* window = currentWorkfileWindow();
    if (window == nullptr || window == this || !isOpenWindow(window)) return false;
    return window->save();
}

bool TNOBWindow::saveAs(const vstring& name) {
    TBaseWindow* window = currentWorkfileWindow();
    if (window == nullptr || window == this || !isOpenWindow(window)) return false;
    return window->saveAs(name);
}

bool TNOBWindow::isUntitled() const {
    return object_ == nullptr || !object_->isNamed();
}

bool TNOBWindow::isModified() const {
    TBaseWindow* window = currentWorkfileWindow();
    if (window == nullptr || window == this || !isOpenWindow(window)) return false;
    return window->isModified();
}

bool TNOBWindow::warnOnCloseUntitled() const {
    if (object_ == nullptr) return true;
    const NobAttr& attr = object_->viewProcTable();
    if (attr.windowSettings != nullptr) return attr.windowSettings[0] != 0;
    const ClassWindowSettings s = settingsOfType(object_->typeCode());
    return readSetting(s.warn, s.warnDefault) != 0;
}

bool TNOBWindow::oneUntitledOnly() const {
    if (object_ == nullptr) return true;
    const NobAttr& attr = object_->viewProcTable();
    if (attr.windowSettings != nullptr) return attr.windowSettings[1] != 0;
    const ClassWindowSettings s = settingsOfType(object_->typeCode());
    return readSetting(s.one, s.oneDefault) != 0;
}

TBaseWindow* TNOBWindow::untitledWindow() const {
    if (object_ == nullptr) return nullptr;
    const NobAttr& attr = object_->viewProcTable();
    if (attr.untitledWindow != nullptr) return *attr.untitledWindow;
    const int cell = settingsOfType(object_->typeCode()).cell;
    if (cell == CellText) return TBaseWindow::untitledWindow();
    return cell == CellNone ? nullptr : untitledCells[cell];
}

void TNOBWindow::setUntitledWindow(TBaseWindow* window) {
    if (object_ == nullptr) return;
    const NobAttr& attr = object_->viewProcTable();
    if (attr.untitledWindow != nullptr) {
        *attr.untitledWindow = window;
        return;
    }
    const int cell = settingsOfType(object_->typeCode()).cell;
    if (cell == CellText)
        TBaseWindow::setUntitledWindow(window);
    else if (cell != CellNone)
        untitledCells[cell] = window;
}

int TNOBWindow::initialView() const {
    return object_ != nullptr ? object_->currentView() : 0;
}

namespace {

// Counts the objects shown in a window, so that a procedure that makes an
// object and shows it in a window of its own (Make Model, Make Residual
// Series ...) is told apart from a view that could not be built.
std::uint64_t objectsShownTotal = 0;

// The view numbers of the menus that run an action (a dialog, a composed
// command) and build no view.
bool runsWithoutView(const nobject& object, int n) {
    switch (object.typeCode()) {
    case TypeSeries:
        return n == SeriesView::ConversionMenu || n == SeriesView::ResampleMenu;
    case TypeGroup:
        return n == GroupView::MakeEquation || n == GroupView::MakeVar || n == GroupView::ResampleMenu;
    default:
        return false;
    }
}

} // namespace

TSubWindow* TNOBWindow::showView(int viewNumber, bool quiet) {
    if (pane() != nullptr && !pane()->canCloseView()) return pane();
    if (object_ == nullptr) return nullptr;
    const std::uint64_t stopsBefore = silentStopTotal;
    const std::uint64_t cancelsBefore = dialogsCancelledTotal;
    const std::uint64_t shownBefore = objectsShownTotal;
    nobject* view = object_->makeView(viewNumber, quiet ? 0 : 1);
    // A view whose dialog was cancelled leaves the window as it was, as
    // does an action that shows its result elsewhere.
    if (view == nullptr && !errorPending() &&
        (silentStopTotal != stopsBefore || dialogsCancelledTotal != cancelsBefore ||
         objectsShownTotal != shownBefore || runsWithoutView(*object_, viewNumber)))
        return pane();
    if (view == nullptr && !errorPending()) raiseError(err::NotYetImplemented);
    return setView(view);
}

bool TNOBWindow::isStale() const {
    if (object_ != nullptr && refreshedAt() < object_->modificationStamp()) return true;
    if (pane() != nullptr && pane()->isStale()) return true;
    return TBaseWindow::isStale();
}

void TNOBWindow::refresh() {
    if (pane() != nullptr) pane()->refresh();
    TBaseWindow::refresh();
}

bool TNOBWindow::hasPane() const {
    return TBaseWindow::hasPane() && object_ != nullptr;
}

bool TNOBWindow::querySave() {
    if (object_ == nullptr) return true;
    bringToTop();
    const int answer =
        runModalDialog(new UntitledObDialog(ui::CommandWindowRef, "UntitledOb", object_), true);
    if (answer != ui::IdYes && answer != ui::IdYesToAll) return false;
    if (untitledWindow() == this) setUntitledWindow(nullptr);
    clearObjectLink();
    return true;
}

bool TNOBWindow::CanClose() {
    if (pane() != nullptr && !pane()->canCloseView()) return false;
    if (object_ != nullptr && !object_->isUnnamedDependent()) {
        if (!programRunning() && isUntitled() && warnOnCloseUntitled()) {
            if (!querySave()) return false;
        } else if (untitledWindow() == this) {
            setUntitledWindow(nullptr);
        }
    }
    clearObjectLink();
    return true;
}

const char* TNOBWindow::typeName() const {
    return object_ != nullptr ? typeCodeText(object_->typeCode()) : "File";
}

void TNOBWindow::updateView() {
    TSubWindow* shown = pane();
    if (object_ != nullptr && shown != nullptr && shown->kind() == PaneTable &&
        shown->view() != nullptr && shown->view() != object_) {
        // A sheet made from the object's data (a view series' among them)
        // lists the observations of the range it was made for: it is built
        // again over the new one.
        showView(object_->currentView(), true);
        clearError();
        return;
    }
    refresh();
}

void TNOBWindow::freeze() {
    TSubWindow* shown = pane();
    if (errorPending() || shown == nullptr || shown->view() == nullptr) return;
    nobject* frozen = nullptr;
    switch (shown->kind()) {
    case PaneGraph:
        if (auto* graph = dynamic_cast<Graph*>(shown->view()))
            frozen = graph->cloneGraph(nullptr).release();
        break;
    case PaneText:
        if (auto* text = dynamic_cast<TTextSubWindow*>(shown)) text->commitText(false);
        [[fallthrough]];
    case PaneTable:
        if (auto* view = dynamic_cast<viewObject*>(shown->view())) frozen = view->freezeCopy();
        break;
    default:
        break;
    }
    if (frozen == nullptr) {
        raiseErrorIfNone(err::NotYetImplemented);
        return;
    }
    if (auto* view = dynamic_cast<viewObject*>(frozen)) view->sourceObject = nullptr;
    if (showObject(*frozen, nullptr, 1) == nullptr) {
        GlobalErrorHolder hold;
        frozen->discard();
    }
}

int TNOBWindow::viewMenuIndex() const {
    return object_ != nullptr ? object_->viewMenuIndex() : 0;
}

int TNOBWindow::procMenuIndex() const {
    return object_ != nullptr ? object_->procMenuIndex() : 0;
}

int TNOBWindow::objectMenuIndex() const {
    return object_ != nullptr ? object_->objectMenuIndex() : 26;
}

int TNOBWindow::optionsMenuIndex() const {
    return object_ != nullptr ? object_->optionsMenuIndex() : 0;
}

void TNOBWindow::letObjectGo() {
    clearObjectLink();
    nobject* object = std::exchange(object_, nullptr);
    if (object != nullptr) object->dropRef();
}

void TNOBWindow::clearObjectLink() {
    if (object_ != nullptr && object_->header() != nullptr && object_->header()->window == this)
        object_->header()->window = nullptr;
}

void TNOBWindow::cleanupWindow() {
    clearObjectLink();
    TBaseWindow::cleanupWindow();
}

TNOBWindow* TNOBWindow::openWindow(TNOBWindow* window, nobject* view) {
    if (window == nullptr) return nullptr;
    auto dropView = [&]() {
        if (view != nullptr && view != window->documentObject() && !view->isNamed() &&
            view->typeCode() != TypeWorkfile) {
            GlobalErrorHolder hold;
            view->discard();
        }
    };
    openCommandWindow();
    if (window->isUntitled() && window->oneUntitledOnly()) {
        TBaseWindow* previous = window->untitledWindow();
        if (previous != nullptr && isOpenWindow(previous)) {
            if (!previous->CanClose()) {
                dropView();
                delete window;
                return nullptr;
            }
            previous->closeWindow();
            window->setUntitledWindow(nullptr);
        }
    }
    window->handOverView(view);
    if (!window->Create()) {
        // Create consumed the view only when it got as far as showing it.
        if (window->takeHandedView() != nullptr) dropView();
        delete window;
        return nullptr;
    }
    // A new window of the frame comes up active.
    window->activate();
    if (!errorPending() && TWindowList().countWindows() > MaxWindowsBeforeWarning) {
        raiseError(err::TooManyWindows);
        reportError();
    }
    return window;
}

// ---------------------------------------------------------------------------
// Showing

TBaseWindow* showObject(nobject& object, nobject* view, int report) {
    if (errorPending()) return nullptr;
    TBaseWindow* window = existingWindowOf(object);
    if (view == nullptr) {
        if (window != nullptr && window->pane() != nullptr && !window->pane()->canCloseView())
            return window;
        object.addRef();
        const int n = object.currentView();
        view = object.makeView(n, report);
        if (view == nullptr && !errorPending() && n > 0) view = object.makeView(0, report);
        object.dropRef();
        if (view == nullptr && !errorPending()) raiseError(err::NotYetImplemented);
        if (errorPending()) {
            if (view != nullptr && view != &object && !view->isNamed()) view->discard();
            return nullptr;
        }
    }
    if (window != nullptr) {
        window->setView(view);
        if (!errorPending()) window->bringToTop();
        ++objectsShownTotal;
        return window;
    }
    TNOBWindow* made = makeObjectWindow(object);
    if (made == nullptr) {
        if (view != &object && !view->isNamed()) view->discard();
        return nullptr;
    }
    made = TNOBWindow::openWindow(made, view);
    if (made == nullptr) return nullptr;
    if (object.header() != nullptr) object.header()->window = made;
    ++objectsShownTotal;
    return made;
}

TBaseWindow* findObjectWindow(nobject& object, workfile* wf, bool show) {
    TBaseWindow* window = TWindowList().findObjectWindow(wf, &object, WindowKindObject);
    if (!show) return window;
    if (window != nullptr) {
        window->bringToTop();
        return window;
    }
    return showObject(object, nullptr, 1);
}

void refreshOpenWindow(nobject& object) {
    TBaseWindow* window =
        TWindowList().findObjectWindow(currentWorkfile(), &object, WindowKindObject);
    if (window != nullptr) window->refresh();
}

void installShowHook() {
    windowServices().showObject = hookShowObject;
}

void nameInDialog(nobject& object) {
    if (errorPending()) return;
    vstring name;
    if (object.isNamed() && !object.isUnnamedDependent())
        name = vstring(object.nameText());
    else if (currentWorkfile() != nullptr)
        name = vstring(defaultObjectName(object));
    vstring displayName(labelField(object, 1));
    const int answer =
        runModalDialog(new NameDialog(ui::CommandWindowRef, name, displayName), true);
    if (answer != ui::IdOk || name.empty()) return;
    if (object.isUnnamedDependent()) {
        // A view series is not renamed: a named series copies its values,
        // and its window takes the place of the view series' window.
        auto* shown = dynamic_cast<series*>(&object);
        if (shown == nullptr) {
            raiseError(err::NotYetImplemented);
            reportError();
            return;
        }
        TBaseWindow* old =
            TWindowList().findObjectWindow(currentWorkfile(), &object, WindowKindObject);
        series* made = shown->makeCopyAs(name, displayName, old);
        reportError();
        if (made != nullptr && isOpenWindow(old)) old->closeWindow();
        TBaseWindow::refreshViews(currentWorkfileWindow());
        return;
    }
    object.rename(name, 1, 1);
    if (errorPending()) {
        reportError();
        return;
    }
    setLabelField(object, 1, displayName);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

// ---------------------------------------------------------------------------
// Dialogs

namespace {

// The display name's field holds at most this many characters.
constexpr int MaxDisplayNameLength = 64;

} // namespace

NameDialog::NameDialog(ui::WindowRef parent, vstring& name, vstring& displayName)
    : ResourceDialog(parent, "ObName"), name_(name), displayName_(displayName) {
    title = "Object Name";
}

int NameDialog::execute() {
    ui::EditRequest request = setUpEditRequest(MaxObjectNameLength);
    vstring shown(name_);
    shown.toDialogCase();
    std::string text(shown.text());
    std::string display(displayName_.text());
    request.secondText = &display;
    request.secondLimit = MaxDisplayNameLength;
    const int result = ui::current().runEditLine(request, text);
    if (result != ui::IdOk) return result;
    vstring typed(text.c_str());
    trimTextBlanks(typed);
    name_ = upperTrimmed(typed);
    // The display name as typed (a layer with one field leaves it as it was).
    if (display.size() > static_cast<std::size_t>(MaxDisplayNameLength))
        display.resize(static_cast<std::size_t>(MaxDisplayNameLength));
    displayName_ = vstring(display.c_str());
    return result;
}

namespace {

constexpr ui::DialogButton UntitledObButtons[] = {
    {ui::IdYes, "&Yes"},       {ui::IdYesToAll, "Yes to &All"}, {ui::IdNo, "&No"},
    {ui::IdCancel, "&Cancel"}, {UntitledNameButton, "Na&me"},   {UntitledStoreButton, "&Store"},
};

} // namespace

UntitledObDialog::UntitledObDialog(ui::WindowRef parent, const char* resource, nobject* object)
    : ResourceDialog(parent, resource), object_(object) {
    title = "Delete Untitled";
    message_ = "Delete Untitled ";
    if (object != nullptr) message_.appendText(typeCodeText(object->typeCode()));
    message_.appendChar('?');
}

int UntitledObDialog::execute() {
    setupWindow();
    for (;;) {
        ui::QuestionRequest request;
        request.resource = resource_.text();
        request.caption = title.text();
        request.message = message_.text();
        request.buttons = UntitledObButtons;
        request.buttonCount = static_cast<int>(std::size(UntitledObButtons));
        request.place = place_;
        const int button = ui::current().runQuestion(request);
        switch (button) {
        case ui::IdYes:
        case ui::IdYesToAll:
        case ui::IdNo:
            return button;
        case UntitledNameButton:
            if (object_ == nullptr) return ui::IdYes;
            nameInDialog(*object_);
            if (object_->isNamed()) return ui::IdYes;
            break;
        case UntitledStoreButton: {
            if (object_ == nullptr) return ui::IdYes;
            // The single-object store dialog, then the store; the question
            // comes back when the store failed or the dialog was refused.
            const DBGrpStorageOption option(1, 0, 0);
            const int stored = storeObjectToDatabase(*object_, vstring(), StoreAnswerMerge,
                                                     (groupStorageMode & GroupSinglePrecision) != 0);
            if (errorPending()) {
                reportError();
                break;
            }
            if (stored != StoreAnswerCancel) return ui::IdYes;
            break;
        }
        default:
            return ui::IdCancel;
        }
    }
}

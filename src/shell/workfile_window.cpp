// workfile_window.cpp - the window of a workfile: creation, end, saving, closing, header text.
//
// The window and its workfile live and die together. The window is paired
// with the workfile in the WorkfileList; once it has been created it owns
// the workfile, and deleting it removes (deletes) the workfile. A workfile
// deleted first tells its window to let go (letWorkfileGo) and closes it,
// so neither path deletes twice. A window that never got on screen owns
// nothing: whoever made the workfile still holds it.
//
// The window's title is the workfile's file name; its caption shows the
// base name and the path, and a new base name renames the workfile, so
// saving under a new file name renames the workfile.
#include "shell/workfile_window.h"

#include <functional>
#include <string_view>

#include "core/dates.h"
#include "core/dialogs.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "shell/window_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <string>

namespace {

// Longest line of the object names in the list view's text.
constexpr int ListTextWidth = 79;

bool workfileLowerCase() {
    return quarixIni == nullptr || quarixIni->workfileLowerCase != 0;
}

std::string lowered(const char* text, bool lower) {
    return lower ? lowerCased(text) : std::string(text);
}

void trimRightBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

// The workfile's default equation; asking with an object that is no
// equation changes nothing and answers the present one.
nobject* defaultEquationOf(const workfile& wf) {
    auto& holder = const_cast<workfile&>(wf);
    return holder.setDefaultEquation(&holder);
}

} // namespace

// ---------------------------------------------------------------------------
// Header and list text

WorkfileHeaderTexts workfileHeaderTexts(const workfile& wf) {
    const bool lower = workfileLowerCase();
    WorkfileHeaderTexts texts;
    const basedate* base = wf.dateBase();
    if (base != nullptr && wf.observationCount() > 0) {
        texts.range = base->formatObs(0).text();
        texts.range += " ";
        texts.range += base->formatObs(wf.observationCount() - 1).text();
    }
    texts.filter = "Filter: " + lowered(wf.displayFilter.caption().c_str(), lower);
    texts.defaultEq = "Default Eq: ";
    if (nobject* equation = defaultEquationOf(wf)) {
        std::string name =
            equation->isNamed() ? lowered(equation->nameText(), lower) : std::string("Untitled");
        if (name.size() < 8) name.resize(8, ' ');
        texts.defaultEq += name;
    } else {
        texts.defaultEq += "None";
    }
    if (wf.currentSample() != nullptr)
        texts.sampleText = sample::formatText(*wf.currentSample(), lower ? 1 : 0, nullptr).text();
    return texts;
}

vstring workfileHeaderText(const workfile& wf) {
    const WorkfileHeaderTexts texts = workfileHeaderTexts(wf);
    std::string text = " Range:  " + texts.range + "  " + texts.filter + "  " + texts.defaultEq;
    trimRightBlanks(text);
    text += "\n Sample: " + texts.sampleText;
    trimRightBlanks(text);
    text += "\n";
    return vstring(text.c_str());
}

vstring workfileViewText(const workfile& wf) {
    const bool lower = workfileLowerCase();
    std::string text(workfileHeaderText(wf).text());
    std::string line;
    const int n = wf.countFiltered();
    for (int i = 0; i < n; ++i) {
        const nobject* item = wf.filteredAt(i);
        if (item == nullptr) break;
        const std::string name = lowered(item->nameText(), lower);
        if (!line.empty() && static_cast<int>(line.size() + 2 + name.size()) > ListTextWidth) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += "  ";
        line += name;
    }
    if (!line.empty()) text += line + "\n";
    return vstring(text.c_str());
}

// ---------------------------------------------------------------------------
// TWFWindow

TWFWindow::TWFWindow(workfile* wf) : TOHWindow(wf, wf), owned_(wf) {
    // The title is the file name, which a new window does not have yet.
    storeTitleName(vstring());
    if (wf != nullptr) WorkfileList::setWindowOf(wf, this);
    previousCurrent_ = currentWorkfileWindow();
    setCurrentWorkfileWindow(this);
    updateStatusAndFrame();
}

TWFWindow::~TWFWindow() {
    workfile* wf = std::exchange(owned_, nullptr);
    if (wf == nullptr) wf = static_cast<workfile*>(object_);
    if (wf != nullptr && wf->header() != nullptr && wf->header()->window == this)
        wf->header()->window = nullptr;
    // The object part must not touch the workfile once it is gone.
    object_ = nullptr;
    if (wf == nullptr) return;
    if (WorkfileList::windowOf(wf) == this) WorkfileList::setWindowOf(wf, nullptr);
    if (currentWorkfileWindow() == this) {
        // A window that never came up gives the role back.
        const bool giveBack = !wasCreated() && isOpenWindow(previousCurrent_);
        setCurrentWorkfileWindow(giveBack ? previousCurrent_ : nullptr);
    }
    setWorkfileOf(nullptr);
    if (ownsWorkfile_) {
        GlobalErrorHolder hold;
        WorkfileList::remove(wf);
    }
}

void TWFWindow::letWorkfileGo() {
    owned_ = nullptr;
    ownsWorkfile_ = false;
}

vstring TWFWindow::titleName() const {
    return storedTitleName();
}

void TWFWindow::setTitleName(const vstring& name) {
    vstring title(name);
    storeTitleName(title);
    if (!TBaseWindow::isUntitled()) {
        makeFullFileName(title, "");
        if (!errorPending()) storeTitleName(title);
    }
    updateCaption();
}

void TWFWindow::updateCaption() {
    const vstring& title = storedTitleName();
    const bool titled = !TBaseWindow::isUntitled();
    std::string baseText;
    if (titled) {
        vstring base(title);
        toBaseName(base);
        baseText = upperCased(base.text());
    } else {
        baseText = isUntitled() ? std::string("UNTITLED") : upperCased(owned_->nameText());
    }
    std::string text = "Workfile: " + baseText;
    // The path as the file system spells it: lower-cased it would name
    // another file.
    if (titled && baseText != title.text()) text += " - (" + std::string(title.text()) + ")";
    setCaptionText(vstring(text.c_str()));

    workfile* wf = owned_;
    if (wf == nullptr || errorPending() || !titled || upperCased(wf->nameText()) == baseText) return;
    // A new file name renames the workfile.
    wf->rename(vstring(baseText.c_str()), 1, 1);
    if (errorPending()) {
        reportError();
        return;
    }
    if (untitledWindow() == this) setUntitledWindow(nullptr);
    TBaseWindow::refreshAllViews(this);
    redrawStatusLine(false);
}

bool TWFWindow::save() {
    return TBaseWindow::save();
}

bool TWFWindow::saveAs(const vstring& name) {
    // The new file name renames the workfile before it is written (the file
    // holds the name); a save that fails gives the old name back, the window
    // its old title being restored by saveToFile.
    const vstring oldName(owned_ != nullptr ? vstring(owned_->nameText()) : vstring());
    if (saveToFile(name, WorkfileFilterResource)) return true;
    if (owned_ != nullptr && compareText(owned_->nameText(), oldName.text()) != 0) {
        GlobalErrorHolder hold;
        owned_->rename(oldName, 0, 1);
        clearError();
        updateCaption();
        TBaseWindow::refreshAllViews(this);
        redrawStatusLine(false);
    }
    return false;
}

bool TWFWindow::saveFile() {
    if (owned_ == nullptr || errorPending()) return false;
    // A failed save leaves its error pending for the command or menu that
    // asked, which reports it with its own line.
    return ::saveToFile(*owned_, titleName()) != 0;
}

bool TWFWindow::querySave() {
    if (isUntitled()) return querySaveNamed(vstring("Untitled"));
    const vstring& title = storedTitleName();
    return querySaveNamed(title.empty() && owned_ != nullptr ? vstring(owned_->nameText()) : title);
}

bool TWFWindow::CanClose() {
    int answer = 0;
    if (!TWindowList().closeWorkfileWindows(owned_, answer)) return false;
    return TBaseWindow::CanClose();
}

bool TWFWindow::isModified() const {
    return owned_ != nullptr && owned_->modifiedFlag != 0;
}

bool TWFWindow::isStale() const {
    if (pane() == nullptr || owned_ == nullptr) return false;
    return refreshedAt() < owned_->modificationStamp() || listSignature() != shownSignature_;
}

std::size_t TWFWindow::listSignature() const {
    const objectList* list = owned_ != nullptr ? owned_->objects() : nullptr;
    if (list == nullptr) return 0;
    std::size_t h = static_cast<std::size_t>(list->count);
    auto fold = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (int i = 0; i < list->count; ++i) {
        const object* item = list->at(i);
        if (item == nullptr) continue;
        fold(std::hash<std::string_view>{}(item->nameText()));
        fold(static_cast<std::size_t>(item->typeCode()));
    }
    return h;
}

bool TWFWindow::isUntitled() const {
    // A named workfile without a file yet is titled by its name.
    if (!TBaseWindow::isUntitled()) return false;
    return owned_ == nullptr || owned_->nameText()[0] == '\0' ||
           compareText(upperCased(owned_->nameText()).c_str(), "UNTITLED") == 0;
}

void TWFWindow::refresh() {
    shownSignature_ = listSignature();
    TOHWindow::refresh();
}

const char* TWFWindow::typeName() const {
    return "Workfile";
}

void TWFWindow::cleanupWindow() {
    TOHWindow::cleanupWindow();
}

TSubWindow* TWFWindow::showView(int viewNumber, bool quiet) {
    TSubWindow* shown = TOHWindow::showView(viewNumber, quiet);
    if (shown == nullptr || !isCreated()) return shown;
    if (shown->view() != owned_) {
        listHidden_ = true;
    } else if (listHidden_ && listPane_ != nullptr) {
        // The list is the window layer's widget of the list pane: a new one
        // takes the place of the view that hid it.
        listHidden_ = false;
        listPane_->attachHost(ui::current().attachListView(windowId(), listPane_));
        refresh();
    }
    return shown;
}

void TWFWindow::windowCreated() {
    ownsWorkfile_ = owned_ != nullptr;
    TOHWindow::windowCreated();
}

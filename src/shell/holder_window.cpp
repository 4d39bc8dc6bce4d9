// holder_window.cpp - selection, copy and paste, and commands on the selection of holder windows.
#include "shell/holder_window.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "database/store_fetch.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

TOHWindow* theCopySource = nullptr;
std::vector<TOHWindow*> holderWindows; // every live holder window

int layerFilterDialog(const char* resource, ObFilterTransfer&) {
    return ui::current().runDialog(resource);
}

// The active workfile for a scope; the previous one comes back only while
// it is still open.
class ListedWorkfileScope {
  public:
    explicit ListedWorkfileScope(workfile* wf) : previous_(currentWorkfile()) {
        setCurrentWorkfile(wf);
    }
    ~ListedWorkfileScope() {
        if (WorkfileList::indexOf(previous_) >= 0) setCurrentWorkfile(previous_);
    }
    ListedWorkfileScope(const ListedWorkfileScope&) = delete;
    ListedWorkfileScope& operator=(const ListedWorkfileScope&) = delete;

  private:
    workfile* previous_;
};

workfile* asWorkfile(obHolder* holder) {
    return holder != nullptr && holder->typeCode() == TypeWorkfile ? static_cast<workfile*>(holder)
                                                                   : nullptr;
}

void runLine(const std::string& line) {
    if (commandServices().executeLine != nullptr)
        commandServices().executeLine(line.c_str());
    else
        raiseErrorIfNone(err::NotYetImplemented);
}

// The overwrite question asks again at the first conflict.
void resetCopyReplaceAnswer() {
    replaceAnswer = ui::IdYes;
}

std::string trimmedNames(const vstring& names) {
    std::string text(names.text());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

void forgetInHolderSelections(const object* leaving) {
    if (leaving == nullptr) return;
    for (TOHWindow* window : holderWindows)
        while (window->selection().indexOf(leaving) >= 0)
            window->selection().remove(leaving);
}

TOHWindow* copySource() {
    return theCopySource;
}

int editFilterInDialog(ObFilter& filter, const char* resource) {
    if (errorPending()) return 0;
    ObFilterTransfer record = filter.toTransfer();
    const char* name = resource != nullptr ? resource : "ObjectFilter";
    auto* dialog = programServices().filterDialog;
    const int button = (dialog != nullptr ? dialog : layerFilterDialog)(name, record);
    if (button != ui::IdOk) return 0;
    filter.fromTransfer(record);
    return 1;
}

std::string getClipboardText() {
    if (errorPending() || theCopySource == nullptr || theCopySource->copyList().empty())
        return std::string();
    BusyCursor::push();
    std::string text = ui::current().clipboardText();
    BusyCursor::pop();
    if (text.empty()) {
        raiseError(err::UnableToPaste);
        reportError();
    }
    return text;
}

// ---------------------------------------------------------------------------
// TObHolderSub

TObHolderSub::TObHolderSub(TOHWindow* parent, obHolder* h)
    : TListSub(nullptr), holder(h), holderWindow(parent) {
    detailsMode = 0;
    nameShare = 85;
}

objectList* TObHolderSub::handleCommand(int n) {
    return holderWindow != nullptr ? holderWindow->paneCommand(n) : nullptr;
}

void TObHolderSub::copy() {
    if (holderWindow == nullptr) return;
    if (theCopySource != nullptr) theCopySource->clearCopyList();
    holderWindow->copySelection();
}

void TObHolderSub::paste() {
    if (holderWindow != nullptr && holderWindow != theCopySource) holderWindow->pasteCopied();
}

// ---------------------------------------------------------------------------
// TOHWindow

TOHWindow::TOHWindow(obHolder* h, workfile* wf)
    : TNOBWindow(h, wf, 66), holder_(h), selection_(0, false) {
    holderWindows.push_back(this);
}

TOHWindow::~TOHWindow() {
    std::erase(holderWindows, this);
    if (theCopySource == this) theCopySource = nullptr;
    delete listPane_; // lets go of its widget
}

TObHolderSub* TOHWindow::makeListPane() {
    return new TObHolderSub(this, holder_);
}

void TOHWindow::windowCreated() {
    if (listPane_ == nullptr) listPane_ = makeListPane();
    listPane_->attachHost(ui::current().attachListView(windowId(), listPane_));
}

void TOHWindow::cleanupWindow() {
    if (theCopySource == this) theCopySource = nullptr;
    if (listPane_ != nullptr) {
        listPane_->attachHost(nullptr);
        // While the run ends nothing reaches the window layer.
        if (!closingEverything()) ui::current().attachListView(windowId(), nullptr);
    }
    TNOBWindow::cleanupWindow();
}

objectList* TOHWindow::paneCommand(int n) {
    if (n != 0 && !errorPending()) {
        workfile* wf = asWorkfile(holder_);
        BusyCursor::push();
        for (int i = selection_.count - 1; i >= 0; --i) {
            object* item = selection_.at(i);
            if (wf == nullptr || wf->activeList()->indexOf(item) < 0) selection_.remove(item);
        }
        BusyCursor::pop();
    }
    return &selection_;
}

void TOHWindow::refresh() {
    paneCommand(1);
    if (holder_ != nullptr && pane() != nullptr) holder_->refreshContents();
    TNOBWindow::refresh();
    if (listPane_ != nullptr) {
        listPane_->layoutColumns();
        listPane_->invalidateAll();
    }
}

void TOHWindow::runCommandOnSelection(const char* word, bool includeReserved) {
    objectList* list = paneCommand(0);
    if (list->count == 0) {
        raiseErrorIfNone(err::NoObjectSelected);
        reportError();
        return;
    }
    runLine(std::string(word) + " " + trimmedNames(list->namesText(false, includeReserved)));
    reportError();
}

void TOHWindow::clearCopyList() {
    copyList_.clear();
    copiedText_.clear();
}

void TOHWindow::copySelection() {
    objectList* list = paneCommand(0);
    if (list->count == 0) {
        if (theCopySource != nullptr) theCopySource->clearCopyList();
        theCopySource = nullptr;
        return;
    }
    clearCopyList();
    for (int i = 0; i < list->count; ++i) {
        const object* item = list->at(i);
        copyList_.push_back({item->nameText(), item->typeCode()});
    }
    theCopySource = this;
    const bool details = listPane_ != nullptr && listPane_->detailsMode != 0;
    const vstring& text = details ? list->listingText() : list->namesText(false, true);
    copiedText_.assign(text.text(), static_cast<std::size_t>(text.length()));
    copyToClipboard(vstring(copiedText_.c_str()));
}

void TOHWindow::pasteCopied() {
    if (errorPending()) return;
    TOHWindow* source = theCopySource;
    const std::string clipboard = ui::current().clipboardText();
    if (source == nullptr || source->copyList_.empty()) {
        // Text from elsewhere is no list of objects to paste.
        if (!clipboard.empty()) {
            raiseError(err::UnableToPaste);
            reportError();
        }
        return;
    }
    if (clipboard != source->copiedText_) {
        raiseError(err::UnableToPaste);
        reportError();
        return;
    }
    std::string names;
    for (const CopyEntry& row : source->copyList_)
        names += (names.empty() ? "" : " ") + row.name;
    BusyCursor::push();
    const int destination = holder_ != nullptr ? holder_->typeCode() : 0;
    const int from = source->holder_ != nullptr ? source->holder_->typeCode() : 0;
    // Rows between databases and into a workfile go by their exact names:
    // none is split or read as a pattern, as a typed line could be.
    std::vector<std::string> rows;
    for (const CopyEntry& row : source->copyList_)
        rows.push_back(row.name);
    if (destination == TypeWorkfile && from == TypeDatabase) {
        ListedWorkfileScope active(asWorkfile(holder_));
        fetchListedObjects(rows, vstring(source->holder_->nameText()));
    } else if (destination == TypeDatabase && from == TypeWorkfile) {
        runLine("STORE(D=" + std::string(holder_->nameText()) + ") " + names);
    } else if (destination == TypeWorkfile && from == TypeWorkfile) {
        pasteWorkfileObjects();
    } else if (destination == TypeDatabase && from == TypeDatabase) {
        // Each record under its own name, asking before one is replaced;
        // Cancel or the break key stops between two records.
        copyRecordsBetween(vstring(source->holder_->nameText()), vstring(holder_->nameText()), rows);
    }
    BusyCursor::pop();
    reportError();
    TBaseWindow::refreshViews(this);
}

void TOHWindow::pasteWorkfileObjects() {
    TOHWindow* source = theCopySource;
    workfile* from = source != nullptr ? asWorkfile(source->holder_) : nullptr;
    workfile* into = asWorkfile(holder_);
    if (from == nullptr || into == nullptr) return;
    // Rows whose object went since the copy are skipped; each object once.
    std::vector<std::string> found;
    for (const CopyEntry& row : source->copyList_) {
        if (from->findObject(row.name.c_str(), 0, false) == nullptr) continue;
        bool seen = false;
        for (const std::string& name : found)
            seen = seen || name == row.name;
        if (!seen) found.push_back(row.name);
    }
    if (found.empty()) return;
    resetCopyReplaceAnswer();
    {
        ListedWorkfileScope active(into);
        for (const std::string& name : found) {
            if (errorPending()) break;
            HelperWF* held = fetchFromWorkfile(vstring(name.c_str()), from->wfName, nullptr);
            if (held == nullptr) break;
            HelperWF::moveIntoWorkfile(held, 0, vstring());
        }
    }
    resetCopyReplaceAnswer();
    if (errorPending())
        reportError();
    else
        refresh();
}

// text_window.cpp - the text pane's commit, load, save and merge, and the text-file window.
#include "shell/text_window.h"

#include "core/button_bar.h"
#include "core/file_dialog.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "ui/ui.h"

#include "core/text_utils.h"

#include <algorithm>
#include <cctype>
#include <string>

std::string committedEditorText(std::string bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    // Trailing blanks, tabs, line ends and control bytes go; the first byte stays.
    std::size_t keep = bytes.size();
    while (keep > 1 && static_cast<unsigned char>(bytes[keep - 1]) <= 32)
        --keep;
    bytes.resize(keep);
    bytes += "\r\n\r\n";
    return bytes;
}

// ---------------------------------------------------------------------------
// The pane

TTextSubWindow::TTextSubWindow(TBaseWindow* parent, EditedText* text, nobject* view,
                               bool ownsView)
    : TSubWindow(parent, view, ownsView), text_(text) {
    encrypted_ = text_ != nullptr && text_->encryptedText();
}

TTextSubWindow::~TTextSubWindow() {
    if (text_ == nullptr) return;
    {
        // The edits go back to the text, which outlives the pane.
        GlobalErrorHolder hold;
        commitText(false);
    }
    if (text_->editorPane == this) text_->editorPane = nullptr;
}

int TTextSubWindow::windowId() const {
    return parent() != nullptr ? parent()->windowId() : 0;
}

void TTextSubWindow::setup() {
    ui::current().editorOpened(windowId());
    if (wantsFixedFont())
        applyFixedFont();
    else
        applyEditorFont();
    if (text_ != nullptr) text_->editorPane = this;
    showText();
}

bool TTextSubWindow::wantsFixedFont() const {
    auto* object = dynamic_cast<TextObject*>(text_);
    return object != nullptr && object->fixedFont != 0;
}

// The settings' editor font as the editor takes it: bold or not, in points.
ui::FontRequest editorFontRequest() {
    ui::FontRequest font;
    font.face = editorFont.faceName;
    const int points = editorFont.height < 0 ? -editorFont.height : editorFont.height;
    font.tenthsOfPoint = (points > 0 ? points : 10) * 10;
    font.weight = editorFont.weight >= 700 ? 700 : 400;
    return font;
}

void TTextSubWindow::applyEditorFont() {
    ui::current().setEditorFont(windowId(), editorFontRequest(), false);
}

void TTextSubWindow::applyFixedFont() {
    ui::FontRequest font = editorFontRequest();
    font.face = "Courier New";
    ui::current().setEditorFont(windowId(), font, true);
}

void TTextSubWindow::refreshFont() {
    if (wantsFixedFont())
        applyFixedFont();
    else
        applyEditorFont();
}

std::string TTextSubWindow::getTextRange(std::size_t n) const {
    std::string bytes = ui::current().editorText(windowId());
    if (bytes.size() > n) bytes.resize(n);
    return bytes;
}

void TTextSubWindow::applyText() {
    if (text_ == nullptr) return;
    commitText(false);
    text_->applyText();
}

void TTextSubWindow::setEncrypted() {
    if (encrypted_) return;
    commitText(false);
    encrypted_ = true;
    showText();
    if (text_ != nullptr && !text_->encryptedText()) text_->setEncrypted();
}

// ---- searching ----

std::string& textPaneSearchText() {
    static std::string text;
    return text;
}

std::size_t findTextNoCase(const std::string& text, const std::string& wanted, std::size_t from) {
    if (wanted.empty() || from > text.size()) return std::string::npos;
    auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    for (std::size_t at = from; at + wanted.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < wanted.size() && lower(text[at + k]) == lower(wanted[k]))
            ++k;
        if (k == wanted.size()) return at;
    }
    return std::string::npos;
}

namespace {

// The one-line edit of a search dialog; false on Cancel or an empty text.
bool askSearchText(const char* resource, std::string& text) {
    ui::EditRequest request;
    request.resource = resource;
    request.limit = 255;
    request.place.parent = ui::CommandWindowRef;
    std::string typed = text;
    if (ui::current().runEditLine(request, typed) != ui::IdOk || typed.empty()) return false;
    text = typed;
    return true;
}

} // namespace

void TTextSubWindow::find() {
    if (!askSearchText("Find", textPaneSearchText())) return;
    findNext();
}

void TTextSubWindow::findNext() {
    std::string& wanted = textPaneSearchText();
    if (wanted.empty()) {
        find();
        return;
    }
    ui::UserInterface& layer = ui::current();
    const std::string text = layer.editorText(windowId());
    int start = 0, end = 0;
    layer.editorSelection(windowId(), start, end);
    const std::size_t at = findTextNoCase(text, wanted, static_cast<std::size_t>(std::max(end, 0)));
    if (at == std::string::npos) {
        setStatusLineText(("Cannot find \"" + wanted + "\"").c_str());
        return;
    }
    layer.setEditorSelection(windowId(), static_cast<int>(at),
                             static_cast<int>(at + wanted.size()));
}

void TTextSubWindow::replace() {
    std::string& wanted = textPaneSearchText();
    if (!askSearchText("Find", wanted)) return;
    std::string replacement;
    ui::EditRequest request;
    request.resource = "Replace";
    request.limit = 255;
    request.place.parent = ui::CommandWindowRef;
    if (ui::current().runEditLine(request, replacement) != ui::IdOk) return;
    ui::UserInterface& layer = ui::current();
    std::string text = layer.editorText(windowId());
    int count = 0;
    for (std::size_t at = findTextNoCase(text, wanted, 0); at != std::string::npos;
         at = findTextNoCase(text, wanted, at + replacement.size())) {
        text.replace(at, wanted.size(), replacement);
        ++count;
    }
    if (count > 0) {
        layer.setEditorText(windowId(), text);
        layer.setEditorModified(windowId(), true);
    }
    setStatusLineText(
        (std::to_string(count) + (count == 1 ? " occurrence" : " occurrences") + " replaced")
            .c_str());
}

void TTextSubWindow::showText() {
    ui::UserInterface& layer = ui::current();
    if (encrypted_)
        layer.setEditorText(windowId(), EncryptedPlaceholder);
    else if (text_ != nullptr)
        layer.setEditorText(windowId(),
                            std::string_view(text_->editedBytes(), text_->editedLength()));
    layer.setEditorModified(windowId(), false);
}

void TTextSubWindow::commitText(bool force) {
    ui::UserInterface& layer = ui::current();
    if (encrypted_) {
        // Whatever was typed over the placeholder never reaches the program.
        showText();
        return;
    }
    if (text_ == nullptr || !(force || layer.editorModified(windowId()))) return;
    const std::string bytes = committedEditorText(layer.editorText(windowId()));
    if (auto* object = dynamic_cast<nobject*>(text_)) object->markModified();
    text_->storeEditedText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    text_->changed = 1;
    layer.setEditorModified(windowId(), false);
    if (parent() != nullptr) parent()->markRefreshed();
}

void TTextSubWindow::appendLine(const vstring& line) {
    ui::UserInterface& layer = ui::current();
    const std::string now = layer.editorText(windowId());
    layer.editorCommand(windowId(), ui::EditorCaretToEnd);
    std::string add;
    if (!now.empty() && now.back() != '\n') add = "\r\n";
    add.append(line.text(), static_cast<std::size_t>(line.length()));
    add += "\r\n";
    layer.insertEditorText(windowId(), add);
}

void TTextSubWindow::insertText(const char* bytes, std::uint32_t n) {
    ui::current().insertEditorText(windowId(), std::string_view(bytes, n));
}

void TTextSubWindow::switchToEncrypted() {
    // The program is encrypted already: the display follows.
    setEncrypted();
}

void TTextSubWindow::print(const vstring& title) {
    if (text_ != nullptr) {
        text_->commitEdits();
        text_->printText(title);
        return;
    }
    TextObject temporary;
    text_ = &temporary;
    commitText(true);
    text_ = nullptr;
    temporary.printText(title);
}

void TTextSubWindow::undo() {
    ui::current().editorCommand(windowId(), ui::EditorUndo);
}

void TTextSubWindow::cut() {
    ui::current().editorCommand(windowId(), ui::EditorCut);
}

void TTextSubWindow::deleteSelection() {
    ui::current().editorCommand(windowId(), ui::EditorDelete);
}

void TTextSubWindow::copy() {
    ui::current().editorCommand(windowId(), ui::EditorCopy);
}

void TTextSubWindow::paste() {
    ui::current().editorCommand(windowId(), ui::EditorPaste);
}

// ---------------------------------------------------------------------------
// The text-file window

TTextEditWindow::TTextEditWindow(const vstring& typeWord, const vstring& fileName, ButtonBar* bar)
    : TBaseWindow(typeWord, fileName, nullptr,
                  bar != nullptr ? bar : standardButtonBar(TextWindowBar), 66) {}

TTextEditWindow::~TTextEditWindow() {
    // The pane goes first: it takes its edits back into the document.
    closeSubWindow();
    if (ownsDocument_) delete document_;
}

void TTextEditWindow::setDocument(EditedText* document, bool owns) {
    if (ownsDocument_ && document_ != document) delete document_;
    document_ = document;
    ownsDocument_ = owns;
}

nobject* TTextEditWindow::documentObject() const {
    return dynamic_cast<nobject*>(document_);
}

TTextSubWindow* TTextEditWindow::textPane() const {
    return dynamic_cast<TTextSubWindow*>(pane());
}

TSubWindow* TTextEditWindow::showView(int, bool) {
    closeSubWindow();
    markRefreshed();
    auto* shown = new TTextSubWindow(this, document_, documentObject());
    installPane(shown);
    shown->setup();
    if (quarixIni != nullptr && quarixIni->commandFocus != 0) ui::current().focusCommandWindow();
    return shown;
}

int TTextEditWindow::loadFile() {
    TTextSubWindow* shown = textPane();
    if (errorPending() || shown == nullptr) return 0;
    TextObject temporary;
    EditedText* target = document_ != nullptr ? document_ : &temporary;
    const vstring path(titleName());
    const int result = target->loadTextFile(path);
    if (result != 0) {
        ui::UserInterface& layer = ui::current();
        if (document_ != nullptr) {
            // A program read in its encrypted form shows the placeholder.
            if (document_->encryptedText()) shown->switchToEncrypted();
            shown->showText();
        } else {
            layer.setEditorText(windowId(),
                                std::string_view(temporary.text(), temporary.textLength()));
        }
        layer.setEditorModified(windowId(), false);
        if (quarixIni != nullptr) quarixIni->addRecentFile(path.text(), false);
    }
    return result;
}

bool TTextEditWindow::saveFile() {
    TTextSubWindow* shown = textPane();
    if (errorPending() || shown == nullptr) return false;
    TextObject temporary;
    EditedText* target = document_ != nullptr ? document_ : &temporary;
    setStatusLineText("Writing");
    if (document_ != nullptr) {
        target->commitEdits();
    } else {
        // The editor's text is all there is: it is always taken.
        std::string bytes = committedEditorText(ui::current().editorText(windowId()));
        // Passwords typed in commands never reach "command.log" in clear.
        if (isCommandWindow()) bytes = maskPasswordLines(bytes);
        temporary.setText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    const int result = target->saveTextFile(titleName());
    if (result != 0) {
        ui::current().setEditorModified(windowId(), false);
        if (quarixIni != nullptr) quarixIni->addRecentFile(titleName().text(), false);
    }
    clearStatusLine();
    return result != 0;
}

bool TTextEditWindow::saveAs(const vstring& name) {
    return saveAsWithFilter(name, 809);
}

bool TTextEditWindow::saveAsWithFilter(const vstring& name, int filterResource) {
    if (errorPending()) return false;
    if (!name.empty()) return saveToFile(name, filterResource);
    vstring extension;
    const vstring suggested(isUntitled() ? vstring() : titleName());
    vstring chosen = showFileDialog(extension, filterResource, false, &suggested, false);
    if (chosen.empty()) return false;
    chosen.unquote();
    return saveToFile(chosen, filterResource);
}

bool TTextEditWindow::isModified() const {
    if (document_ != nullptr && document_->changed != 0) return true;
    return pane() != nullptr && ui::current().editorModified(windowId());
}

void TTextEditWindow::insertTextFile() {
    if (errorPending()) return;
    const vstring chosen = showFileDialogText(809, true, nullptr, false);
    if (chosen.empty()) return;
    vstring path(chosen);
    path.unquote();
    TextObject temporary;
    if (temporary.loadFile(path) != 0)
        ui::current().insertEditorText(windowId(),
                                       std::string_view(temporary.text(), temporary.textLength()));
    reportError();
}

void TTextEditWindow::appendText(const vstring& text, bool lineEnd) {
    std::string bytes(text.text(), static_cast<std::size_t>(text.length()));
    if (lineEnd) bytes += "\r\n";
    ui::current().insertEditorText(windowId(), bytes);
}

bool TTextEditWindow::handleCommand(int id) {
    TTextSubWindow* shown = textPane();
    switch (id) {
    case 229: // Print
        if (shown != nullptr) shown->print(titleName());
        return true;
    case 24333: // Save
        save();
        return true;
    case 24334: // Save As
        saveAs(vstring());
        return true;
    case ui::EditorUndo:
        if (shown != nullptr) shown->undo();
        return true;
    case ui::EditorDelete:
        if (shown != nullptr) shown->deleteSelection();
        return true;
    case ui::EditorCut:
        if (shown != nullptr) shown->cut();
        return true;
    case ui::EditorCopy:
        if (shown != nullptr) shown->copy();
        return true;
    case ui::EditorPaste:
        if (shown != nullptr) shown->paste();
        return true;
    case 225: // MergeText
        insertTextFile();
        return true;
    default:
        return false;
    }
}

TTextEditWindow* createAndLoadTextWindow(TTextEditWindow* window, const vstring& fileName) {
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    if (!fileName.empty() && window->loadFile() == 0) {
        GlobalErrorHolder hold;
        window->closeWindow();
        return nullptr;
    }
    return window;
}

TTextEditWindow* openTextFileWindow(const vstring& fileName) {
    if (errorPending()) return nullptr;
    return createAndLoadTextWindow(new TTextEditWindow(vstring("FILE"), fileName), fileName);
}

// views.cpp - view and procedure words, common procedures, named results, output redirection.
//
// A view made for an object is completed here (number, button bar, graph
// attributes) or, when it failed, replaced by the default view. Storing a
// result under a name is where the replace question lives: its answer is
// remembered in the command interpreter's globals so that a copy of many
// objects asks once for "Yes to All". Output redirection reads the printer
// object's settings and writes the output file through a file stream.
#include "core/engine_services.h"
#include "core/views.h"

#include "core/session.h"
#include "core/keyword_table.h"
#include "core/dependency.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/names.h"
#include "core/nobject_services.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "ui/ui.h"

#include <cctype>
#include <cstring>
#include <string>

TQuarixPrinter& quarixPrinter() {
    static TQuarixPrinter printer;
    return printer;
}

namespace {

void notAvailable() {
    raiseErrorIfNone(err::NotYetImplemented);
}

bool equalsNoCase(const vstring& word, const char* text) {
    const char* a = word.text();
    for (; *a != '\0' && *text != '\0'; ++a, ++text)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*text)))
            return false;
    return *a == '\0' && *text == '\0';
}

// The argument text as the user typed it, letter case kept.
vstring typedText(const vstring& arguments) {
    const vstring* line = commandServices().typedCommandLine ? commandServices().typedCommandLine() : nullptr;
    if (line == nullptr) return arguments;
    return labelTextAsTyped(*line, arguments);
}

vstring firstWord(const vstring& text) {
    const char* p = text.text();
    while (*p != '\0' && isTextBlank(*p))
        ++p;
    const char* end = p;
    while (*end != '\0' && !isTextBlank(*end))
        ++end;
    return vstring(p, static_cast<int>(end - p));
}

bool hasLabelOption(const vstring* options) {
    if (options == nullptr) return false;
    for (int i = 0; i < CommandOptionCount; ++i)
        for (const char* word : {"C", "D", "S", "U", "R"})
            if (compareText(options[i].text(), word) == 0) return true;
    return false;
}

// Destroys an object that nobody else holds (a view or result made here).
void destroyMade(nobject* made) {
    if (made != nullptr) made->discard();
}

} // namespace

// ---------------------------------------------------------------------------
// Protocol slots

void destroyButtonBar(ButtonBar*) {
    // Button bars are the shell's; none can be made before its window layer exists.
}

nobject* nobject::view(int n) {
    nobject* result = makeView(n, 1);
    if (result != nullptr && result->typeCode() == TypeGraph) syncGraphWithTemplate(*result);
    return result;
}

int nobject::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    nobject* shown = runCommonProc(*this, code, options, arguments);
    // The view goes to the caller, which shows it in the object's window or
    // lets it go: a procedure on an object without a window opens none.
    if (shown != nullptr && shown != this) {
        if (errorPending())
            destroyMade(shown);
        else
            setProcedureView(shown);
    }
    return errorPending() ? 0 : 1;
}

int nobject::show(int flag, int bringToTop) {
    if (errorPending()) return 0;
    if (windowServices().showObject == nullptr) {
        notAvailable();
        return 0;
    }
    return windowServices().showObject(*this, flag, bringToTop);
}

nobject* viewObject::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    viewObject* frozen = freezeCopy();
    if (frozen == nullptr) {
        notAvailable();
        return nullptr;
    }
    return storeNamedResult(this, frozen, newName);
}

// ---------------------------------------------------------------------------
// Words and codes

int viewCode(const nobject& object, const vstring& given) {
    const vstring word(given.empty() ? vstring("DEFAULT") : given);
    const KeywordEntry* table = object.viewProcTable().viewProcKeywords;
    int code = table != nullptr ? lookupKeyword(table, word) : UnknownViewCode;
    if (code == UnknownViewCode) {
        if (equalsNoCase(word, "DNAME") || equalsNoCase(word, "DISPLAYNAME"))
            code = DisplayNameProcCode;
        else if (equalsNoCase(word, "COPY"))
            code = CopyProcCode;
        else if (equalsNoCase(word, "LABEL"))
            code = LabelProcCode;
        else if (equalsNoCase(word, "LAST"))
            code = object.currentView();
        else if (equalsNoCase(word, "DEFAULT"))
            code = DefaultViewCode;
    }
    if (code == UnknownViewCode && !errorPending())
        raiseErrorArgs(err::NotValidView, word, vstring(object.name()));
    return code;
}

// ---------------------------------------------------------------------------
// Common procedures and views

nobject* runCommonProc(nobject& object, int& code, const vstring* options,
                       const vstring& arguments) {
    if (errorPending()) return nullptr;
    switch (code) {
    case CopyProcCode: {
        nobject* made = object.copy(firstWord(arguments));
        if (made != nullptr && made != &object && !made->isNamed()) {
            if (!errorPending()) made->show(0, 1);
            // A copy nobody stored or shows would be lost: it goes.
            if (errorPending()) destroyMade(made);
        }
        return nullptr;
    }
    case DisplayNameProcCode:
        setLabelField(object, LabelDisplayName, typedText(arguments));
        return nullptr;
    case LabelProcCode: {
        const int optionCount = options != nullptr ? CommandOptionCount : 0;
        if (!arguments.empty()) {
            labelProcedure(object, options, optionCount, typedText(arguments));
        } else {
            code = LabelViewCode;
            // Without a text only an option acts; the label view follows either way.
            if (hasLabelOption(options)) labelProcedure(object, options, optionCount, vstring());
        }
        return finishView(object, LabelViewCode, nullptr, nullptr, 1);
    }
    default:
        return nullptr;
    }
}

namespace {
nobject* waitingProcedureView = nullptr;
} // namespace

void setProcedureView(nobject* view) {
    if (waitingProcedureView != nullptr && waitingProcedureView != view)
        destroyMade(waitingProcedureView);
    waitingProcedureView = view;
}

nobject* takeProcedureView() {
    nobject* view = waitingProcedureView;
    waitingProcedureView = nullptr;
    return view;
}

nobject* finishView(nobject& object, int n, nobject* view, ButtonBar* bar, int report) {
    if (view == nullptr && !errorPending()) {
        if (n != LabelViewCode) return nullptr;
        if (tableServices().makeLabelTable != nullptr) {
            view = tableServices().makeLabelTable(object);
        } else {
            notAvailable();
        }
    }
    if (view == nullptr || errorPending()) {
        if (view != &object) destroyMade(view);
        if (report)
            reportError();
        else
            clearError();
        if (n != DefaultViewCode) return object.makeView(DefaultViewCode, 1);
        object.setCurrentView(DefaultViewCode);
        return nullptr;
    }
    if (view->typeCode() == TypeGraph) syncGraphWithTemplate(*view);
    if (bar == nullptr) bar = object.viewProcTable().buttonBar;
    if (auto* shown = dynamic_cast<viewObject*>(view)) {
        shown->viewNumber = n > 0 ? n : 0;
        shown->buttonBar = bar;
    }
    return view;
}

nobject* selfOrLabelView(nobject& object, int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = object.currentView();
    if (n == LabelViewCode) return finishView(object, n, nullptr, nullptr, report);
    object.setCurrentView(0);
    return &object;
}

// ---------------------------------------------------------------------------
// Named results

namespace {

// The replace question; the answer is remembered.
int askReplace(const vstring& name) {
    if (copyManyFlag && replaceAnswer == ui::IdYesToAll) return ui::IdYesToAll;
    vstring text(name);
    text.appendText(" already exists. Replace it with the copy?");
    const int answer = askQuestion(copyManyFlag ? "YANCQuestion" : "YNQuestion", text);
    replaceAnswer = answer;
    return answer;
}

// Yes: a plain series takes the values in place, keeping its windows and
// links; any other object is replaced. The object that holds the result.
nobject* replaceExisting(nobject* source, nobject* result, nobject* existing, const vstring& name) {
    if (source != nullptr && source->typeCode() == TypeSeries &&
        existing->typeCode() == TypeSeries && sourcesCount(*existing) == 0) {
        if (numericServices().assignOverSample == nullptr) {
            notAvailable();
            return nullptr;
        }
        numericServices().assignOverSample(*existing, *source);
        if (errorPending()) return nullptr;
        destroyMade(result);
        setLabelRecord(*existing, labelRecord(*source, false));
        notifyDependents(*existing, 1);
        return existing;
    }
    if (existing->header()->window != nullptr) {
        if (windowServices().closeWindow != nullptr)
            windowServices().closeWindow(existing->header()->window);
        else if (windowServices().closeObjectWindows != nullptr)
            windowServices().closeObjectWindows(existing);
    }
    delete existing;
    result->rename(name, 1, 1);
    return result;
}

} // namespace

nobject* storeNamedResult(nobject* source, nobject* result, const vstring& name) {
    if (result != nullptr)
        setLabelRecord(*result, source != nullptr ? labelRecord(*source, false) : nullptr);
    if (result == nullptr) return nullptr;
    if (name.empty()) {
        if (!errorPending()) return result;
        destroyMade(result);
        return nullptr;
    }
    const vstring wanted(cutToNameLength(name));
    result->rename(name, 1, 1);
    if (pendingErrorCode() == 8 &&
        (!programRunning() || replaceAnswer == ui::IdYesToAll)) {
        objectList* objects = activeWorkfileList;
        nobject* existing = nullptr;
        if (objects != nullptr) {
            GlobalErrorHolder hold;
            existing = dynamic_cast<nobject*>(objects->findByName(wanted.text()));
        }
        if (existing != nullptr && existing != source && existing != result &&
            !existing->isWorkfileBuiltin()) {
            clearError();
            const int answer = askReplace(wanted);
            if (answer == ui::IdYes || answer == ui::IdYesToAll) {
                nobject* holder = replaceExisting(source, result, existing, name);
                if (holder == existing) return existing;
            } else if (answer == ui::IdCancel) {
                raiseError(err::SilentStop);
            }
        }
    }
    if (errorPending() || compareText(result->nameText(), wanted.text()) != 0) {
        destroyMade(result);
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Output redirection

namespace {

int freezeOutput(viewObject& view, TQuarixPrinter& printer) {
    viewObject* frozen = view.freezeCopy();
    if (frozen == nullptr || errorPending()) {
        destroyMade(frozen);
        notAvailable();
        return 0;
    }
    objectList* objects = activeWorkfileList;
    if (objects == nullptr) {
        destroyMade(frozen);
        raiseError(err::NoWorkfile);
        return 0;
    }
    vstring base(printer.freezeBaseName.empty() ? vstring("OUTPUT") : printer.freezeBaseName);
    const vstring name(objects->newUniqueName(base));
    if (!frozen->rename(name, 1, 1)) {
        destroyMade(frozen);
        return 0;
    }
    vstring status("Output frozen as ");
    status.append(name);
    setStatusLine(status);
    refreshWorkfileWindow();
    return 1;
}

void appendToOutputFile(viewObject& view, const vstring& path) {
    vstring text;
    if (auto* plain = dynamic_cast<TextObject*>(&view)) {
        // A text object is its own output text.
        text = vstring(plain->text(), static_cast<int>(plain->textLength()));
    } else if (tableServices().viewOutputText == nullptr) {
        notAvailable();
        return;
    } else if (!tableServices().viewOutputText(view, text) || errorPending()) {
        notAvailable();
        return;
    }
    FileSpecification file(path);
    if (!file.openWrite(false, true, true)) return;
    file.seekWrite(0, SeekFromEnd);
    file.write(text.text(), static_cast<std::size_t>(text.length()));
    file.write("\r\n\r\n\r\n", 6);
    file.checkStream(FileSpecification::CheckWrite);
    file.close();
}

} // namespace

int applyOutputRedirection(viewObject& view) {
    if (errorPending()) return 0;
    TQuarixPrinter& printer = quarixPrinter();
    if (printer.freezeOutput) return freezeOutput(view, printer);
    if (!printer.fileOutput) return 0;
    if (view.typeCode() == TypeGraph) return 0;
    appendToOutputFile(view, printer.outputPath);
    if (errorPending()) {
        printer.fileOutput = false;
        printer.outputWriteFailed = true;
        return 1;
    }
    vstring status("Output directed to ");
    status.append(printer.outputPath);
    setStatusLine(status);
    return 1;
}

// ---------------------------------------------------------------------------
// Sources and windows

int showSource(viewObject& view, nobject* source) {
    if (source == nullptr) source = view.sourceObject;
    if (source == nullptr || activeWorkfile == nullptr) return 0;
    view.hostWindow = nullptr;
    view.sourceObject = nullptr;
    // The source shows as a plain view, not as a menu call for the user.
    const int saved = interactiveCallFlag;
    interactiveCallFlag = 0;
    source->show(0, 1);
    interactiveCallFlag = saved;
    return 1;
}

void forgetSource(viewObject& view) {
    nobject* source = view.sourceObject;
    view.sourceObject = nullptr;
    if (source == nullptr) return;
    if (dependencySpec* record = dependencyRecord(*source))
        clearDependencyViewReference(*record, view);
}

void releaseOwnerLink(viewObject& view) {
    if (view.sourceObject == nullptr) return;
    dependencySpec* record = dependencyRecord(*view.sourceObject);
    if (record != nullptr && record->view != nullptr && record->view != &view)
        record->view = nullptr;
}

void refreshWindowIfStale(nobject& object) {
    TBaseWindow* window = object.header() != nullptr ? object.header()->window : nullptr;
    if (window != nullptr && windowServices().refreshIfStale != nullptr) windowServices().refreshIfStale(window);
}

void refreshWorkfileWindow() {
    if (windowServices().repaintWorkfileWindow == nullptr) return;
    GlobalErrorHolder hold;
    windowServices().repaintWorkfileWindow();
}

vstring requestedResultName(const vstring& arguments, const vstring* options) {
    vstring fromOption;
    if (options != nullptr)
        for (int i = 0; i < CommandOptionCount; ++i) {
            std::string o(options[i].text());
            const std::size_t eq = o.find('=');
            if (eq == std::string::npos) continue;
            vstring left(o.substr(0, eq).c_str()), right(o.substr(eq + 1).c_str());
            left.trim();
            right.trim();
            if (left.length() == 1 && std::toupper(static_cast<unsigned char>(left.text()[0])) == 'N')
                fromOption.assignUpper(right.text());
        }
    std::string first(arguments.text());
    const std::size_t from = first.find_first_not_of(" \t\r\n");
    first = from == std::string::npos ? std::string() : first.substr(from);
    first = first.substr(0, first.find_first_of(" \t\r\n"));
    vstring fromArguments;
    fromArguments.assignUpper(first.c_str());
    if (fromOption.empty()) return fromArguments;
    if (!fromArguments.empty() && std::strcmp(fromArguments.text(), fromOption.text()) != 0) {
        raiseErrorArgs(err::SyntaxError, vstring(), vstring("in options"));
        return vstring();
    }
    return fromOption;
}

void nobject::makeModel(const vstring& arguments, const vstring* options) {
    if (errorPending()) return;
    const vstring name = requestedResultName(arguments, options);
    if (errorPending()) return;
    const int type = typeCode();
    std::string text;
    if (isNamed() && (type == TypeEquation || type == TypeSystem || type == TypeVar)) {
        text = std::string(":") + nameText() + "\r\n";
    } else {
        TextObject* own = representationText(0);
        if (errorPending() || own == nullptr) {
            delete own;
            return;
        }
        own->commitEdits();
        text.assign(own->text(), own->textLength());
        delete own;
    }
    auto* make = modelServices().makeModel;
    if (make == nullptr) {
        // The models layer installs this at start-up; without it the
        // engine was put together wrong.
        raiseErrorTexts(err::InternalError, nullptr, "model services not installed");
        return;
    }
    nobject* model = make(vstring(text.data(), static_cast<int>(text.size())));
    if (model == nullptr) return;
    if (name.empty()) {
        model->show(0, 1);
        return;
    }
    // A name in use or not allowed leaves no model behind: the error says
    // why, and nothing untitled appears in its place.
    if (model->rename(name, 1, 1) == 0 || errorPending()) delete model;
}

// object_views.cpp - object lines and the commands DO, DO_, SHOW, PRINT, FREEZE, OUTPUT.
//
// The interpreter's part of an object line is routing only: each class
// answers its own words (nobject::viewProcTable, runProc, makeView, view,
// show). What happens here is taking the line apart, finding the object,
// running the word under a hold on the object, and deciding whether the
// result goes to a window, to the printer or into a new object, or is
// dropped. Temporaries made on the way (formula series, groups from name
// lists) are deleted as soon as nothing holds them.
//
// The window side (an object's window, showing a view in it, refreshing)
// is reached through the few functions of the section "Windows" below.
#include "command/object_views.h"

#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "command/file_commands.h"
#include "command/menu_commands.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "graph/graph_kinds.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "core/shell_services.h"
#include "shell/window_list.h"
#include "table/dense_table.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"

#include <cstring>
#include <memory>
#include <vector>

nobject* defaultGroup = nullptr;

namespace {

// Room of a group made from a list of names.
constexpr int NameListGroupRoom = 30;
constexpr int ShowAnswerLimit = 0x6000;
constexpr int SeriesAnswerLimit = 64;
// The command that pops up the current window's View menu.
constexpr int ViewMenuCommand = 471;
// Options of the command word copied into a rewritten object line.
constexpr int CopiedOptionCount = 9;

// Keeps only the pending errors of a series lookup that the user must see:
// a name not found in a database, a database error, and a series expression
// that this build cannot compute (which is no unknown name).
void keepSeriesLookupError() {
    const int code = pendingErrorCode();
    if (code != err::WasNotFound && code != err::DatabaseError && code != err::NotYetImplemented)
        clearError();
}

// The procedures of an object line read their text as the user typed it
// (a label keeps its letter case) from the line the interpreter runs.
const vstring* typedObjectLine() {
    return commandInterpreter.line.empty() ? nullptr : &commandInterpreter.line;
}

// Deletes an object made here that nobody else holds.
void deleteMade(nobject* made) {
    if (made != nullptr) made->discard();
}

// The one member of a temporary group, kept alive when the group goes: a
// formula series that only the group held would go with it.
nobject* takeOnlyMember(var_list* group) {
    nobject* member = group->memberAt(0);
    if (member != nullptr) member->addRef();
    delete group;
    if (member != nullptr) member->dropRef();
    return member;
}

// Collects the workfile objects the names designate; false (and no error)
// when a name designates nothing.
bool collectNamed(objectList& found, const vstring& text) {
    addMatchingObjects(found, text.text(), 0, true, true);
    if (!errorPending()) return true;
    clearError();
    found.truncate(0);
    return false;
}

// Kinds of a mixed list: a series counts as a group.
int listKind(const object* item) {
    const int type = item->typeCode();
    return type == TypeSeries ? TypeGroup : type;
}

bool isScalarLike(const nobject& object) {
    return object.typeCode() == TypeScalar;
}

// ---------------------------------------------------------------------------
// Windows

// The object's window among the object windows of the current workfile.
TBaseWindow* objectWindow(nobject& object) {
    TWindowList windows;
    return windows.findObjectWindow(currentWorkfile(), &object, WindowKindObject);
}

void refreshWindow(TBaseWindow* window) {
    if (window != nullptr) window->refresh();
}

// Shows the view in the object's window (its current view when none is
// given, through the object's own show, so that a scalar keeps its status
// line); the window or null. A view that fails to show has been deleted.
TBaseWindow* showInWindow(nobject& object, nobject* view) {
    if (view == nullptr || view == &object) {
        object.show(0, 1);
        return errorPending() ? nullptr : objectWindow(object);
    }
    return showObject(object, view, 1);
}

void refreshWorkfileViews() {
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

// What an object line run by runObjectProc leaves: the object, its result
// view, the code run, the view number the object had before, whether the
// object is a temporary made from a list of names, and whether the line was
// a procedure.
struct ObjectLineRun {
    nobject* object = nullptr;
    nobject* view = nullptr;
    int code = 0;
    int savedView = 0;
    int created = 0;
    int isProcedure = 0;
};

ObjectLineRun runObjectLine(CommandInterpreter& ci, int mode) {
    ObjectLineRun run;
    run.isProcedure =
        ci.runObjectProc(mode, run.object, run.view, run.code, run.savedView, &run.created);
    return run;
}

} // namespace

// ---------------------------------------------------------------------------
// Pure helpers

int applyDisplayLetters(int byte, const vstring* options, int first) {
    if (options == nullptr) return byte;
    for (int i = first; i < first + 3 && i < MaxOptions; ++i) {
        if (i < 0 || options[i].empty()) continue;
        switch (options[i][0]) {
        case 'A':
        case 'a':
            byte &= ~0x01;
            break;
        case 'S':
        case 's':
            byte |= 0x01;
            break;
        case 'L':
        case 'l':
            byte &= ~0x04;
            break;
        case 'N':
        case 'n':
            byte |= 0x04;
            break;
        case 'T':
        case 't':
            byte |= 0x08;
            break;
        default:
            break;
        }
    }
    return byte & 0xFF;
}

vstring objectLineText(const char* target, const vstring& word, const vstring* options,
                       const vstring& rest) {
    vstring text(target);
    text.appendChar('.');
    text.append(word);
    text.appendChar('(');
    for (int i = 0; options != nullptr && i < CopiedOptionCount; ++i) {
        if (options[i].empty()) continue;
        text.append(options[i]);
        text.appendChar(',');
    }
    text.appendText(") ");
    text.append(rest);
    return text;
}

void splitCointArguments(const vstring& text, vstring& names, vstring& extra) {
    names.clear();
    extra.clear();
    command reader(text);
    while (!errorPending()) {
        const vstring token(reader.nextToken(' ', true));
        if (token.empty()) break;
        if (compareText(token.text(), "@") == 0) break;
        vstring& into = isIntegerText(token.text()) ? extra : names;
        into.append(token);
        into.appendChar(' ');
    }
    const char* at = std::strstr(text.text(), "@ ");
    if (at != nullptr) extra.appendText(at);
}

// ---------------------------------------------------------------------------
// Finding the object

nobject* objectsFromNameList(const vstring& text, int& created) {
    created = 1;
    if (errorPending()) return nullptr;
    // findChar answers a 1-based position, 0 when the character is absent.
    const bool wildcards = text.findChar('*') > 0 || text.findChar('?') > 0;
    if (!wildcards) {
        objectList named(0, false);
        if (collectNamed(named, text) && named.count == 1) {
            created = 0;
            return static_cast<nobject*>(named.at(0));
        }
    }

    auto* group = new series_list(NameListGroupRoom);
    group->addNames(text, 0, 0, 1, 1, 0);
    if (!errorPending()) {
        if (group->count() == 1 && group->memberLag(0) != 0) {
            const vstring member(group->memberName(0));
            delete group;
            nobject* made = currentWorkfile()->findOrMakeAutoSeries(member, true, false, false);
            keepSeriesLookupError();
            created = 0;
            return errorPending() ? nullptr : made;
        }
        if (group->count() == 1) {
            created = 0;
            return takeOnlyMember(group);
        }
        if (group->count() == 0) {
            delete group;
            created = 0;
            return nullptr;
        }
        return group;
    }

    const int code = pendingErrorCode();
    delete group;
    if (code != err::ExistsWithWrongType && code != err::NotASeries) return nullptr;
    clearError();
    created = 0;
    objectList named(0, false);
    if (!collectNamed(named, text) || named.count == 0) return nullptr;
    if (named.count == 1) return static_cast<nobject*>(named.at(0));
    const int kind = listKind(named.at(0));
    for (int i = 1; i < named.count; ++i) {
        if (listKind(named.at(i)) != kind) {
            raiseError(err::MixedObjectTypes);
            return nullptr;
        }
    }
    if (kind == TypeGraph) {
        // One new page merging the graphs.
        std::vector<object*> graphs;
        for (int i = 0; i < named.count; ++i)
            graphs.push_back(named.at(i));
        auto* merged = new Graph(graphs);
        if (errorPending()) {
            merged->discard();
            return nullptr;
        }
        created = 1;
        return merged;
    }
    return static_cast<nobject*>(named.at(0));
}

namespace {

// The open database a text ending in "::" designates: by alias or path,
// "::" alone the default database; null when it is not open.
nobject* openDatabaseNamed(const vstring& text) {
    vstring bare(text.text(), text.length() - 2);
    bare.trim();
    if (bare.empty()) bare = vstring(DefaultDatabaseText);
    if (qxDatabase* open = findOpenDatabase(bare)) return open;
    vstring copy(bare);
    if (const DBSpec* spec = findDatabaseSpec(copy)) return findOpenDatabase(spec->path);
    return nullptr;
}

} // namespace

nobject* CommandInterpreter::findProcObject(const vstring& wholeText, int& created) {
    created = 0;
    fromDatabase = 0;
    if (errorPending()) return nullptr;
    const int n = objectName.length();
    if (n >= 2 && objectName[n - 1] == ':' && objectName[n - 2] == ':') {
        // "db::" names an open database: the line runs its own procedure.
        nobject* database = openDatabaseNamed(objectName);
        if (database == nullptr) {
            raiseErrorArgs(err::NotOpenDatabase, objectName, vstring());
            return nullptr;
        }
        fromDatabase = 1;
        return database;
    }
    if (requireWorkfile() != 0) return nullptr;
    workfile* wf = currentWorkfile();

    nobject* found = nullptr;
    if (!procWord.empty()) {
        if (compareText(objectName.text(), "DefaultEq") == 0) {
            // The line of an equation view command: the equation estimated
            // last, named or untitled.
            found = wf->defaultEquation();
            if (found == nullptr) {
                raiseError(err::NoEquationInMemory);
                return nullptr;
            }
        } else if (compareText(objectName.text(), "DefaultGroup") == 0 && defaultGroup != nullptr) {
            found = defaultGroup;
        } else {
            vstring bare(objectName);
            vstring index[4];
            splitOptions(bare, index, 3);
            if (errorPending()) return nullptr;
            found = wf->findObject(bare.text(), 0, false);
            if (errorPending()) return nullptr;
            if (found != nullptr && !index[0].empty()) {
                nobject* member = nullptr;
                if (found->typeCode() == TypeGroup) {
                    auto* group = static_cast<var_list*>(found);
                    const int i = index[0].toInt() - 1;
                    if (i >= 0 && i < group->count() && group->memberLag(i) == 0) {
                        member = group->memberAt(i);
                        if (member != nullptr) objectName.assign(group->memberName(i));
                    }
                }
                found = member;
            }
            if (found == nullptr) {
                clearError();
                found = wf->findOrMakeAutoSeries(objectName, true, false, false);
                keepSeriesLookupError();
            }
        }
    } else {
        found = objectsFromNameList(wholeText, created);
    }

    if (found == nullptr && !errorPending()) {
        if (!objectName.empty())
            raiseErrorArgs(err::NotDefined, objectName, vstring());
        else
            raiseError(err::NoObjectSpecified);
    }
    return errorPending() ? nullptr : found;
}

// ---------------------------------------------------------------------------
// Running the line

void CommandInterpreter::applyDisplayOptions(nobject* object, int first) {
    if (errorPending() || object == nullptr) return;
    const int byte = object->displayOption(0);
    object->setDisplayOption(0, applyDisplayLetters(byte, options, first));
}

bool CommandInterpreter::printRequested() {
    return takeOption("P") || TQuarixPrinter::printAllOutput();
}

int CommandInterpreter::runObjectProc(int mode, nobject*& object, nobject*& view, int& code,
                                      int& savedView, int* createdOut) {
    object = nullptr;
    view = nullptr;
    code = UnknownViewCode;
    savedView = 0;
    if (createdOut != nullptr) *createdOut = 0;
    if (errorPending()) return 0;
    const bool freeze = mode == ObjectLineFreeze;
    const bool print = mode == ObjectLinePrint;
    int isProcedure = 0;
    int created = 0;

    // SHOW and FREEZE words after the name: P prints, and up to three
    // display letters set the default view of a data object. Any other
    // word, or letters that reach no such view, are refused.
    const int firstLetter = freeze ? 1 : 0;
    vstring letterWord;
    // (A view word that shows its composed line through SHOW has put its
    // own options into that line.)
    if ((mode == ObjectLineShow && std::strcmp(word.text(), "SHOW") == 0) || freeze) {
        const char* command = freeze ? word.text() : "SHOW";
        for (int i = firstLetter; i < MaxOptions; ++i) {
            const vstring& option = options[i];
            if (option.empty() || std::strcmp(option.text(), "P") == 0) continue;
            const bool letter = i < firstLetter + 3 && std::strchr("ASLNT", option[0]) != nullptr;
            if (!letter) {
                raiseErrorArgs(err::UnrecognizedOption, option, vstring(command));
                return 0;
            }
            if (letterWord.empty()) letterWord = option;
        }
    }
    const vstring whole(args);
    splitObjectProc();
    // A view word brings its own options: the command's letters reach nothing.
    if (!errorPending() && !letterWord.empty() && !procWord.empty()) {
        raiseErrorArgs(err::UnrecognizedOption, letterWord, vstring(freeze ? word.text() : "SHOW"));
        return 0;
    }
    const bool printAsked = !errorPending() && printRequested();
    object = findProcObject(whole, created);

    // READ and WRITE of matrices and groups belong to the foreign-file
    // procedure, not to the object's own table of procedures.
    if (!errorPending() && object != nullptr && !fromDatabase) {
        const vstring typedLine(rawArgs.text());
        if (runReadWriteProcedure(*object, procWord, options, typedLine)) {
            savedView = object->currentView();
            code = savedView;
            if (createdOut != nullptr) *createdOut = created;
            return 1;
        }
    }

    if (!errorPending()) {
        savedView = object->currentView();
        code = viewCode(*object, procWord);
        if (code == LabelProcCode && args.empty() && options[0].empty()) code = LabelViewCode;
        if (code >= FirstProcedureCode) isProcedure = 1;
    }
    if (code == DefaultViewCode && !errorPending() && object->typeCode() > TypeAnyData)
        applyDisplayOptions(object, freeze ? 1 : 0);
    else if (!errorPending() && !letterWord.empty())
        raiseErrorArgs(err::UnrecognizedOption, letterWord, vstring(freeze ? word.text() : "SHOW"));

    if (!errorPending() && !procWord.empty()) {
        interactiveCallFlag = 1;
        object->addRef();
        const vstring arguments(args);
        setProcedureView(nullptr);
        object->runProc(code, options, arguments);
        // A view the procedure built from its options is the one to show.
        view = takeProcedureView();
        if (view != nullptr && errorPending()) {
            deleteMade(view);
            view = nullptr;
        }
        object->dropRef();
    }
    if (fromDatabase) {
        if (createdOut != nullptr) *createdOut = created;
        return 1;
    }

    // A procedure that turned the code into -1 asks for no view (a view that
    // needs estimates, asked of an equation without them).
    if (!errorPending() && code < FirstProcedureCode && code != LabelProcCode &&
        code != UnknownViewCode)
        object->setCurrentView(code);

    // Printing switched on (PON, or the option P) prints what the word made
    // or what the object shows after it (a graph after LINE): a procedure
    // that has neither (FIT, FORECAST without their graph or table) has
    // nothing to print and is no failure.
    const bool wantsView = freeze || print || printAsked;
    if (!errorPending() && view == nullptr && wantsView) {
        object->addRef();
        view = object->view(code);
        object->dropRef();
        // A procedure that left nothing to show (MAKERESID) prints and
        // freezes nothing. A view word that gives no view (any word of a
        // scalar or a sample, which show themselves without one) is no view
        // of that object.
        if (view == nullptr && !errorPending() && (freeze || print) && code >= 0 &&
            code < FirstProcedureCode)
            raiseErrorArgs(err::NotValidView, procWord.empty() ? vstring("DEFAULT") : procWord,
                           vstring(object->nameText()));
    }
    if (freeze && !errorPending() && view != nullptr && view->typeCode() == TypeTable &&
        view != object && dynamic_cast<DenseSheet*>(view) == nullptr) {
        // A table view is kept as a user table copied from what it shows;
        // the view itself goes.
        viewObject* frozen = static_cast<viewObject*>(view)->freezeCopy();
        deleteMade(view);
        view = frozen;
        if (view == nullptr && !errorPending()) raiseNotAvailable();
    }
    if (!errorPending() && view != nullptr && (print || (!freeze && printAsked))) {
        auto* printable = dynamic_cast<viewObject*>(view);
        if (printable == nullptr)
            raiseNotAvailable();
        else
            printable->print(vstring(object->nameText()), 1, objectWindow(*object));
    }
    if ((freeze || print) && created) {
        if (view != nullptr && view != object && !print && !errorPending()) {
            // The frozen view outlives the temporary it was made from.
            if (auto* frozen = dynamic_cast<viewObject*>(view)) frozen->sourceObject = nullptr;
        }
        deleteMade(object);
        if (view == object) view = nullptr;
        object = nullptr;
        created = 0;
    }
    if (print || errorPending()) {
        if (view != object) deleteMade(view);
        view = nullptr;
    }
    if (createdOut != nullptr) *createdOut = created;
    return isProcedure;
}

TBaseWindow* CommandInterpreter::showResult(nobject*& object, nobject*& view, int code) {
    if (errorPending() || object == nullptr || (code == UnknownViewCode && view == nullptr)) {
        interactiveCallFlag = 0;
        return nullptr;
    }
    TBaseWindow* window = nullptr;
    if ((view == nullptr && code >= FirstProcedureCode) || fromDatabase) {
        window = objectWindow(*object);
        if (window != nullptr) {
            refreshWindow(window);
        } else if (fromDatabase && std::strcmp(word.text(), "SHOW") == 0) {
            // SHOW of an open database whose window was closed opens it again.
            object->show(0, 1);
            window = objectWindow(*object);
        }
    } else if (object->typeCode() == TypeSample) {
        // A sample has no window: showing it edits it in the Sample dialog.
        object->show(0, 1);
    } else {
        nobject* shown = view;
        view = nullptr;
        window = showInWindow(*object, shown);
        // An object that shows nothing, neither in a window nor (a scalar) on
        // the status line, has no view in this build.
        if (window == nullptr && !errorPending() && !isScalarLike(*object)) raiseNotAvailable();
    }
    if (window != nullptr) updateFrameWindow();
    interactiveCallFlag = 0;
    return window;
}

void finishObjectResult(nobject*& object, nobject* discard, int viewNumber) {
    interactiveCallFlag = 0;
    if (object != nullptr) {
        if (object->isUnnamedDependent() && object->references <= 0) {
            if (discard == object) discard = nullptr;
            delete object;
            object = nullptr;
        } else if (viewNumber >= -8 && viewNumber <= 99) {
            object->setCurrentView(viewNumber);
        }
    }
    if (discard != nullptr && discard != object) deleteMade(discard);
}

// ---------------------------------------------------------------------------
// DO, DO_, SHOW

void CommandInterpreter::execDO() {
    runAsDo(false);
}

void CommandInterpreter::runAsDo(bool showViews) {
    auto [object, view, code, savedView, created, isProcedure] =
        runObjectLine(*this, ObjectLinePlain);
    if (object != nullptr && !errorPending() &&
        (fromDatabase || objectWindow(*object) != nullptr || (showViews && !isProcedure))) {
        showResult(object, view, code);
        return;
    }
    finishObjectResult(object, view, savedView);
    // A group made from a list of names that no window shows is held by nobody.
    if (created && object != nullptr && object != defaultGroup) deleteMade(object);
}

void CommandInterpreter::execObjectLine() {
    auto [object, view, code, savedView, created, isProcedure] =
        runObjectLine(*this, ObjectLinePlain);
    if (object == nullptr || errorPending()) {
        finishObjectResult(object, view, savedView);
        return;
    }
    // A procedure that made a view to show (the graph or evaluation table
    // of a forecast) shows it as a view would be shown. The label view that
    // follows a new label text only updates a window the object has.
    const bool showsMadeView = view != nullptr && code != LabelProcCode;
    if (!isProcedure || fromDatabase || objectWindow(*object) != nullptr || showsMadeView) {
        showResult(object, view, code);
        if (errorPending()) finishObjectResult(object, nullptr, savedView);
        return;
    }
    finishObjectResult(object, view, code);
}

void CommandInterpreter::execSHOW() {
    if (errorPending()) return;
    if (args.empty()) {
        if (!programRunning() && requireWorkfile() != 0) return;
        // The selection of the workfile window would be offered here; the
        // headless window layer has none.
        if (promptArguments("Show", ShowAnswerLimit, "") != 1) return;
    }
    auto [object, view, code, savedView, created, isProcedure] =
        runObjectLine(*this, ObjectLineShow);
    showResult(object, view, code);
    if (errorPending()) {
        finishObjectResult(object, view, savedView);
        // A temporary group that could not be shown is held by nobody.
        if (created && object != nullptr && object != defaultGroup) deleteMade(object);
    }
}

void CommandInterpreter::showOrDo() {
    if (programRunning())
        execDO();
    else
        execSHOW();
}

// ---------------------------------------------------------------------------
// PRINT, FREEZE, OUTPUT

void CommandInterpreter::execPRINT() {
    TQuarixPrinter& printer = quarixPrinter();
    const bool portrait = hasOption("P");
    const bool landscape = hasOption("L");
    printer.orientationOverride = portrait == landscape ? 0 : (portrait ? 1 : -1);
    auto [object, view, code, savedView, created, isProcedure] =
        runObjectLine(*this, ObjectLinePrint);
    finishObjectResult(object, nullptr, savedView);
    printer.orientationOverride = 0;
}

void CommandInterpreter::execFREEZE() {
    const vstring newName(options[0]);
    auto [object, view, code, savedView, created, isProcedure] =
        runObjectLine(*this, ObjectLineFreeze);
    if (view != nullptr && view == object) {
        // The object is its own view (a graph, a table, a text): what is
        // kept is a copy of it, so that naming the view names the copy and
        // leaves the object as it was.
        auto* self = dynamic_cast<viewObject*>(view);
        view = self != nullptr && !errorPending() ? self->freezeCopy() : nullptr;
        if (view == nullptr && !errorPending()) raiseNotAvailable();
    }
    finishObjectResult(object, nullptr, savedView);
    if (errorPending() || view == nullptr) return;

    if (view->typeCode() == TypeGraph) {
        // The kept graph binds its attributes to its template once, then
        // stands alone: a page that follows its group becomes a plain copy,
        // and no template of the object it was made from stays linked.
        auto* graph = dynamic_cast<Graph*>(view);
        if (graph == nullptr) {
            raiseError(err::InternalError);
            deleteMade(view);
            return;
        }
        if (dynamic_cast<DynamicMultipleGraph*>(graph) != nullptr) {
            std::unique_ptr<Graph> copy = graph->cloneGraph(nullptr);
            deleteMade(graph);
            if (copy == nullptr) {
                if (!errorPending()) raiseNotAvailable();
                return;
            }
            graph = copy.release();
            view = graph;
        }
        graph->standAlone();
    }
    if (auto* frozen = dynamic_cast<viewObject*>(view)) {
        frozen->hostWindow = nullptr;
        frozen->sourceObject = nullptr;
    }
    // The naming error is set aside while the unnamed view is shown, and put
    // back afterwards unless showing raised an error of its own.
    int namingCode = 0;
    vstring namingFirst, namingSecond;
    if (!newName.empty() && view->rename(newName, 1, 1) == 0 && errorPending()) {
        namingCode = pendingErrorCode();
        namingFirst.assign(pendingError.argument1);
        namingSecond.assign(pendingError.argument2);
        clearError();
    }
    if (!view->isNamed()) {
        // Unnamed and not shown, the view would be held by nobody.
        if (view->show(0, 1) == 0 && errorPending()) {
            deleteMade(view);
            return;
        }
        if (errorPending()) return;
    }
    if (namingCode != 0) {
        raiseErrorArgs(namingCode, namingFirst, namingSecond);
        return;
    }
    refreshWorkfileViews();
}

void CommandInterpreter::execOUTPUT() {
    if (errorPending()) return;
    TQuarixPrinter& printer = quarixPrinter();
    // The target as typed: a file name keeps its letter case.
    command typed(rawArgs);
    const vstring target(typed.nextToken());
    if (errorPending()) return;
    if (compareText(upperTrimmed(target).text(), "OFF") == 0) {
        printer.printToPrinter = true;
        printer.freezeOutput = false;
        printer.fileOutput = false;
        printer.statusText.clear();
    } else if (!options[0].empty() && options[0][0] == 'T') {
        vstring path(target);
        makeFullFileName(path, ".TXT");
        if (errorPending()) return;
        // Declined or not created: the redirection stays as it was.
        if (!confirmOverwrite(path)) {
            redrawStatusLine(false);
            return;
        }
        FileSpecification file;
        const int made = file.createNamed(path, true, true);
        file.close();
        if (errorPending() || made == 0) return;
        printer.fileOutput = true;
        printer.printToPrinter = false;
        printer.freezeOutput = false;
        printer.outputPath.takeFrom(path);
        vstring shown(printer.outputPath);
        toFileName(shown);
        printer.statusText.assignText("Output(T) = ");
        printer.statusText.append(shown);
        printer.outputWriteFailed = false;
    } else {
        const vstring name(upperTrimmed(target));
        if (checkObjectName(name, true) != 0) return;
        printer.freezeOutput = true;
        printer.printToPrinter = false;
        printer.fileOutput = false;
        printer.freezeBaseName.assign(name);
        printer.statusText.assignText("Output = ");
        printer.statusText.append(name);
    }
    if (!printer.statusText.empty()) setStatusLine(printer.statusText);
    redrawStatusLine(false);
}

// ---------------------------------------------------------------------------
// The view commands of the default equation, a series and a group

void CommandInterpreter::execEquationView() {
    if (errorPending()) return;
    const bool optionless = options[0].empty();
    const vstring commandWord(word);
    args.assign(objectLineText("DefaultEq", word, options, args));
    // In a program the line runs as DO, except that a view of the default
    // equation (ARCHTEST, WHITE, COEFCOV ...) is shown as its typed word
    // shows it, window or not; FORECAST and FIT stay procedures.
    if (programRunning())
        runAsDo(true);
    else
        execSHOW();
    if (!errorPending() && compareText(commandWord.text(), "TEST") == 0 && optionless &&
        !programRunning()) {
        updateFrameWindow();
        // TEST alone: the user picks the test from the View menu of the
        // window now in front, the default equation's.
        handleMenuCommand(ViewMenuCommand);
    }
}

void CommandInterpreter::execSeriesView() {
    if (requireWorkfile() != 0) return;
    if (args.empty() && promptArguments("Series", SeriesAnswerLimit, "") != 1) return;
    args.rewind();
    const vstring name(args.nextToken());
    const vstring rest(args.remainder());
    if (errorPending()) return;
    args.assign(objectLineText(name.text(), word, options, rest));
    showOrDo();
}

void CommandInterpreter::execGroupView() {
    if (requireWorkfile() != 0) return;
    vstring extra;
    if (compareText(word.text(), "COINT") == 0) {
        vstring names;
        splitCointArguments(args, names, extra);
        if (errorPending()) return;
        args.assign(names);
    }
    if (args.empty() && promptArguments("SeriesList", ShowAnswerLimit, "") != 1) return;
    auto* group = new series_list(NameListGroupRoom);
    group->addNames(args, 0, 0, 1, 0, 0);
    if (errorPending()) {
        delete group;
        return;
    }
    // The previous temporary group stays with the window that shows it.
    defaultGroup = group;
    args.assign(objectLineText("DefaultGroup", word, options, extra));
    showOrDo();
    // A group that no window took is held by nobody: it goes at once, so
    // the pointer never outlives its group unless a window owns it.
    if (defaultGroup == group && objectWindow(*group) == nullptr) {
        delete group;
        defaultGroup = nullptr;
    }
}

void installObjectViewHooks() {
    commandServices().typedCommandLine = typedObjectLine;
}

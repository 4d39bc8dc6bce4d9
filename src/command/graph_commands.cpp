// graph_commands.cpp - DATA and the graph command words (LINE, BAR, SCAT, XY, PIE, HILO,
// ERRBAR, PLOT, MERGE) and the graph declaration.
//
// Both commands work through a temporary group built from the argument
// text. DATA keeps the group as the untitled spreadsheet it opens; the graph
// words run the group's own graph procedure of the same word and keep the
// graph that comes back, cut loose from the group, which is then deleted.
// MERGE first tries the names as a list of graphs and merges them into one
// page; a list that is not all graphs becomes a group graph command.
#include "command/command_interpreter.h"
#include "command/object_views.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "graph/graph_kinds.h"
#include "shell/base_window.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>
#include <vector>

namespace {

// The room of the temporary group of DATA and of the graph words.
constexpr int TemporaryGroupRoom = 30;
// The longest list the graph words ask for.
constexpr int SeriesListLimit = 1024;

bool isWord(const vstring& word, const char* text) {
    return std::strcmp(word.text(), text) == 0;
}

// Cuts a graph made from the temporary group loose from it: a page that
// follows its group becomes a plain copy of itself, and no graph of the
// tree keeps the group's attributes as its template (they go with the
// group). Answers the graph that stands alone; the argument may be gone.
Graph* standAlone(Graph* graph) {
    if (dynamic_cast<DynamicMultipleGraph*>(graph) != nullptr) {
        std::unique_ptr<Graph> copy = graph->cloneGraph(nullptr);
        graph->discard();
        if (copy == nullptr) return nullptr;
        graph = copy.release();
    }
    graph->syncWithTemplate(0);
    graph->setTemplate(nullptr);
    for (Graph* member = graph->firstMember(); member != nullptr; member = graph->nextMember())
        member->setTemplate(nullptr);
    graph->hostWindow = nullptr;
    graph->sourceObject = nullptr;
    return graph;
}

} // namespace

void CommandInterpreter::execGraph() {
    execGraph(vstring());
}

void CommandInterpreter::execGraph(const vstring& graphName) {
    if (errorPending() || requireWorkfile() != 0) return;
    if (word.empty() || isWord(word, "NEW")) word.assign("LINE");

    if (isWord(word, "MERGE")) {
        if (args.empty()) return;
        int created = 0;
        nobject* merged = objectsFromNameList(vstring(args.text()), created);
        if (errorPending() || merged == nullptr) return;
        if (merged->typeCode() == TypeGraph) {
            if (!graphName.empty() && created)
                merged->rename(graphName, 1, 1);
            else
                merged->show(0, 1);
            if (!errorPending()) return;
        }
        if (created) merged->discard();
        if (errorPending()) return;
        // Not all graphs: the names make a group graph of the word MERGE.
    }

    // The word and options are read now: prompting and the procedure run
    // further commands through this interpreter.
    const vstring graphWord(word);
    // printRequested takes "P"; the procedure sees the other options.
    const bool print = printRequested();
    vstring graphOptions[MaxOptions];
    for (int i = 0; i < MaxOptions; ++i)
        graphOptions[i].assign(options[i]);

    auto* group = new series_list(TemporaryGroupRoom);
    if (args.empty()) {
        // The selection of the workfile window would prefill the list; the
        // window layer offers none here.
        if (promptArguments("SeriesList", SeriesListLimit, "") != 1) {
            delete group;
            return;
        }
    }
    if (errorPending() || args.empty()) {
        delete group;
        return;
    }
    const vstring names(args.text());
    group->addNames(names, 0, 0, 1, 1, 0);
    if (errorPending()) {
        delete group;
        return;
    }

    int code = viewCode(*group, graphWord);
    setProcedureView(nullptr);
    group->runProc(code, graphOptions, vstring());
    nobject* result = takeProcedureView();
    if (result != nullptr && (errorPending() || result->typeCode() != TypeGraph)) {
        result->discard();
        result = nullptr;
    }
    if (result != nullptr && dynamic_cast<Graph*>(result) == nullptr) {
        result->discard();
        result = nullptr;
        raiseError(err::InternalError);
    }
    Graph* graph = result != nullptr ? standAlone(static_cast<Graph*>(result)) : nullptr;
    if (graph != nullptr && !errorPending()) {
        if (!graphName.empty()) {
            if (graph->rename(graphName, 1, 1) == 0 || errorPending()) {
                graph->discard();
                graph = nullptr;
            }
        } else {
            graph->show(0, 1);
        }
        if (graph != nullptr && !errorPending() && print)
            graph->print(vstring(graph->nameText()), 0, nullptr);
    } else if (graph != nullptr) {
        graph->discard();
    }
    delete group;
    if (!errorPending()) TBaseWindow::refreshViews(currentWorkfileWindow());
}

void CommandInterpreter::execDATA() {
    if (errorPending() || requireWorkfile() != 0) return;
    auto* group = new series_list(TemporaryGroupRoom);
    if (!args.empty()) {
        const vstring names(args.text());
        group->addNames(names, 1, 0, 1, 1, 0);
    }
    TBaseWindow::refreshViews(currentWorkfileWindow());
    if (errorPending()) {
        delete group;
        return;
    }
    group->setCurrentView(viewNumber);
    group->setDisplayOption(0, 2);
    group->show(0, 1);
}

void CommandInterpreter::declareGraph() {
    if (errorPending() || requireWorkfile() != 0) return;
    splitObjectProc();
    if (errorPending()) return;
    const vstring name(objectName.text());
    word.assign(procWord);
    objectName.assign("");
    procWord.assign("");
    if (name.empty()) {
        execGraph();
        return;
    }
    execGraph(name);
}

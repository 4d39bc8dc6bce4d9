// metafile_dialog.cpp - the "CopyMeta" dialog and the interactive metafile export.
#include "graph/metafile_dialog.h"

#include "graph/graph_object.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "ui/ui.h"

#include <cctype>

namespace {

// The Save As filters: the setting's format first.
constexpr const char* EnhancedFirst =
    "Windows Enhanced Metafile(*.emf)|*.emf|Windows Metafile(*.wmf)|*.wmf|";
constexpr const char* StandardFirst =
    "Windows Metafile(*.wmf)|*.wmf|Windows Enhanced Metafile(*.emf)|*.emf|";

bool sameLetters(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

} // namespace

void initMetafileTransfer(MetafileTransfer& r, int toFile) {
    const TQuarixIni* s = quarixIni;
    // The type setting is 1 for an enhanced metafile.
    const int type = s != nullptr ? s->metafileType : 1;
    r.enhanced = type == 1 ? 1 : 0;
    r.standard = r.enhanced ? 0 : 1;
    r.colour = s != nullptr ? s->metafileColor : 0;
    r.showDialog = s != nullptr ? s->metafileDialog : 1;
    r.toFile = toFile ? 1 : 0;
    r.toClipboard = toFile ? 0 : 1;
}

CopyMetaDialog::CopyMetaDialog(MetafileTransfer& record)
    : RecordResourceDialog(ui::NoWindow, "CopyMeta", "Graph Metafile", record) {}

int CopyMetaDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    // One destination and one format.
    if (record_.toFile) record_.toClipboard = 0;
    if (!record_.toClipboard) record_.toFile = 1;
    if (record_.enhanced) record_.standard = 0;
    if (!record_.standard) record_.enhanced = 1;
    return answer;
}

bool metafileTarget(const std::string& answer, bool enhanced, std::string& name) {
    name = answer;
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension) {
        name += enhanced ? ".emf" : ".wmf";
        return enhanced;
    }
    if (sameLetters(name.substr(dot), ".emf")) return true;
    name.resize(dot);
    name += ".wmf";
    return false;
}

int copyGraphMetafile(Graph& graph, int toFile) {
    if (errorPending()) return 0;
    MetafileTransfer record;
    initMetafileTransfer(record, toFile);
    if (record.showDialog && !programRunning()) {
        MetafileTransfer edited = record;
        CopyMetaDialog dialog(edited);
        if (dialog.execute() != ui::IdOk) return 0;
        if (edited.showDialog != record.showDialog && quarixIni != nullptr) {
            quarixIni->metafileDialog = edited.showDialog;
            quarixIni->writeInt(SectionOptions, MetafileDialogKey, edited.showDialog);
        }
        record = edited;
    }
    const int colour = record.colour ? 1 : 0;
    if (!record.toFile) {
        return record.enhanced ? graph.writeEnhancedMetafile(nullptr, colour)
                               : graph.writePlaceableMetafile(nullptr, colour);
    }
    ui::FileDialogRequest request;
    request.filters = record.enhanced ? EnhancedFirst : StandardFirst;
    request.open = false;
    request.title = "SaveAs";
    ui::FileDialogAnswer chosen;
    if (ui::current().runFileDialogEx(request, chosen) != ui::IdOk || chosen.paths.empty() ||
        chosen.paths.front().empty() || errorPending())
        return 0;
    std::string file;
    const bool enhanced = metafileTarget(chosen.paths.front(), record.enhanced != 0, file);
    vstring name(file.c_str());
    makeFullPath(name);
    if (errorPending()) return 0;
    const int done = enhanced ? graph.writeEnhancedMetafile(&name, colour)
                              : graph.writePlaceableMetafile(&name, colour);
    graph.invalidateLayout();
    return done;
}

// file_dialog.cpp - the file dialogs' set-up and the rewriting of their answers.
#include "core/file_dialog.h"
#include "core/text_utils.h"

#include "core/dialogs.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"

#include <cctype>

bool updateDefaultDirectory = false;

namespace {

// At most this many characters of the answer are kept.
constexpr std::size_t MaxAnswerText = 2400;

std::string quotedIfBlank(const std::string& name) {
    if (name.find(' ') == std::string::npos || (!name.empty() && name.front() == '"')) return name;
    return "\"" + name + "\"";
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The extension of a name with its ".", or "".
std::string extensionOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot);
}

// Step 11: the default extension of a single chosen name.
void applyDefaultExtension(std::string& name, std::string_view pattern, bool open,
                           vstring& defaultExtension) {
    if (pattern.find(';') != std::string_view::npos) return;
    const std::string extension = upperCased(extensionOf(std::string(pattern)));
    if (pattern == "*.*?") {
        // The old Macintosh workfiles have no extension; a save picks none.
        defaultExtension = vstring(open ? "macw" : "");
        return;
    }
    if (extension == ".WK?") {
        const std::string own = upperCased(extensionOf(name));
        const std::string chosen = (own == ".WK3" || own == ".WKS") ? own : ".WK1";
        defaultExtension = vstring(chosen.c_str());
        if (own != chosen) name += lowerCased(chosen);
        return;
    }
    if (extension.empty() || extension.back() == '*') {
        defaultExtension.clear();
        return;
    }
    const std::string own = upperCased(extensionOf(name));
    if (own == ".PRG" || own == ".WF1" || own == ".WF" || own == ".TXT") {
        defaultExtension = vstring(own.c_str());
        return;
    }
    defaultExtension = vstring(extension.c_str());
    // Appended in lower case, as SAVE appends ".wf1": the file system keeps
    // the case, and ".WF1" would name another file than the one SAVE makes.
    if (own != extension) name += lowerCased(extension);
}

} // namespace

vstring finishFileDialogAnswer(const std::vector<std::string>& paths, std::string_view pattern,
                               bool open, bool multiple, vstring& defaultExtension,
                               vstring& folder) {
    folder.clear();
    if (paths.empty()) return vstring();
    std::string result;
    if (multiple && paths.size() > 1) {
        const std::string dir = folderOf(paths.front());
        for (const std::string& path : paths)
            result += " \"" + path + "\"";
        folder = vstring(dir.c_str());
    } else {
        std::string name = paths.front();
        if (!multiple) applyDefaultExtension(name, pattern, open, defaultExtension);
        folder = vstring(folderOf(name).c_str());
        result = quotedIfBlank(name);
    }
    if (result.size() > MaxAnswerText) result.resize(MaxAnswerText);
    return vstring(result.c_str());
}

vstring showFileDialog(vstring& defaultExtension, int filterResource, bool open,
                       const vstring* suggested, bool multiple, vstring* chosenPattern) {
    if (chosenPattern != nullptr) chosenPattern->clear();
    if (errorPending()) return vstring();
    std::string startFolder(currentDataFolder().text());
    std::string name;
    if (suggested != nullptr && !suggested->empty()) {
        vstring proposal(*suggested);
        proposal.unquote();
        const std::string dir(directoryPart(proposal).text());
        if (!dir.empty() && isDirectory(vstring(dir.c_str()))) {
            startFolder = dir;
            toFileName(proposal);
        }
        name = proposal.text();
    }
    const std::string filters(fileFilterText(filterResource));
    ui::FileDialogRequest request;
    request.filters = filters;
    request.open = open;
    request.multiple = multiple;
    request.folder = startFolder;
    request.name = name;
    request.title = open ? "Open" : "SaveAs";
    request.updateFolderBox = updateDefaultDirectory;
    ui::FileDialogAnswer answer;
    int button;
    {
        // The current workfile does not switch while the dialog is up.
        WorkfileFocusPreserver hold;
        button = ui::current().runFileDialogEx(request, answer);
    }
    updateFrameWindow();
    if (button != ui::IdOk || answer.paths.empty()) return vstring();
    updateDefaultDirectory = answer.updateFolder;
    const vstring pattern = filterPattern(filters.c_str(), answer.filterIndex);
    if (chosenPattern != nullptr) *chosenPattern = pattern;
    vstring folder;
    vstring result = finishFileDialogAnswer(answer.paths, pattern.text(), open, multiple,
                                            defaultExtension, folder);
    // The folder keeps its letter case: names on this system are exact.
    if (updateDefaultDirectory && !folder.empty() && quarixIni != nullptr)
        quarixIni->setDataPath(folder.text(), true);
    return result;
}

vstring showFileDialogText(int filterResource, bool open, const vstring* suggested, bool multiple) {
    vstring extension;
    return showFileDialog(extension, filterResource, open, suggested, multiple);
}

vstring showOpenDialogMulti(int filterResource) {
    return showFileDialogText(filterResource, true, nullptr, true);
}

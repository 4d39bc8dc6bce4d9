// file_dialog.h - the open and save file dialogs by file type, and what their answer becomes.
//
// `showFileDialog` runs the window layer's file dialog with the file types
// of a filter resource (core/dialogs.h, fileFilterText), the data folder as
// the start folder and a suggested name, and turns the answer into the
// engine's conventions: a full name, in double quotes when it holds a
// blank; with multiple selection a list of quoted names, each after a
// blank; a default extension taken from the chosen file type; and, when the
// "Update default directory" box was ticked, the chosen folder as the new
// data folder. The box's state is remembered for the run.
//
// `finishFileDialogAnswer` is the second half on its own: the answer's
// paths and the chosen pattern in, the result text out.
#pragma once

#include "core/vstring.h"
#include "ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

// The "Update default directory" box: off at start, then as the user left it.
extern bool updateDefaultDirectory;

// The text the dialog's answer becomes (see the file comment). For a single
// name the default extension follows the pattern of the chosen file type:
// "*.*?" in an Open dialog gives "macw"; "*.wk?" keeps ".WK3" or ".WKS" and
// otherwise appends ".WK1"; an extension ending in "*" gives none; any other
// is appended (in lower case) unless the name already ends in .PRG, .WF1, .WF
// or .TXT, whose extension is then the default one. A pattern of several
// masks leaves `defaultExtension` as it was. `folder` receives the chosen
// folder.
vstring finishFileDialogAnswer(const std::vector<std::string>& paths, std::string_view pattern,
                               bool open, bool multiple, vstring& defaultExtension,
                               vstring& folder);

// Runs the dialog: open (true) or save as, the filter resource, a suggested
// name or none, multiple selection. The chosen text, empty when cancelled;
// `chosenPattern`, when given, receives the pattern of the chosen file type.
vstring showFileDialog(vstring& defaultExtension, int filterResource, bool open,
                       const vstring* suggested, bool multiple, vstring* chosenPattern = nullptr);
// The same without the default extension.
vstring showFileDialogText(int filterResource, bool open, const vstring* suggested, bool multiple);
// Opening with multiple selection, no suggestion.
vstring showOpenDialogMulti(int filterResource);

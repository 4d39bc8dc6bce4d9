// metafile_dialog.h - the interactive metafile export: the "CopyMeta" dialog and its record.
//
// A graph pane's Copy (to the clipboard) and its "Save graph as metafile..."
// command (to a file) start from the four metafile settings: the type
// (enhanced or standard), kerned labels, colour and whether to show the
// dialog. With the dialog setting on, "CopyMeta" lets the user change them
// for this export; turning its last box off is saved at once, so the next
// export does not ask. For a file the platform's Save As dialog gives the
// name: an ".emf" name writes an enhanced metafile and any other extension
// a standard one, whatever the setting; without an extension the setting's
// is added. The name keeps the letters the user typed.
#pragma once

#include "core/dialogs.h"

#include <string>

class Graph;

// The six words of "CopyMeta", in the order of its controls: 575 copy to
// the clipboard, 576 save to disk, 578 use colour, 581 enhanced, 580
// standard (placeable), 584 show this dialog on every metafile export.
struct MetafileTransfer {
    int toClipboard = 1;
    int toFile = 0;
    int colour = 1;
    int enhanced = 1;
    int standard = 0;
    int showDialog = 0;
};

// The record from the settings (type, colour, dialog) and the destination.
void initMetafileTransfer(MetafileTransfer& record, int toFile);

// "CopyMeta", caption "Graph Metafile"; it edits the caller's record.
class CopyMetaDialog : public RecordResourceDialog<MetafileTransfer> {
  public:
    explicit CopyMetaDialog(MetafileTransfer& record);
    int execute() override;
};

// The file a Save As answer names and its format: true for an enhanced
// metafile. The extension decides (".emf" in any case enhanced, any other
// standard, which is then written under ".wmf"); a name without one takes
// the format of `enhanced` and its extension. The rest stays as typed.
bool metafileTarget(const std::string& answer, bool enhanced, std::string& name);

// The interactive export (toFile 0: the clipboard); 1 when written.
int copyGraphMetafile(Graph& graph, int toFile);

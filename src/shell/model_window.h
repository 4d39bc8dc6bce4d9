// model_window.h - the window of a model: its specification in an editor pane, and objects
// pasted into it as link lines.
//
// A model shows its specification in a text pane that edits the model in
// place. Paste (the Edit menu's, while the pane shows the model) looks at
// the clipboard first: when objects were copied from a workfile or
// database window, each copied name becomes a link line ":NAME" at the end
// of the model; any other clipboard text goes into the editor as usual.
#pragma once

#include "shell/object_window.h"

#include <string>
#include <vector>

class Model;

class TModelWindow : public TNOBWindow {
  public:
    TModelWindow(Model* shown, workfile* wf);
    ~TModelWindow() override;

    bool handleCommand(int id) override;
    int viewMenuIndex() const override;
    int procMenuIndex() const override;
    // The Paste of the window (see above).
    void paste();
};

// The object names of a clipboard text that a holder window's Copy wrote:
// the names separated by blanks, or one line per object with its name
// before the first TAB.
std::vector<std::string> copiedObjectNames(const std::string& clipboard);

// Installs the window (windowServices().makeModelWindow).
void installModelWindow();

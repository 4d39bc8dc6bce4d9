// base_window.h - the engine side of every document window, and the window registry.
//
// A `TBaseWindow` is what the user sees as one window of the frame: a
// caption made of a type title and a name, the workfile it belongs to, a
// pane (`TSubWindow`) holding the view object currently shown, and the rules
// for saving and closing (the question on an untitled or modified window).
// The registry keeps every open window in opening order, as the frame's
// list of document windows; the window with the focus is the current one.
//
// Drawing belongs to the user-interface layer: when a pane takes a view the
// layer is told (ui::UserInterface::viewShown), and the headless layer
// prints the view as text. A window is created on the heap and ends through
// `closeWindow`, which deletes it.
#pragma once

#include "core/session.h"

#include "core/nobject.h"
#include "core/vstring.h"

class workfile;
class TBaseWindow;

// What a pane shows, by the kind of its view.
enum PaneKind : int {
    PaneOther = 0,
    PaneGraph = 1,
    PaneTable = 2,
    PaneText = 3,
    PaneList = 4,
};

// The pane of a window: holds one view object (which it may own).
class TSubWindow {
  public:
    TSubWindow(TBaseWindow* parent, nobject* view, bool ownsView);
    virtual ~TSubWindow();
    TSubWindow(const TSubWindow&) = delete;
    TSubWindow& operator=(const TSubWindow&) = delete;

    nobject* view() const { return view_; }
    TBaseWindow* parent() const { return parent_; }
    // What the pane shows (PaneKind): the kind of its view; the text and
    // table panes say so themselves, whatever view they hold.
    virtual int kind() const { return kind_; }
    // False when the view may not be replaced now (an edit in progress).
    virtual bool canLetGo() const { return !holdView_; }
    void setHoldView(bool hold) { holdView_ = hold; }
    // Redraws the view (through the user-interface layer).
    virtual void refresh();
    // File > Print (229): the pane prints its view under the window's
    // title; here the status line says "This window does not print.".
    virtual void print();
    // True when the view must be built again after a change of the
    // workfile's current sample (table panes ask their table, graph panes
    // their graph).
    virtual bool dependsOnSample() const { return false; }
    // True when the view follows the sample and the parent's workfile
    // changed its current sample after the parent window last showed it.
    virtual bool isStale() const;

    // ---- the view operations the menus reach ----
    // Each does nothing here; the panes of spreadsheets, texts, lists and
    // graphs answer the ones they have.
    virtual void toggleSample() {}    // 230 "&Sample +/-"
    virtual void toggleLabels() {}    // 231 "&Label +/-"
    virtual void toggleTranspose() {} // 284 "&Transpose+/-"
    virtual void insertDeleteObs() {} // 264 "&InsDel"
    virtual void editUnits() {}       // 292 "&Units..."
    virtual void chooseFont() {}      // 232 "&Font..."
    // The settings' fonts changed: the pane takes them up.
    virtual void fontChanged() {}
    // True when Find, Replace and Next go to the pane's editor.
    virtual bool canSearch() const { return false; }
    virtual void find() {}
    virtual void replace() {}
    virtual void findNext() {}
    // Copy and paste of the pane (menu 24323, 24324): false when the pane
    // has none, so that the menu answers as for any other window.
    virtual bool copyToClipboard() { return false; }
    virtual bool pasteFromClipboard() { return false; }
    // True for the table pane (shell/table_window.h).
    virtual bool isTablePane() const { return false; }
    // The position of the pane's View Options popup (0: none).
    virtual int optionsMenuIndex() const;
    // A numbered command of the pane (menu ids 1250 to 1265): the view
    // runs it (viewObject::viewCommand), then the pane is redrawn.
    virtual void sendViewCommand(int n);
    // The view asked before the pane is replaced or closed (null: none).
    virtual nobject* closingView() const { return view_; }
    // False when the pane may not let go of its view now: it holds it, or
    // the view refuses (viewObject::queryClose).
    bool canCloseView();

  private:
    TBaseWindow* parent_;
    nobject* view_;
    bool ownsView_;
    bool holdView_ = false;
    int kind_ = PaneOther;
};

// The kind of pane a view needs.
int paneKindOf(const nobject* view);

class TBaseWindow {
  public:
    TBaseWindow(const vstring& typeTitle, const vstring& titleName, workfile* wf,
                ButtonBar* bar = nullptr, int wantedWidth = 0);
    virtual ~TBaseWindow();
    TBaseWindow(const TBaseWindow&) = delete;
    TBaseWindow& operator=(const TBaseWindow&) = delete;

    workfile* workfileOf() const;
    void setWorkfileOf(workfile* wf);
    virtual vstring titleName() const;
    virtual void setTitleName(const vstring& name);
    const vstring& typeTitle() const { return typeTitle_; }
    // Builds the caption from the type title, the name and the workfile.
    virtual void updateCaption();
    const vstring& caption() const;

    // Saving: save asks for a name when untitled; saveAs takes a name
    // (empty: asks); saveFile writes under titleName. True when saved.
    virtual bool save();
    virtual bool saveAs(const vstring& name);
    virtual bool saveFile();
    // Asks for a file name (the filter resource's file types) and saves under it.
    bool saveToFile(const vstring& name, int filterResource);
    // The question on closing a modified window; false when the user cancels.
    virtual bool querySave();
    // True when the window may close now.
    virtual bool CanClose();
    virtual bool isUntitled() const;
    virtual bool isModified() const;
    virtual bool warnOnCloseUntitled() const;
    virtual bool oneUntitledOnly() const;
    virtual TBaseWindow* untitledWindow() const;
    virtual void setUntitledWindow(TBaseWindow* window);
    virtual nobject* documentObject() const;
    virtual nobject* linkedObject() const;
    virtual int initialView() const;
    virtual TSubWindow* showView(int viewNumber, bool quiet);
    virtual bool isStale() const;
    // The stamp the window last showed its object at (for isStale).
    const ModificationStamp& refreshedAt() const { return refreshed_; }
    virtual void refresh();
    virtual bool hasPane() const;
    virtual const char* typeName() const; // "File"
    // After the workfile's range changed: the window adjusts (here a refresh).
    virtual void updateView();
    // "Freeze &Output" (418): nothing here; object windows freeze their view.
    virtual void freeze();
    // The positions of the window's View, Procs and Objects popups in the
    // shared object menus (0: "None available for this window").
    virtual int viewMenuIndex() const { return 0; }
    virtual int procMenuIndex() const { return 0; }
    virtual int objectMenuIndex() const { return 26; }
    // The Edit menu's greying: copy for a pane of kind 1 to 4 (graph,
    // table, text, list); paste by the pane's kind (a text pane that edits
    // when the clipboard holds text, a table pane in edit mode likewise, a
    // list pane when another holder window's copy waits); the editing items
    // (undo, cut, delete, find, replace, next, merge) for a text pane that
    // edits. The command window's pane is its editing client.
    bool canCopy() const;
    virtual bool canPaste() const;
    bool editsText() const;

    // Enters the window in the registry and makes it current; false when
    // creation failed.
    bool Create();
    // The window goes: its cleanup runs, the object's link is cleared and it is deleted.
    void closeWindow(int code = 0);
    void makeCurrent();
    // Makes the window's workfile current (unless switching is held).
    void switchWorkfile();
    void activate();
    // The window became the active one (its keyboard focus).
    virtual void focusGained() {}
    void bringToTop();
    // Notes that the window shows its object as it is now.
    void markRefreshed();
    // Refreshes the window when no dialog is up, screen updates are on, it
    // has a pane and it is stale.
    void refreshIfStale();
    void markStale() { stale_ = true; }
    // Puts a view into the pane (a new pane when none); null when the pane
    // keeps its view.
    TSubWindow* setView(nobject* view);
    TSubWindow* pane() const;
    // Closes the pane (its view goes with it unless named or the window's object).
    void closeSubWindow();
    // The view the window shows when it is created (openWindow hands it over).
    void handOverView(nobject* view);
    nobject* takeHandedView();
    static void refreshViews(TBaseWindow* window);
    static void refreshAllViews(TBaseWindow* w);
    bool isCommandWindow() const;
    bool isCreated() const { return created_; }
    // True once Create has succeeded (also after the window closed).
    bool wasCreated() const { return everCreated_; }
    int wantedWidth() const { return wantedWidth_; }

    // ---- the button strip (button_strip.cpp) ----
    ButtonBar* ownButtonBar() const { return bar_; }
    ButtonBar* shownButtonBar() const { return shownBar_; }
    // 0 while no strip shows; else the strip's height, the pane's top inset.
    int stripHeight() const { return stripHeight_; }
    // The bar's buttons replace the window's (none: its own bar); nothing
    // when it shows already or the "ButtonBar" setting is off.
    void attachButtonBar(ButtonBar* bar);
    void showButtonBar();
    void removeButtonBar();
    // A button of the strip was pressed (or a menu command reached the
    // window): true when the window handled the command id.
    virtual bool handleCommand(int id) {
        (void)id;
        return false;
    }
    int windowId() const { return id_; }
    // The window's workfile is being deleted elsewhere: the window must not
    // delete it as it closes.
    virtual void letWorkfileGo() {}
    // The window's object is being destroyed elsewhere: the window forgets
    // it without discarding it.
    virtual void letObjectGo() {}

  protected:
    // Runs before the window leaves the registry (links, untitled slot).
    virtual void cleanupWindow();
    // Runs once Create has succeeded.
    virtual void windowCreated() {}
    // The text the user-interface layer receives for a view; false with an
    // error pending when this build cannot show the view.
    virtual bool renderView(nobject& view, vstring& text);
    // Puts a pane of the window's own kind in place of the current one.
    void installPane(TSubWindow* pane);
    // The save question naming the window as given.
    bool querySaveNamed(const vstring& shownName);
    // Asks for a file name in the file dialog of the filter resource.
    bool askFileName(int filterResource, vstring& name);
    // Sets the caption (the layer is told when it changed).
    void setCaptionText(const vstring& text);
    const vstring& storedTitleName() const;
    void storeTitleName(const vstring& name);
    bool stale_ = false;
    bool commandWindow_ = false;

  private:
    vstring typeTitle_;
    vstring titleName_;
    vstring caption_;
    workfile* workfile_;
    ButtonBar* bar_;
    int wantedWidth_;
    int id_;
    bool created_ = false;
    bool everCreated_ = false;
    bool closing_ = false;
    TSubWindow* pane_ = nullptr;
    nobject* viewToShow_ = nullptr;
    ButtonBar* shownBar_ = nullptr;
    int stripHeight_ = 0;
    ModificationStamp refreshed_{};
};

// The text of a view as the user-interface layer receives it: a workfile's
// header and object list, a table or text through tableServices().viewOutputText,
// a graph as one line. False with error 400 pending for a view this build
// cannot show.
bool renderViewText(nobject& view, vstring& text);

// The command window (made on first call): a registered window whose pane
// is the command line; it is never asked to save.
TBaseWindow* openCommandWindow();
// The current window: the frame's current object window, else the command
// window (null before it exists).
TBaseWindow* getCurrentWindow();
TBaseWindow* getFocusWindow();
void setFocusWindow(TBaseWindow* window);
// Gives the keyboard to the command window and records it as the focus window.
void focusCommandWindowRole();
TSubWindow* getCurrentSubWindow();
// Every open TBaseWindow in opening order (the frame's document windows);
// the command window is one.
int openWindowCount();
TBaseWindow* openWindowAt(int i);
bool isOpenWindow(const TBaseWindow* window);
// Closes every open window of the workfile (it is being deleted): the
// workfile's own window lets it go instead of deleting it.
void closeWindowsOf(const workfile* wf);
// Closes every open window but the command window (the end of a run, or of
// a test): no questions, and nothing reaches the user-interface layer
// meanwhile.
void closeAllWindows();
// Closes the command window too (shutdown).
void closeCommandWindow();
// Installs the window hooks of views (show, refresh, stale, close, repaint).
void installWindowHooks();
// The settings' fonts changed: the pane of every open window takes them up
// (TSubWindow::fontChanged).
void applyPaneSettings();
// The workfile's range changed: every open window of it adjusts
// (TBaseWindow::updateView).
void updateWorkfileViews(const workfile* wf);

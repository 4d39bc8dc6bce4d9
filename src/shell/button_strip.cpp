// button_strip.cpp - a window's strip of push buttons: shown, replaced and removed.
//
// The strip's buttons are laid out by the engine (core/button_bar.h) and
// drawn by the window layer, which gets the whole strip each time it
// changes (ui::UserInterface::buttonStripShown; height 0 removes it). The
// command window never shows a strip, and nothing shows while the
// "ButtonBar" setting is off.
#include "shell/base_window.h"

#include "core/button_bar.h"
#include "core/settings.h"
#include "ui/ui.h"

namespace {

bool stripsWanted() {
    return quarixIni == nullptr || quarixIni->buttonBar != 0;
}

void sendStrip(int windowId, ButtonBar* bar) {
    const StripMetrics metrics = interfaceStripMetrics();
    const std::vector<ui::StripButton> buttons = layoutButtons(*bar, metrics);
    ui::current().buttonStripShown(windowId, buttons.data(), static_cast<int>(buttons.size()),
                                   stripHeightOf(metrics));
}

} // namespace

void TBaseWindow::attachButtonBar(ButtonBar* bar) {
    if (!isOpenWindow(this)) return;
    if (bar == nullptr) bar = bar_;
    if (bar == nullptr || bar == shownBar_ || !stripsWanted()) return;
    shownBar_ = bar;
    if (stripHeight_ != 0) sendStrip(id_, bar);
}

void TBaseWindow::showButtonBar() {
    if (commandWindow_ || stripHeight_ != 0 || !stripsWanted()) return;
    ButtonBar* bar = shownBar_ != nullptr ? shownBar_ : bar_;
    if (bar == nullptr) return;
    shownBar_ = bar;
    stripHeight_ = stripHeightOf(interfaceStripMetrics());
    sendStrip(id_, bar);
}

void TBaseWindow::removeButtonBar() {
    if (stripHeight_ == 0) return;
    stripHeight_ = 0;
    ui::current().buttonStripShown(id_, nullptr, 0, 0);
}

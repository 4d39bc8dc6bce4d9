// var_dialog_layout.h - what the controls of a VAR dialog or sheet show for its record.
//
// The engine decides the texts of labels and guides and which controls are
// greyed or hidden; the window layer applies the layout to the form it
// shows. Every VAR and cointegration sheet reports its layout this way.
#pragma once

#include <map>
#include <set>
#include <string>

struct VarDialogLayout {
    std::map<int, std::string> texts;
    std::set<int> disabled;
    std::set<int> hidden;
};

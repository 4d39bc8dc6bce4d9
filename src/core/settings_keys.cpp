// settings_keys.cpp - the section and key names of the settings file.
//
// One table of 96 key names indexed by `IniKey` and the five section names
// indexed by `IniSection`. Unused keys keep their places so that the
// indices stay those the rest of the program uses; index 95 is the key with
// the empty name.
#include "core/settings.h"

namespace {

constexpr const char* SectionNames[IniSectionCount] = {"Printers", "Options", "Position",
                                                       "Macintosh", "History"};

constexpr const char* KeyNames[IniKeyCount] = {
    // 0
    "Printer",
    "Port",
    "BorderBox",
    "Text Orientation",
    "Graph Orientation",
    "Graph Scale",
    "Scale Percent",
    "Driver",
    "Graph Contrast",
    "Private Driver",
    // 10
    "WarnWorkFile",
    "WarnMatrix",
    "WarnList",
    "WarnGraph",
    "WarnEquation",
    "WarnEdit",
    "OneUnWorkfile",
    "OneUnMatrix",
    "OneUnList",
    "OneUnGraph",
    // 20
    "OneUnEquation",
    "OneUnEdit",
    "DateFormat",
    "FrequencyConversion",
    "ButtonBar",
    "Graph Defaults",
    "Graph Position",
    "Error Box",
    "X",
    "Y",
    // 30
    "W",
    "H",
    "Max",
    "EdV",
    "Path",
    "WF LowerCase",
    "Verbose Programs",
    "GLableH",
    "GLabelW",
    "GLabelI",
    // 40
    "GLabel Font",
    "PFH",
    "PFW",
    "PFI",
    "Printer Font",
    "Backup WF",
    "Backup DB",
    "Command Focus",
    "Series Table",
    "Group Table",
    // 50
    "Dense Table",
    "Color Graph",
    "Auto Label",
    "Version",
    "PrinterResolution",
    "HPrinterRes",
    "VPrinterRes",
    "Backup PRG",
    "F0",
    "F1",
    // 60
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "EFH",
    "EFW",
    // 70
    "EFI",
    "Editor Font",
    "WFH",
    "WFW",
    "WFI",
    "Workfile Font",
    "TFH",
    "TFW",
    "TFI",
    "Table Font",
    // 80
    "Default Database",
    "Dialog LowerCase",
    "Output LowerCase",
    "Sheet LowerCase",
    "Freq in Date Format",
    "DB Storage Options",
    "Default DB Format",
    "Convergence",
    "Max Iterations",
    "Estimation Options",
    // 90
    "DB Spec",
    "Metafile Type",
    "Metafile Kern",
    "Metafile Color",
    "Metafile Dlg",
    "",
};

} // namespace

const char* iniSectionName(int section) {
    return section >= 0 && section < IniSectionCount ? SectionNames[section] : "";
}

const char* iniKeyName(int key) {
    return key >= 0 && key < IniKeyCount ? KeyNames[key] : "";
}

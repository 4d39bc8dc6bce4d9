// printer.h - printing tables on pages: the printer settings, strips of columns, rules and the box.
//
// A table wider than the page is printed in vertical strips of whole
// columns, each centred on the page, the first column repeated in every
// strip when the table has header columns (or asks for it). Above the first
// row of a page stands the title, 2.5 lines up; the header rule row
// repeats at the top of every later page; rule rows are double rules; with
// the "BorderBox" setting a double box frames each block, and its border
// stands in for a rule row at the top or bottom of a block. Rows hidden in
// display mode 1 are not printed. A column wider than the printable width
// is printed alone in its strip, cut at the page's right edge.
//
// The pages come from the window layer (ui::PrintJob); the headless layer
// has none, and a table then prints as its text, as every view does there.
#pragma once

#include "core/vstring.h"

#include <string>

class Table;
namespace ui {
class PrintJob;
}

// The printer settings of section "Printers" of the settings file.
struct PrinterSettings {
    std::string printer; // "" the system's default printer
    std::string port;    // the output file of the printer "PDF"
    bool borderBox = false;
    bool landscapeText = false;
    bool landscapeGraph = false;
    int scalePercent = 80; // graphs: 10 to 100, else 80
};
// Reads the settings; a printer of "none" (no setting yet) becomes the
// system's default printer, and that is written back.
PrinterSettings readPrinterSettings();
void writePrinterSettings(const PrinterSettings& settings);

// Whether views print on pages: always on a layer that prints pages; on
// one that prints them only on request (a run without a display) when the
// settings' [Printers] section names a printer.
bool printsOnPages();
// A print job on the printer of the settings, under the title, in the
// text or the graph orientation; the settings are handed back (the file of
// the printer "PDF" as a full name: a relative one is taken from the data
// folder). Null, with the error raised, when it cannot start: the printer
// "PDF" without a file (1025) or with one that cannot be written (46,
// naming the file), another printer that cannot be opened (433, naming it).
ui::PrintJob* beginPrintOnPages(const vstring& title, bool graph, PrinterSettings& settings);
// Ends the job begun with the settings; false, with the error raised, when
// it was cancelled (423) or its pages could not be finished (46 or 433).
bool endPrintOnPages(ui::PrintJob* job, const PrinterSettings& settings);

// The document name of a print job: the title, at most 40 characters.
std::string printDocumentName(const vstring& title);

// Prints the table on the window layer's printer; false when the layer
// prints views as text. A cancelled job raises 423.
bool printTableOnPages(Table& table, const vstring& title);

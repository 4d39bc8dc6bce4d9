// matrix_views.cpp - the words, views and procedures of matrices, vectors and coefficients.
//
// Every BaseMatrix answers one keyword table: the spreadsheet (TABLE, SHEET,
// MATRIX), the statistics, covariance and correlation of the columns, the
// graphs of the columns, and the procedures READ, WRITE and FILL. The
// procedures end with code 0, so the command layer shows the spreadsheet
// afterwards. Views 20 and 21 (the window's import and export) run READ or
// WRITE with an empty argument text, so its dialogs ask for the file and
// the layout.
//
// The column statistics, the covariance and correlation tables and the
// graphs of the columns are built by the layers above (the stats and graph
// layers) through matrixViewServices(); a build without them answers error
// 400. The matrix window comes from the shell (windowServices()).
#include "numeric/matrix.h"

#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/pending_error.h"
#include "core/views.h"

#include <cstring>

namespace {

constexpr int StatsView = 4;
constexpr int CorrelationView = 5;
constexpr int CovarianceView = 6;
constexpr int ImportView = 20;
constexpr int ExportView = 21;
constexpr int ReadProc = 101;
constexpr int WriteProc = 102;
constexpr int FillProc = 103;
constexpr int MultipleWord = 37;

// MULTIPLE and MULT (code 37) are words of the table that no view answers:
// they build nothing and raise nothing (a multiple graph is LINE(M) and its
// kin, or the window's Mult button).
const KeywordEntry MatrixViewWords[] = {
    KEYWORD_CODE("TABLE", 0),        KEYWORD_CODE("SHEET", 0),      KEYWORD_CODE("MATRIX", 0),
    KEYWORD_CODE("STATS", 4),        KEYWORD_CODE("COV", 6),        KEYWORD_CODE("COVARIANCE", 6),
    KEYWORD_CODE("COR", 5),          KEYWORD_CODE("CORR", 5),       KEYWORD_CODE("LINE", 30),
    KEYWORD_CODE("PLOT", 30),        KEYWORD_CODE("BAR", 31),       KEYWORD_CODE("SCAT", 32),
    KEYWORD_CODE("XY", 33),          KEYWORD_CODE("XYLINE", 33),    KEYWORD_CODE("SPIKE", 34),
    KEYWORD_CODE("HILO", 48),        KEYWORD_CODE("ERRBAR", 38),    KEYWORD_CODE("PIE", 39),
    KEYWORD_CODE("MULTIPLE", MultipleWord), KEYWORD_CODE("MULT", MultipleWord),
    KEYWORD_CODE("READ", ReadProc), KEYWORD_CODE("WRITE", WriteProc), KEYWORD_CODE("FILL", FillProc),
    {nullptr, -1, -1},
};

constexpr int FirstMultipleGraph = 40;
constexpr int LastMultipleGraph = 44;
constexpr int ErrorBarGraph = 38;

bool isSingleGraphView(int n) {
    return (n >= 30 && n <= 34) || n == ErrorBarGraph || n == 39 || (n >= 48 && n <= 50);
}

bool isGraphView(int n) {
    return isSingleGraphView(n) || (n >= FirstMultipleGraph && n <= LastMultipleGraph);
}

bool hasOptionWord(const vstring* options, const char* word) {
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i)
        if (std::strcmp(options[i].text(), word) == 0) return true;
    return false;
}

// The view a service builds; 400 when the layer that builds it is absent.
template <class F, class... A> nobject* serviceView(F* service, nobject& object, A... arguments) {
    if (service == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    nobject* view = service(object, arguments...);
    if (errorPending() && view != nullptr) {
        view->discard();
        return nullptr;
    }
    return view;
}

// The FILL options as one comma-separated text.
vstring joinedOptions(const vstring* options) {
    vstring joined;
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        if (options[i].empty()) continue;
        if (!joined.empty()) joined.appendChar(',');
        joined.append(options[i]);
    }
    return joined;
}

} // namespace

const NobAttr& BaseMatrix::viewProcTable() const {
    static const NobAttr attributes(MatrixViewWords, nullptr, 803, nullptr, nullptr, ".dbm");
    return attributes;
}

nobject* BaseMatrix::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    switch (n) {
    case ImportView:
    case ExportView:
        readWriteFile(n == ImportView ? 0 : 1, vstring(), nullptr, 0);
        if (n == ImportView && !errorPending()) markModified();
        return nullptr;
    case StatsView:
        return finishView(*this, n, serviceView(matrixViewServices().columnStats, *this), nullptr,
                          report);
    case CorrelationView:
    case CovarianceView:
        return finishView(*this, n,
                          serviceView(matrixViewServices().covarianceTable, *this,
                                      n == CorrelationView ? 1 : 0),
                          nullptr, report);
    default:
        if (isGraphView(n))
            return finishView(*this, n,
                              serviceView(matrixViewServices().graph, *this, n,
                                          static_cast<const vstring*>(nullptr)),
                              nullptr, report);
        return nvMatrix::makeView(n, report);
    }
}

TBaseWindow* BaseMatrix::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeMatrixWindow;
    return make != nullptr ? make(*this) : nullptr;
}

int BaseMatrix::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentView();
    switch (code) {
    case ReadProc:
    case WriteProc:
        readWriteFile(code == ReadProc ? 0 : 1, arguments, options,
                      options != nullptr ? CommandOptionCount : 0);
        if (code == ReadProc && !errorPending()) markModified();
        code = 0;
        return errorPending() ? 0 : 1;
    case FillProc:
        fillFromText(arguments, joinedOptions(options));
        if (!errorPending()) markModified();
        code = 0;
        return errorPending() ? 0 : 1;
    case MultipleWord:
        // Asks for no view: the window keeps what it shows.
        code = UnknownViewCode;
        return 1;
    default:
        if (isGraphView(code)) {
            // LINE(M) and its kin ask for a page of one graph per column;
            // error bars, pies and high-low graphs have no page.
            bool multiple = code >= FirstMultipleGraph && code <= LastMultipleGraph;
            if (multiple) code -= 10;
            if (code < ErrorBarGraph && hasOptionWord(options, "M")) multiple = true;
            if (multiple) code += 10;
            nobject* graph = serviceView(matrixViewServices().graph, *this, code, options);
            if (errorPending()) return 0;
            if (graph != nullptr) setProcedureView(graph);
            return 1;
        }
        if (code < FirstProcedureCode) return errorPending() ? 0 : 1;
        return nobject::runProc(code, options, arguments);
    }
}

// x12_options.cpp - option words, checks and output names of the X12 adjustment.
#include "seasonal/x12_options.h"

#include "seasonal/run_folder.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "expr/scalar_expression.h"
#include "platform/files.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstdio>
#include <cstring>

namespace {

std::string realText(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", x);
    return buffer;
}

bool oddLength(int n) {
    return n >= 3 && n <= 101 && n % 2 == 1;
}

// A file or folder value as the user typed it: the options arrive upper
// case, and the value is found again in the typed command line.
vstring asTyped(const vstring& value) {
    const vstring* line = commandServices().typedCommandLine ? commandServices().typedCommandLine() : nullptr;
    if (line == nullptr || value.empty()) return value;
    const std::string typed = line->text();
    const std::size_t at = upperCased(typed).find(value.text());
    if (at == std::string::npos) return value;
    return vstring(typed.substr(at, static_cast<std::size_t>(value.length())).c_str());
}

vstring unquoted(const vstring& text) {
    vstring out(text);
    out.unquote();
    return out;
}

} // namespace

X12Options& x12Options() {
    static X12Options options;
    return options;
}

X12Options::X12Options() {
    initialize();
}

X12Options::~X12Options() = default;

void X12Options::initialize() {
    baseName.clear();
    dialogSeries = nullptr;
    dialogWorkfile = nullptr;
    resetAll();
}

void X12Options::resetForRun() {
    optionsGiven = 0;
    sigmaLower = 1.5;
    sigmaUpper = 2.5;
    outputType = 2;
    x11Easter = 0;
    appendForecasts = 0;
    finalOutliers = 3;
    forceTotals = 3;
    estimationSample.reset();
    specFile.clear();
    modelFile.clear();
    maxLead = -1;
    maxBack = -1;
    plotSpectra = 0;
    for (int& request : graphRequests) request = 0;
    graphFolderGiven = 0;
}

void X12Options::resetAll() {
    resetForRun();
    adjustmentMode = 0;
    seasonalFilter = 0;
    hendersonLength = 0;
    saveList.clear();
    optionTextCache.clear();
    graphFolder.clear();
    modelSampleText.clear();
    arimaChoice = 0;
    transformKind = 2;
    boxCoxPower = 0;
    x11Regressors.clear();
    regressors.clear();
    arimaModel.clear();
    autoModel = 2;
    selectBest = outOfSample = estimateSpec = outlierSpec = checkSpec = 0;
    slidingSpans = historyRevisions = aicX11 = aicRegression = 0;
    easterHoliday = laborHoliday = thanksgivingHoliday = scEasterHoliday = 0;
    easterDays = laborDays = scEasterDays = 7;
    thanksgivingDays = 16;
    tradingDays = stockDay = calendarIn = calendarAic = 0;
}

void X12Options::parseOptions(const vstring* options) {
    if (options == nullptr) return;
    resetAll();
    for (int i = 0; i < CommandOptionCount && !errorPending(); ++i) {
        const vstring& option = options[i];
        if (option.empty()) continue;
        const std::string text = option.text();
        if (text.find('=') != std::string::npos) {
            const std::string key = textBeforeEquals(option).text();
            const vstring value = textAfterEquals(option);
            const std::string v = value.text();
            bool known = true;
            if (key == "MODE") {
                adjustmentMode = v == "A" || v == "ADD" ? 1 : v == "P" || v == "PSEUDOADD" ? 2
                               : v == "L" || v == "LOGADD"                      ? 3
                                                                                : 0;
            } else if (key == "FILTER" || key == "SEASONALMA") {
                static const char* const words[] = {"S3X1", "S3X3", "S3X5", "S3X9", "S3X15", "STABLE"};
                seasonalFilter = 0;
                for (int w = 0; w < 6; ++w)
                    if (v == words[w]) seasonalFilter = w + 1;
                if (v == "X11" || v == "X11DEFAULT") seasonalFilter = 7;
            } else if (key == "HMA" || key == "TRENDMA") {
                const int n = evalIntegerExpression(value);
                hendersonLength = n >= 2 && n <= 101 && n % 2 == 1 ? n : 0;
            } else if (key == "SIGL") {
                const double x = evalScalarExpression(value);
                sigmaLower = x > 0 ? x : 1.5;
            } else if (key == "SIGH") {
                const double x = evalScalarExpression(value);
                sigmaUpper = x > 0 ? x : 2.5;
            } else if (key == "TYPE") {
                outputType = v == "SUMMARY" ? 0 : v == "TREND" ? 1 : 2;
            } else if (key == "FINAL") {
                finalOutliers = v == "AO" ? 0 : v == "LS" ? 1 : 3;
            } else if (key == "FORCE") {
                forceTotals = v == "TOTALS" ? 0 : v == "ROUND" ? 1 : v == "BOTH" ? 2 : 3;
            } else if (key == "FLEAD" || key == "MAXLEAD") {
                const int n = evalIntegerExpression(value);
                maxLead = n >= 0 && n <= 60 ? n : -1;
            } else if (key == "FBACK" || key == "MAXBACK") {
                const int n = evalIntegerExpression(value);
                maxBack = n >= 0 && n <= 60 ? n : -1;
            } else if (key == "AMDL") {
                if (v == "B" || v == "F") {
                    autoModel = v == "B" ? 0 : 1;
                    arimaChoice = 2;
                } else {
                    autoModel = 2;
                }
            } else if (key == "TF" || key == "TRANSFORM") {
                if (v == "LOGIT") {
                    transformKind = 0;
                } else if (v == "AUTO") {
                    transformKind = 1;
                } else if (isNumberText(v.c_str())) {
                    transformKind = 3;
                    boxCoxPower = parseNumberWithCommas(v.c_str());
                } else {
                    transformKind = 2;
                }
            } else if (key == "SAVE") {
                saveList = unquoted(value);
            } else if (key == "SFILE") {
                specFile = unquoted(asTyped(value));
            } else if (key == "MFILE") {
                modelFile = unquoted(asTyped(value));
            } else if (key == "X11REG") {
                x11Regressors = unquoted(value);
            } else if (key == "REG") {
                regressors = unquoted(value);
            } else if (key == "ARIMA") {
                arimaModel = unquoted(value);
                arimaChoice = 1;
            } else if (key == "MODELSMPL") {
                modelSampleText = unquoted(value);
            } else if (key == "GDIR") {
                std::string folder = unquoted(asTyped(value)).text();
                if (!folder.empty() && isPathSeparator(folder.back())) folder.pop_back();
                graphFolder = folder.c_str();
                graphFolderGiven = 1;
            } else {
                known = false;
            }
            if (known) optionsGiven = 1;
            continue;
        }
        struct Flag {
            const char* word;
            int X12Options::*field;
        };
        static const Flag flags[] = {
            {"B", &X12Options::selectBest},        {"BEST", &X12Options::selectBest},
            {"OUTSMPL", &X12Options::outOfSample}, {"C", &X12Options::checkSpec},
            {"CHECK", &X12Options::checkSpec},     {"EA", &X12Options::x11Easter},
            {"ES", &X12Options::estimateSpec},     {"F", &X12Options::appendForecasts},
            {"H", &X12Options::historyRevisions},  {"HISTORY", &X12Options::historyRevisions},
            {"O", &X12Options::outlierSpec},       {"OUTLIER", &X12Options::outlierSpec},
            {"SS", &X12Options::slidingSpans},     {"SSPAN", &X12Options::slidingSpans},
            {"AICX11", &X12Options::aicX11},       {"AICREG", &X12Options::aicRegression},
            {"PLOTSPECTRA", &X12Options::plotSpectra},
        };
        for (const Flag& flag : flags)
            if (text == flag.word) {
                this->*flag.field = 1;
                optionsGiven = 1;
            }
    }
}

bool X12Options::checkInputFile(vstring& path, bool checkFolder) {
    makeFullFileName(path, "");
    if (errorPending()) return false;
    if (!fileExists(path)) {
        raiseErrorArgs(err::NotFoundOnDisk, path, vstring());
        return false;
    }
    path = platform::resolveFileName(path.text()).c_str();
    if (checkFolder) {
        std::string folder = directoryPart(path).text();
        if (!seasonal::checkRunFolder(folder)) {
            raiseErrorIfNone(err::InvalidX12Path);
            return false;
        }
    }
    return true;
}

bool X12Options::makeGraphFolder() {
    const platform::FileError made = platform::makeFolder(graphFolder.text());
    if (made == platform::FileError::None || made == platform::FileError::AlreadyExists) return true;
    const std::string detail =
        std::string(graphFolder.text()) + " GetLastError() = " + std::to_string(static_cast<int>(made));
    raiseErrorTexts(err::CannotCreateTemporaryFolder, "", detail.c_str());
    return false;
}

void X12Options::validate() {
    if (errorPending()) return;
    if (baseName.empty() || baseName.length() > X12MaxBaseNameLength) {
        raiseError(err::BadAdjustedBaseName);
        return;
    }
    if (!oddLength(hendersonLength)) hendersonLength = 0;
    if (sigmaLower <= 0 || sigmaUpper <= sigmaLower) {
        sigmaLower = 1.5;
        sigmaUpper = 2.5;
    }
    if (!specFile.empty() && !checkInputFile(specFile, false)) return;
    if (!modelFile.empty() && !checkInputFile(modelFile, true)) return;
    if (!graphFolder.empty()) {
        if (!makeGraphFolder()) return;
        std::string folder = platform::resolveFileName(graphFolder.text());
        if (!seasonal::checkRunFolder(folder)) {
            raiseErrorIfNone(err::InvalidX12Path);
            return;
        }
        graphFolder = folder.c_str();
    }
    setEstimationSample(modelSampleText);
    if (errorPending()) return;
    if (!arimaModel.empty() && autoModel != 2) {
        raiseError(err::X12ArimaWithAutomodel);
        return;
    }
    if (slidingSpans == 1 && historyRevisions == 1) {
        raiseError(err::X12SlidingSpanWithHistory);
        return;
    }
    // A table word names a file of the temporary folder: letters and digits
    // only, so that no word reaches outside it.
    for (const std::string& word : blankSeparatedWords(saveList.text())) {
        bool plain = true;
        for (char c : word)
            plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        if (!plain) {
            raiseErrorTexts(err::SyntaxError, word.c_str(), "");
            return;
        }
    }
    if (autoModel != 2 && modelFile.empty()) {
        std::string folder = programFolder;
        if (!folder.empty() && isPathSeparator(folder.back())) folder.pop_back();
        modelFile = seasonal::programFilePath(folder, "X12A.MDL").c_str();
    }
    addImpliedSaves();
}

void X12Options::addImpliedSaves() {
    if (plotSpectra != 0 && !savesTable("SP1") && !savesTable("SP2")) saveList.appendText(" SP1 SP2");
    if (graphRequests[0] != 0)
        for (const char* word : {"D12", "D10", "D13", "D18"})
            if (!savesTable(word)) {
                saveList.appendText(" ");
                saveList.appendText(word);
            }
    if ((graphRequests[1] != 0 || graphRequests[2] != 0) && !savesTable("D10")) saveList.appendText(" D10");
}

void X12Options::setSample(const sample* s) {
    if (s == nullptr) {
        raiseErrorTexts(err::InternalError, "sample pointer is NULL", "");
        return;
    }
    if (s->frequency != FreqQuarterly && s->frequency != FreqMonthly) {
        raiseError(err::FrequencyMismatch);
        return;
    }
    if (!errorPending()) adjustmentSample = s;
}

void X12Options::setEstimationSample(const vstring& text) {
    if (errorPending() || text.empty()) return;
    estimationSample.reset();
    const vstring upper(upperCased(text.text()).c_str());
    workfile* wf = currentWorkfile();
    if (wf == nullptr || adjustedSeries == nullptr || adjustmentSample == nullptr) {
        raiseError(err::X12SampleNotSubsample);
        return;
    }
    auto made = std::make_unique<sample>();
    nobject* named = wf->findObject(upper.text(), TypeSample, false);
    if (named != nullptr && named->typeCode() == TypeSample) {
        made->copyFrom(*static_cast<sample*>(named));
    } else {
        made->setFromText(upper, 0);
    }
    if (!errorPending()) made->excludeNAOfSeries(sampleMemberOf(*adjustedSeries, 0));
    if (errorPending()) return;
    if (made->gaps != 0 || made->includedCount == 0 || made->first < adjustmentSample->first ||
        made->last > adjustmentSample->last) {
        raiseError(err::X12SampleNotSubsample);
        return;
    }
    estimationSample = std::move(made);
}

void X12Options::releaseEstimationSample() {
    estimationSample.reset();
}

std::vector<std::string> X12Options::saveWords() const {
    return blankSeparatedWords(upperCased(saveList.text()));
}

bool X12Options::savesTable(const char* word) const {
    const std::string wanted = upperCased(word);
    for (const std::string& token : saveWords())
        if (token == wanted) return true;
    return false;
}

std::string X12Options::outputSuffix(const std::string& word) {
    if (word == "D11") return "_SA";
    if (word == "D10") return "_SF";
    if (word == "D12") return "_TC";
    if (word == "D13") return "_IR";
    return "_" + word;
}

series_list* X12Options::makeOutputGroup(const vstring& seriesName) {
    if (errorPending() || seriesName.empty() || saveList.empty()) return nullptr;
    const std::string own = upperCased(seriesName.text());
    std::vector<std::string> names;
    for (const std::string& word : saveWords()) {
        if (word == "SP1" || word == "SP2") continue;
        const std::string name = upperCased(baseName.text()) + outputSuffix(word);
        if (name == own) {
            raiseErrorTexts(err::DestinationSameAsSource, "", "Use a different base name");
            return nullptr;
        }
        names.push_back(name);
    }
    auto group = std::make_unique<series_list>(30);
    for (const std::string& name : names) {
        group->addSeries(vstring(name.c_str()), 1);
        if (errorPending()) return nullptr;
    }
    return group.release();
}

vstring X12Options::aicTestVariables(const vstring& variables, bool x11Step) {
    static const char* const x11Words[] = {"td", "tdstock", "td1coef", "easter", "user"};
    static const char* const regressionWords[] = {"td",         "tdnolpyear", "tdstock", "td1coef",
                                                  "td1nolpyear", "easter",     "user"};
    std::string out;
    for (const std::string& token : blankSeparatedWords(variables.text())) {
        const std::string word = lowerCased(token);
        bool match = false;
        if (x11Step) {
            for (const char* w : x11Words) match = match || word == w;
        } else {
            for (const char* w : regressionWords) match = match || word == w;
        }
        if (match) out += word + " ";
    }
    return vstring(out.c_str());
}

int X12Options::firstPeriod() const {
    if (adjustmentSample == nullptr) return 0;
    return adjustmentSample->obsQuarter(adjustmentSample->first);
}

int X12Options::lastPeriod() const {
    if (adjustmentSample == nullptr) return 0;
    return adjustmentSample->obsQuarter(adjustmentSample->last);
}

const vstring& X12Options::optionText() {
    std::string t;
    static const char* const modes[] = {"", "MODE=A,", "MODE=P,", "MODE=L,"};
    if (adjustmentMode >= 1 && adjustmentMode <= 3) t += modes[adjustmentMode];
    static const char* const filters[] = {"",           "FILTER=S3X1,",   "FILTER=S3X3,",
                                          "FILTER=S3X5,", "FILTER=S3X9,",  "FILTER=S3X15,",
                                          "FILTER=STABLE,", "FILTER=X11,"};
    if (seasonalFilter >= 1 && seasonalFilter <= 7) t += filters[seasonalFilter];
    if (hendersonLength != 0) t += "HMA=" + std::to_string(hendersonLength) + ",";
    if (maxLead != -1) t += "FLEAD=" + std::to_string(maxLead) + ",";
    if (maxBack != -1) t += "FBACK=" + std::to_string(maxBack) + ",";
    if (sigmaLower != 1.5) t += "SIGL=" + realText(sigmaLower) + ",";
    if (sigmaUpper != 2.5) t += "SIGH=" + realText(sigmaUpper) + ",";
    if (outputType == 0) t += "TYPE=SUMMARY,";
    if (outputType == 1) t += "TYPE=TREND,";
    if (x11Easter != 0) t += "EA,";
    if (appendForecasts != 0) t += "F,";
    if (finalOutliers == 0) t += "FINAL=AO,";
    if (finalOutliers == 1) t += "FINAL=LS,";
    static const char* const totals[] = {"FORCE=TOTALS,", "FORCE=ROUND,", "FORCE=BOTH,"};
    if (forceTotals >= 0 && forceTotals <= 2) t += totals[forceTotals];
    if (autoModel == 0) t += "AMDL=B,";
    if (autoModel == 1) t += "AMDL=F,";
    if (transformKind == 0) t += "TF=LOGIT,";
    if (transformKind == 1) t += "TF=AUTO,";
    if (transformKind == 3) t += "TF=" + realText(boxCoxPower) + ",";
    auto quoted = [&t](const char* key, const std::string& value) {
        if (!value.empty()) t += std::string(key) + "=\"" + value + "\",";
    };
    quoted("SFILE", specFile.text());
    quoted("MFILE", modelFile.text());
    std::string saves = saveList.text();
    while (!saves.empty() && saves.back() == ' ') saves.pop_back();
    quoted("SAVE", saves);
    quoted("X11REG", x11Regressors.text());
    quoted("REG", regressors.text());
    quoted("ARIMA", arimaModel.text());
    if (!modelSampleText.empty() && estimationSample != nullptr) quoted("MODELSMPL", estimationSample->text.text());
    const struct {
        const char* word;
        int value;
    } flags[] = {{"B,", selectBest},     {"OUTSMPL,", outOfSample},  {"C,", checkSpec},
                 {"ES,", estimateSpec},  {"H,", historyRevisions},   {"O,", outlierSpec},
                 {"SS,", slidingSpans},  {"AICX11,", aicX11},        {"AICREG,", aicRegression}};
    for (const auto& flag : flags)
        if (flag.value == 1) t += flag.word;
    if (!t.empty()) {
        t = lowerCased(t);
        t.pop_back();
    }
    optionTextCache = t.c_str();
    return optionTextCache;
}

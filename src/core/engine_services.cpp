// engine_services.cpp - the installed services and the tables of their members.
#include "core/engine_services.h"

// Each table below must list every member of its struct: the sizes catch a
// member added to a struct and left out of its table.
#define MEMBER(name)                                                                               \
    ServiceMember {                                                                                \
        service, #name, s.name != nullptr                                                          \
    }

SampleServices& sampleServices() {
    static SampleServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const SampleServices& s) {
    static_assert(sizeof(SampleServices) == 2 * sizeof(void (*)()), "list every member below");
    const char* service = "SampleServices";
    return {MEMBER(activeSample), MEMBER(formatSampleText)};
}

DependencyServices& dependencyServices() {
    static DependencyServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const DependencyServices& s) {
    static_assert(sizeof(DependencyServices) == 2 * sizeof(void (*)()), "list every member below");
    const char* service = "DependencyServices";
    return {MEMBER(placeholderType), MEMBER(notifyRenamed)};
}

FrameServices& frameServices() {
    static FrameServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const FrameServices& s) {
    static_assert(sizeof(FrameServices) == 2 * sizeof(void (*)()), "list every member below");
    const char* service = "FrameServices";
    return {MEMBER(redrawStatusLine), MEMBER(updateFrameWindow)};
}

NumericServices& numericServices() {
    static NumericServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const NumericServices& s) {
    static_assert(sizeof(NumericServices) == 2 * sizeof(void (*)()), "list every member below");
    const char* service = "NumericServices";
    return {MEMBER(makeScalar), MEMBER(assignOverSample)};
}

WorkfileServices& workfileServices() {
    static WorkfileServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const WorkfileServices& s) {
    static_assert(sizeof(WorkfileServices) == 7 * sizeof(void (*)()), "list every member below");
    const char* service = "WorkfileServices";
    return {MEMBER(restoreCurrent), MEMBER(collectObjects), MEMBER(localList),    MEMBER(isBuiltin),
            MEMBER(hasName),        MEMBER(phantomList),    MEMBER(scratchSeries)};
}

SeriesServices& seriesServices() {
    static SeriesServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const SeriesServices& s) {
    static_assert(sizeof(SeriesServices) == 3 * sizeof(void (*)()), "list every member below");
    const char* service = "SeriesServices";
    return {MEMBER(makeSeries), MEMBER(fillSeries), MEMBER(makeFormulaSeries)};
}

ConversionServices& conversionServices() {
    static ConversionServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const ConversionServices& s) {
    static_assert(sizeof(ConversionServices) == 1 * sizeof(void (*)()), "list every member below");
    const char* service = "ConversionServices";
    return {MEMBER(convertWithSeries)};
}

ForeignFileServices& foreignFileServices() {
    static ForeignFileServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const ForeignFileServices& s) {
    static_assert(sizeof(ForeignFileServices) == 1 * sizeof(void (*)()), "list every member below");
    const char* service = "ForeignFileServices";
    return {MEMBER(readWrite)};
}

MatrixViewServices& matrixViewServices() {
    static MatrixViewServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const MatrixViewServices& s) {
    static_assert(sizeof(MatrixViewServices) == 3 * sizeof(void (*)()), "list every member below");
    const char* service = "MatrixViewServices";
    return {MEMBER(columnStats), MEMBER(covarianceTable), MEMBER(graph)};
}

DatabaseServices& databaseServices() {
    static DatabaseServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const DatabaseServices& s) {
    static_assert(sizeof(DatabaseServices) == 8 * sizeof(void (*)()), "list every member below");
    const char* service = "DatabaseServices";
    return {MEMBER(resolve),       MEMBER(findConnection), MEMBER(rememberConnection),
            MEMBER(aliasMap),      MEMBER(recordWritten),  MEMBER(askCredentials),
            MEMBER(nameFor),       MEMBER(searchSettings)};
}

SystemServices& systemServices() {
    static SystemServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const SystemServices& s) {
    static_assert(sizeof(SystemServices) == 1 * sizeof(void (*)()), "list every member below");
    const char* service = "SystemServices";
    return {MEMBER(makeSystem)};
}

ExpressionServices& expressionServices() {
    static ExpressionServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const ExpressionServices& s) {
    static_assert(sizeof(ExpressionServices) == 4 * sizeof(void (*)()), "list every member below");
    const char* service = "ExpressionServices";
    return {MEMBER(evalScalar), MEMBER(evalInteger), MEMBER(compileSampleCondition),
            MEMBER(compileFormula)};
}

TableServices& tableServices() {
    static TableServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const TableServices& s) {
    static_assert(sizeof(TableServices) == 5 * sizeof(void (*)()), "list every member below");
    const char* service = "TableServices";
    return {MEMBER(makeLabelTable), MEMBER(makeSpreadsheet), MEMBER(viewOutputText),
            MEMBER(paneSelection), MEMBER(runPrintSetup)};
}

GraphAttributeServices& graphAttributeServices() {
    static GraphAttributeServices services;
    return services;
}

GraphPictureServices& graphPictureServices() {
    static GraphPictureServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const GraphAttributeServices& s) {
    static_assert(sizeof(GraphAttributeServices) == 7 * sizeof(void (*)()),
                  "list every member below");
    const char* service = "GraphAttributeServices";
    return {MEMBER(state),       MEMBER(setState),         MEMBER(copyDefaults), MEMBER(destroy),
            MEMBER(writeRecord), MEMBER(syncWithTemplate), MEMBER(attach)};
}

WindowServices& windowServices() {
    static WindowServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const WindowServices& s) {
    static_assert(sizeof(WindowServices) == 23 * sizeof(void (*)()), "list every member below");
    const char* service = "WindowServices";
    return {MEMBER(currentWindowWorkfile),
            MEMBER(closeWindowsOf),
            MEMBER(closeAllWindows),
            MEMBER(refresh),
            MEMBER(bringToTop),
            MEMBER(showObject),
            MEMBER(refreshIfStale),
            MEMBER(refreshNow),
            MEMBER(markStale),
            MEMBER(markRefreshed),
            MEMBER(closeWindow),
            MEMBER(repaintWorkfileWindow),
            MEMBER(closeObjectWindows),
            MEMBER(removeFromWorkfileWindow),
            MEMBER(objectGoing),
            MEMBER(makeGraphWindow),
            MEMBER(makeSeriesWindow),
            MEMBER(makeGroupWindow),
            MEMBER(makeMatrixWindow),
            MEMBER(makeVARWindow),
            MEMBER(makeLoglWindow),
            MEMBER(makeSspaceWindow),
            MEMBER(makeModelWindow)};
}

ModelServices& modelServices() {
    static ModelServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const ModelServices& s) {
    static_assert(sizeof(ModelServices) == 1 * sizeof(void (*)()), "list every member below");
    const char* service = "ModelServices";
    return {MEMBER(makeModel)};
}

CommandServices& commandServices() {
    static CommandServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const CommandServices& s) {
    static_assert(sizeof(CommandServices) == 12 * sizeof(void (*)()), "list every member below");
    const char* service = "CommandServices";
    return {MEMBER(forgetObject), MEMBER(scopeSync),       MEMBER(typedCommandLine),
            MEMBER(dataFolder),   MEMBER(extractWorkfile), MEMBER(executeLine),
            MEMBER(runWord),      MEMBER(runObjectWord),   MEMBER(resolveAlias),
            MEMBER(runSmplOn),    MEMBER(runMenuCommand),  MEMBER(runParamLine)};
}

BuiltinFunctionServices& builtinFunctionServices() {
    static BuiltinFunctionServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const BuiltinFunctionServices& s) {
    static_assert(sizeof(BuiltinFunctionServices) == 5 * sizeof(void (*)()),
                  "list every member below");
    const char* service = "BuiltinFunctionServices";
    return {MEMBER(noArg), MEMBER(oneArg), MEMBER(twoArgs), MEMBER(threeArgs), MEMBER(fourArgs)};
}

ProgramServices& programServices() {
    static ProgramServices services;
    return services;
}

std::vector<ServiceMember> serviceMembers(const ProgramServices& s) {
    static_assert(sizeof(ProgramServices) == 3 * sizeof(void (*)()), "list every member below");
    const char* service = "ProgramServices";
    return {MEMBER(closeChildWindows), MEMBER(exitProcess), MEMBER(filterDialog)};
}

#undef MEMBER

std::vector<ServiceMember> everyServiceMember() {
    std::vector<ServiceMember> all;
    for (const auto& members :
         {serviceMembers(sampleServices()), serviceMembers(dependencyServices()),
          serviceMembers(frameServices()), serviceMembers(numericServices()),
          serviceMembers(workfileServices()), serviceMembers(seriesServices()),
          serviceMembers(conversionServices()), serviceMembers(expressionServices()),
          serviceMembers(tableServices()), serviceMembers(graphAttributeServices()),
          serviceMembers(foreignFileServices()), serviceMembers(matrixViewServices()),
          serviceMembers(databaseServices()), serviceMembers(modelServices()),
          serviceMembers(systemServices()),
          serviceMembers(windowServices()), serviceMembers(commandServices()),
          serviceMembers(builtinFunctionServices()), serviceMembers(programServices())})
        all.insert(all.end(), members.begin(), members.end());
    return all;
}

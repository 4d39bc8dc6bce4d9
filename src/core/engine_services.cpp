// engine_services.cpp - the installed services.
#include "core/engine_services.h"

WorkfileServices& workfileServices() {
    static WorkfileServices services;
    return services;
}

WindowServices& windowServices() {
    static WindowServices services;
    return services;
}

NumericServices& numericServices() {
    static NumericServices services;
    return services;
}

BuiltinFunctionServices& builtinFunctionServices() {
    static BuiltinFunctionServices services;
    return services;
}

ExpressionServices& expressionServices() {
    static ExpressionServices services;
    return services;
}

CommandServices& commandServices() {
    static CommandServices services;
    return services;
}

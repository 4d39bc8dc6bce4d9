// rndseed_command.cpp - RNDSEED: selects the uniform generator and seeds it.
//
// RNDSEED(TYPE=word) seed. The first option, when it reads TYPE=word,
// chooses the generator: KN or KNUTH, MT or MTWISTER, LE or LECUYER; any
// other word keeps the current one, and other options are ignored. The seed
// is an integer expression and always applied, to the generator chosen or
// kept; the generators themselves live in numeric/random.h.
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/pending_error.h"
#include "expr/scalar_expression.h"
#include "numeric/random.h"

#include <string_view>

namespace {

// The generator a TYPE= word names, or -1 for any other word.
int generatorNamed(std::string_view word) {
    if (word == "KN" || word == "KNUTH") return RandomGenerator::Knuth;
    if (word == "MT" || word == "MTWISTER") return RandomGenerator::MersenneTwister;
    if (word == "LE" || word == "LECUYER") return RandomGenerator::Mrg32k5a;
    return -1;
}

} // namespace

void doRndseed(CommandInterpreter& interpreter) {
    const std::string_view option(interpreter.options[0].text());
    const std::size_t equals = option.find('=');
    if (equals != std::string_view::npos && option.substr(0, equals) == "TYPE") {
        const int type = generatorNamed(option.substr(equals + 1));
        if (type >= 0) selectRandomGenerator(type);
    }
    const int seed = evalIntegerExpression(interpreter.args);
    if (errorPending()) return;
    seedRandom(seed);
}

#include "evaluation_seam.hpp"

#include <string_view>

#include "expansion/game_lookups.hpp"

#ifndef QUILLFOLD_EVALUATE_ESCAPE_SYMBOL
#error "QUILLFOLD_EVALUATE_ESCAPE_SYMBOL must name evaluateEscape's linker symbol (see CMakeLists.txt)"
#endif

namespace quillfold::expansion::test_support {
namespace {

std::vector<EvaluationCall>& recordedCalls() {
    static std::vector<EvaluationCall> calls;
    return calls;
}

}  // namespace

const std::vector<EvaluationCall>& evaluationCalls() { return recordedCalls(); }
void clearEvaluationCalls() { recordedCalls().clear(); }

// With --wrap=SYMBOL the linker resolves __real_SYMBOL to the library's evaluateEscape and
// every other undefined reference to SYMBOL to __wrap_SYMBOL, which is defined here.
std::string realEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                               GameLookups& lookups) __asm__("__real_" QUILLFOLD_EVALUATE_ESCAPE_SYMBOL);

std::string recordingEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                                    GameLookups& lookups) __asm__("__wrap_" QUILLFOLD_EVALUATE_ESCAPE_SYMBOL);

std::string recordingEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                                    GameLookups& lookups) {
    recordedCalls().push_back({std::string(argumentText), codeLetter, consumed});
    return realEvaluateEscape(argumentText, codeLetter, consumed, lookups);
}

}  // namespace quillfold::expansion::test_support

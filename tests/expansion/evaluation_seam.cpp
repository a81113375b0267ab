/*
 * Records calls to both overloads of evaluateEscape that the linker redirects here, then forwards
 * each to the library with its arguments unchanged, so callers still get the real result or
 * exception. Both wrappers append to one shared list in call order, which stays filled until it is
 * cleared.
 */
#include "evaluation_seam.hpp"

#include <string_view>

#include "expansion/game_lookups.hpp"

#include "expansion/evaluate_escape.hpp"

#if !defined(QUILLFOLD_EVALUATE_ESCAPE_SYMBOL) || !defined(QUILLFOLD_EVALUATE_SCANNED_ESCAPE_SYMBOL)
#error "the QUILLFOLD_EVALUATE_*_SYMBOL macros must name evaluateEscape's linker symbols (see CMakeLists.txt)"
#endif

namespace quillfold::expansion::test_support {
namespace {

std::vector<EvaluationCall>& recordedCalls() {
    // Built on first use, so it is ready even for a call made during static initialization; access
    // is not synchronized.
    static std::vector<EvaluationCall> calls;
    return calls;
}

}  // namespace

// The reference is to the live list: later evaluations extend it, and clearing empties it.
const std::vector<EvaluationCall>& evaluationCalls() { return recordedCalls(); }
void clearEvaluationCalls() { recordedCalls().clear(); }

// With --wrap=SYMBOL the linker resolves __real_SYMBOL to the library's evaluateEscape and
// every other undefined reference to SYMBOL to __wrap_SYMBOL, which is defined here.
std::string realEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                               GameLookups& lookups) __asm__("__real_" QUILLFOLD_EVALUATE_ESCAPE_SYMBOL);
// The label bypasses name mangling, so the linker cannot notice if these parameters stop matching
// the library's overload.
std::string realEvaluateScannedEscape(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed,
                                      GameLookups& lookups) __asm__("__real_" QUILLFOLD_EVALUATE_SCANNED_ESCAPE_SYMBOL);

// The label sits on a separate declaration because GCC accepts none on a function definition.
std::string recordingEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                                    GameLookups& lookups) __asm__("__wrap_" QUILLFOLD_EVALUATE_ESCAPE_SYMBOL);
std::string recordingEvaluateScannedEscape(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed,
                                           GameLookups& lookups)
    __asm__("__wrap_" QUILLFOLD_EVALUATE_SCANNED_ESCAPE_SYMBOL);

std::string recordingEvaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                                    GameLookups& lookups) {
    // Recorded before forwarding, while `consumed` still holds its entry value, and so that a call
    // that throws is listed too.
    recordedCalls().push_back({std::string(argumentText), codeLetter, consumed});
    return realEvaluateEscape(argumentText, codeLetter, consumed, lookups);
}

// The scan of long lines hands over what it already found in the argument; that must be
// what evaluateEscape itself would find there.
std::string recordingEvaluateScannedEscape(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed,
                                           GameLookups& lookups) {
    recordedCalls().push_back({std::string(argument.text), codeLetter, consumed});
    const ScannedArgument found = scanArgument(argument.text);
    // A mismatch only marks the entry just added; the call still goes ahead with the argument as
    // received.
    if (found.closingBracket != argument.closingBracket || found.number != argument.number) {
        recordedCalls().back().scannedAsFound = false;
    }
    return realEvaluateScannedEscape(argument, codeLetter, consumed, lookups);
}

}  // namespace quillfold::expansion::test_support

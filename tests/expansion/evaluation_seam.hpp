#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillfold::expansion::test_support {

// One call of evaluateEscape as it arrived: the argument text, the code letter and the value
// that `consumed` held on entry (expandLine sets it to 0 before every call). For a call with a
// scanned argument, whether its closing bracket and number are those of its text.
struct EvaluationCall {
    std::string argumentText;
    char codeLetter;
    std::uint32_t consumedOnEntry;
    bool scannedAsFound = true;

    bool operator==(const EvaluationCall&) const = default;
};

// Every call of evaluateEscape made in this test program since the last clearEvaluationCalls(),
// in call order: the calls that expandLine makes and the tests' own direct calls alike.
//
// The seam is a link-time one and leaves the expansion untouched: the test program is linked
// with --wrap on the symbols of both evaluateEscape overloads (tests/expansion/CMakeLists.txt),
// so every reference to them from another object file, expand_line.cpp's included, reaches a
// recording wrapper that then calls the library's own function. The module and the library
// are built as before.
const std::vector<EvaluationCall>& evaluationCalls();
void clearEvaluationCalls();

}  // namespace quillfold::expansion::test_support

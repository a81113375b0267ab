// The steps the backward scan reports to a ScanObserver: every backslash it finds, before any
// error for it, every line break and every evaluation with what it replaced.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/scan_observer.hpp"
#include "fake_game.hpp"
#include "test_names.hpp"

namespace quillfold::expansion {
namespace {

using test_support::FakeGame;
using test_support::visible;

// Writes each step as a short text: "found 7 V", "break 1", "evaluated 7 V 3 3".
class RecordingObserver final : public ScanObserver {
public:
    std::vector<std::string> steps;

    void escapeFound(std::size_t backslash, char codeLetter) override {
        steps.push_back("found " + std::to_string(backslash) + " " + letter(codeLetter));
    }
    void lineBreak(std::size_t backslash) override { steps.push_back("break " + std::to_string(backslash)); }
    void escapeEvaluated(std::size_t backslash, char codeLetter, std::uint32_t consumed,
                         std::size_t valueLength) override {
        steps.push_back("evaluated " + std::to_string(backslash) + " " + letter(codeLetter) + " " +
                        std::to_string(consumed) + " " + std::to_string(valueLength));
    }

private:
    static std::string letter(char codeLetter) { return codeLetter == '\0' ? "0" : std::string(1, codeLetter); }
};

struct ObservedRow {
    std::string line;
    std::vector<std::string> steps;
    bool fails;
};

// The steps of one iteration, `times` times over: an escape that stays is found and evaluated
// again by every iteration until the scan passes it.
std::vector<std::string> repeated(std::size_t times, const std::vector<std::string>& steps) {
    std::vector<std::string> all;
    for (std::size_t iteration = 0; iteration < times; ++iteration) all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

// Game: variable 3 holds 2, variable 12 holds 350, actor 99 does not exist.
const ObservedRow observedRows[] = {
    {"a\\V[3]b\\V[12]c", {"found 7 V", "evaluated 7 V 3 3", "found 1 V", "evaluated 1 V 2 1"}, false},
    {"x\\n", {"found 1 n", "break 1"}, false},
    {"\\C[2]", repeated(5, {"found 0 C", "evaluated 0 C 0 0"}), false},
    {"\\N[99]", repeated(6, {"found 0 N", "evaluated 0 N 3 0"}), false},
    {"\\V[12] \\[", {"found 7 ["}, true},
    {"\\V[0]", {"found 0 V"}, true},
    {"Done\\", {"found 4 0"}, true},
};

// The same steps with every position moved by `offset`.
std::vector<std::string> shifted(const std::vector<std::string>& steps, std::size_t offset) {
    std::vector<std::string> moved;
    for (const std::string& step : steps) {
        const std::size_t number = step.find(' ') + 1;
        const std::size_t end = step.find(' ', number);
        const std::size_t position = std::stoul(step.substr(number, end - number));
        moved.push_back(step.substr(0, number) + std::to_string(position + offset) +
                        (end == std::string::npos ? "" : step.substr(end)));
    }
    return moved;
}

TEST(ScanObserver, isToldEveryStepOfTheScan) {
    FakeGame game;
    game.variables = {{3, 2}, {12, 350}};
    // Behind a long plain prefix the long-line scan reports the same steps, moved.
    const std::string prefix(400, '.');
    for (const ObservedRow& row : observedRows) {
        for (const std::string& before : {std::string(), prefix}) {
            SCOPED_TRACE(visible(before.substr(0, 3) + row.line));
            RecordingObserver observer;
            std::string line = before + row.line;
            std::string plain = line;
            bool failed = false;
            try {
                expandLine(line, game, observer);
            } catch (const EscapeError&) {
                failed = true;
            }
            EXPECT_EQ(failed, row.fails);
            EXPECT_THAT(observer.steps, ::testing::ElementsAreArray(shifted(row.steps, before.size())));

            // The observed expansion is the plain one.
            try {
                expandLine(plain, game);
            } catch (const EscapeError&) {
            }
            EXPECT_EQ(line, plain);
        }
    }
}

}  // namespace
}  // namespace quillfold::expansion

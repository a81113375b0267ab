#pragma once

// Expectations of a scenario: each failed one is printed with the bytes it differs in, and
// the scenario's exit code tells whether any failed.

#include <cstdio>
#include <string>

#include "standin/transcript.hpp"

namespace quillfold::windows_tests {

using standin::visible;

class Checks {
public:
    void expect(bool holds, const std::string& what) {
        ++expectations_;
        if (holds) return;
        ++failures_;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }

    void expectBytes(const std::string& actual, const std::string& expected, const std::string& what) {
        expect(actual == expected, what + ": got \"" + visible(actual) + "\", expected \"" + visible(expected) + "\"");
    }

    template <typename Number>
    void expectEqual(Number actual, Number expected, const std::string& what) {
        expect(actual == expected, what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
    }

    // Prints the tally, so that a passing run shows it did check something.
    int exitCode() const {
        std::printf("%d of %d expectations held\n", expectations_ - failures_, expectations_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    int expectations_ = 0;
    int failures_ = 0;
};

}  // namespace quillfold::windows_tests

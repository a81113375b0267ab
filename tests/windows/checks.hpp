#pragma once

// Expectations of a scenario: each failed one is printed with the bytes it differs in, and
// the scenario's exit code tells whether any failed.

#include <cstdio>
#include <string>

namespace quillfold::windows_tests {

// Bytes outside printable ASCII as \xNN, so that CR, LF and the guillemets are visible.
inline std::string visible(const std::string& bytes) {
    std::string shown;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && value != '\\') {
            shown += byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            shown += escaped;
        }
    }
    return shown;
}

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

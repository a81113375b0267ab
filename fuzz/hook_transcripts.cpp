// Replays every input of a fuzzer corpus on the simulated host, with every check of the hook
// fuzzer on, and writes one transcript per input: <transcript folder>/<input name>.txt. The
// Windows host program replays the same inputs through the real DLL and compares. An input of
// the hook fuzzer is a whole scenario; with --lines, an input of the expansion fuzzer is the
// line of one message. With --code-page, the module runs in that ANSI code page (1252 else).
//
//     hook_transcripts [--code-page N] [--lines] <corpus folder> <transcript folder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fuzz/hook_run.hpp"
#include "standin/hook_scenario.hpp"
#include "standin/transcript.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    std::uint32_t codePage = 1252;
    if (argumentCount > 2 && std::string_view(arguments[1]) == "--code-page") {
        codePage = static_cast<std::uint32_t>(std::strtoul(arguments[2], nullptr, 10));
        argumentCount -= 2;
        arguments += 2;
    }
    const bool lines = argumentCount == 4 && std::string_view(arguments[1]) == "--lines";
    if (argumentCount != 3 && !lines) {
        std::fprintf(stderr,
                     "usage: hook_transcripts [--code-page N] [--lines] <corpus folder> <transcript folder>\n");
        return 2;
    }
    const fs::path corpus(arguments[lines ? 2 : 1]);
    const fs::path transcripts(arguments[lines ? 3 : 2]);
    const auto decode = lines ? quillfold::standin::decodeLineScenario : quillfold::standin::decodeHookScenario;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "hook_transcripts: no input in %s\n", corpus.string().c_str());
        return 1;
    }
    fs::create_directories(transcripts);
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = contentsOf(input);
        const auto scenario = decode(bytes.data(), bytes.size());
        quillfold::standin::Transcript transcript;
        quillfold::fuzz::HookRun(scenario, codePage).run(&transcript);
        const fs::path file = transcripts / (input.filename().string() + ".txt");
        if (!write(file, transcript.text())) {
            std::fprintf(stderr, "hook_transcripts: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("%zu transcripts written\n", inputs.size());
    return 0;
}

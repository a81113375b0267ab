// Replays every input of a hook fuzzer corpus on the simulated host, with every check of the
// fuzzer on, and writes one transcript per input: <transcript folder>/<input name>.txt. The
// Windows host program replays the same inputs through the real DLL and compares.
//
//     hook_transcripts <corpus folder> <transcript folder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: hook_transcripts <corpus folder> <transcript folder>\n");
        return 2;
    }
    const fs::path corpus(arguments[1]);
    const fs::path transcripts(arguments[2]);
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
        const auto scenario = quillfold::standin::decodeHookScenario(bytes.data(), bytes.size());
        quillfold::standin::Transcript transcript;
        quillfold::fuzz::HookRun(scenario).run(&transcript);
        const fs::path file = transcripts / (input.filename().string() + ".txt");
        if (!write(file, transcript.text())) {
            std::fprintf(stderr, "hook_transcripts: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("%zu transcripts written\n", inputs.size());
    return 0;
}

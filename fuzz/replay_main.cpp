// Runs a fuzz target over files and folders of inputs, once each, for builds without
// libFuzzer: the corpus then serves as a regression suite. Stops at the first failing input
// (a target aborts on a broken invariant) and fails when no input was found at all.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runOne(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.string().c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argumentCount, char** arguments) {
    std::size_t inputs = 0;
    for (int index = 1; index < argumentCount; ++index) {
        const std::filesystem::path path(arguments[index]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (!entry.is_regular_file()) continue;
                runOne(entry.path());
                ++inputs;
            }
        } else {
            runOne(path);
            ++inputs;
        }
    }
    std::printf("%zu inputs passed\n", inputs);
    return inputs == 0 ? 1 : 0;
}

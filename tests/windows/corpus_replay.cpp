// Replays every input of a fuzzer corpus through the real Quillfold.dll, in this one process,
// and compares each run's transcript with the native build's transcript of the same
// input. Each file gets a new stand-in host and a freshly loaded module (unloaded afterwards,
// and checked to be gone), so no state of one file reaches the next. The module's dialogs go
// to the scripted window model through its import address table, answered as the input says.
//
// usage: quillfold_corpus_replay [--lines] <corpus folder> <transcript folder> <native transcript folder>
// An input of the hook fuzzer is a whole scenario; with --lines, an input of the expansion
// fuzzer is the line of one message. Writes <transcript folder>/<input name>.txt for every input. Exit code 0 when every
// transcript equals the native one, 1 when one differs or is missing, 2 on a usage error.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/hook_scenario.hpp"
#include "standin/transcript.hpp"
#include "winhost/dll_stand_in.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/user_interface_imports.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::windows_tests {
namespace {

using DllStandIn = winhost::DllStandIn<standin::StandIn>;

// Plain stdio and the Windows file functions: the program's code must stay small enough to
// end below the host's image range (winhost/host_image.cpp).
std::optional<std::string> readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, read);
    std::fclose(file);
    return bytes;
}

void writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) winhost::fail("cannot write " + path);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the folder and the folders above it that are missing.
void makeFolder(const std::string& path) {
    if (path.empty() || isFolder(path)) return;
    const std::size_t parent = path.find_last_of("/\\");
    if (parent != std::string::npos && parent > 0) makeFolder(path.substr(0, parent));
    if (CreateDirectoryA(path.c_str(), nullptr) == 0 && !isFolder(path)) winhost::fail("cannot make " + path);
}

// The names of the files in the folder, sorted.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "/*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found) != 0);
    FindClose(search);
    std::ranges::sort(names);
    return names;
}

// The input being replayed, named when the stand-in host fails loudly in the middle of it.
std::string replaying;

void nameTheInputOnFailure() {
    if (!replaying.empty()) std::fprintf(stderr, "corpus_replay: while replaying %s\n", replaying.c_str());
}

using Decoder = standin::HookScenario (*)(const std::uint8_t* data, std::size_t size);

std::string transcriptOf(Decoder decode, const std::string& input) {
    const standin::HookScenario scenario = decode(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    standin::Transcript transcript;
    DllStandIn standIn;
    standin::replayHookScenario(scenario, standIn, nullptr, &transcript);
    standIn.unloadModule();
    return transcript.text();
}

int run(Decoder decode, const std::string& corpus, const std::string& transcripts, const std::string& native) {
    if (!isFolder(native)) {
        std::fprintf(stderr,
                     "corpus_replay: no native transcripts in %s: run the native suite first "
                     "(ctest --preset native)\n",
                     native.c_str());
        return 1;
    }
    const std::vector<std::string> inputs = filesIn(corpus);
    if (inputs.empty()) {
        std::fprintf(stderr, "corpus_replay: no inputs in %s\n", corpus.c_str());
        return 1;
    }
    makeFolder(transcripts);
    std::atexit(nameTheInputOnFailure);

    const auto start = std::chrono::steady_clock::now();
    std::size_t differing = 0;
    for (const std::string& name : inputs) {
        const std::string file = name + ".txt";
        replaying = name;
        const std::optional<std::string> bytes = readFile(corpus + "/" + name);
        if (!bytes) winhost::fail("cannot read " + corpus + "/" + name);
        const std::string dll = transcriptOf(decode, *bytes);
        writeFile(transcripts + "/" + file, dll);
        replaying.clear();

        const std::optional<std::string> expected = readFile(native + "/" + file);
        if (!expected) {
            if (++differing <= 5) std::fprintf(stderr, "%s: the native transcript %s is missing\n", name.c_str(), file.c_str());
            continue;
        }
        if (const auto difference = standin::firstDifference(*expected, dll)) {
            if (++differing <= 5) {
                std::fprintf(stderr, "%s\n", standin::describeDifference(name, *difference, "native", "DLL").c_str());
            }
        }
    }
    // A native transcript of an input the corpus no longer holds: the native run is stale.
    for (const std::string& file : filesIn(native)) {
        const std::string name = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
        if (std::ranges::binary_search(inputs, name)) continue;
        if (++differing <= 5) std::fprintf(stderr, "%s: a native transcript of no input of the corpus\n", file.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu inputs replayed through the DLL in %.1f s; %zu differ from the native transcripts\n",
                inputs.size(), seconds, differing);
    if (differing != 0) {
        std::printf("transcripts: DLL in %s, native in %s\n", transcripts.c_str(), native.c_str());
    }
    return differing == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillfold::windows_tests

int main(int argc, char** argv) {
    const bool lines = argc == 5 && std::string_view(argv[1]) == "--lines";
    if (argc != 4 && !lines) {
        std::fprintf(stderr, "usage: quillfold_corpus_replay [--lines] <corpus folder> <transcript folder> "
                             "<native transcript folder>\n");
        return 2;
    }
    char** folders = argv + (lines ? 2 : 1);
    const auto decode = lines ? quillfold::standin::decodeLineScenario : quillfold::standin::decodeHookScenario;
    return quillfold::windows_tests::run(decode, folders[0], folders[1], folders[2]);
}

/*
 * Finds the files a command line names and reads their bytes whole. Paths stay UTF-8 strings
 * between the functions and become filesystem paths only at the calls that touch the disk. The two
 * listing functions keep the folder part as it was given, so that each name they return can go
 * straight to readFile. A folder that cannot be listed gives an empty result without a message;
 * only readFile writes to the error stream.
 */
#include "tools/quillfold-check/console/input_files.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "tools/quillfold-check/console/check_options.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace quillfold::check {
namespace {

// Changes ASCII letters alone: the bytes of a multi-byte UTF-8 character are all above 'Z' and
// pass through whole, whatever the locale.
std::string lowerCase(std::string text) {
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return text;
}

// Goes through char8_t because a path built from plain char is read in the ANSI code page on
// Windows, which would garble names outside ASCII.
std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A wildcard pattern of '*' and '?' against a file name, without regard to case as Windows
// compares names.
bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        // The bound is inclusive so that '*' can also take the whole rest of the name. For "*.po"
        // and "a.po", skip 0 fails on '.' against 'a' and skip 1 matches.
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (matchesWildcard(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; };
    if (pattern.front() != '?' && lower(pattern.front()) != lower(name.front())) return false;
    return matchesWildcard(pattern.substr(1), name.substr(1));
}

// Why a file cannot be read, in the user's language: the causes a user meets in words of
// their own, any other by its number.
std::string systemErrorText(int cause) {
    switch (cause) {
        case ENOENT: return tr("there is no such file or folder");
        case EACCES:
        case EPERM: return tr("you have no permission to read it");
        case ENOTDIR: return tr("a part of its path is a file, not a folder");
        case EISDIR: return tr("it is a folder, not a file");
        case EIO: return tr("the disk could not be read");
        case ENAMETOOLONG: return tr("its name is too long");
        case EMFILE:
        case ENFILE: return tr("too many files are open");
        default: return trf("system error %1$s", {std::to_string(cause)});
    }
}

}  // namespace

std::vector<std::string> expandWildcard(const std::string& argument) {
    const std::size_t slash = argument.find_last_of("/\\");
    const std::string namePart = slash == std::string::npos ? argument : argument.substr(slash + 1);
    if (namePart.find_first_of("*?") == std::string::npos) return {argument};
    const std::string folder = slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(pathOf(folder.empty() ? "." : folder), error), end;
         !error && entry != end; entry.increment(error)) {
        // A failure here does not end the walk, since the increment sets `error` anew before the
        // loop tests it.
        if (entry->is_directory(error)) continue;
        const std::string name = utf8Of(entry->path().filename());
        if (matchesWildcard(namePart, name)) found.push_back(folder + name);
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    // "-" means standard input even where a folder has that name.
    return path != "-" && std::filesystem::is_directory(pathOf(path), error);
}

std::vector<std::string> textAndPoFilesIn(const std::string& folder) {
    const bool separated = folder.ends_with('/') || folder.ends_with('\\');
    const std::string prefix = separated ? folder : folder + static_cast<char>(std::filesystem::path::preferred_separator);
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(pathOf(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        // Leaves out a folder that is itself named like "old.po".
        if (!entry->is_regular_file(error)) continue;
        const std::string name = utf8Of(entry->path().filename());
        if (isPoPath(name) || lowerCase(name).ends_with(".txt")) found.push_back(prefix + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> readFile(const std::string& path, const RunSettings& settings, std::ostream& errors) {
    const auto fail = [&](const std::string& why) -> std::optional<std::string> {
        errors << programName << ": " << trf("cannot read '%1$s': %2$s", {path, why}) << "\n";
        return std::nullopt;
    };
    if (path == "-") {
        if (settings.standardInput == nullptr) return fail(tr("standard input is not available"));
        std::ostringstream bytes;
        // Empty input sets only the fail state of `bytes`, so the result is an empty string, not a
        // failure.
        bytes << settings.standardInput->rdbuf();
        return bytes.str();
    }
    const std::filesystem::path name = pathOf(path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    // Tested before opening, because on some systems a folder opens as a stream and fails only
    // when read.
    if (std::filesystem::is_directory(status)) return fail(tr("it is a folder, not a file"));
    // Cleared so that a value left by an earlier call is not reported as the cause.
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        const int cause = errno != 0 ? errno : (std::filesystem::exists(status) ? EACCES : ENOENT);
        return fail(systemErrorText(cause));
    }
    std::string bytes;
    // The size only saves reallocations; the loop below reads to the end whatever it says.
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (!error && size > 0) bytes.reserve(static_cast<std::size_t>(size));
    // The last block is usually short and makes read() fail, so gcount() decides too: 70000 bytes
    // come as 65536, then 4464 from a failed read, then 0, which ends the loop.
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets the eof and fail bits; only the bad bit means a real read error.
    if (in.bad()) return fail(systemErrorText(errno != 0 ? errno : EIO));
    return bytes;
}

bool isPoPath(const std::string& path) {
    const std::string lower = lowerCase(path);
    return lower.ends_with(".po") || lower.ends_with(".pot");
}

}  // namespace quillfold::check

// The WebAssembly front end of quillfold-check, called from JavaScript (check_api.js): the
// page's checks go to the checker's core (checkFiles) with the files' bytes handed over in
// memory; the console program's run (runCheck) over emscripten's file system stays for the
// test that compares whole console runs with the native program's.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/check_session.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/result_json.hpp"

namespace {

struct RunResult {
    std::string out;
    std::string errors;
};

RunResult& lastRun() {
    static RunResult result;
    return result;
}

// The arguments, each ended by a zero byte.
std::vector<std::string> argumentsOf(const char* joined, std::size_t size) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t index = 0; index < size; ++index) {
        if (joined[index] != '\0') continue;
        arguments.emplace_back(joined + start, index - start);
        start = index + 1;
    }
    return arguments;
}

using nlohmann::json;
using namespace quillfold::check;

// A window's size as the request gives it (a number, or digits as typed): none, or a whole
// number of at least 1; else the console's usage error for its option.
std::optional<std::size_t> windowSizeOf(const json& request, const std::string& key) {
    if (!request.contains(key) || request[key].is_null()) return std::nullopt;
    const json& value = request[key];
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && size > 0) return size;
    throw CheckUsageError((key == "width" ? trf("--width takes a whole number of columns of at least 1, not '%1$s'", {text})
                                          : trf("--lines takes a whole number of lines of at least 1, not '%1$s'", {text})) +
                          "\n");
}

// The file of `entry` ({name, size, po}), its bytes the next `size` of `data` from `at`.
CheckFile fileOf(const json& entry, const char* data, std::size_t dataSize, std::size_t& at) {
    const std::size_t size = entry.at("size").get<std::size_t>();
    if (size > dataSize - at) throw CheckUsageError("the request's files are longer than its bytes\n");
    CheckFile file{entry.at("name").get<std::string>(), std::string(data + at, size), entry.value("po", false)};
    at += size;
    return file;
}

// Hands the caller (check_api.js) a part of a run's messages while the run goes on: its JSON
// text's bytes, valid until the call returns.
EM_JS(void, quillfold_messages_part, (const char* text, std::size_t size), {
    Module['onMessagesPart'](HEAPU8.subarray(text, text + size));
});

// A run's records sent in parts as they come, {"messages": [...], "findings": [...]}, each
// part with the findings gathered since the last (the records' indices name them): the page
// draws the first cards while the run goes on, and no text of all the records is ever held.
class MessageParts {
public:
    explicit MessageParts(const MessageWindow& window) : window_(window) {}

    void add(const MessageRecord& record, const json& findings) {
        if (records_ > 0) text_ += ',';
        appendMessageJson(text_, record, window_);
        if (++records_ < partSize_) return;
        send(findings);
        // The first part small, for the first cards soon; the later ones larger, for fewer calls.
        partSize_ = std::min<std::size_t>(partSize_ * 4, largestPart);
    }

    // The records not yet sent, with the findings gathered up to now: at the end of the run,
    // the findings after the last record too, so that the parts hold them all.
    void send(const json& findings) {
        if (records_ == 0 && findingsSent_ == findings.size()) return;
        std::string part = "{\"messages\":[" + text_ + "],\"findings\":[";
        for (std::size_t index = findingsSent_; index < findings.size(); ++index) {
            if (index > findingsSent_) part += ',';
            part += findings[index].dump();
        }
        part += "]}";
        findingsSent_ = findings.size();
        quillfold_messages_part(part.data(), part.size());
        text_.clear();
        records_ = 0;
    }

private:
    static constexpr std::size_t largestPart = 2000;
    const MessageWindow& window_;
    std::string text_;
    std::size_t records_ = 0;
    std::size_t partSize_ = 50;
    std::size_t findingsSent_ = 0;
};

// The page's check: `request` (JSON: {files: [{name, size, po}], state: {name, size} or null,
// encoding, width, lines, language, form: "messages" or "findings", parts: the messages sent in
// parts as they come (MessageParts), firstLine: the number of a text file's first line, 1 if
// null) over `data`, the files' bytes one after another, then the
// state's.
int checkRequest(std::string_view request, const char* data, std::size_t dataSize, RunResult& result) {
    const json asked = json::parse(request);
    // The options' errors are in the page's language too, not only the findings.
    std::optional<std::string> language;
    if (asked.contains("language") && !asked["language"].is_null()) language = asked["language"].get<std::string>();
    const LanguageScope scope(language ? catalogueFor(*language).value_or(currentCatalogue()) : currentCatalogue());
    std::size_t at = 0;
    std::vector<CheckFile> files;
    for (const json& entry : asked.at("files")) files.push_back(fileOf(entry, data, dataSize, at));
    CheckOptions options;
    if (asked.contains("encoding") && !asked["encoding"].is_null()) options.encoding = asked["encoding"].get<std::string>();
    if (asked.contains("state") && !asked["state"].is_null()) options.state = fileOf(asked["state"], data, dataSize, at);
    options.window = {windowSizeOf(asked, "width"), windowSizeOf(asked, "lines")};
    // The page's messages come with the console's text of the same run, which it shows too.
    const bool findingsAlone = asked.value("form", "messages") == "findings";
    options.form = findingsAlone ? ReportForm::json : ReportForm::textAndRecords;
    options.language = language;
    if (asked.contains("firstLine") && !asked["firstLine"].is_null()) options.firstLine = asked["firstLine"].get<std::size_t>();
    std::ostringstream console;
    if (findingsAlone) {
        // As --format=json prints it (which prints nothing of no file), without the records
        // that the page's run keeps.
        checkFiles(std::move(files), options, false, console);
        result.out = console.str().empty() ? "[]" : console.str();
        return exitClean;
    }
    // Each record written as it comes, and let go: the cells of thousands of messages are not
    // held at once. In parts, the records leave the run as they come and its result has none.
    result.out = resultJsonHead;
    bool first = true;
    MessageParts parts(options.window);
    const bool inParts = asked.value("parts", false);
    if (inParts) {
        options.onRecord = [&parts](MessageRecord&& record, const json& findings) { parts.add(record, findings); };
    } else {
        options.onRecord = [&result, &first, &options](MessageRecord&& record, const json&) {
            if (!first) result.out += ',';
            first = false;
            appendMessageJson(result.out, record, options.window);
        };
    }
    const CheckResult checked = checkFiles(std::move(files), options, false, console);
    if (inParts) parts.send(checked.findings);
    const std::string consoleText = console.str();
    appendResultTail(result.out, checked, &consoleText);
    return exitClean;
}

}  // namespace

extern "C" {

// The page's check (checkRequest): its JSON is kept as the output, a usage error (the options,
// or a state file that cannot be read) as the errors, in the console's words. Returns 0, 2
// after a usage error, or 3 when the check ran out of memory (a file too large for the page).
EMSCRIPTEN_KEEPALIVE int quillfold_check_request(const char* request, std::size_t requestSize, const char* data,
                                                 std::size_t dataSize) {
    RunResult& result = lastRun();
    result = {};
    try {
        return checkRequest(std::string_view(request, requestSize), data, dataSize, result);
    } catch (const CheckUsageError& error) {
        result.errors = std::string(programName) + ": " + error.what();
    } catch (const std::bad_alloc&) {
        result = {};
        return exitOutOfMemory;
    } catch (const std::exception& error) {
        result.errors = std::string(programName) + ": " + error.what() + "\n";
    }
    return exitUsage;
}

// Runs the checker as the console program runs with these arguments; returns its exit status.
// Paths are of emscripten's file system; '-' (standard input) cannot be read.
EMSCRIPTEN_KEEPALIVE int quillfold_run(const char* joinedArguments, std::size_t size) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = quillfold::check::runCheck(argumentsOf(joinedArguments, size), out, errors);
    lastRun() = {out.str(), errors.str()};
    return status;
}

// What the last run printed: its findings and summary, and its usage and file errors.
EMSCRIPTEN_KEEPALIVE const char* quillfold_output() { return lastRun().out.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillfold_output_size() { return lastRun().out.size(); }
EMSCRIPTEN_KEEPALIVE const char* quillfold_errors() { return lastRun().errors.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillfold_errors_size() { return lastRun().errors.size(); }

}  // extern "C"

#include "host/error_report.hpp"

#include "host/host_port.hpp"
#include "host/host_references.hpp"
#include "host/window_constants.hpp"

namespace quillfold::host {
namespace {

constexpr std::string_view crLf = "\r\n";
constexpr const char* dialogCaption = "Plinthor";

// Decimal digits with a leading '-' for negative values, in the int64 range so that
// `lineIndex` + 1 and the negated event id cannot overflow.
void appendNumber(std::string& report, std::int64_t value) { report += std::to_string(value); }

void appendLocation(std::string& report, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) {
    if (eventId > 0) {
        report += "...at map event ";
        appendNumber(report, eventId);
        report += ", page ";
        appendNumber(report, pageId);
        report += ", line ";
    } else if (eventId < 0) {
        report += "...at common event ";
        appendNumber(report, -std::int64_t{eventId});
        report += ", line ";
    } else {
        report += "...at an unknown or battle event, line ";
    }
    appendNumber(report, std::int64_t{lineIndex} + 1);
}

bool dialogAllowed() { return objectIn(hostReferences().dialogGate) != 0; }

// A child-style game window cannot own the box: its root window does.
HostAddress dialogOwner() {
    const HostAddress window = gameWindow();
    const auto style = static_cast<std::uint32_t>(port::getWindowLong(window, windows::gwlStyle));
    return (style & windows::wsChild) != 0 ? port::getAncestor(window, windows::gaRoot) : window;
}

}  // namespace

HostAddress gameWindow() {
    const HostAddress first = objectIn(port::readWord(location::gameWindow));
    if (first == 0) return 0;
    const HostAddress second = port::readWord(first + offset::windowSecondRecord);
    return second == 0 ? 0 : port::readWord(second + offset::windowHandle);
}

std::string composeErrorReport(std::string_view text, std::int32_t eventId, std::int32_t pageId,
                               std::int32_t lineIndex) {
    std::string report = "An error has occured:";
    report += crLf;
    report += text;
    report += crLf;
    appendLocation(report, eventId, pageId, lineIndex);
    report += ".";
    report += crLf;
    report += "Continue game?";
    return report;
}

void reportScriptError(std::string_view text, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) {
    const std::string report = composeErrorReport(text, eventId, pageId, lineIndex);
    if (!dialogAllowed()) return;

    const HostAddress owner = dialogOwner();
    const std::int32_t answer =
        port::messageBox(owner, report.c_str(), dialogCaption, windows::mbYesNoIconWarning);
    if (answer == windows::idYes) return;
    if (port::isWindow(owner)) port::postMessage(owner, windows::wmClose, 0, 0);
}

}  // namespace quillfold::host

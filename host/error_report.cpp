/*
 * Turns a script error into a message box and the player's answer into a close request, reaching
 * the host's memory and windows through the port calls.
 */
#include "host/error_report.hpp"

#include <string>

#include "host/error_report_text.hpp"
#include "host/host_port.hpp"
#include "host/host_records.hpp"
#include "host/host_references.hpp"
#include "host/window_constants.hpp"

namespace quillfold::host {
namespace {

constexpr const char* dialogCaption = "Plinthor";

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
    // A null first or second record ends the walk with 0, so no field is read at an offset from
    // address zero.
    return second == 0 ? 0 : port::readWord(second + offset::windowHandle);
}

void reportScriptError(std::string_view text, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) {
    const std::string report = composeErrorReport(text, eventId, pageId, lineIndex);
    if (!dialogAllowed()) return;

    const HostAddress owner = dialogOwner();
    const std::int32_t answer =
        port::messageBox(owner, report.c_str(), dialogCaption, windows::mbYesNoIconWarning);
    if (answer == windows::idYes) return;
    // The box is modal, so its owner may be gone once it returns. The close request is posted, not
    // sent, so this call does not wait for the game to handle it.
    if (port::isWindow(owner)) port::postMessage(owner, windows::wmClose, 0, 0);
}

}  // namespace quillfold::host

/*
 * Answers window calls from a table keyed by handle and logs each call together with its result. A
 * handle never added and a destroyed one are treated alike: alive is false for both, and the
 * queries and postMessage then give 0 or false. messageBox differs, as it gives the scripted
 * answer without looking its owner up.
 */
#include "standin/scripted_windows.hpp"

#include "host/window_constants.hpp"

namespace quillfold::standin {

void ScriptedWindows::addWindow(HostAddress handle, std::uint32_t style, HostAddress root) {
    // Adding a handle again overwrites its entry, so a destroyed window comes back alive with the
    // new style and root.
    windows_[handle] = Window{style, root == 0 ? handle : root, true};
}

void ScriptedWindows::destroyWindow(HostAddress handle) {
    // The entry stays in the table. Windows that have this one as their root are not destroyed
    // with it and still report it.
    if (const auto found = windows_.find(handle); found != windows_.end()) found->second.alive = false;
}

bool ScriptedWindows::alive(HostAddress window) const {
    const auto found = windows_.find(window);
    return found != windows_.end() && found->second.alive;
}

std::int32_t ScriptedWindows::getWindowLong(HostAddress window, std::int32_t index) {
    std::int32_t style = 0;
    if (index == host::windows::gwlStyle && alive(window)) style = static_cast<std::int32_t>(windows_.at(window).style);
    log_.record(UiCall{UiRoutine::getWindowLong, window, static_cast<std::uint32_t>(index), 0, 0, {}, {},
                       static_cast<std::uint32_t>(style)});
    return style;
}

HostAddress ScriptedWindows::getAncestor(HostAddress window, std::uint32_t flags) {
    HostAddress ancestor = 0;
    // Any flag other than gaRoot gives the window itself, not a parent.
    if (alive(window)) ancestor = flags == host::windows::gaRoot ? windows_.at(window).root : window;
    log_.record(UiCall{UiRoutine::getAncestor, window, flags, 0, 0, {}, {}, ancestor});
    return ancestor;
}

std::int32_t ScriptedWindows::messageBox(HostAddress owner, const char* text, const char* caption,
                                         std::uint32_t type) {
    // Both texts are copied into strings here, so neither pointer may be null.
    messageBoxes_.push_back(MessageBoxCall{owner, text, caption, type});
    log_.record(UiCall{UiRoutine::messageBox, owner, type, 0, 0, text, caption, static_cast<std::uint32_t>(answer_)});
    // Runs after the box is logged, so calls the action makes come later in the log. If it
    // destroys the owner, a later isWindow on that handle returns false.
    if (whileBoxOpen_) whileBoxOpen_();
    return answer_;
}

bool ScriptedWindows::isWindow(HostAddress window) {
    const bool isOne = alive(window);
    log_.record(UiCall{UiRoutine::isWindow, window, 0, 0, 0, {}, {}, isOne ? 1U : 0U});
    return isOne;
}

bool ScriptedWindows::postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t lParam) {
    // Kept even when the window is dead and the call returns false.
    posted_.push_back(PostedMessage{window, message, wParam, lParam});
    const bool posted = alive(window);
    log_.record(UiCall{UiRoutine::postMessage, window, message, wParam, static_cast<std::uint32_t>(lParam), {}, {},
                       posted ? 1U : 0U});
    return posted;
}

void ScriptedWindows::forgetHistory() {
    messageBoxes_.clear();
    posted_.clear();
}

}  // namespace quillfold::standin

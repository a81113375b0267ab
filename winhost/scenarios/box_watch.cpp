// The watch polls for a dialog-class window with the module's caption, waits until it is
// shown (its text is set by then) and reads its owner and its text control.

#include "winhost/scenarios/box_watch.hpp"

#include <chrono>

namespace quillfold::scenarios {
namespace {

constexpr const char* dialogClass = "#32770";
constexpr const char* caption = "Plinthor";
constexpr int messageTextControl = 0xFFFF;  // the static control of a message box's text
constexpr auto pollInterval = std::chrono::milliseconds(20);
constexpr auto giveUpAfter = std::chrono::seconds(60);

// Every Wine process of the prefix shares one window list: only this process's box counts.
HWND ownBox() {
    HWND box = nullptr;
    while ((box = FindWindowExA(nullptr, box, dialogClass, caption)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId()) return box;
    }
    return nullptr;
}

std::string controlText(HWND box) {
    char text[4096] = {};
    const UINT length = GetDlgItemTextA(box, messageTextControl, text, sizeof text);
    return {text, length};
}

}  // namespace

BoxWatch::BoxWatch(Answer answer) : answer_(answer), thread_([this] { watch(); }) {}

BoxWatch::~BoxWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void BoxWatch::watch() {
    const auto deadline = std::chrono::steady_clock::now() + giveUpAfter;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        HWND box = ownBox();
        if (box != nullptr && IsWindowVisible(box) != 0) {
            seen_.found = true;
            seen_.owner = GetWindow(box, GW_OWNER);
            seen_.ownerDisabled = seen_.owner != nullptr && IsWindowEnabled(seen_.owner) == 0;
            seen_.text = controlText(box);
            if (answer_ == Answer::yesAtOnce) PostMessageA(box, WM_COMMAND, IDYES, 0);
            return;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

BoxSeen BoxWatch::finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
}

}  // namespace quillfold::scenarios

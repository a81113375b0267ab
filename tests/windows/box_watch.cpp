// The watch polls for a dialog-class window with the module's caption, waits until it is
// shown (its text is set by then) and reads its owner and its text control.

#include "tests/windows/box_watch.hpp"

#include <cstdlib>

namespace quillfold::windows_tests {
namespace {

constexpr const char* dialogClass = "#32770";
constexpr const char* caption = "Plinthor";
constexpr int messageTextControl = 0xFFFF;  // the static control of a message box's text
constexpr DWORD pollMilliseconds = 20;
constexpr DWORD giveUpAfterMilliseconds = 60'000;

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

BoxWatch::BoxWatch(Answer answer) : answer_(answer) {
    thread_ = CreateThread(nullptr, 0, &BoxWatch::run, this, 0, nullptr);
    if (thread_ == nullptr) std::abort();  // a scenario without its watch would pass unseen
}

BoxWatch::~BoxWatch() { join(); }

DWORD WINAPI BoxWatch::run(LPVOID watch) {
    static_cast<BoxWatch*>(watch)->watch();
    return 0;
}

void BoxWatch::join() {
    stop_ = true;
    if (thread_ == nullptr) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

void BoxWatch::watch() {
    const DWORD start = GetTickCount();
    while (!stop_ && GetTickCount() - start < giveUpAfterMilliseconds) {
        HWND box = ownBox();
        if (box != nullptr && IsWindowVisible(box) != 0) {
            seen_.found = true;
            seen_.owner = GetWindow(box, GW_OWNER);
            seen_.ownerDisabled = seen_.owner != nullptr && IsWindowEnabled(seen_.owner) == 0;
            seen_.text = controlText(box);
            if (answer_ == Answer::yesAtOnce) PostMessageA(box, WM_COMMAND, IDYES, 0);
            return;
        }
        Sleep(pollMilliseconds);
    }
}

BoxSeen BoxWatch::finish() {
    join();
    return seen_;
}

}  // namespace quillfold::windows_tests

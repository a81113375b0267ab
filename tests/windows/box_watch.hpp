#pragma once

// Watches, from a second thread, for the module's message box while the main thread sits in
// the callback, and records what the box shows and which window owns it. The box is answered
// from outside (under X, by the test driver); the watch only answers it itself when told to.
// The thread is a plain Windows thread: the toolchain's win32 thread model has no std::thread.

#include <windows.h>

#include <atomic>
#include <string>

namespace quillfold::windows_tests {

struct BoxSeen {
    bool found = false;
    HWND owner = nullptr;
    bool ownerDisabled = false;  // a modal box disables its owner while it is open
    std::string text;
};

class BoxWatch {
public:
    enum class Answer { fromOutside, yesAtOnce };

    explicit BoxWatch(Answer answer);
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;
    ~BoxWatch();

    // Stops watching and tells what was seen.
    BoxSeen finish();

private:
    static DWORD WINAPI run(LPVOID watch);
    void watch();
    void join();

    Answer answer_;
    std::atomic<bool> stop_{false};
    BoxSeen seen_;
    HANDLE thread_ = nullptr;
};

}  // namespace quillfold::windows_tests

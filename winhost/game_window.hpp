#pragma once

// The game's window: a real window of this thread, top-level or child-style inside a root
// window, whose message queue shows whether the module asked it to close.

#include <windows.h>

namespace quillfold::winhost {

class GameWindow {
public:
    enum class Style { topLevel, child };

    explicit GameWindow(Style style);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    HWND handle() const { return handle_; }  // the window the host's records hold
    HWND root() const { return root_; }      // the top-level window; the handle itself when top-level

private:
    HWND root_ = nullptr;
    HWND handle_ = nullptr;
};

// Removes every close request queued for `window` and tells how many there were. Nothing
// is dispatched, so the window stays.
int takeCloseRequests(HWND window);

}  // namespace quillfold::winhost

// Game windows of the stand-in host, with a plain window procedure: the close requests are
// only counted from the queue, never handled.

#include "winhost/game_window.hpp"

#include "winhost/host_image.hpp"

namespace quillfold::winhost {
namespace {

constexpr const char* windowClass = "QuillfoldGameWindow";

void registerWindowClass() {
    // The static local runs the registration once per process and keeps its result; registering
    // the same class name again for a second window would fail.
    static const bool registered = [] {
        WNDCLASSA type{};
        type.lpfnWndProc = DefWindowProcA;
        type.hInstance = GetModuleHandleA(nullptr);
        type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        type.lpszClassName = windowClass;
        return RegisterClassA(&type) != 0;
    }();
    if (!registered) fail("RegisterClassA failed with error " + std::to_string(GetLastError()));
}

HWND createWindow(const char* title, DWORD style, HWND parent, int width, int height) {
    HWND window = CreateWindowExA(0, windowClass, title, style, 0, 0, width, height, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) fail("CreateWindowExA failed with error " + std::to_string(GetLastError()));
    return window;
}

}  // namespace

GameWindow::GameWindow(Style style) {
    registerWindowClass();
    root_ = createWindow("Quillfold game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 640, 480);
    // The root has to exist first because a child window needs its parent at creation. In the
    // top-level style both members hold the same window.
    handle_ = style == Style::child ? createWindow("", WS_CHILD | WS_VISIBLE, root_, 320, 240) : root_;
}

// Destroying the root destroys its child with it, so handle_ needs no call of its own.
GameWindow::~GameWindow() { DestroyWindow(root_); }

int takeCloseRequests(HWND window) {
    int requests = 0;
    MSG message;
    while (PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0) {
        // PeekMessageA with a window also returns messages for that window's children. A close
        // request for the child is therefore taken off the queue when the root is asked about, but
        // not counted.
        if (message.hwnd == window) ++requests;
    }
    return requests;
}

}  // namespace quillfold::winhost

#pragma once

// The user interface under the module, scripted: a table of windows (style, root, alive),
// the answer every message box gives, and the five user-interface calls of the module with
// the effects a test can see. Each call is appended to the stand-in's HostCallLog, in order
// with the host routine calls.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_layout.hpp"
#include "host/window_constants.hpp"
#include "standin/host_call_log.hpp"

namespace quillfold::standin {

using host::HostAddress;

struct MessageBoxCall {
    HostAddress owner;
    std::string text;
    std::string caption;
    std::uint32_t type;
};

struct PostedMessage {
    HostAddress window;
    std::uint32_t message;
    std::uint32_t wParam;
    std::int32_t lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

class ScriptedWindows {
public:
    static constexpr std::int32_t noAnswer = 0;  // what MessageBoxA returns when it fails

    // Message boxes answer Yes until told otherwise.
    explicit ScriptedWindows(HostCallLog& log) : log_(log) {}

    void addWindow(HostAddress handle, std::uint32_t style = 0, HostAddress root = 0);  // root 0: itself
    void destroyWindow(HostAddress handle);
    void answerMessageBoxWith(std::int32_t answer) { answer_ = answer; }
    void whileMessageBoxIsOpen(std::function<void()> action) { whileBoxOpen_ = std::move(action); }

    // The module's calls.
    std::int32_t getWindowLong(HostAddress window, std::int32_t index);
    HostAddress getAncestor(HostAddress window, std::uint32_t flags);
    std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type);
    bool isWindow(HostAddress window);
    bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

    [[nodiscard]] const std::vector<MessageBoxCall>& messageBoxes() const { return messageBoxes_; }
    [[nodiscard]] const std::vector<PostedMessage>& postedMessages() const { return posted_; }
    void forgetHistory();  // the boxes and posted messages; the windows stay

private:
    struct Window {
        std::uint32_t style;
        HostAddress root;
        bool alive;
    };
    [[nodiscard]] bool alive(HostAddress window) const;

    HostCallLog& log_;
    std::unordered_map<HostAddress, Window> windows_;
    std::int32_t answer_ = host::windows::idYes;
    std::function<void()> whileBoxOpen_;
    std::vector<MessageBoxCall> messageBoxes_;
    std::vector<PostedMessage> posted_;
};

}  // namespace quillfold::standin

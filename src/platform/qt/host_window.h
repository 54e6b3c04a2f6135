#pragma once

#include <xcb/xcb.h>

#include <QObject>
#include <QSize>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ravelmoor::qt {

// A window another program lends the show: XScreenSaver's window on one
// monitor, a settings preview, or the root window. A connection of its own
// to the X server checks that the window exists and then watches it for
// size changes and for its end; the show draws in a child window made on
// Qt's connection. Selecting events on someone else's window takes
// nothing from its owner: each client selects its own.
class HostWindow {
public:
    // Opens the window `id`, or the root window when it is nullopt. Null
    // with `error` set when the display cannot be reached or there is no
    // such window.
    static std::unique_ptr<HostWindow> Open(std::optional<std::uint32_t> id, std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    std::uint32_t Id() const { return id_; }
    bool IsRoot() const { return isRoot_; }
    // In the server's pixels.
    QSize Size() const { return size_; }

    // From now on, calls `resized` with each new size and `gone` once when
    // the window is destroyed or the server goes away. Needs the
    // application object.
    void Watch(std::function<void(QSize)> resized, std::function<void()> gone);

private:
    HostWindow(xcb_connection_t* connection, std::uint32_t id, bool isRoot, QSize size);
    void ReadEvents();

    xcb_connection_t* connection_;
    std::uint32_t id_;
    bool isRoot_;
    QSize size_;
    std::function<void(QSize)> resized_;
    std::function<void()> gone_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool ended_ = false;
};

}  // namespace ravelmoor::qt

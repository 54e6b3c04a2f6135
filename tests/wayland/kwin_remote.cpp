// Keys, pointer moves and screenshots on KWin, for the desktop tests:
//   key CODE                 an evdev key code pressed and released
//   moveto X Y               the pointer to (X, Y) of the layout
//   move DX DY               the pointer moved by (DX, DY)
//   shot FILE X Y W H 0|1    that area of the layout as a PNG, the pointer
//                            drawn in (1) or not (0)
// Input goes through KWin's fake-input protocol (KWin has no virtual
// keyboard), screenshots through org.kde.KWin.ScreenShot2 on the session
// bus, which writes the raw pixels into a pipe. Both answer a client that
// is not KWin's own only with the permission checks turned off
// (KWIN_WAYLAND_NO_PERMISSION_CHECKS, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS).
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_lines.h"
#include "fake-input-client-protocol.h"

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "kwin_remote: %s\n", why.c_str());
    return 1;
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
    // Keys came with version 4.
    *static_cast<org_kde_kwin_fake_input**>(data) =
        static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
            registry, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
}

// The pixels KWin writes into the pipe, all of them: it writes them from a
// thread of its own, after it has answered.
std::vector<char> ReadAll(int fd) {
    std::vector<char> bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        } else if (got == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

std::string Screenshot(QDBusInterface& screenshots, const std::vector<std::string>& words) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::strerror(errno);
    const QVariantMap options{{"include-cursor", words[6] == "1"}, {"native-resolution", true}};
    QVariantMap meta;
    {
        // The call keeps a copy of the end KWin writes: the pipe ends only
        // once the call is gone.
        QDBusPendingReply<QVariantMap> reply = screenshots.asyncCall(
            "CaptureArea", std::stoi(words[2]), std::stoi(words[3]),
            static_cast<uint>(std::stoul(words[4])), static_cast<uint>(std::stoul(words[5])),
            options, QVariant::fromValue(QDBusUnixFileDescriptor(ends[1])));
        close(ends[1]);
        reply.waitForFinished();
        if (reply.isError()) {
            close(ends[0]);
            return reply.error().message().toStdString();
        }
        meta = reply.value();
    }
    const std::vector<char> bytes = ReadAll(ends[0]);
    close(ends[0]);
    const int width = meta.value("width").toInt();
    const int height = meta.value("height").toInt();
    const int stride = meta.value("stride").toInt();
    const auto format = static_cast<QImage::Format>(meta.value("format").toInt());
    if (meta.value("type").toString() != "raw" || width <= 0 || height <= 0 ||
        bytes.size() < static_cast<std::size_t>(stride) * height) {
        return "KWin sent no picture";
    }
    const QImage image(reinterpret_cast<const uchar*>(bytes.data()), width, height, stride, format);
    if (!image.convertToFormat(QImage::Format_RGB32)
             .save(QString::fromStdString(words[1]), "PNG")) {
        return "cannot write " + words[1];
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return Fail("no Wayland display");
    org_kde_kwin_fake_input* input = nullptr;
    static const wl_registry_listener listener = {
        .global = &Global,
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &input);
    wl_display_roundtrip(display);
    if (!input) return Fail("the compositor offers no fake input");
    if (org_kde_kwin_fake_input_get_version(input) < 4) return Fail("the fake input has no keys");
    org_kde_kwin_fake_input_authenticate(input, "Ravelmoor tests", "input for the desktop tests");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Fail("no session bus");
    QDBusInterface screenshots("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                               "org.kde.KWin.ScreenShot2", bus);

    ravelmoor::test::RunCommandLines([&](const std::vector<std::string>& words) -> std::string {
        const std::string& command = words[0];
        if (command == "key" && words.size() == 2) {
            const auto code = static_cast<std::uint32_t>(std::stoul(words[1]));
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (command == "moveto" && words.size() == 3) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input,
                                                            wl_fixed_from_int(std::stoi(words[1])),
                                                            wl_fixed_from_int(std::stoi(words[2])));
        } else if (command == "move" && words.size() == 3) {
            org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(std::stoi(words[1])),
                                                   wl_fixed_from_int(std::stoi(words[2])));
        } else if (command == "shot" && words.size() == 7) {
            return Screenshot(screenshots, words);
        } else {
            return "unknown command";
        }
        // Answered once KWin has handled the request.
        if (wl_display_roundtrip(display) < 0) return "lost the Wayland display";
        return {};
    });
    wl_display_disconnect(display);
    return 0;
}

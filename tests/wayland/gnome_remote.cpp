// Keys, pointer moves and screenshots on GNOME Shell, for the desktop
// tests, through the shell's own D-Bus services on the session bus:
//   key CODE            an evdev key code pressed and released
//   move DX DY          the pointer moved by (DX, DY) logical pixels; the
//                       shell clamps it to the monitors, which is how a
//                       test puts it in a corner before it moves from there
//   shot FILE 0|1       every monitor in one PNG, the pointer drawn in (1)
//                       or not (0); FILE must be writable by the shell
// Input goes through one org.gnome.Mutter.RemoteDesktop session, which
// lives as long as this client's connection; absolute moves would need a
// screen-cast stream (and PipeWire), so there are none. The shell's
// screenshots answer only a caller that owns org.gnome.Screenshot.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <cstdio>
#include <memory>
#include <string>

#include "command_lines.h"

namespace {

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";

std::string ErrorOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) return {};
    return (reply.errorName() + ": " + reply.errorMessage()).toStdString();
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "gnome_remote: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Fail("no session bus: " + bus.lastError().message().toStdString());
    if (bus.interface()->registerService("org.gnome.Screenshot").value() !=
        QDBusConnectionInterface::ServiceRegistered) {
        return Fail("cannot own org.gnome.Screenshot");
    }
    QDBusInterface remote(kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, bus);
    const QDBusReply<QDBusObjectPath> created = remote.call("CreateSession");
    if (!created.isValid())
        return Fail("no remote-desktop session: " + created.error().message().toStdString());
    QDBusInterface session(kRemoteDesktop, created.value().path(),
                           QString(kRemoteDesktop) + ".Session", bus);
    if (const std::string error = ErrorOf(session.call("Start")); !error.empty()) {
        return Fail("the remote-desktop session did not start: " + error);
    }
    QDBusInterface screenshot("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                              "org.gnome.Shell.Screenshot", bus);

    ravelmoor::test::RunCommandLines([&](const std::vector<std::string>& words) -> std::string {
        const std::string& command = words[0];
        if (command == "key" && words.size() == 2) {
            const uint code = std::stoul(words[1]);
            for (const bool pressed : {true, false}) {
                if (std::string error =
                        ErrorOf(session.call("NotifyKeyboardKeycode", code, pressed));
                    !error.empty()) {
                    return error;
                }
            }
            return {};
        }
        if (command == "move" && words.size() == 3) {
            return ErrorOf(session.call("NotifyPointerMotionRelative", std::stod(words[1]),
                                        std::stod(words[2])));
        }
        if (command == "shot" && words.size() == 3) {
            const QDBusMessage reply = screenshot.call("Screenshot", words[2] == "1", false,
                                                       QString::fromStdString(words[1]));
            if (std::string error = ErrorOf(reply); !error.empty()) return error;
            if (reply.arguments().isEmpty() || !reply.arguments().first().toBool()) {
                return "the shell took no screenshot";
            }
            return {};
        }
        return "unknown command";
    });
    session.call("Stop");
    return 0;
}

#include "platform/wayland/gnome_overview.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace ravelmoor::wayland {
namespace {

constexpr int kShellAnswerMs = 1000;

}  // namespace

void LeaveGnomeOverview() {
    // Without an address Qt would look for a bus by other means, which may
    // start a bus daemon just for this.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QString shell = QStringLiteral("org.gnome.Shell");
    if (!bus.interface()->isServiceRegistered(shell).value()) return;
    QDBusMessage leave = QDBusMessage::createMethodCall(
        shell, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    leave << shell << QStringLiteral("OverviewActive") << QVariant::fromValue(QDBusVariant(false));
    // The shell starts closing the overview and answers at once; a window
    // mapped meanwhile is part of the desktop the overview gives way to.
    bus.call(leave, QDBus::Block, kShellAnswerMs);
}

}  // namespace ravelmoor::wayland

/*
 * Shows a desktop notification by calling the notification service over the session bus and
 * waiting for its answer. It first asks the service whether it reads markup, because only then
 * must the body be escaped. Failure comes back as a German message for the caller to print,
 * success as an empty string.
 */
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int CallTimeoutMs = 10000;

// A service that reads markup in the body would take "<" or "&" of a name as the start of a tag.
bool bodyTakesMarkup(QDBusConnection& bus) {
    QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities")),
                 QDBus::Block, CallTimeoutMs);
    // A failed query counts as no markup: the body then goes out unescaped, and the Notify call
    // still decides the outcome.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
}

} // namespace

std::string SendDesktopNotification(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return "keine Verbindung zum Sitzungsbus (" + bus.lastError().message().toStdString() + ")";
    QString text = QString::fromStdString(body);
    if (bodyTakesMarkup(bus)) text = text.toHtmlEscaped();
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("x-lorimak.reminder"));
    // The arguments go by position and type: 0u replaces no earlier notification, the empty list
    // offers no buttons, and -1 leaves the display time to the service.
    call << QStringLiteral("Lorimak") << 0u << QStringLiteral("x-office-calendar") << QString::fromStdString(summary)
         << text << QStringList() << hints << -1;
    QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return "der Benachrichtigungsdienst hat die Erinnerung nicht angenommen (" +
               reply.errorMessage().toStdString() + ")";
    return {};
}

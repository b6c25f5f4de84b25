/*
 * Starts the browser through xdg-open and looks for a default route in the kernel's tables, behind
 * one replaceable object for the whole process. Callers go through current(), which gives the
 * object set by install() or else the system's; installing null brings the system's back.
 */
#include "platform/Desktop.h"

#include <QFile>
#include <QProcess>

namespace {

Desktop* g_desktop = nullptr;

// A routing table of /proc/net lists a default route as an all-zero destination.
bool hasDefaultRoute(const QString& table, int destinationField, const QByteArray& zero)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // IPv4 lines name the interface first and IPv6 lines last, so both ends are compared with
        // "lo": a default route on the loopback leads nowhere outside.
        if (fields.size() > destinationField && fields.at(destinationField) == zero
            && fields.last() != "lo" && fields.first() != "lo")
            return true;
    }
    return false;
}

} // namespace

Desktop& Desktop::current()
{
    static SystemDesktop system;
    return g_desktop ? *g_desktop : system;
}

void Desktop::install(Desktop* desktop)
{
    g_desktop = desktop;
}

bool Desktop::isWebAddress(const QString& address)
{
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive) && address.size() > scheme.size())
            return true;
    }
    return false;
}

bool SystemDesktop::openUrl(const QString& address)
{
    if (!isWebAddress(address))
        return false;
    // True means that xdg-open started, not that a page was shown.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {address});
}

bool SystemDesktop::isConnected()
{
    // IPv4: "Iface Destination Gateway …"; IPv6: "destination prefix … iface".
    return hasDefaultRoute(QStringLiteral("/proc/net/route"), 1, "00000000")
        || hasDefaultRoute(QStringLiteral("/proc/net/ipv6_route"), 0, "00000000000000000000000000000000");
}

bool ScriptedDesktop::openUrl(const QString& address)
{
    if (!isWebAddress(address) || !browserStarts)
        return false;
    opened.append(address);
    return true;
}

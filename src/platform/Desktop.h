#pragma once

#include <QString>
#include <QStringList>

// What the desktop gives beyond windows: opening a web address in the user's browser and asking
// whether the workstation has a network connection. The program uses the system's; tests install
// a ScriptedDesktop.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens an "http://" or "https://" address (scheme in any case) in the browser, passing it on
    // exactly as given (a percent-encoded path stays encoded). False, without opening anything, for
    // any other address or when the browser cannot be started; the caller then tells the user.
    virtual bool openUrl(const QString& address) = 0;

    // True when the workstation has a route to the outside network.
    virtual bool isConnected() = 0;

    // The installed object, or the system's when none is installed (not owned).
    static Desktop& current();
    static void install(Desktop* desktop);

    // True for an address that openUrl may pass on.
    static bool isWebAddress(const QString& address);
};

// The system's: the address goes to xdg-open as one argument, no shell in between; the connection
// is a default route in the kernel's routing tables.
class SystemDesktop : public Desktop
{
public:
    bool openUrl(const QString& address) override;
    bool isConnected() override;
};

// For tests: records the addresses opened and answers the connection question as set.
class ScriptedDesktop : public Desktop
{
public:
    bool openUrl(const QString& address) override;
    bool isConnected() override { return connected; }

    bool connected = true;
    bool browserStarts = true;
    QStringList opened;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Global hotkeys. Ids 0, 1 and 2 are the program's three hotkeys. The main
// window owns the service, so its hotkeys end with it.
//
// Two ways to get them: passive key grabs on the X root window (an X11
// session: they work without asking anyone), or the desktop's GlobalShortcuts
// portal in a Wayland session, where X grabs see keys only while one of our
// own windows has the focus. In a Wayland session the service asks the
// portal (asynchronously) and keeps to X grabs when no portal answers. Without
// an X display and without a portal nothing is bound.
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

namespace kestrelle::platform {

class CPortalShortcuts;

// The session bus the session announces (DBUS_SESSION_BUS_ADDRESS, else the
// user's bus socket in XDG_RUNTIME_DIR), found without asking anyone; empty
// when there is none. With none announced, the bus library would try to
// start one through X, which is no business of a password manager.
QString SessionBusAddress();

enum class HotKeyPath {
    XGrabs,  // key grabs on the X display (when there is one)
    Asking,  // a Wayland session: waiting to hear whether the portal is there
    Portal,  // the desktop binds them through its GlobalShortcuts portal
};

class CHotKeyService : public QObject {
    Q_OBJECT
public:
    explicit CHotKeyService(QObject* parent = nullptr);
    // Closes the connection, which releases every grab at once.
    ~CHotKeyService() override;

    // modifiers: 0x01 Alt, 0x02 Ctrl, 0x04 Shift, 0x08 Super; key: a
    // virtual-key code. Registering an id again replaces its combination.
    // Returns false when the combination cannot be grabbed (held by another
    // client or by another id here, unknown key, no modifier, no X display);
    // the others are unaffected. Through the portal the desktop decides
    // later (see Path and Portal): true means the combination was passed on.
    bool Register(int id, std::uint8_t modifiers, std::uint8_t virtualKey);
    void Unregister(int id);

    // Whether an X display could be reached (connects on first use), or the
    // portal is (or may be) there.
    bool IsAvailable();
    bool IsRegistered(int id) const;

    // How the hotkeys are bound now; a Wayland session starts asking here.
    HotKeyPath Path();
    // The portal client while the portal path is taken or being asked about.
    const CPortalShortcuts* Portal() const;

    // The portal's stable name of a hotkey id ("copy-password") and back.
    static QString PortalId(int id);
    static int IdOfPortalId(const QString& portalId);
    // A combination in the shortcuts syntax the portal takes ("CTRL+ALT+p");
    // empty when the key has no name.
    static QString PortalTrigger(std::uint8_t modifiers, std::uint8_t virtualKey);

signals:
    // Delivered on the main thread.
    void hotKeyPressed(int id);
    // The path changed, or the desktop reported what it bound.
    void bindingChanged();

private:
    void ReadEvents();
    void ScheduleRead();
    bool GrabKey(int id, std::uint8_t modifiers, std::uint8_t virtualKey);
    void UngrabKey(int id);
    void ChoosePath();
    void OnPortalProbed(bool available);
    void ScheduleBind();
    void BindThroughPortal();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrelle::platform

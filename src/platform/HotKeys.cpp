// SPDX-License-Identifier: GPL-3.0-or-later
// Global hotkeys through passive key grabs on the X root window, or through
// the desktop's GlobalShortcuts portal in a Wayland session.
//
// The service keeps its own xcb connection instead of sharing Qt's: the grabs
// then work whatever Qt platform runs (xcb, offscreen under tests), the key
// events arrive on a socket only this service reads, and closing the
// connection releases every grab at once.
#include "platform/HotKeys.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/PortalShortcuts.h"
#include "platform/VirtualKeys.h"
#include "store/SettingsRecord.h"

namespace kestrelle::platform {

namespace {

constexpr std::uint8_t kModAlt = 0x01, kModControl = 0x02, kModShift = 0x04, kModSuper = 0x08;

struct Grab {
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t mods = 0;  // X modifier mask, without the lock modifiers
};

struct Combination {
    std::uint8_t modifiers;
    std::uint8_t virtualKey;
};

// By hotkey id: the name the desktop keeps its binding by (it never
// changes) and the description it shows.
struct PortalName {
    const char* name;
    const char* description;
};
constexpr PortalName kPortalNames[] = {
    {"copy-password",
     QT_TRANSLATE_NOOP("kestrelle::platform::CHotKeyService", "Copy the password of the selected item")},
    {"copy-user-name",
     QT_TRANSLATE_NOOP("kestrelle::platform::CHotKeyService", "Copy the user name of the selected item")},
    {"show-hide", QT_TRANSLATE_NOOP("kestrelle::platform::CHotKeyService", "Show or hide the Kestrelle window")},
};
static_assert(HOTKEY_COPY_PASSWORD == 0 && HOTKEY_COPY_USER_NAME == 1 && HOTKEY_SHOW_HIDE == 2);
constexpr int kPortalNameCount = static_cast<int>(std::size(kPortalNames));

bool IsWaylandSession() {
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    return !display.isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

}  // namespace

QString SessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    const QString socket = runtime + QStringLiteral("/bus");
    return QFileInfo::exists(socket) ? QStringLiteral("unix:path=") + socket : QString();
}

struct CHotKeyService::Impl {
    bool tried = false;
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* syms = nullptr;
    QSocketNotifier* notifier = nullptr;  // a child of the service
    std::uint16_t numLockMask = XCB_MOD_MASK_2;
    std::uint16_t altMask = XCB_MOD_MASK_1;
    std::uint16_t superMask = XCB_MOD_MASK_4;
    std::map<int, Grab> grabs;  // by id

    bool pathChosen = false;
    HotKeyPath path = HotKeyPath::XGrabs;
    QString busName;  // our own connection to the session bus, when asked for one
    std::unique_ptr<CPortalShortcuts> portal;
    std::map<int, Combination> wanted;  // by id, for the portal
    bool bindQueued = false;

    ~Impl() {
        Disconnect();
        portal.reset();  // closes the session first
        if (!busName.isEmpty()) QDBusConnection::disconnectFromBus(busName);
    }

    bool Connect();
    void Disconnect();
    void ReadModifierMapping();
    bool Usable() const { return conn != nullptr && !xcb_connection_has_error(conn); }

    // The lock states a grab must also cover, so that Num Lock or Caps Lock
    // being on does not disable the hotkey.
    std::vector<std::uint16_t> LockVariants() const {
        std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
        if (numLockMask != 0 && numLockMask != XCB_MOD_MASK_LOCK) {
            v.push_back(numLockMask);
            v.push_back(static_cast<std::uint16_t>(numLockMask | XCB_MOD_MASK_LOCK));
        }
        return v;
    }
    std::uint16_t RelevantMods() const {
        return static_cast<std::uint16_t>((XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask | superMask) &
                                          ~(numLockMask | XCB_MOD_MASK_LOCK));
    }
    void Ungrab(const Grab& g) {
        for (xcb_keycode_t kc : g.keycodes) {
            for (std::uint16_t lock : LockVariants()) {
                xcb_ungrab_key(conn, kc, root, static_cast<std::uint16_t>(g.mods | lock));
            }
        }
        Sync();
    }
    // A round trip: once it returns the server has carried out every ungrab,
    // so another program may take the keys at once (a flush alone leaves
    // them queued behind that program's requests).
    void Sync() { std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)); }
};

bool CHotKeyService::Impl::Connect() {
    if (tried) return Usable();
    tried = true;
    // No X display (a Wayland-only session, a console): hotkeys are simply off.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;

    int screenNumber = 0;
    conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        conn = nullptr;
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
        Disconnect();
        return false;
    }
    root = it.data->root;
    syms = xcb_key_symbols_alloc(conn);
    if (syms == nullptr) {
        Disconnect();
        return false;
    }
    ReadModifierMapping();
    return true;
}

void CHotKeyService::Impl::Disconnect() {
    delete notifier;
    notifier = nullptr;
    grabs.clear();
    if (syms) xcb_key_symbols_free(syms);
    syms = nullptr;
    if (conn) xcb_disconnect(conn);  // releases every grab of ours
    conn = nullptr;
}

// Which modifier bits Num Lock, Alt and Super are on in this server's map;
// the usual Mod2, Mod1 and Mod4 stay when the map says nothing.
void CHotKeyService::Impl::ReadModifierMapping() {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(conn, xcb_get_modifier_mapping(conn), nullptr);
    if (reply == nullptr) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    std::uint16_t numLock = 0, alt = 0, super = 0;
    for (int mod = 0; mod < 8; ++mod) {
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t kc = codes[mod * perModifier + k];
            if (kc == 0) continue;
            const auto bit = static_cast<std::uint16_t>(1u << mod);
            for (int col = 0; col < 2; ++col) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(syms, kc, col);
                if (sym == XK_Num_Lock && !numLock) numLock = bit;
                if ((sym == XK_Alt_L || sym == XK_Alt_R) && !alt && mod >= 3) alt = bit;
                if ((sym == XK_Super_L || sym == XK_Super_R) && !super && mod >= 3) super = bit;
            }
        }
    }
    std::free(reply);
    if (numLock) numLockMask = numLock;
    if (alt) altMask = alt;
    if (super) superMask = super;
}

CHotKeyService::CHotKeyService(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

CHotKeyService::~CHotKeyService() = default;

bool CHotKeyService::IsAvailable() {
    ChoosePath();
    return d->path != HotKeyPath::XGrabs || d->Connect();
}

bool CHotKeyService::IsRegistered(int id) const {
    return d->path == HotKeyPath::XGrabs ? d->grabs.count(id) != 0 : d->wanted.count(id) != 0;
}

HotKeyPath CHotKeyService::Path() {
    ChoosePath();
    return d->path;
}

const CPortalShortcuts* CHotKeyService::Portal() const { return d->portal.get(); }

QString CHotKeyService::PortalId(int id) {
    if (id >= 0 && id < kPortalNameCount) return QString::fromLatin1(kPortalNames[id].name);
    return QStringLiteral("hotkey-%1").arg(id);
}

int CHotKeyService::IdOfPortalId(const QString& portalId) {
    for (int id = 0; id < kPortalNameCount; ++id)
        if (portalId == QLatin1String(kPortalNames[id].name)) return id;
    return -1;
}

QString CHotKeyService::PortalTrigger(std::uint8_t modifiers, std::uint8_t virtualKey) {
    const std::string key = VirtualKeyToKeySymName(virtualKey);
    if (key.empty() || (modifiers & (kModAlt | kModControl | kModShift | kModSuper)) == 0) return {};
    QStringList parts;
    if (modifiers & kModControl) parts << QStringLiteral("CTRL");
    if (modifiers & kModAlt) parts << QStringLiteral("ALT");
    if (modifiers & kModShift) parts << QStringLiteral("SHIFT");
    if (modifiers & kModSuper) parts << QStringLiteral("LOGO");
    parts << QString::fromStdString(key);
    return parts.join(QLatin1Char('+'));
}

// Decided once, on first use. Only a Wayland session looks at the bus, so an
// X11 session and a console start exactly as without it.
void CHotKeyService::ChoosePath() {
    if (d->pathChosen) return;
    d->pathChosen = true;
    if (!IsWaylandSession()) return;
    const QString address = SessionBusAddress();
    if (address.isEmpty()) return;
    static int connections = 0;
    d->busName = QStringLiteral("kestrelle-hotkeys-%1").arg(++connections);
    const QDBusConnection bus = QDBusConnection::connectToBus(address, d->busName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(d->busName);
        d->busName.clear();
        return;
    }
    d->portal = std::make_unique<CPortalShortcuts>(bus);
    connect(d->portal.get(), &CPortalShortcuts::probed, this, &CHotKeyService::OnPortalProbed);
    connect(d->portal.get(), &CPortalShortcuts::boundChanged, this, &CHotKeyService::bindingChanged);
    connect(d->portal.get(), &CPortalShortcuts::activated, this, [this](const QString& portalId) {
        const int id = IdOfPortalId(portalId);
        if (id >= 0 && d->wanted.count(id) != 0) emit hotKeyPressed(id);
    });
    d->path = HotKeyPath::Asking;
    d->portal->Probe();
}

void CHotKeyService::OnPortalProbed(bool available) {
    if (available) {
        d->path = HotKeyPath::Portal;
        BindThroughPortal();
    } else {
        // No portal: what was asked for is grabbed on X after all (under
        // XWayland that works while one of our windows has the focus).
        d->path = HotKeyPath::XGrabs;
        const std::map<int, Combination> wanted = std::exchange(d->wanted, {});
        for (const auto& [id, combination] : wanted) GrabKey(id, combination.modifiers, combination.virtualKey);
    }
    emit bindingChanged();
}

// Registering the three hotkeys comes as three calls; the desktop gets them
// in one request.
void CHotKeyService::ScheduleBind() {
    if (d->path != HotKeyPath::Portal || d->bindQueued) return;
    d->bindQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            d->bindQueued = false;
            BindThroughPortal();
        },
        Qt::QueuedConnection);
}

void CHotKeyService::BindThroughPortal() {
    if (d->path != HotKeyPath::Portal || !d->portal) return;
    std::vector<PortalShortcut> shortcuts;
    for (const auto& [id, combination] : d->wanted) {
        const QString description = id >= 0 && id < kPortalNameCount ? tr(kPortalNames[id].description) : PortalId(id);
        shortcuts.push_back({PortalId(id), description, PortalTrigger(combination.modifiers, combination.virtualKey)});
    }
    d->portal->Bind(shortcuts);
}

bool CHotKeyService::Register(int id, std::uint8_t modifiers, std::uint8_t virtualKey) {
    ChoosePath();
    if (d->path == HotKeyPath::XGrabs) return GrabKey(id, modifiers, virtualKey);
    Unregister(id);
    if (PortalTrigger(modifiers, virtualKey).isEmpty()) return false;
    d->wanted[id] = {modifiers, virtualKey};
    ScheduleBind();
    return true;
}

void CHotKeyService::Unregister(int id) {
    if (d->wanted.erase(id) != 0) ScheduleBind();
    UngrabKey(id);
}

bool CHotKeyService::GrabKey(int id, std::uint8_t modifiers, std::uint8_t virtualKey) {
    UngrabKey(id);
    if (!d->Connect()) return false;
    // A bare key grabbed on the root window would be taken from every
    // program; a hotkey needs at least one modifier.
    if (virtualKey == 0 || (modifiers & (kModAlt | kModControl | kModShift | kModSuper)) == 0) {
        return false;
    }
    const xcb_keysym_t sym = kestrelle::platform::VirtualKeyToKeySym(virtualKey);
    if (sym == 0) return false;

    Grab grab;
    if (modifiers & kModAlt) grab.mods |= d->altMask;
    if (modifiers & kModControl) grab.mods |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModShift) grab.mods |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModSuper) grab.mods |= d->superMask;

    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(d->syms, sym)) {
        for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c) {
            if (std::find(grab.keycodes.begin(), grab.keycodes.end(), *c) == grab.keycodes.end()) {
                grab.keycodes.push_back(*c);
            }
        }
        std::free(codes);
    }
    if (grab.keycodes.empty()) return false;  // the keyboard has no such key

    // The same combination under two ids would deliver only one of them.
    for (const auto& [key, other] : d->grabs) {
        if (other.mods != grab.mods) continue;
        for (xcb_keycode_t kc : grab.keycodes) {
            if (std::find(other.keycodes.begin(), other.keycodes.end(), kc) != other.keycodes.end()) {
                return false;
            }
        }
    }

    // Grab every keycode in every lock state; if the server refuses any of
    // them (another client holds it: BadAccess), give back what we got.
    struct Pending {
        xcb_keycode_t kc;
        std::uint16_t mods;
        xcb_void_cookie_t cookie;
    };
    std::vector<Pending> pending;
    for (xcb_keycode_t kc : grab.keycodes) {
        for (std::uint16_t lock : d->LockVariants()) {
            const auto mods = static_cast<std::uint16_t>(grab.mods | lock);
            pending.push_back(
                {kc, mods,
                 xcb_grab_key_checked(d->conn, 1, d->root, mods, kc, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool refused = false;
    std::vector<const Pending*> granted;
    for (const Pending& p : pending) {
        if (xcb_generic_error_t* error = xcb_request_check(d->conn, p.cookie)) {
            refused = true;
            std::free(error);
        } else {
            granted.push_back(&p);
        }
    }
    if (refused || !d->Usable()) {
        for (const Pending* p : granted) xcb_ungrab_key(d->conn, p->kc, d->root, p->mods);
        d->Sync();
        ScheduleRead();
        return false;
    }

    d->grabs[id] = std::move(grab);
    if (!d->notifier) {
        d->notifier = new QSocketNotifier(xcb_get_file_descriptor(d->conn), QSocketNotifier::Read, this);
        connect(d->notifier, &QSocketNotifier::activated, this, &CHotKeyService::ReadEvents);
    }
    ScheduleRead();
    return true;
}

void CHotKeyService::UngrabKey(int id) {
    const auto it = d->grabs.find(id);
    if (it == d->grabs.end()) return;
    if (d->Usable()) {
        d->Ungrab(it->second);
        ScheduleRead();  // events the round trip queued
    }
    d->grabs.erase(it);
}

// Replies to our requests may have pulled key events into xcb's queue
// without the socket signalling again; read them on the next loop turn.
void CHotKeyService::ScheduleRead() {
    if (d->notifier) QMetaObject::invokeMethod(this, &CHotKeyService::ReadEvents, Qt::QueuedConnection);
}

void CHotKeyService::ReadEvents() {
    if (!d->Usable()) {
        // The X server went away: stop listening, keep nothing.
        d->Disconnect();
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(d->conn)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const std::uint16_t relevant = d->RelevantMods();
            const auto state = static_cast<std::uint16_t>(press->state & relevant);
            std::vector<int> ids;
            for (const auto& [id, grab] : d->grabs) {
                if ((grab.mods & relevant) == state &&
                    std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) != grab.keycodes.end()) {
                    ids.push_back(id);
                }
            }
            std::free(event);
            // A receiver may register or unregister hotkeys; the loop above
            // is done with the map by now.
            for (int id : ids) emit hotKeyPressed(id);
            continue;
        }
        if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(d->syms, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
            d->ReadModifierMapping();
        }
        std::free(event);
    }
}

}  // namespace kestrelle::platform

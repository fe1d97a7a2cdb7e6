#pragma once
// Global hotkeys: passive key grabs on the X root window. Ids 0, 1 and 2 are
// the program's three hotkeys. The main window owns the service, so its grabs
// end with it. Without an X display nothing is grabbed.
#include <QObject>
#include <cstdint>
#include <memory>

namespace kestrelle::platform {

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
    // the others are unaffected.
    bool Register(int id, std::uint8_t modifiers, std::uint8_t virtualKey);
    void Unregister(int id);

    // Whether an X display could be reached (connects on first use).
    bool IsAvailable();
    bool IsRegistered(int id) const;

signals:
    // Delivered on the main thread.
    void hotKeyPressed(int id);

private:
    void ReadEvents();
    void ScheduleRead();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrelle::platform

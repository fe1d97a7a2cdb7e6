#pragma once
// Global hotkeys: passive key grabs on the X root window. Ids 0, 1 and 2 are
// the program's three hotkeys. Without an X display nothing is grabbed.
#include <QObject>
#include <cstdint>
#include <memory>

class QWidget;

namespace kestrelle::platform {

class CHotKeyService : public QObject {
    Q_OBJECT
public:
    static CHotKeyService& Instance();

    // modifiers: 0x01 Alt, 0x02 Ctrl, 0x04 Shift, 0x08 Super; key: a
    // virtual-key code. Registering an id again replaces its combination.
    // Returns false when the combination cannot be grabbed (held by another
    // client or by another id here, unknown key, no modifier, no X display);
    // the others are unaffected. The grabs of a window end when it is destroyed.
    bool Register(QWidget* window, int id, std::uint8_t modifiers, std::uint8_t virtualKey);
    void Unregister(QWidget* window, int id);

    // Whether an X display could be reached (connects on first use).
    bool IsAvailable();
    bool IsRegistered(QWidget* window, int id) const;

signals:
    // Delivered on the main thread.
    void hotKeyPressed(int id);

private:
    CHotKeyService();
    ~CHotKeyService() override;
    void ReadEvents();
    void ScheduleRead();
    void EnsureNotifier();
    void ForgetWindow(QObject* window);
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrelle::platform

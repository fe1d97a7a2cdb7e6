#pragma once
// Global hotkeys: passive key grabs on the X root window. Ids 0, 1 and 2 are
// the program's three hotkeys. Without an X display nothing is grabbed.
#include <QObject>
#include <cstdint>

class QWidget;

class CHotKeyService : public QObject {
    Q_OBJECT
public:
    static CHotKeyService& Instance();

    // modifiers: 0x01 Alt, 0x02 Ctrl, 0x04 Shift; key: a virtual-key code.
    // Returns false when the combination cannot be grabbed (held by another
    // client, unknown key, no X display); the others are unaffected.
    bool Register(QWidget* window, int id, std::uint8_t modifiers, std::uint8_t virtualKey);
    void Unregister(QWidget* window, int id);

signals:
    // Delivered on the main thread.
    void hotKeyPressed(int id);

private:
    CHotKeyService();
    ~CHotKeyService() override;
    struct Impl;
    Impl* d;
};

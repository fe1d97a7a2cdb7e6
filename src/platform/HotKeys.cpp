// Placeholder until the xcb grab service lands: registers nothing.
#include "platform/HotKeys.h"

struct CHotKeyService::Impl {};

CHotKeyService& CHotKeyService::Instance() {
    static CHotKeyService service;
    return service;
}
CHotKeyService::CHotKeyService() : d(new Impl) {}
CHotKeyService::~CHotKeyService() { delete d; }
bool CHotKeyService::Register(QWidget*, int, std::uint8_t, std::uint8_t) { return false; }
void CHotKeyService::Unregister(QWidget*, int) {}

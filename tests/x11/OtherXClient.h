// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another X client, for the hotkey tests: it grabs key combinations on the
// root window before the program does (so the program finds them held) and
// reads the modifier state the server reports.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdlib>

namespace x11_tests {

class OtherXClient {
public:
    OtherXClient() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        m_syms = xcb_key_symbols_alloc(m_conn);
    }
    ~OtherXClient() {
        if (m_syms) xcb_key_symbols_free(m_syms);
        xcb_disconnect(m_conn);
    }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool Ok() const { return !xcb_connection_has_error(m_conn) && m_syms; }

    xcb_keycode_t KeyCode(xcb_keysym_t sym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_syms, sym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    // True when the server granted the grab.
    bool Grab(xcb_keysym_t sym, std::uint16_t mods) {
        const xcb_keycode_t code = KeyCode(sym);
        xcb_generic_error_t* e = xcb_request_check(
            m_conn, xcb_grab_key_checked(m_conn, 1, m_root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(e);
        return code != 0 && e == nullptr;
    }
    void Ungrab(xcb_keysym_t sym, std::uint16_t mods) {
        xcb_ungrab_key(m_conn, KeyCode(sym), m_root, mods);
        xcb_flush(m_conn);
    }
    // The modifier state the server reports, lock modifiers included.
    std::uint16_t ModifierState() {
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(m_conn, xcb_query_pointer(m_conn, m_root), nullptr);
        const std::uint16_t mask = r ? r->mask : 0;
        std::free(r);
        return mask;
    }

private:
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_syms = nullptr;
};

}  // namespace x11_tests

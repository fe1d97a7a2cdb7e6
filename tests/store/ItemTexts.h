// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A free-standing item with the five texts given, each cut at 598 bytes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "store/PasswordItem.h"

namespace testing_support {

// Builds a password item from plain strings, sending each one through the same length cut before
// it reaches its field; the caller owns the result.
inline void PutText(kestrelle::CItemText& field, const std::string& text) {
    // The cut counts bytes, so it can fall inside a multibyte character, and text past it is
    // dropped without an error.
    field.Assign(text.data(), std::min(text.size(), kMaxTextLength));
}

inline std::unique_ptr<CPasswordItem> Item(const std::string& description, const std::string& user = "",
                                           const std::string& password = "", const std::string& path = "",
                                           const std::string& info = "") {
    auto item = std::make_unique<CPasswordItem>();
    PutText(item->m_szDescription, description);
    PutText(item->m_szUserName, user);
    PutText(item->m_szPassword, password);
    PutText(item->m_szPathOrUrl, path);
    PutText(item->m_szAdditionalInfo, info);
    return item;
}

}  // namespace testing_support

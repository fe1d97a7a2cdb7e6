// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The store speaks plain English without Qt. Its messages that the window
// program shows are translated here: each known text, or each known form
// with variable parts, is looked up in the "StoreMessages" context and its
// parts put back into the translation. A message that matches no form is
// shown as the store wrote it.
#include <QString>
#include <string>

namespace kestrelle {

// The message in the user's language (UTF-8 in, as the store writes it).
QString StoreMessage(const std::string& message);
// The same for a message already decoded (one that holds stored texts).
QString StoreMessage(const QString& message);

}  // namespace kestrelle

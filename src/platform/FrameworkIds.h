// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers the platform layer itself acts on: message-box results.
namespace kestrelle::platform::ids {

// Message box results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace kestrelle::platform::ids

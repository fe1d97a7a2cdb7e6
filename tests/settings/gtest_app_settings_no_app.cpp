// SPDX-License-Identifier: GPL-3.0-or-later
// Without an application object the settings keep their defaults and touch
// nothing: no store is read or written, no autostart entry appears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppSettings.h"
#include "platform/DisplayFont.h"

using kestrelle::SettingsRecord;

namespace fs = std::filesystem;

TEST(AppSettingsWithoutApplication, DoesNothingAndSaysSo) {
    char pattern[] = "/tmp/kestrelle-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);

    EXPECT_EQ(kestrelle::platform::ScreenDpiY(), 96);
    {
        CAppSettings settings(true);
        SettingsRecord defaults;
        defaults.SetDefaults(96);
        EXPECT_TRUE(settings == defaults);
        settings.m_bRunAtBoot = 1;
        EXPECT_FALSE(settings.LoadFromRegistry());
        EXPECT_FALSE(settings.SaveToRegistry());
        EXPECT_FALSE(settings.RegisterHotKeys(nullptr));
        EXPECT_FALSE(settings.UnregisterHotKeys(nullptr));
    }  // the destructor's save does nothing either
    EXPECT_FALSE(fs::exists(dir / "config")) << "something was written";
    fs::remove_all(dir);
}

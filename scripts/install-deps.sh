#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Kestrelle needs to build, run and test.
# Idempotent: packages already present are not touched, and apt is only asked
# when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # window system layer
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6 libgl-dev
  # translations: lupdate and lrelease for the build, Qt's own German (and
  # other) texts for its dialogs at run time
  qt6-l10n-tools qt6-translations-l10n
  # (xcb also serves kestrelle-cli clip's X11 clipboard; its screen saver
  # extension tells how long the session has been idle, to lock profiles)
  libxcb1-dev libxcb-keysyms1-dev libxcb-screensaver0-dev
  # password strength for kestrelle-cli analyze
  libzxcvbn-dev
  # the XML of KeePass exports for the import
  libexpat1-dev
  # the HMAC of one-time codes (libcrypto)
  libssl-dev
  fonts-dejavu-core
  # the profile file type on the desktop: update-mime-database,
  # update-desktop-database, and xdg-mime for the end-to-end check
  shared-mime-info desktop-file-utils xdg-utils
  # tests and test-only oracles
  libgtest-dev libgmock-dev libcrypto++-dev libbenchmark-dev
  xvfb xauth xdotool xclip x11-utils
  # a second reckoning of one-time codes
  oathtool
  # the layout check of `make test` (scripts/check-format.sh)
  clang-format
  # a private session bus and a screen-lock signal on it for the lock tests
  dbus-daemon dbus-bin
  # the shells whose completion of kestrelle-cli is run in the tests
  zsh fish
  # the word list of passphrases (wordlist_en_eff.txt), compiled in at build time
  diceware
  # the CLI tests read the csv export back with Python's csv module
  python3
  # a window manager and a tray host for the tray tests
  openbox trayer
  # a private session bus for the tests that play the desktop's global
  # shortcuts portal and StatusNotifierItem watcher
  dbus-daemon
  # a real print read back as text (pdftotext)
  poppler-utils
  # icons rendered to PNG at build time; the Debian package (dpkg-shlibdeps
  # finds its library dependencies) and the checks of what it installs
  librsvg2-bin dpkg-dev desktop-file-utils shared-mime-info libxml2-utils man-db
  # the package's own checks: Debian's policy checker and the AppStream
  # metainfo's validator
  lintian appstream
  # gio: how file managers detect the profile type
  libglib2.0-bin
  # the desktop's default-handler tool the file-type registration calls
  xdg-utils
  # UnicodeData.txt, read by scripts/gen_upper_table.py to regenerate the
  # store's upper-case table
  unicode-data
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the toolbar icons (normal and "-hot") and the program and profile
icons of this folder. Each drawing names its colours from PALETTE; the normal
variant softens them towards grey so that the hot variant, shown under the
pointer, stands out. Run from anywhere: python3 make_icons.py"""
import colorsys
import os

PALETTE = {
    "blue": "#2f7fe0", "blueDark": "#1b4f99", "blueLight": "#a9cdf7",
    "green": "#2eaa4a", "greenDark": "#1a7030",
    "red": "#e0403a", "redDark": "#9e2220",
    "amber": "#f5b53a", "amberDark": "#b07a10", "amberLight": "#ffd77a",
    "gold": "#e8b830", "goldDark": "#9a7410",
    "orange": "#f07f2a", "orangeDark": "#a8501a",
    "brown": "#b0743f", "brownDark": "#6e4320",
    "grey": "#9aa1aa", "greyDark": "#4a5058", "greyLight": "#dde1e6",
    "paper": "#fbfcfd", "white": "#ffffff", "ink": "#5a6470",
    "rust": "#cf6a2c", "rustDark": "#7c3612", "cream": "#f6e6c8",
    "teal": "#1f5f7f", "tealDark": "#123a52",
}


def soften(hex_colour, saturation=0.7, lightness_shift=0.0):
    r, g, b = (int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    r, g, b = colorsys.hls_to_rgb(h, min(1.0, l + lightness_shift), s * saturation)
    return "#%02x%02x%02x" % tuple(round(c * 255) for c in (r, g, b))


def brighten(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    r, g, b = colorsys.hls_to_rgb(h, min(1.0, l * 1.06), min(1.0, s * 1.1))
    return "#%02x%02x%02x" % tuple(round(c * 255) for c in (r, g, b))


# A list card in the upper left, used behind the item badges.
CARD = """
  <rect x="3.5" y="4.5" width="19" height="16" rx="2" fill="{paper}" stroke="{greyDark}" stroke-width="1.2"/>
  <rect x="3.5" y="4.5" width="19" height="4" rx="2" fill="{blueLight}" stroke="{greyDark}" stroke-width="1.2"/>
  <path d="M6.5 12.5h13M6.5 15.5h10M6.5 18h12" stroke="{ink}" stroke-width="1.2" stroke-linecap="round"/>
"""

DRAWINGS = {
    "new": """
  <path d="M7.5 3.5h12l6 6v19h-18z" fill="{paper}" stroke="{greyDark}" stroke-width="1.3" stroke-linejoin="round"/>
  <path d="M19.5 3.5v6h6" fill="{greyLight}" stroke="{greyDark}" stroke-width="1.3" stroke-linejoin="round"/>
  <path d="M11 14.5h10M11 18h10M11 21.5h7" stroke="{grey}" stroke-width="1.3" stroke-linecap="round"/>
  <path d="M8 2.5l1.6 4 4 1.6-4 1.6-1.6 4-1.6-4-4-1.6 4-1.6z" fill="{gold}" stroke="{goldDark}" stroke-width="0.9" stroke-linejoin="round"/>
""",
    "open": """
  <path d="M3.5 7.5h8l3 3h12.5v15.5h-23.5z" fill="{amberDark}" stroke="{brownDark}" stroke-width="1.2" stroke-linejoin="round"/>
  <path d="M8 9.5h15v10h-15z" fill="{paper}" stroke="{grey}" stroke-width="0.8"/>
  <path d="M3.5 26l4.3-11.5h22.7l-4.3 11.5z" fill="{amber}" stroke="{amberDark}" stroke-width="1.3" stroke-linejoin="round"/>
  <path d="M8.8 16.5h20" stroke="{amberLight}" stroke-width="1.2" stroke-linecap="round"/>
""",
    "save": """
  <path d="M5.5 4.5h18l4 4v18a1.5 1.5 0 0 1-1.5 1.5h-19a1.5 1.5 0 0 1-1.5-1.5z" fill="{blue}" stroke="{blueDark}" stroke-width="1.3" stroke-linejoin="round"/>
  <rect x="9.5" y="4.5" width="12" height="8" fill="{greyLight}" stroke="{blueDark}" stroke-width="1.1"/>
  <rect x="17" y="6" width="2.6" height="5" fill="{greyDark}"/>
  <rect x="8.5" y="16.5" width="15" height="11.5" rx="1" fill="{paper}" stroke="{blueDark}" stroke-width="1.1"/>
  <path d="M11 20h10M11 23.5h10" stroke="{grey}" stroke-width="1.2" stroke-linecap="round"/>
""",
    "add": CARD + """
  <circle cx="22.5" cy="22.5" r="7" fill="{green}" stroke="{greenDark}" stroke-width="1.3"/>
  <path d="M22.5 18.5v8M18.5 22.5h8" stroke="{white}" stroke-width="2.4" stroke-linecap="round"/>
""",
    "delete": CARD + """
  <circle cx="22.5" cy="22.5" r="7" fill="{red}" stroke="{redDark}" stroke-width="1.3"/>
  <path d="M19.7 19.7l5.6 5.6M25.3 19.7l-5.6 5.6" stroke="{white}" stroke-width="2.4" stroke-linecap="round"/>
""",
    "modify": CARD + """
  <g transform="rotate(45 21 21)">
    <rect x="18" y="8" width="6" height="17" fill="{orange}" stroke="{orangeDark}" stroke-width="1.2"/>
    <path d="M18 25h6l-3 5.5z" fill="{cream}" stroke="{orangeDark}" stroke-width="1.2" stroke-linejoin="round"/>
    <path d="M20 28.2h2l-1 1.8z" fill="{greyDark}"/>
    <rect x="18" y="5.5" width="6" height="3" rx="1" fill="{red}" stroke="{redDark}" stroke-width="1.1"/>
  </g>
""",
    "password": """
  <rect x="5.5" y="5" width="19" height="24" rx="2" fill="{brown}" stroke="{brownDark}" stroke-width="1.3"/>
  <rect x="8.5" y="8.5" width="13" height="18" fill="{paper}" stroke="{brownDark}" stroke-width="0.8"/>
  <rect x="10.5" y="3" width="9" height="5" rx="1.5" fill="{grey}" stroke="{greyDark}" stroke-width="1.1"/>
  <path d="M11 12h8M11 15h6" stroke="{grey}" stroke-width="1.1" stroke-linecap="round"/>
  <circle cx="16" cy="21.5" r="4.2" fill="{gold}" stroke="{goldDark}" stroke-width="1.3"/>
  <circle cx="16" cy="21.5" r="1.5" fill="{paper}" stroke="{goldDark}" stroke-width="0.8"/>
  <path d="M20 21.5h9.5M26 21.5v3.5M28.8 21.5v2.6" stroke="{goldDark}" stroke-width="3.4" stroke-linecap="round"/>
  <path d="M20 21.5h9.5M26 21.5v3.5M28.8 21.5v2.6" stroke="{gold}" stroke-width="1.7" stroke-linecap="round"/>
""",
    "goto": """
  <circle cx="14" cy="17" r="10.5" fill="{blue}" stroke="{blueDark}" stroke-width="1.3"/>
  <ellipse cx="14" cy="17" rx="4.5" ry="10.5" fill="none" stroke="{blueLight}" stroke-width="1.1"/>
  <path d="M3.5 17h21M5.5 11.5h17M5.5 22.5h17" stroke="{blueLight}" stroke-width="1.1"/>
  <path d="M16.5 15.5l9-9" stroke="{orangeDark}" stroke-width="4.4" stroke-linecap="round"/>
  <path d="M16.5 15.5l9-9" stroke="{orange}" stroke-width="2.4" stroke-linecap="round"/>
  <path d="M19.5 4h9v9z" fill="{orange}" stroke="{orangeDark}" stroke-width="1.2" stroke-linejoin="round"/>
""",
    "print": """
  <rect x="9.5" y="3.5" width="13" height="10" fill="{paper}" stroke="{greyDark}" stroke-width="1.2"/>
  <path d="M12 7h8M12 10h6" stroke="{grey}" stroke-width="1.1" stroke-linecap="round"/>
  <rect x="3.5" y="12" width="25" height="11.5" rx="2.5" fill="{grey}" stroke="{greyDark}" stroke-width="1.3"/>
  <rect x="3.5" y="12" width="25" height="3.5" rx="1.7" fill="{greyLight}" stroke="{greyDark}" stroke-width="1"/>
  <circle cx="24.5" cy="19" r="1.4" fill="{green}"/>
  <rect x="9.5" y="19.5" width="13" height="9" fill="{paper}" stroke="{greyDark}" stroke-width="1.2"/>
  <path d="M12 23h8M12 26h6" stroke="{blue}" stroke-width="1.1" stroke-linecap="round"/>
""",
    "help": """
  <circle cx="16" cy="16" r="12.5" fill="{blue}" stroke="{blueDark}" stroke-width="1.4"/>
  <path d="M11.8 12.6a4.3 4.3 0 1 1 6.3 3.8c-1.4.8-2.1 1.6-2.1 3.3v.8" fill="none" stroke="{white}" stroke-width="3.1" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="16" cy="24.3" r="1.9" fill="{white}"/>
""",
    "lock": """
  <path d="M10 14.5v-4a6 6 0 0 1 12 0v4" fill="none" stroke="{greyDark}" stroke-width="4.2" stroke-linecap="round"/>
  <path d="M10 14.5v-4a6 6 0 0 1 12 0v4" fill="none" stroke="{grey}" stroke-width="2.2" stroke-linecap="round"/>
  <rect x="5.5" y="14" width="21" height="15" rx="2.5" fill="{gold}" stroke="{goldDark}" stroke-width="1.4"/>
  <path d="M7.5 18h17" stroke="{amberLight}" stroke-width="1.1" stroke-linecap="round"/>
  <circle cx="16" cy="21.3" r="2.3" fill="{brownDark}"/>
  <path d="M16 22.5v3.5" stroke="{brownDark}" stroke-width="2" stroke-linecap="round"/>
""",
    "exit": """
  <rect x="4.5" y="3.5" width="15" height="25" fill="{greyLight}" stroke="{greyDark}" stroke-width="1.3"/>
  <path d="M4.5 3.5l9 3v25l-9-3z" fill="{brown}" stroke="{brownDark}" stroke-width="1.3" stroke-linejoin="round"/>
  <circle cx="11.3" cy="18" r="1.1" fill="{gold}"/>
  <path d="M17 16h8.5" stroke="{redDark}" stroke-width="5" stroke-linecap="round"/>
  <path d="M17 16h8.5" stroke="{red}" stroke-width="3" stroke-linecap="round"/>
  <path d="M23.5 10.5l6 5.5-6 5.5z" fill="{red}" stroke="{redDark}" stroke-width="1.2" stroke-linejoin="round"/>
""",
}

# The program: a kestrel in flight over a key, on a rounded tile.
APP_ICON = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2d7aa3"/>
      <stop offset="1" stop-color="#123a52"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="60" height="60" rx="13" fill="url(#sky)"/>
  <rect x="2.5" y="2.5" width="59" height="59" rx="12.5" fill="none" stroke="#0b2536" stroke-width="1"/>
  <path d="M31 26c-6-8-14-13-27-15 7 4 13 10 17 17z" fill="#cf6a2c" stroke="#7c3612" stroke-width="1.2" stroke-linejoin="round"/>
  <path d="M33 26c6-8 14-13 27-15-7 4-13 10-17 17z" fill="#cf6a2c" stroke="#7c3612" stroke-width="1.2" stroke-linejoin="round"/>
  <path d="M4 11c4 1.5 7.5 3.5 10.5 6M60 11c-4 1.5-7.5 3.5-10.5 6" stroke="#2a1204" stroke-width="2.6" stroke-linecap="round"/>
  <path d="M18 17.5l.1.1M23 20.5l.1.1M46 17.5l.1.1M41 20.5l.1.1" stroke="#2a1204" stroke-width="2" stroke-linecap="round"/>
  <path d="M27 28.5c0-4.5 2.3-7.5 5-7.5s5 3 5 7.5c0 4.8-2 8-5 9.5-3-1.5-5-4.7-5-9.5z" fill="#f6e6c8" stroke="#7c3612" stroke-width="1.2"/>
  <path d="M29.8 36.5l-2.3 10h9l-2.3-10z" fill="#8a8f99" stroke="#3a3f48" stroke-width="1.2" stroke-linejoin="round"/>
  <path d="M27.7 44.5h8.6" stroke="#1a1a1a" stroke-width="2" stroke-linecap="round"/>
  <circle cx="32" cy="20" r="3.7" fill="#8a8f99" stroke="#3a3f48" stroke-width="1.1"/>
  <circle cx="33.1" cy="19.4" r="0.9" fill="#111"/>
  <path d="M32.4 20.6l-.3 2.4" stroke="#1a1a1a" stroke-width="0.9" stroke-linecap="round"/>
  <path d="M31.2 23.2l.8 1.8.8-1.8z" fill="#e8b830" stroke="#9a7410" stroke-width="0.5" stroke-linejoin="round"/>
  <path d="M30 28.5l.5 1M34 29l-.5 1M32 31.8v1" stroke="#7c3612" stroke-width="1.2" stroke-linecap="round"/>
  <circle cx="21" cy="54" r="5" fill="#e8b830" stroke="#9a7410" stroke-width="1.4"/>
  <circle cx="21" cy="54" r="1.9" fill="#123a52"/>
  <path d="M26 54h19M40 54v4M44 54v3" stroke="#9a7410" stroke-width="4.2" stroke-linecap="round"/>
  <path d="M26 54h19M40 54v4M44 54v3" stroke="#e8b830" stroke-width="2.4" stroke-linecap="round"/>
</svg>
"""

# A profile: a page sealed with a padlock, the kestrel's rust on its band.
PROFILE_ICON = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M13 4.5h26l13 13v42h-39z" fill="#fbfcfd" stroke="#4a5058" stroke-width="2" stroke-linejoin="round"/>
  <path d="M39 4.5v13h13" fill="#dde1e6" stroke="#4a5058" stroke-width="2" stroke-linejoin="round"/>
  <rect x="14" y="9" width="20" height="6" fill="#cf6a2c"/>
  <path d="M19 23h20M19 28h26M19 33h14" stroke="#9aa1aa" stroke-width="2" stroke-linecap="round"/>
  <path d="M26.5 45v-5a5.5 5.5 0 0 1 11 0v5" fill="none" stroke="#4a5058" stroke-width="3"/>
  <rect x="22.5" y="44" width="19" height="13" rx="2.5" fill="#e8b830" stroke="#9a7410" stroke-width="1.8"/>
  <circle cx="32" cy="49.5" r="2" fill="#6e4320"/>
  <path d="M32 50.5v3.5" stroke="#6e4320" stroke-width="2" stroke-linecap="round"/>
</svg>
"""

# The tip of the day: a glowing light bulb, 40 x 53, drawn for a white panel.
LIGHT_BULB = """<svg xmlns="http://www.w3.org/2000/svg" width="40" height="53" viewBox="0 0 40 53">
  <defs>
    <radialGradient id="glow" cx="20" cy="20" r="19" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffe27a" stop-opacity="0.85"/>
      <stop offset="0.6" stop-color="#ffe9a8" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#fff3d0" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="glass" cx="17" cy="15" r="15" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#fffdf0"/>
      <stop offset="0.45" stop-color="#ffd77a"/>
      <stop offset="1" stop-color="#f5b53a"/>
    </radialGradient>
  </defs>
  <circle cx="20" cy="20" r="19" fill="url(#glow)"/>
  <path d="M20 1.5v3.2M7 7.5l2.3 2.3M33 7.5l-2.3 2.3M1.5 20h3.2M38.5 20h-3.2M5 32l2.4-1.8M35 32l-2.4-1.8" stroke="#f07f2a" stroke-width="1.8" stroke-linecap="round"/>
  <path d="M14.8 34.5c0-3.8-6.3-7-6.3-14.5a11.5 11.5 0 0 1 23 0c0 7.5-6.3 10.7-6.3 14.5z" fill="url(#glass)" stroke="#b07a10" stroke-width="1.3" stroke-linejoin="round"/>
  <path d="M17.3 34.3v-6.3l-2-5.2 2.6 1.9 2.1-2.4 2.1 2.4 2.6-1.9-2 5.2v6.3" fill="none" stroke="#a8501a" stroke-width="1.1" stroke-linejoin="round" stroke-linecap="round"/>
  <path d="M12.6 17.5a8 8 0 0 1 5.2-6.2" fill="none" stroke="#ffffff" stroke-width="2.2" stroke-linecap="round"/>
  <rect x="14.2" y="34.5" width="11.6" height="3.2" rx="1.2" fill="#dde1e6" stroke="#4a5058" stroke-width="1"/>
  <rect x="14.6" y="37.7" width="10.8" height="3.2" rx="1.2" fill="#9aa1aa" stroke="#4a5058" stroke-width="1"/>
  <rect x="14.6" y="40.9" width="10.8" height="3.2" rx="1.2" fill="#dde1e6" stroke="#4a5058" stroke-width="1"/>
  <rect x="15.2" y="44.1" width="9.6" height="3.2" rx="1.2" fill="#9aa1aa" stroke="#4a5058" stroke-width="1"/>
  <path d="M17 47.3h6l-1.6 3.2h-2.8z" fill="#4a5058" stroke="#4a5058" stroke-width="0.8" stroke-linejoin="round"/>
</svg>
"""


def render(body, colour):
    colours = {name: colour(value) for name, value in PALETTE.items()}
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            + body.format(**colours) + "</svg>\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, body in DRAWINGS.items():
        with open(os.path.join(here, name + ".svg"), "w") as out:
            out.write(render(body, lambda c: soften(c)))
        with open(os.path.join(here, name + "-hot.svg"), "w") as out:
            out.write(render(body, brighten))
    with open(os.path.join(here, "kestrelle.svg"), "w") as out:
        out.write(APP_ICON)
    with open(os.path.join(here, "profile.svg"), "w") as out:
        out.write(PROFILE_ICON)
    with open(os.path.join(here, "lightbulb.svg"), "w") as out:
        out.write(LIGHT_BULB)


if __name__ == "__main__":
    main()

// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop offers and asks: whether it can open a web address, and
// whether it asks programs to keep motion down.
//
// A web address is opened by the desktop's opener, xdg-open, which SDL starts
// in a process of its own and never hears from again: without xdg-open on the
// PATH nothing can open the address, and only that is known in advance.
//
// The game starts with its tile animation off when the player's desktop asks
// for reduced motion and no options file says otherwise. The check is cheap
// and safe: no shell, no desktop service, only the desktops' own settings
// files under $XDG_CONFIG_HOME (else ~/.config):
//   - gtk-3.0/settings.ini and gtk-4.0/settings.ini: gtk-enable-animations
//     false, 0, no or off (what GTK desktops write when animations are off);
//   - kdeglobals: AnimationDurationFactor 0 (Plasma's "animation speed:
//     instant").
// Limits: each file is read up to kDesktopSettingsMaxBytes (a longer one is
// read no further); lines are "key = value" with blanks around either side
// ignored, [section] lines and # or ; comments skipped. A file that is
// missing or unreadable says nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kDesktopSettingsMaxBytes = 64 * 1024;

// Whether an executable file named program is in one of the folders of path
// (a colon list, as $PATH; empty entries are skipped).
[[nodiscard]] bool ProgramOnPath(std::string_view program, std::string_view path);
// Whether the desktop's opener of web addresses (xdg-open) is on $PATH.
[[nodiscard]] bool UrlOpenerAvailable();

// Whether a desktop settings file asks for reduced motion. kind names the file:
// "gtk" for a GTK settings.ini, "kde" for kdeglobals.
[[nodiscard]] bool SettingsAskReducedMotion(std::string_view text, std::string_view kind);

// Whether the player's desktop asks for reduced motion, from the files above
// under configHome (empty: $XDG_CONFIG_HOME, else $HOME/.config; with neither, false).
[[nodiscard]] bool DesktopPrefersReducedMotion(const std::string& configHome = {});

}  // namespace platform

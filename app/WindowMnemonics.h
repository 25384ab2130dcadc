// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mnemonics of a window's captions, as WithMnemonics chooses them for the captions in the
// language they read in now.

class QWidget;

namespace lumvale {

// Gives the window's captions their mnemonics now. The titles of its menu bar and its buttons
// (push buttons, check boxes, radio buttons) share the letters of the window, as Alt+letter
// reaches any of them; the items of each of its menus, the titles of submenus among them, share
// their menu's. A caption that still reads as an earlier call left it is taken as it was before
// that call; any other caption as it reads, a "&" in it as a literal one (a profile's name).
void GiveMnemonics(QWidget* window);

// Keeps the window's mnemonics from its first show on: they are given when it is shown, again
// before it is drawn whenever one of its captions changed (a language switch, a text the
// program sets while it runs), and a menu's when it opens. Call it once, at any time before the
// window is shown: nothing is changed before then, so that the window's translation, which runs
// first, remembers its captions without "&".
void KeepMnemonics(QWidget* window);

}  // namespace lumvale

// Numbers the plugin shows to the shell and to the tests, written once. The
// tests drive the real library from outside, so these are the values it must
// show, not names taken from its sources: a change in the plugin that moves
// one of them fails here rather than passing along with it.
#ifndef JOTLET_TESTS_PINNED_H
#define JOTLET_TESTS_PINNED_H

#include <windows.h>

#include <stddef.h>

#include "settingkeys.h"

// The note's timers: the ids it gives SetTimer, which a test sees in the
// WM_TIMER messages it sends or watches, and the auto-hide poll's period.
const WPARAM NOTE_TIMER_AUTOHIDE = 1;
const WPARAM NOTE_TIMER_AUTOSAVE = 2;
// Runs only while there is typing the recovery file has not kept.
const WPARAM NOTE_TIMER_RECOVERY = 3;
const int AUTOHIDE_PERIOD_MS = 300;

// The most text the note holds, in bytes, and its transfer buffer (the text
// and its zero).
const size_t NOTE_TEXT_LIMIT = 32767;
const size_t TEXT_BUFFER_BYTES = NOTE_TEXT_LIMIT + 1;

// Keys of the settings file, each written once by a save.
const int SETTINGS_KEY_COUNT = 23;
static_assert(SETTING_KEY_COUNT == SETTINGS_KEY_COUNT, "one key list");
// JTL_Main and its six submenus.
const int MENU_TREE_SIZE = 7;
// Edits the note can take back.
const int UNDO_STEPS = 100;
// The edge between the note's frame and its editor when none is set.
const int DEFAULT_EDGE_SIZE = 4;

#endif

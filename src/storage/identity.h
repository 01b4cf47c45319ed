// The plugin's name and version, as the shell and the version resource show them.
#ifndef JOTLET_STORAGE_IDENTITY_H
#define JOTLET_STORAGE_IDENTITY_H

#define PLUGIN_NAME "Jotlet"
#define PLUGIN_VERSION "0.0.5"
#define PLUGIN_NAME_AND_VERSION PLUGIN_NAME " " PLUGIN_VERSION
// What the note is, in one line for the About box.
#define PLUGIN_SUMMARY "A sticky note for the blackbox shell. Right-click its frame for the menu."

#endif

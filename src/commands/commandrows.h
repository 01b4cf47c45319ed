// The dispatch table's rows: each command's name and the effect it runs, by
// the kind of value it takes. A row without a value matches its whole name;
// a row with one matches its name as a prefix, and the value follows one
// separator. Tried in this order, the first match deciding: no name begins
// with the name of an earlier prefix row, so every row can be reached.
//
// No Windows header and no declaration here: broadcast.cpp pairs each name
// with its effect, and the command fuzzer reads the same rows natively.
#ifndef JOTLET_COMMANDS_COMMANDROWS_H
#define JOTLET_COMMANDS_COMMANDROWS_H

#define JOTLET_COMMAND_ROWS(PLAIN, NUMBER, TEXT)                                                                       \
    PLAIN("About", showAbout)                                                                                          \
    NUMBER("StyleType", setStyleType)                                                                                  \
    NUMBER("WidthSize", setNoteWidth)                                                                                  \
    NUMBER("HeightSize", setNoteHeight)                                                                                \
    NUMBER("EdgeSize", setEdgeSize)                                                                                    \
    NUMBER("FontSize", setFontSize)                                                                                    \
    TEXT("FontFace", setFontFace)                                                                                      \
    NUMBER("SaveInterval", setSaveInterval)                                                                            \
    PLAIN("PluginToggle", togglePluginToggle)                                                                          \
    PLAIN("OnTop", toggleOnTop)                                                                                        \
    PLAIN("InSlit", toggleInSlit)                                                                                      \
    PLAIN("Transparent", toggleTransparency)                                                                           \
    NUMBER("AlphaValue", setAlphaValue)                                                                                \
    PLAIN("SnapToEdge", toggleSnapToEdge)                                                                              \
    PLAIN("ShowBorder", toggleShowBorder)                                                                              \
    PLAIN("ShowScroll", toggleShowScroll)                                                                              \
    PLAIN("LockPosition", toggleLockPosition)                                                                          \
    PLAIN("WordWrap", toggleWordWrap)                                                                                  \
    PLAIN("AutoHide", toggleAutoHide)                                                                                  \
    PLAIN("AutoSave", toggleAutoSave)                                                                                  \
    PLAIN("FontColor", chooseFontColor)                                                                                \
    PLAIN("BackColor", chooseBackColor)                                                                                \
    PLAIN("SetFont", chooseFont)                                                                                       \
    PLAIN("EditRC", editSettingsFile)                                                                                  \
    PLAIN("ReloadSettings", reloadSettings)                                                                            \
    PLAIN("SaveSettings", saveSettings)                                                                                \
    PLAIN("SetFocus", focusNote)                                                                                       \
    PLAIN("Toggle", toggleNoteFocus)                                                                                   \
    TEXT("Append", appendLine)                                                                                         \
    TEXT("Restore", restoreEarlierText)                                                                                \
    PLAIN("OpenHistory", openHistoryFolder)

#endif

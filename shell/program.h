// The blackbox.exe program around the stand-in shell: its exit codes, its
// error reports, the guard against a second instance on the same plugin
// file, and the helper modes that talk to a running instance.
//
// The program shows no boxes of its own: a script or a test may run it where
// nobody can answer one. Every error is one line on standard error, and the
// exit code tells what happened.
#ifndef JOTLET_SHELL_PROGRAM_H
#define JOTLET_SHELL_PROGRAM_H

#include <windows.h>

#define EXIT_DONE 0            // ran and ended, or the helper's request was handled
#define EXIT_FAILED 1          // no running instance, or the shell or plugin failed to start
#define EXIT_USAGE 2           // the command line was not understood
#define EXIT_STILL_RUNNING 3   // -quit: the instance had not ended in time
#define EXIT_ALREADY_RUNNING 4 // an instance already runs with this plugin file
#define EXIT_BUSY 5            // -broadcast: the instance has a box open, the text was not sent
#define EXIT_NO_ANSWER 6       // -broadcast: the instance did not answer in time

// How long the helper modes wait for the running instance. A broadcast is
// handled before the instance answers, unless a receiver opens a box; then
// the answer comes as the box appears.
#define BROADCAST_WAIT_MS 60000
#define QUIT_WAIT_MS 30000

// Writes "blackbox: " and the formatted text as one line to standard error.
// A GUI program has a standard error only when its starter gave it one (a
// shell under Wine, a redirection); elsewhere the line goes nowhere.
void reportError(const char* format, ...);

// Holds a named object for the plugin file at path until the program ends;
// false when another instance already holds it for the same file.
bool claimPluginFile(const char* path);

// -broadcast: hands text to the running instance; an EXIT_ code.
int sendBroadcast(const char* text);
// -quit: asks the running instance to end and waits for its process; an EXIT_ code.
int requestQuit();

#endif

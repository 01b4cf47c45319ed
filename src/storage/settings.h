// The settings file: where it is, and the settings record read from it and
// written to it.
#ifndef JOTLET_STORAGE_SETTINGS_H
#define JOTLET_STORAGE_SETTINGS_H

#include "storage/records.h"

void readSettings();
void writeSettings();

#endif

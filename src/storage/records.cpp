/*
 * Defines the settings record and the state record that every layer shares.
 */
#include "storage/records.h"

JotletSettings settings;
PluginState plugin;

/*
 * Defines the one plugin record, zeroed as static storage at load.
 */
#include "plugin/state.h"

PluginState plugin;

// The record of a running count of a text's stored size (texttally.h), apart
// from the functions that keep it, so that the plugin's record can hold one
// without reaching the stored forms those functions count in.
#ifndef JOTLET_STORAGE_TALLYRECORD_H
#define JOTLET_STORAGE_TALLYRECORD_H

struct TextTally {
    int ansiBytes;
    // Characters the ANSI code page lacks: while there is one, the text is
    // stored as UTF-8.
    int missing;
    int utf8Bytes;
};

#endif

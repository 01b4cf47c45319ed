// The system functions that older Windows lacks are looked up in USER32 at
// run time, once per loaded library: each look-up cache remembers whether it
// has looked yet and what it found. The caches stay at module level, beside
// the calls they serve, and outlive endPlugin and a new start.
#ifndef JOTLET_WINDOW_LOOKUP_H
#define JOTLET_WINDOW_LOOKUP_H

enum LookupState { NOT_LOOKED_UP, UNAVAILABLE, AVAILABLE };

#endif

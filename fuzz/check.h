// An invariant that must hold for every input. It stays on in every build
// (unlike assert), and a failure aborts, which libFuzzer reports as a crash
// and saves the input for replay.
#ifndef JOTLET_FUZZ_CHECK_H
#define JOTLET_FUZZ_CHECK_H

#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);                          \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

#endif

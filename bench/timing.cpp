/*
 * Measures spans with the performance counter and CPU time from thread and process times, keeps
 * samples for their median and minimum, and pumps the thread's messages.
 */
#include "timing.h"

#include <algorithm>

double nowMicros()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // A frequency of 10,000,000 and a count of 25,000,000 give 2,500,000 µs.
    return (double)now.QuadPart * 1e6 / (double)frequency.QuadPart;
}

double Samples::median() const
{
    if (values_.empty())
        return 0;
    // Sorts a copy, so values_ keeps its order. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3)
    // / 2 = 2.5.
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Samples::minimum() const
{
    return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
}

static double micros(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return (double)value.QuadPart / 10.0; // 100 ns units
}

double threadCpuMicros()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    return micros(kernel) + micros(user);
}

double processCpuMicros()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return micros(kernel) + micros(user);
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void pumpFor(int ms)
{
    DWORD end = GetTickCount() + ms;
    for (;;) {
        // The unsigned subtraction before the cast keeps this right when the tick count wraps.
        int left = (int)(end - GetTickCount());
        if (left <= 0)
            break;
        // With no handles, this sleeps until input arrives or left ms pass.
        MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)left, QS_ALLINPUT);
        pumpMessages();
    }
}

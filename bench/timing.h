// Clocks and samples for the benchmark: QueryPerformanceCounter for short
// spans, thread and process CPU time for idle periods.
#ifndef JOTLET_BENCH_TIMING_H
#define JOTLET_BENCH_TIMING_H

#include <windows.h>

#include <vector>

// Microseconds since an arbitrary start.
double nowMicros();

// Spans in microseconds; the median is what the table reports, so one
// preempted run cannot move a figure.
class Samples {
public:
    void add(double micros) { values_.push_back(micros); }
    double median() const;
    double minimum() const;
    int count() const { return (int)values_.size(); }

private:
    std::vector<double> values_;
};

// CPU time (kernel + user) in microseconds.
double threadCpuMicros();
double processCpuMicros();

// Delivers every pending message; pumpFor keeps doing so for ms
// milliseconds, sleeping in between as a message loop does.
void pumpMessages();
void pumpFor(int ms);

#endif

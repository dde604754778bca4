#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

// The time of one run of Action, in milliseconds.
inline double Time(const std::function<void()>& action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of Repeats measures.
inline double Median(int repeats, const std::function<double()>& measure)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(measure());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of measures already taken; 0 for none.
inline double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

inline double Sum(const QList<double>& values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0.0);
}

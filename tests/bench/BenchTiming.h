#pragma once
// Timing for the benchmark programs: a figure and its floor taken in turn
// in the same run (the floor before and after every run of the figure, so
// both meet the same machine, busy or not), their medians, and the line
// that prints them side by side.
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Bench {

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Milliseconds an action takes.
inline double Ms(const std::function<void()>& action)
{
    QElapsedTimer t;
    t.start();
    action();
    return double(t.nsecsElapsed()) / 1e6;
}

// The medians of `runs` runs of figure and of the runs + 1 runs of floor
// around them, in milliseconds. between, when set, runs after every timed
// run, untimed.
struct Medians {
    double floor = 0;
    double figure = 0;
};
inline Medians InTurn(int runs, const std::function<void()>& floor, const std::function<void()>& figure,
                      const std::function<void()>& between = {})
{
    std::vector<double> floors, figures;
    auto timed = [&](const std::function<void()>& action, std::vector<double>& into) {
        into.push_back(Ms(action));
        if (between)
            between();
    };
    timed(floor, floors);
    for (int i = 0; i < runs; ++i) {
        timed(figure, figures);
        timed(floor, floors);
    }
    return {Median(floors), Median(figures)};
}

// The median of `runs` runs of an action, in milliseconds.
inline double MedianMs(int runs, const std::function<void()>& action, const std::function<void()>& between = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(Ms(action));
        if (between)
            between();
    }
    return Median(times);
}

// One figure beside its floor as a ratio against its target (a target of 0:
// printed without one); true unless a target is missed.
inline bool Report(const char* what, double figure, double floor, const char* unit, double target)
{
    const double ratio = floor > 0 ? figure / floor : 0.0;
    const bool met = target <= 0 || ratio <= target;
    if (target > 0)
        std::printf("%-8s %11.3f %s   floor %11.3f %s   ratio %6.2f   target %5.2f   %s\n", what, figure, unit, floor,
                    unit, ratio, target, met ? "met" : "MISSED");
    else
        std::printf("%-8s %11.3f %s   floor %11.3f %s   ratio %6.2f   (no target at this size)\n", what, figure, unit,
                    floor, unit, ratio);
    std::fflush(stdout);
    return met;
}

// The sizes of a "--samples 100000,1000000" list; the defaults when the list
// gives none.
inline std::vector<long long> Sizes(const QString& list, std::vector<long long> defaults, long long least)
{
    std::vector<long long> sizes;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long n = item.trimmed().toLongLong(&ok);
        if (ok)
            sizes.push_back(std::max(least, n));
    }
    return sizes.empty() ? defaults : sizes;
}

} // namespace Bench

/*
 * Collects elapsed times in nanoseconds, either summed over several stretches or kept one by one
 * and summarised in milliseconds.
 */
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// Times only the part of a step between start() and stop().
class Stopwatch
{
public:
    void start() { m_timer.start(); }
    // Adds to the total, so several start and stop pairs sum up.
    void stop() { m_ns += m_timer.nsecsElapsed(); }
    qint64 ns() const { return m_ns; }

private:
    QElapsedTimer m_timer;
    qint64 m_ns = 0;
};

// Times of one operation, in milliseconds.
class Samples
{
public:
    void add(qint64 ns) { m_ms.push_back(double(ns) / 1e6); }
    size_t size() const { return m_ms.size(); }
    double median() const { return quantile(0.5); }
    double p90() const { return quantile(0.9); }
    double max() const { return m_ms.empty() ? 0 : *std::max_element(m_ms.begin(), m_ms.end()); }

private:
    double quantile(double q) const
    {
        if (m_ms.empty())
            return 0;
        std::vector<double> v = m_ms;
        // Takes the nearest sample without interpolating: of ten, p90 is index 0.9 * 9 + 0.5 =
        // 8.6, cut to 8, the ninth smallest. The partial sort works on a copy, so the samples keep
        // their order.
        const size_t k = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
        std::nth_element(v.begin(), v.begin() + qsizetype(k), v.end());
        return v[k];
    }
    std::vector<double> m_ms;
};

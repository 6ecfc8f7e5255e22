#pragma once

#include <QtGlobal>

// A small generator whose sequence is fixed by its seed on every platform
// and library (the standard distributions are not), so a seed names a file.
class Rng
{
public:
    explicit Rng(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1; n > 0.
    quint32 below(quint32 n) { return quint32(((next() >> 32) * n) >> 32); }
    qint64 below64(qint64 n) { return qint64(unit() * double(n)) % n; }
    // lo .. hi inclusive.
    int between(int lo, int hi) { return lo + int(below(quint32(hi - lo + 1))); }
    // [0, 1)
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    quint64 m_state;
};

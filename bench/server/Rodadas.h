#pragma once
// Figures of the server benchmarks: percentiles of call times, and calls spread over concurrent clients.
// The server process's memory: Memoria.h.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rodadas {

inline double percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

inline double mediana(std::vector<double> v) { return percentil(std::move(v), 0.5); }

struct Resultado {
    std::vector<double> tempos;   // milliseconds of each call
    int falhas = 0;
    double segundos = 0;          // wall time of the whole round
    double porSegundo() const { return double(tempos.size()) / segundos; }
};

// `chamadas` calls spread over `clientes` threads; `chamada(c)` makes one call as client c and
// answers false when it failed.
inline Resultado concorrentes(int clientes, int chamadas, const std::function<bool(int)>& chamada)
{
    Resultado r;
    std::mutex m;
    QElapsedTimer total;
    total.start();
    std::vector<std::thread> fios;
    for (int c = 0; c < clientes; ++c) {
        fios.emplace_back([&, c] {
            std::vector<double> meus;
            int erradas = 0;
            for (int i = c; i < chamadas; i += clientes) {
                QElapsedTimer t;
                t.start();
                if (!chamada(c))
                    ++erradas;
                meus.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::lock_guard<std::mutex> g(m);
            r.tempos.insert(r.tempos.end(), meus.begin(), meus.end());
            r.falhas += erradas;
        });
    }
    for (auto& f : fios)
        f.join();
    r.segundos = double(total.elapsed()) / 1000.0;
    return r;
}

} // namespace rodadas

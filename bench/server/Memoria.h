#pragma once
// The server process's memory, for the server benchmarks: its resident size, and its peak during a
// step (the kernel's high-water mark VmHWM, reset through /proc/<pid>/clear_refs) with a sampler
// reading VmRSS every 2 ms beside it.
#include <QFile>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace memoria {

// A field of /proc/<pid>/status in MB ("VmRSS", "VmHWM").
inline double campoMb(qint64 pid, const char* campo)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.startsWith(chave))
            return l.mid(chave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

inline bool zeraPico(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Reads VmRSS every 2 ms while it lives; maximo() is the largest seen.
class Amostrador {
public:
    explicit Amostrador(qint64 pid) : m_pid(pid), m_fio([this] {
        while (!m_fim) {
            const double v = campoMb(m_pid, "VmRSS");
            double atual = m_max.load();
            while (v > atual && !m_max.compare_exchange_weak(atual, v)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }) {}
    ~Amostrador() { para(); }
    double para()
    {
        m_fim = true;
        if (m_fio.joinable())
            m_fio.join();
        return m_max.load();
    }

private:
    qint64 m_pid;
    std::atomic<bool> m_fim{false};
    std::atomic<double> m_max{0};
    std::thread m_fio;
};

struct Medida {
    double antes = 0, pico = 0, amostrado = 0, depois = 0;
};

// Runs `passo` with the peak reset before it; `depois` is read 2 s after it ends.
template <class F>
Medida mede(qint64 pid, F&& passo)
{
    Medida m;
    m.antes = campoMb(pid, "VmRSS");
    zeraPico(pid);
    Amostrador a(pid);
    passo();
    m.amostrado = a.para();
    m.pico = campoMb(pid, "VmHWM");
    QThread::msleep(2000);
    m.depois = campoMb(pid, "VmRSS");
    return m;
}

inline void imprime(const char* o_que, const Medida& m)
{
    std::printf("%s: memória do servidor antes %.0f MB, pico %.0f MB (amostrado %.0f MB), 2 s depois %.0f MB (%+.0f MB)\n",
                o_que, m.antes, m.pico, m.amostrado, m.depois, m.depois - m.antes);
}

} // namespace memoria

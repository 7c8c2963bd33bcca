// ServerVorrelo1: the server module. Reads its settings, opens the database, serves the event
// catalogue over HTTP until SIGTERM or SIGINT, then closes the database cleanly.
#include "server/Servidor.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    // The signals are taken by one thread (sigwait); every other thread, started later, inherits the mask.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Blocks of 1 MiB or more (a report's answer, a request's body) are mapped on their own and go back
    // to the system when freed. glibc would otherwise raise that threshold after the first large block
    // and keep the following ones in its per-thread arenas long after the peak.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Setting that threshold also fixes the trim threshold at its initial 128 KiB: the free top of an
    // arena then goes back to the system at almost every answer (the compressor's state alone is about
    // 256 KiB) and is faulted in again at the next one, which slowed down every small event. At the
    // mapping threshold itself, an arena keeps less than 1 MiB of free top (what any block that is not
    // mapped on its own may need again); after a large request or answer the free pages inside the
    // arenas still go back (ServidorHttp: malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 1 << 20);

    QCoreApplication app(argc, argv);
    servidor::Configuracao config;
    QString erro;
    if (!config.carrega(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(), erro)) {
        std::fprintf(stderr, "ServerVorrelo1: %s\n", erro.toUtf8().constData());
        return 1;
    }

    servidor::Servidor servidor(config);
    const int codigo = servidor.prepara();
    if (codigo != 0)
        return codigo;

    std::thread vigia([&servidor, sinais] {
        int sinal = 0;
        sigwait(&sinais, &sinal);
        std::fprintf(stderr, "ServerVorrelo1: sinal %d recebido; encerrando.\n", sinal);
        servidor.para();
    });
    vigia.detach();

    servidor.escuta();
    std::fprintf(stderr, "ServerVorrelo1: encerrado.\n");
    return 0;
}

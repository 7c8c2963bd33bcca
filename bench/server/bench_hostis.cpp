// bench_hostis [ociosas=5000] [segundos=15] [casos=1,...,8]: hostile peers against the real ServerVorrelo1 (the tests'
// fixture starts it on a free loopback port), and what a logged-in client waits for meanwhile, through
// the client's event transport ("Consulta" of the settings row, one call after the other):
//  1. no attack: the client over a kept connection and with a new connection per call;
//  2. `ociosas` idle connections that send nothing and connect again as soon as the server ends them;
//  3. the server out of file descriptors: its limit lowered (prlimit) to what it has open plus 200,
//     and 1,000 such connections; the kept client's connection was opened before the limit;
//  4. four connections without credentials that send 60 MB of a declared body at once and then
//     stall: the server's resident memory (peak and at the end), when each was ended, and a logged-in
//     save of 3 MB meanwhile (its status and time); the same with the transport password (a login's
//     body) and with a logged-in session;
//  5. an honest save on a bad line: 768 KB sent at 32 KB/s, stopping for a while after every 256 KB
//     (4 s, then 6 s): its status and time.
//  6. connections that trickle a request head, one byte every 3 s, and connect again when ended (no
//     credentials): 40 of them with 3,000 idle ones that connect again too, then 2,100 of them alone;
//  7. the same over HTTPS (a server of its own): 2,100 connections that trickle the TLS hello itself,
//     2,100 that do the handshake and then say nothing, 2,100 that trickle a head after the handshake;
//  8. the server out of file descriptors (as in 3) against 40 tricklers and 1,000 idle connections.
// Each attack runs `segundos` seconds after a warm-up of 6 s (so that the server's 5 s deadlines have
// begun ending connections). The attacking connections live on one epoll thread of this program
// (Enxame.h). `casos` (e.g. "6,7,8") picks attacks; all by default. The server is the one
// VORRELO_BIN_DIR names, as for the tests, so that another build can be measured alike.
#include "Enxame.h"
#include "Memoria.h"
#include "Rodadas.h"
#include "ServidorTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using rodadas::percentil;

double rssMb(qint64 pid) { return memoria::campoMb(pid, "VmRSS"); }

// The logged-in client: the program's event transport, with its connection kept or one per call.
struct Cliente {
    ServidorTeste& s;
    std::unique_ptr<ClienteREST> rest;
    std::vector<double> ms;
    int falhas = 0;
    QString erro;

    Cliente(ServidorTeste& servidor, bool manter) : s(servidor), rest(servidor.novoCliente())
    {
        ConfigTransporte c = rest->config();
        c.manterConexao = manter;
        c.tempoRequisicaoMs = 30000;
        rest->configura(c);
        if (!s.login(*rest, "ADMIN", "ADMIN"))
            std::fprintf(stderr, "login recusado\n");
    }
    void chama()
    {
        QElapsedTimer t;
        t.start();
        QString e;
        try {
            s.chama(*rest, "T03_CONF", "Consulta", {}, &e);
        } catch (const ErroVorrelo& x) {
            e = x.mensagem();
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!e.isEmpty()) {
            ++falhas;
            erro = e;
        }
    }
    QString resumo() const
    {
        if (ms.empty())
            return QStringLiteral("nenhuma chamada");
        return QStringLiteral("%1 chamadas, p50 %2 ms, p99 %3 ms, máximo %4 ms, %5 falhas%6")
            .arg(ms.size())
            .arg(percentil(ms, 0.5), 0, 'f', 2)
            .arg(percentil(ms, 0.99), 0, 'f', 1)
            .arg(percentil(ms, 1.0), 0, 'f', 0)
            .arg(falhas)
            .arg(falhas ? QStringLiteral(" (") + erro + ")" : QString());
    }
};

// The two logged-in clients call for `segundos` seconds, each on its own thread (so that one held up
// does not hold up the other), with `pausaMs` between calls. They logged in before the attack began.
void mede(const char* titulo, Cliente& mantido, Cliente& novo, int segundos, int pausaMs = 0)
{
    auto roda = [&](Cliente* c) {
        c->ms.clear();
        c->falhas = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < qint64(segundos) * 1000) {
            c->chama();
            if (pausaMs > 0)
                QThread::msleep(pausaMs);
        }
    };
    std::thread a(roda, &mantido), b(roda, &novo);
    a.join();
    b.join();
    std::printf("%s\n  conexão mantida: %s\n  conexão por chamada: %s\n", titulo, qPrintable(mantido.resumo()),
                qPrintable(novo.resumo()));
    std::fflush(stdout);
}

int descritoresAbertos(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

QByteArray basica(const QByteArray& usuario, const QByteArray& senha)
{
    return "Authorization: Basic " + (usuario + ":" + senha).toBase64() + "\r\n";
}

// A save of a group whose body is padded to about `bytes` with a member the server ignores.
httplib::Result gravacaoGrande(const ServidorTeste& s, int bytes)
{
    const QJsonObject tabela = ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"}, {QJsonArray{0, "GRUPO GRANDE"}});
    const QByteArray corpo = QJsonDocument(QJsonObject{{"Tabela", tabela}, {"Preenchimento", QString(bytes, QLatin1Char('x'))}})
                                 .toJson(QJsonDocument::Compact);
    httplib::Client c(s.host().toStdString(), s.porta());
    c.set_basic_auth("vorrelo", "pomvak5063");
    c.set_read_timeout(60);
    c.set_write_timeout(60);
    return c.Post("/TDM.DWServerEventsT06_GRUP/Grava", {{"X-Vorrelo-Sessao", s.sessao().toStdString()}}, corpo.toStdString(),
                  "application/json");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::signal(SIGPIPE, SIG_IGN);   // TLS writes of the attacks to connections the server ended
    const QStringList a = app.arguments();
    const int ociosas = a.size() > 1 ? a[1].toInt() : 5000;
    const int segundos = a.size() > 2 ? a[2].toInt() : 15;
    const QStringList casos = a.size() > 3 ? a[3].split(',') : QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    auto caso = [&](int n) { return casos.contains(QString::number(n)); };

    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);

    ServidorTeste s;
    if (!s.inicia()) {
        std::fprintf(stderr, "o servidor não iniciou: %s\n", qPrintable(s.erro()));
        return 1;
    }
    const qint64 pid = s.pid();

    // 1. No attack.
    Cliente mantido(s, true), novo(s, false);
    if (caso(1))
        mede("sem ataque", mantido, novo, 3);

    // 2. Idle connections that connect again.
    if (caso(2)) {
        Enxame e({s.porta(), ociosas});
        QThread::msleep(6000);
        const long antes = e.conexoes();
        mede(qPrintable(QStringLiteral("%1 conexões ociosas que reconectam").arg(ociosas)), mantido, novo, segundos);
        std::printf("  conexões abertas pelo ataque durante a medida: %.0f por segundo (falhas de conexão: %ld)\n",
                    double(e.conexoes() - antes) / segundos, e.falhas());
        QThread::msleep(6000);
    }

    // 3. Out of file descriptors: the server's limit lowered to what it has open plus 200 while
    // `ataque` runs (the kept connection is used once more just before).
    auto semDescritores = [&](const char* titulo, const std::function<void(rlim_t)>& ataque) {
        rlimit antes{};
        ::prlimit(pid_t(pid), RLIMIT_NOFILE, nullptr, &antes);
        rlimit baixo = antes;
        baixo.rlim_cur = rlim_t(descritoresAbertos(pid) + 200);
        mantido.chama();
        if (::prlimit(pid_t(pid), RLIMIT_NOFILE, &baixo, nullptr) != 0)
            std::printf("%s: prlimit falhou (%s); medida pulada\n", titulo, std::strerror(errno));
        else
            ataque(baixo.rlim_cur);
        ::prlimit(pid_t(pid), RLIMIT_NOFILE, &antes, nullptr);
    };
    if (caso(3)) {
        semDescritores("descritores esgotados", [&](rlim_t limite) {
            Enxame e({s.porta(), 1000});
            QThread::msleep(3000);
            mede(qPrintable(QStringLiteral("descritores esgotados (limite %1, 1000 conexões ociosas que reconectam)").arg(limite)),
                 mantido, novo, segundos, 50);
            std::printf("  descritores abertos no servidor: %d\n", descritoresAbertos(pid));
        });
        QThread::msleep(6000);
    }

    // 4. Bodies sent fast, then stalled.
    struct Caso {
        const char* nome;
        QByteArray caminho;
        QByteArray cabecalhos;
    };
    const Caso casosCorpo[] = {
        {"sem credenciais", "/TDM.DWServerEventsT06_GRUP/Grava", QByteArray()},
        {"com a senha de transporte (login)", "/TDM.DWServerEventsT01_USUA/ValidaUsuario", basica("vorrelo", "pomvak5063")},
        {"com sessão", "/TDM.DWServerEventsT06_GRUP/Grava",
         basica("vorrelo", "pomvak5063") + "X-Vorrelo-Sessao: " + s.sessao() + "\r\n"},
    };
    const int tamanho = 60 << 20;
    for (const Caso& c : caso(4) ? std::vector<Caso>(std::begin(casosCorpo), std::end(casosCorpo)) : std::vector<Caso>{}) {
        const QByteArray cabecalho = "POST " + c.caminho + " HTTP/1.1\r\nHost: x\r\n" + c.cabecalhos
                                     + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(tamanho + 100)
                                     + "\r\n\r\n{\"Tabela\": null, \"x\": \"";
        const double rssAntes = rssMb(pid);
        QElapsedTimer t;
        t.start();
        Enxame::Opcoes o{s.porta(), 4, cabecalho + QByteArray(tamanho, 'x')};
        o.reconecta = false;
        Enxame e(o);
        double pico = 0;
        bool gravou = false;
        int status = 0;
        qint64 msGravacao = 0;
        while (t.elapsed() < 30000 && (e.encerradas() < 4 || !gravou)) {
            pico = std::max(pico, rssMb(pid));
            if (!gravou && t.elapsed() >= 1000) {
                QElapsedTimer g;
                g.start();
                const auto r = gravacaoGrande(s, 3 << 20);
                msGravacao = g.elapsed();
                status = r ? r->status : 0;
                gravou = true;
            }
            QThread::msleep(20);
        }
        const auto finais = e.finais();
        QStringList fins;
        for (qint64 f : finais)
            fins << QString::number(double(f) / 1000.0, 'f', 1);
        std::printf("4 corpos de 60 MB parados, %s: memória do servidor antes %.0f MB, pico %.0f MB, no fim %.0f MB;"
                    " encerrados em %s s%s; gravação de 3 MB logada: HTTP %d em %lld ms; resposta: %s\n",
                    c.nome, rssAntes, pico, rssMb(pid), fins.isEmpty() ? "(nenhum em 30 s)" : qPrintable(fins.join(", ")),
                    e.encerradas() < 4 ? " (alguns não em 30 s)" : "", status, static_cast<long long>(msGravacao),
                    e.primeiraResposta().left(e.primeiraResposta().indexOf('\r')).constData());
        std::fflush(stdout);
    }

    // 5. An honest save on a bad line.
    for (const int pausa : caso(5) ? std::vector<int>{4, 6} : std::vector<int>{}) {
        const QJsonObject tabela = ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"}, {QJsonArray{0, "LINHA RUIM"}});
        const QByteArray corpo = QJsonDocument(QJsonObject{{"Tabela", tabela}, {"Preenchimento", QString(768 << 10, QLatin1Char('x'))}})
                                     .toJson(QJsonDocument::Compact);
        const QByteArray cabecalho = "POST /TDM.DWServerEventsT06_GRUP/Grava HTTP/1.1\r\nHost: x\r\n" + basica("vorrelo", "pomvak5063")
                                     + "X-Vorrelo-Sessao: " + s.sessao() + "\r\nContent-Type: application/json\r\nContent-Length: "
                                     + QByteArray::number(corpo.size()) + "\r\n\r\n";
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(s.porta()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QElapsedTimer t;
        t.start();
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
                  && ::send(fd, cabecalho.constData(), size_t(cabecalho.size()), MSG_NOSIGNAL) == cabecalho.size();
        for (qsizetype feito = 0; ok && feito < corpo.size();) {
            const qsizetype n = std::min<qsizetype>(8 << 10, corpo.size() - feito);
            ok = ::send(fd, corpo.constData() + feito, size_t(n), MSG_NOSIGNAL) == n;
            feito += n;
            QThread::msleep(250);
            if (feito % (256 << 10) == 0 && feito < corpo.size())
                QThread::sleep(pausa);
        }
        char buf[512] = {};
        const ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        const QByteArray resposta = n > 0 ? QByteArray(buf, int(n)) : QByteArray("(nada)");
        std::printf("gravação de 768 KB a 32 KB/s parando %d s a cada 256 KB: %s em %.1f s\n", pausa,
                    resposta.left(resposta.indexOf('\r')).constData(), double(t.elapsed()) / 1000.0);
        std::fflush(stdout);
    }

    // 6-8. Trickles: a request head, one byte every 3 s; the swarms connect again once ended.
    const QByteArray cabecalhoLento = "POST /TDM.DWServerEventsT03_CONF/Consulta HTTP/1.1\r\nHost: servidor\r\n"
                                      "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    auto gotejo = [&](int porta, int n, SSL_CTX* tls, QByteArray gotas) {
        Enxame::Opcoes o{porta, n};
        o.tls = tls;
        o.gotas = std::move(gotas);
        o.intervaloMs = 3000;
        return o;
    };
    auto relata = [&](const Enxame& e, long antes) {
        std::printf("  conexões do ataque: %ld abertas durante a medida, %ld encerradas pelo servidor ao todo\n",
                    e.conexoes() - antes, e.encerradas());
        std::fflush(stdout);
    };
    if (caso(6)) {
        {
            Enxame gotas(gotejo(s.porta(), 40, nullptr, cabecalhoLento));
            Enxame ociosas({s.porta(), 3000});
            QThread::msleep(6000);
            const long antes = gotas.conexoes() + ociosas.conexoes();
            mede("40 conexões que gotejam um cabeçalho e 3000 ociosas, todas reconectando", mantido, novo, segundos);
            std::printf("  conexões do ataque: %ld abertas durante a medida\n", gotas.conexoes() + ociosas.conexoes() - antes);
        }
        QThread::msleep(6000);
        {
            Enxame gotas(gotejo(s.porta(), 2100, nullptr, cabecalhoLento));
            QThread::msleep(6000);
            const long antes = gotas.conexoes();
            mede("2100 conexões que gotejam um cabeçalho, reconectando", mantido, novo, segundos);
            relata(gotas, antes);
        }
        QThread::msleep(6000);
    }
    if (caso(7)) {
        ServidorTeste::Opcoes os;
        os.https = true;
        ServidorTeste seguro(os);
        if (!seguro.inicia()) {
            std::fprintf(stderr, "o servidor HTTPS não iniciou: %s\n", qPrintable(seguro.erro()));
            return 1;
        }
        const auto tls = Enxame::contextoCliente();
        Cliente mantidoTls(seguro, true), novoTls(seguro, false);
        mede("HTTPS, sem ataque", mantidoTls, novoTls, 3);
        struct Tls {
            const char* nome;
            SSL_CTX* tls;
            QByteArray gotas;
        };
        const Tls ataques[] = {
            {"2100 conexões que gotejam a saudação TLS", nullptr, CertificadoTeste::saudacaoCliente(tls.get())},
            {"2100 conexões que fazem o handshake TLS e se calam", tls.get(), QByteArray()},
            {"2100 conexões que gotejam um cabeçalho depois do handshake TLS", tls.get(), cabecalhoLento},
        };
        for (const Tls& t : ataques) {
            Enxame e(gotejo(seguro.porta(), 2100, t.tls, t.gotas));
            QThread::msleep(6000);
            const long antes = e.conexoes();
            mede(qPrintable(QStringLiteral("HTTPS, %1, reconectando").arg(QString::fromUtf8(t.nome))), mantidoTls, novoTls, segundos);
            relata(e, antes);
            QThread::msleep(1000);
        }
    }
    if (caso(8)) {
        semDescritores("descritores esgotados com gotejamento", [&](rlim_t limite) {
            Enxame gotas(gotejo(s.porta(), 40, nullptr, cabecalhoLento));
            Enxame ociosas({s.porta(), 1000});
            QThread::msleep(6000);
            mede(qPrintable(QStringLiteral("descritores esgotados (limite %1): 40 conexões que gotejam e 1000 ociosas, reconectando").arg(limite)),
                 mantido, novo, segundos, 50);
        });
    }
    return 0;
}

// bench_hostis [ociosas=5000] [segundos=15]: hostile peers against the real ServerVorrelo1 (the tests'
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
// Each attack runs `segundos` seconds after a warm-up of 6 s (so that the server's 5 s deadlines have
// begun ending connections). The attacking connections live on one epoll thread of this program.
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
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using rodadas::percentil;

double rssMb(qint64 pid) { return memoria::campoMb(pid, "VmRSS"); }

// A swarm of connections on one epoll thread: each connects, sends `envio` (a shared payload, as
// fast as the server takes it), then waits; when the server ends it, it is counted and, with
// `reconecta`, connects again at once.
class Enxame {
public:
    Enxame(int porta, int n, QByteArray envio, bool reconecta)
        : m_porta(porta), m_envio(std::move(envio)), m_reconecta(reconecta), m_epoll(::epoll_create1(0))
    {
        m_inicio.start();
        for (int i = 0; i < n; ++i)
            abre();
        m_fio = std::thread([this] { roda(); });
    }
    ~Enxame()
    {
        m_fim = true;
        m_fio.join();
        for (auto& [fd, c] : m_conexoes)
            ::close(fd);
        ::close(m_epoll);
    }
    long conexoes() const { return m_conectadas.load(); }
    long encerradas() const { return m_encerradas.load(); }
    long falhas() const { return m_falhas.load(); }
    // Milliseconds from the start to each end the server made, in order.
    std::vector<qint64> finais() const
    {
        std::lock_guard<std::mutex> t(m_mutex);
        return m_finais;
    }
    QByteArray primeiraResposta() const
    {
        std::lock_guard<std::mutex> t(m_mutex);
        return m_resposta;
    }

private:
    struct Conexao {
        qsizetype enviado = 0;
        QByteArray lido;
    };
    void abre()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            ++m_falhas;
            return;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            ++m_falhas;
            return;
        }
        ++m_conectadas;
        m_conexoes[fd] = Conexao{};
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP | (m_envio.isEmpty() ? 0u : uint32_t(EPOLLOUT));
        ev.data.fd = fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
    }
    void roda()
    {
        epoll_event eventos[256];
        char buf[16384];
        while (!m_fim) {
            const int n = ::epoll_wait(m_epoll, eventos, 256, 50);
            for (int i = 0; i < n; ++i) {
                const int fd = eventos[i].data.fd;
                Conexao& c = m_conexoes[fd];
                bool fim = (eventos[i].events & (EPOLLERR | EPOLLHUP)) != 0;
                if (!fim && (eventos[i].events & EPOLLOUT)) {
                    while (c.enviado < m_envio.size()) {
                        const ssize_t k = ::send(fd, m_envio.constData() + c.enviado, size_t(m_envio.size() - c.enviado), MSG_NOSIGNAL);
                        if (k <= 0)
                            break;
                        c.enviado += k;
                    }
                    if (c.enviado >= m_envio.size()) {
                        epoll_event ev{};
                        ev.events = EPOLLIN | EPOLLRDHUP;
                        ev.data.fd = fd;
                        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev);
                    }
                }
                if (!fim && (eventos[i].events & (EPOLLIN | EPOLLRDHUP))) {
                    for (;;) {
                        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
                        if (k > 0) {
                            if (c.lido.size() < 4096)
                                c.lido.append(buf, qsizetype(k));
                            continue;
                        }
                        fim = k == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                        break;
                    }
                }
                if (fim) {
                    ++m_encerradas;
                    {
                        std::lock_guard<std::mutex> t(m_mutex);
                        m_finais.push_back(m_inicio.elapsed());
                        if (m_resposta.isEmpty())
                            m_resposta = c.lido.left(200);
                    }
                    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                    ::close(fd);
                    m_conexoes.erase(fd);
                    if (m_reconecta && !m_fim)
                        abre();
                }
            }
        }
    }

    int m_porta;
    QByteArray m_envio;
    bool m_reconecta;
    int m_epoll;
    QElapsedTimer m_inicio;
    std::unordered_map<int, Conexao> m_conexoes;
    std::atomic<bool> m_fim{false};
    std::atomic<long> m_conectadas{0}, m_encerradas{0}, m_falhas{0};
    mutable std::mutex m_mutex;
    std::vector<qint64> m_finais;
    QByteArray m_resposta;
    std::thread m_fio;
};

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
    const QStringList a = app.arguments();
    const int ociosas = a.size() > 1 ? a[1].toInt() : 5000;
    const int segundos = a.size() > 2 ? a[2].toInt() : 15;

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
    mede("sem ataque", mantido, novo, 3);

    // 2. Idle connections that connect again.
    {
        Enxame e(s.porta(), ociosas, {}, true);
        QThread::msleep(6000);
        const long antes = e.conexoes();
        mede(qPrintable(QStringLiteral("%1 conexões ociosas que reconectam").arg(ociosas)), mantido, novo, segundos);
        std::printf("  conexões abertas pelo ataque durante a medida: %.0f por segundo (falhas de conexão: %ld)\n",
                    double(e.conexoes() - antes) / segundos, e.falhas());
    }
    QThread::msleep(6000);

    // 3. Out of file descriptors. The kept connection is used once more just before.
    {
        rlimit antes{};
        ::prlimit(pid_t(pid), RLIMIT_NOFILE, nullptr, &antes);
        rlimit baixo = antes;
        baixo.rlim_cur = rlim_t(descritoresAbertos(pid) + 200);
        mantido.chama();
        if (::prlimit(pid_t(pid), RLIMIT_NOFILE, &baixo, nullptr) != 0) {
            std::printf("descritores esgotados: prlimit falhou (%s); medida pulada\n", std::strerror(errno));
        } else {
            Enxame e(s.porta(), 1000, {}, true);
            QThread::msleep(3000);
            mede(qPrintable(QStringLiteral("descritores esgotados (limite %1, 1000 conexões ociosas que reconectam)").arg(baixo.rlim_cur)),
                 mantido, novo, segundos, 50);
            std::printf("  descritores abertos no servidor: %d\n", descritoresAbertos(pid));
        }
        ::prlimit(pid_t(pid), RLIMIT_NOFILE, &antes, nullptr);
    }
    QThread::msleep(6000);

    // 4. Bodies sent fast, then stalled.
    struct Caso {
        const char* nome;
        QByteArray caminho;
        QByteArray cabecalhos;
    };
    const Caso casos[] = {
        {"sem credenciais", "/TDM.DWServerEventsT06_GRUP/Grava", QByteArray()},
        {"com a senha de transporte (login)", "/TDM.DWServerEventsT01_USUA/ValidaUsuario", basica("vorrelo", "pomvak5063")},
        {"com sessão", "/TDM.DWServerEventsT06_GRUP/Grava",
         basica("vorrelo", "pomvak5063") + "X-Vorrelo-Sessao: " + s.sessao() + "\r\n"},
    };
    const int tamanho = 60 << 20;
    for (const Caso& c : casos) {
        const QByteArray cabecalho = "POST " + c.caminho + " HTTP/1.1\r\nHost: x\r\n" + c.cabecalhos
                                     + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(tamanho + 100)
                                     + "\r\n\r\n{\"Tabela\": null, \"x\": \"";
        const double rssAntes = rssMb(pid);
        QElapsedTimer t;
        t.start();
        Enxame e(s.porta(), 4, cabecalho + QByteArray(tamanho, 'x'), false);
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
    for (const int pausa : {4, 6}) {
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
    return 0;
}

// bench_logins [vezes=5 [ataques|rajadas|grava|tamanhos|novasenha]]: the login queue under attack, end to end against the real ServerVorrelo1 (the
// tests' fixture starts it; VORRELO_BIN_DIR picks the program, so the build before a change is measured
// by this same program). The attackers hold the transport password (tests/fixture/AtaqueLogins).
//  1. Queue attacks, each on a fresh server: during each, the victim (ADMIN) logs in `vezes` times from
//     the address where he logged in before (127.0.0.1) and another user `vezes` times from an address
//     of his own (127.0.0.200): how many got in, their median and slowest time; and the guesses checked
//     a second (the answers "0" the attackers got while the victims logged in, over 5 s at least, after
//     3 s of attack; 6 s over many names, whose first guesses are no repeated failures). Some attacks
//     come right after a restart (both victims logged in from their addresses before it), some have
//     ADMIN log in each time from an address he never used (127.0.0.201, ...), and those over made-up
//     names have the other user log in from his address once before.
//  1b. Honest bursts right after a restart: 32 users logging in at once from one address, and 12
//     counters sharing one name, each from its own address; all logged in from there before.
//  1c. A plain user's 40 threads save new users in a loop ("Grava" of T01_USUA, each hashing a
//     password) for 5 s while 4 other clients call T03_CONF "Consulta" and ADMIN logs in `vezes` times.
//  2. Sizes: 128 logins at once with 8 MB names (each another name), and 96 at once with 20 MB
//     passwords of one name: the server's resident memory before, its peak and 2 s after.
//  3. "NovaSenha": a logged-in user's 40 threads send wrong current passwords for 5 s while 4 other
//     clients call a small event (T03_CONF "Consulta"): their p50 / p99 against 5 s without the
//     flood, and the password checks answered a second.
#include "AtaqueLogins.h"
#include "Memoria.h"
#include "Rodadas.h"
#include "ServidorTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QJsonObject linhaUsuario(const QString& nome, const QString& senha)
{
    return ServidorTeste::dataset({"T01_NumUsuario:integer", "T01_Usuario:text:20", "T01_Senha:text:20", "T01_Desativado:boolean"},
                                  {QJsonArray{QJsonValue::Null, nome, senha, false}});
}

// One login sent on a socket of its own from `endereco`, its body `antes` + `meio` + `depois` (`meio`
// shared by every sender, never copied); waits for the answer. The HTTP status, 0 without an answer.
int loginBruto(int porta, const std::string& endereco, const std::string& antes, const std::string& meio,
               const std::string& depois)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{}, destino{};
    local.sin_family = destino.sin_family = AF_INET;
    ::inet_pton(AF_INET, endereco.c_str(), &local.sin_addr);
    ::inet_pton(AF_INET, "127.0.0.1", &destino.sin_addr);
    destino.sin_port = htons(uint16_t(porta));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&destino), sizeof destino) != 0) {
        ::close(fd);
        return 0;
    }
    const std::string cabeca = "POST /TDM.DWServerEventsT01_USUA/ValidaUsuario HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Connection: close\r\nAuthorization: Basic " + QByteArray("vorrelo:pomvak5063").toBase64().toStdString()
                               + "\r\nContent-Type: application/json\r\nContent-Length: "
                               + std::to_string(antes.size() + meio.size() + depois.size()) + "\r\n\r\n";
    bool ok = true;
    for (const std::string* parte : {&cabeca, &antes, &meio, &depois}) {
        for (size_t feito = 0; ok && feito < parte->size();) {
            const ssize_t n = ::send(fd, parte->data() + feito, parte->size() - feito, MSG_NOSIGNAL);
            ok = n > 0;
            feito += ok ? size_t(n) : 0;
        }
    }
    // The server may answer (413) before the body is all sent: the answer is read all the same.
    std::string resposta;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        resposta.append(buf, size_t(n));
    ::close(fd);
    return resposta.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(resposta.c_str() + 9) : 0;
}

struct Vitimas {
    int dentro = 0, vezes = 0;
    std::vector<double> ms;
    QString primeiraFalha;
    void conta(const AtaqueLogins::Login& l)
    {
        ++vezes;
        ms.push_back(double(l.ms));
        if (l.entrou())
            ++dentro;
        else if (primeiraFalha.isEmpty())
            primeiraFalha = QStringLiteral("%1 %2 em %3 ms").arg(l.status).arg(l.resposta.left(60)).arg(l.ms);
    }
    void imprime(const char* quem) const
    {
        std::printf("  %s: %d de %d entraram; mediana %.0f ms, mais lento %.0f ms%s%s\n", quem, dentro, vezes,
                    rodadas::mediana(ms), *std::max_element(ms.begin(), ms.end()), primeiraFalha.isEmpty() ? "" : "; primeira falha: ",
                    qPrintable(primeiraFalha));
    }
};

struct Ataque {
    const char* nome;
    int enderecos, porEndereco, primeiro = 2;   // from 127.0.0.<primeiro>
    std::function<std::pair<QString, QString>(int, int)> pedido;
    int fechaAposMs = -1;
    int aquecimentoMs = 3000;
    bool reinicia = false;        // the server restarts after the victims logged in from their addresses
    bool adminNovo = false;       // ADMIN logs in each time from an address he never used
    bool outroConhecido = false;  // the other user logged in from his address before
};

// The other users: OUTRO, ATACANTE and ALVO1..30, each with his name as password.
void criaUsuarios(ServidorTeste& s)
{
    QStringList nomes{"OUTRO", "ATACANTE"};
    for (int i = 1; i <= 30; ++i)
        nomes << QStringLiteral("ALVO%1").arg(i);
    rodadas::concorrentes(4, int(nomes.size()), [&, proximo = std::make_shared<std::atomic<int>>(0)](int) {
        const QString nome = nomes[(*proximo)++];
        auto r = s.novoCliente();
        r->defineSessao(s.sessao());
        return s.resposta(*r, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(nome, nome)}}).toInt() > 1;
    });
}

void ataques(int vezes)
{
    const auto chute = [](int e, int n) { return QStringLiteral("CHUTE%1-%2").arg(e).arg(n); };
    // The users' own names (ADMIN, OUTRO, ALVO1..30), in turn.
    const auto usuarios = [=](int e, int n) {
        const int k = (e + n) % 32;
        return std::pair{k == 0 ? QStringLiteral("ADMIN") : k == 1 ? QStringLiteral("OUTRO") : QStringLiteral("ALVO%1").arg(k - 1),
                         chute(e, n)};
    };
    // Names nobody has: each guess another.
    const auto inventado = [=](int e, int n) { return std::pair{QStringLiteral("I%1N%2").arg(e).arg(n), chute(e, n)}; };
    const std::vector<Ataque> lista = {
        {"1 nome desconhecido com falhas, 8 endereços × 64", 8, 64, 2, [=](int e, int n) { return std::pair{QStringLiteral("FANTASMA"), chute(e, n)}; }},
        {"o mesmo, cada conexão fechada 50 ms depois", 8, 64, 2, [=](int e, int n) { return std::pair{QStringLiteral("FANTASMA"), chute(e, n)}; }, 50},
        {"nomes aleatórios, 8 endereços × 64", 8, 64, 2, [=](int e, int n) { return std::pair{QStringLiteral("X%1N%2").arg(e).arg(n), chute(e, n)}; }},
        {"10 endereços adivinham ADMIN (4 cada)", 10, 4, 2, [=](int e, int n) { return std::pair{QStringLiteral("ADMIN"), chute(e, n)}; }},
        {"48 endereços adivinham ADMIN (4 cada)", 48, 4, 2, [=](int e, int n) { return std::pair{QStringLiteral("ADMIN"), chute(e, n)}; }},
        {"48 endereços espalhados por 30 nomes (4 cada)", 48, 4, 2,
         [=](int e, int n) { return std::pair{QStringLiteral("ALVO%1").arg((e + n) % 30 + 1), chute(e, n)}; }, -1, 6000},
        {"um usuário entra como ele mesmo de 48 endereços (8 cada)", 48, 8, 2,
         [](int, int) { return std::pair{QStringLiteral("ATACANTE"), QStringLiteral("ATACANTE")}; }},
        {"adivinham ADMIN do endereço dele (8 de uma vez)", 1, 8, 1, [=](int e, int n) { return std::pair{QStringLiteral("ADMIN"), chute(e, n)}; }},
        {"depois de reiniciar: 1 endereço × 48 adivinha os nomes dos usuários", 1, 48, 2, usuarios, -1, 3000, true},
        {"depois de reiniciar: 93 endereços × 4 adivinham os nomes dos usuários", 93, 4, 2, usuarios, -1, 3000, true},
        {"ADMIN de um endereço novo; um computador com 24 chutes de ADMIN", 1, 24, 2,
         [=](int e, int n) { return std::pair{QStringLiteral("ADMIN"), chute(e, n)}; }, -1, 3000, false, true},
        {"nomes inventados, 64 endereços × 16", 64, 16, 2, inventado, -1, 3000, false, false, true},
        {"nomes inventados, 128 endereços × 16", 128, 16, 2, inventado, -1, 3000, false, false, true},
        {"nomes inventados, 240 endereços × 16", 240, 16, 2, inventado, -1, 3000, false, false, true},
    };
    for (const Ataque& a : lista) {
        // ADMIN logs in from 127.0.0.1, his usual address: the fixture does it at start, but not at a
        // restart, which would show the server his address again.
        ServidorTeste::Opcoes opcoes;
        opcoes.login = !a.reinicia;
        ServidorTeste s(opcoes);
        if (!s.inicia() || (a.reinicia && !s.login("ADMIN", "ADMIN"))) {
            std::fprintf(stderr, "o servidor não iniciou: %s\n", qPrintable(s.erro()));
            return;
        }
        criaUsuarios(s);
        if (a.reinicia || a.outroConhecido)
            AtaqueLogins::login(s.porta(), "127.0.0.200", "OUTRO", "OUTRO");
        if (a.reinicia && (s.para() != 0 || !s.inicia())) {
            std::fprintf(stderr, "o servidor não reiniciou: %s\n", qPrintable(s.erro()));
            return;
        }
        AtaqueLogins::Opcoes o;
        o.porta = s.porta();
        // Past 127.0.0.190 the attackers take 127.0.1.x, away from the victims' addresses (127.0.0.200...).
        o.enderecos = AtaqueLogins::enderecos(a.primeiro, a.enderecos);
        if (a.primeiro + a.enderecos > 190) {
            o.enderecos.clear();
            for (int i = 0; i < a.enderecos; ++i)
                o.enderecos.push_back("127.0.1." + std::to_string(a.primeiro + i));
        }
        o.porEndereco = a.porEndereco;
        o.pedido = a.pedido;
        o.fechaAposMs = a.fechaAposMs;
        AtaqueLogins atacantes(o);
        QThread::msleep(ulong(a.aquecimentoMs));
        const auto antes = atacantes.contagem();
        QElapsedTimer janela;
        janela.start();
        Vitimas admin, outro;
        for (int i = 0; i < vezes; ++i) {
            admin.conta(AtaqueLogins::login(s.porta(), a.adminNovo ? "127.0.0." + std::to_string(201 + i % 50) : "127.0.0.1",
                                            "ADMIN", "ADMIN"));
            outro.conta(AtaqueLogins::login(s.porta(), "127.0.0.200", "OUTRO", "OUTRO"));
        }
        QThread::msleep(ulong(std::max<qint64>(0, 5000 - janela.elapsed())));   // the guess rate over 5 s at least
        const double segundos = double(janela.elapsed()) / 1000.0;
        const auto depois = atacantes.contagem();
        atacantes.para();
        std::printf("%s:\n", a.nome);
        admin.imprime(a.adminNovo ? "ADMIN de endereços novos" : "ADMIN do seu endereço");
        outro.imprime("outro usuário do seu endereço");
        std::printf("  atacantes: %.1f chutes conferidos por segundo, %.0f recusados de imediato por segundo (em %.1f s)\n",
                    double(depois.recusados - antes.recusados) / segundos, double(depois.ocupados - antes.ocupados) / segundos,
                    segundos);
        std::fflush(stdout);
    }
}

void rajadas()
{
    for (const bool umNome : {false, true}) {
        ServidorTeste s;
        if (!s.inicia())
            return;
        const int pessoas = umNome ? 12 : 32;
        QStringList nomes;
        for (int i = 0; i < (umNome ? 1 : pessoas); ++i)
            nomes << QStringLiteral("PESSOA%1").arg(i + 1);
        rodadas::concorrentes(4, int(nomes.size()), [&, proximo = std::make_shared<std::atomic<int>>(0)](int) {
            const QString nome = nomes[(*proximo)++];
            auto r = s.novoCliente();
            r->defineSessao(s.sessao());
            return s.resposta(*r, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(nome, nome)}}).toInt() > 1;
        });
        auto quem = [&](int i) { return std::pair{umNome ? nomes[0] : nomes[i], "127.0.0." + std::to_string(umNome ? 60 + i : 50)}; };
        for (int i = 0; i < pessoas; ++i)
            AtaqueLogins::login(s.porta(), quem(i).second, quem(i).first, quem(i).first);
        if (s.para() != 0 || !s.inicia())
            return;
        std::vector<AtaqueLogins::Login> logins(static_cast<size_t>(pessoas));
        std::vector<std::thread> fios;
        for (int i = 0; i < pessoas; ++i)
            fios.emplace_back([&, i] { logins[size_t(i)] = AtaqueLogins::login(s.porta(), quem(i).second, quem(i).first, quem(i).first); });
        for (auto& f : fios)
            f.join();
        Vitimas v;
        for (const auto& l : logins)
            v.conta(l);
        std::printf("depois de reiniciar, %s:\n", umNome ? "12 balcões com um nome, cada um do seu endereço" : "32 usuários de um endereço");
        v.imprime("logins ao mesmo tempo");
        std::fflush(stdout);
    }
}

// Four other logged-in clients call "T03_CONF" "Consulta" for 5 s while `durante` runs: their p50 and p99.
void outrasChamadas(ServidorTeste& s, const char* quando, const std::function<void()>& durante)
{
    std::vector<std::unique_ptr<ClienteREST>> outros;
    for (int i = 0; i < 4; ++i) {
        outros.push_back(s.novoCliente());
        outros.back()->defineSessao(s.sessao());
    }
    std::vector<double> ms;
    std::mutex m;
    std::vector<std::thread> fios;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < 4; ++i) {
        fios.emplace_back([&, i] {
            std::vector<double> meus;
            while (total.elapsed() < 5000) {
                QElapsedTimer t;
                t.start();
                s.chama(*outros[size_t(i)], "T03_CONF", "Consulta");
                meus.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::lock_guard<std::mutex> g(m);
            ms.insert(ms.end(), meus.begin(), meus.end());
        });
    }
    durante();
    for (auto& f : fios)
        f.join();
    std::printf("  outros 4 clientes, %s: p50 %.2f ms, p99 %.2f ms (%zu chamadas)\n", quando, rodadas::mediana(ms),
                rodadas::percentil(ms, 0.99), ms.size());
}

void gravaUsuarios(int vezes)
{
    ServidorTeste s;
    if (!s.inicia())
        return;
    auto plano = s.novoCliente();
    if (s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario("PLANO", "P1")}}).toInt() <= 1 || !s.login(*plano, "PLANO", "P1"))
        return;
    auto chamadas = [&](const char* quando, const std::function<void()>& durante) { outrasChamadas(s, quando, durante); };
    std::printf("um usuário comum grava usuários novos em 40 threads:\n");
    chamadas("sem a enxurrada", [] {});
    std::atomic<bool> fim{false};
    std::atomic<int> gravados{0}, enviados{0};
    std::vector<std::thread> enxurrada;
    for (int i = 0; i < 40; ++i) {
        enxurrada.emplace_back([&, i] {
            auto c = s.novoCliente();
            c->defineSessao(plano->sessao());
            for (int k = 0; !fim; ++k) {
                ++enviados;
                try {
                    if (s.resposta(*c, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(QStringLiteral("N%1-%2").arg(i).arg(k), "S")}})
                            .toInt() > 1)
                        ++gravados;
                } catch (const ErroVorrelo&) {
                }
            }
        });
    }
    QThread::msleep(1000);
    QElapsedTimer t;
    t.start();
    const int antes = gravados.load();
    Vitimas admin;
    chamadas("durante a enxurrada", [&] {
        for (int i = 0; i < vezes; ++i)
            admin.conta(AtaqueLogins::login(s.porta(), "127.0.0.9", "ADMIN", "ADMIN", 60));
    });
    const double segundos = double(t.elapsed()) / 1000.0;
    const int feitos = gravados.load() - antes;
    fim = true;
    for (auto& f : enxurrada)
        f.join();
    admin.imprime("ADMIN de outro endereço, durante a enxurrada");
    std::printf("  usuários gravados: %.1f por segundo (%d pedidos ao todo)\n", double(feitos) / segundos, enviados.load());
    std::fflush(stdout);
}

void tamanhos()
{
    ServidorTeste s;
    if (!s.inicia())
        return;
    const qint64 pid = s.pid();
    QThread::msleep(500);
    auto rajada = [&](int quantos, std::function<std::string(int)> antes, const std::string& meio, const std::string& depois) {
        std::atomic<int> porStatus[600] = {};
        const memoria::Medida m = memoria::mede(pid, [&] {
            std::vector<std::thread> fios;
            for (int i = 0; i < quantos; ++i) {
                fios.emplace_back([&, i] {
                    const int st = loginBruto(s.porta(), "127.0.0." + std::to_string(2 + i % 8), antes(i), meio, depois);
                    ++porStatus[std::clamp(st, 0, 599)];
                });
            }
            for (auto& f : fios)
                f.join();
        });
        QString respostas;
        for (int st = 0; st < 600; ++st) {
            if (porStatus[st])
                respostas += QStringLiteral(" %1× %2").arg(porStatus[st].load()).arg(st);
        }
        std::printf("  respostas:%s\n", qPrintable(respostas));
        return m;
    };
    const std::string nome(8u << 20, 'N');
    std::printf("128 logins ao mesmo tempo com nomes de 8 MB (cada um outro nome):\n");
    memoria::imprime("  ", rajada(128, [](int i) { return "{\"Usuario\":\"N" + std::to_string(i); }, nome, "\",\"Senha\":\"X\"}"));
    const std::string senha(20u << 20, 'S');
    std::printf("96 logins ao mesmo tempo de um nome com senhas de 20 MB:\n");
    memoria::imprime("  ", rajada(96, [](int) { return std::string("{\"Usuario\":\"ALVO\",\"Senha\":\""); }, senha, "\"}"));
    std::fflush(stdout);
}

void novaSenha()
{
    ServidorTeste s;
    if (!s.inicia())
        return;
    const int n = s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario("PLANO", "P1")}}).toInt();
    auto plano = s.novoCliente();
    if (n <= 1 || !s.login(*plano, "PLANO", "P1"))
        return;
    auto chamadas = [&](const char* quando) { outrasChamadas(s, quando, [] {}); };
    std::printf("\"NovaSenha\" com senhas atuais erradas, 40 threads de um usuário:\n");
    chamadas("sem a enxurrada");
    auto conferidas = [&] { return int(s.log().count(QStringLiteral("T01_USUA.NovaSenha 200"))); };
    const int antes = conferidas();
    std::atomic<bool> fim{false};
    std::atomic<int> enviadas{0};
    std::vector<std::thread> enxurrada;
    for (int i = 0; i < 40; ++i) {
        enxurrada.emplace_back([&, i] {
            auto c = s.novoCliente();
            c->defineSessao(plano->sessao());
            for (int k = 0; !fim; ++k) {
                ++enviadas;
                try {
                    s.chama(*c, "T01_USUA", "NovaSenha",
                            {{"NumUsuario", QString::number(n)}, {"Senha1", QStringLiteral("E%1-%2").arg(i).arg(k)}, {"Senha2", "P2"}});
                } catch (const ErroVorrelo&) {
                }
            }
        });
    }
    QElapsedTimer t;
    t.start();
    chamadas("durante a enxurrada");
    fim = true;
    const double segundos = double(t.elapsed()) / 1000.0;
    for (auto& f : enxurrada)
        f.join();
    std::printf("  senhas conferidas: %.1f por segundo (%d pedidos em %.1f s)\n", double(conferidas() - antes) / segundos,
                enviadas.load(), segundos);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int vezes = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 5;
    std::printf("servidor: %s\n", qPrintable(ServidorTeste::programa()));
    const QString so = app.arguments().size() > 2 ? app.arguments()[2] : QString();   // one part only
    if (so.isEmpty() || so == QLatin1String("ataques"))
        ataques(vezes);
    if (so.isEmpty() || so == QLatin1String("rajadas"))
        rajadas();
    if (so.isEmpty() || so == QLatin1String("grava"))
        gravaUsuarios(vezes);
    if (so.isEmpty() || so == QLatin1String("tamanhos"))
        tamanhos();
    if (so.isEmpty() || so == QLatin1String("novasenha"))
        novaSenha();
    return 0;
}

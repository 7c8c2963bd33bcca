// Users, rights rows, login and sessions against the real server ("TDM.DWServerEventsT01_USUA"),
// and the rights the server enforces on write and tool events.
#include "AtaqueLogins.h"
#include "ServidorTeste.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>

#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString admin = QStringLiteral("O administrador do programa não pode ser excluído.");

QJsonObject linhaUsuario(const QJsonValue& numero, const QJsonValue& nome, const QJsonValue& senha,
                         const QJsonValue& desativado = false)
{
    return ServidorTeste::dataset({"T01_NumUsuario:integer", "T01_Usuario:text:20", "T01_Senha:text:20",
                                   "T01_Desativado:boolean"},
                                  {QJsonArray{numero, nome, senha, desativado}});
}

QJsonObject linhasAcessos(int usuario, const QList<QPair<QString, bool>>& opcoes)
{
    QList<QJsonArray> linhas;
    for (const auto& [opcao, marcado] : opcoes)
        linhas.append(QJsonArray{marcado, "Categoria", opcao, usuario});
    return ServidorTeste::dataset({"Check:boolean", "Categoria:text:20", "Opcao:text:60", "NumUsuario:integer"}, linhas);
}

} // namespace

class TstUsuarios : public QObject {
    Q_OBJECT
    ServidorTeste s;

    enum Ataque { NomeComFalhas, NomeComFalhasFechando, NomesAleatorios, AdivinhaVitima, Espalhado, ComoEleMesmo,
                  DepoisDeReiniciar, EnderecoNovo, NomesInventados };
    // Users whose password is their name ("VITIMA": "CERTA"), created four at a time; how many were.
    static int criaVarios(ServidorTeste& t, const QStringList& nomes)
    {
        std::atomic<int> criados{0}, proximo{0};
        std::vector<std::thread> fios;
        for (int f = 0; f < 4; ++f) {
            fios.emplace_back([&] {
                auto r = t.novoCliente();
                r->defineSessao(t.sessao());
                for (int i; (i = proximo++) < nomes.size();) {
                    const QString senha = nomes[i] == QLatin1String("VITIMA") ? QStringLiteral("CERTA") : nomes[i];
                    if (t.resposta(*r, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, nomes[i], senha)}}).toInt() > 1)
                        ++criados;
                }
            });
        }
        for (auto& f : fios)
            f.join();
        return criados.load();
    }

    QString grava(const QJsonObject& linha, ClienteREST* rest = nullptr)
    {
        return s.resposta(rest ? *rest : s.rest(), "T01_USUA", "Grava", {{"Tabela", linha}});
    }
    int criaUsuario(const QString& nome, const QString& senha, bool desativado = false)
    {
        const QString r = grava(linhaUsuario(QJsonValue::Null, nome, senha, desativado));
        bool ok = false;
        const int n = r.toInt(&ok);
        if (!ok)
            qWarning() << "Grava:" << r;
        return ok ? n : 0;
    }
    QString valida(const QString& nome, const QString& senha)
    {
        auto c = s.novoCliente();
        return s.resposta(*c, "T01_USUA", "ValidaUsuario", {{"Usuario", nome}, {"Senha", senha}});
    }
    std::unique_ptr<ClienteREST> sessaoDe(const QString& nome, const QString& senha)
    {
        auto c = s.novoCliente();
        if (!s.login(*c, nome, senha))
            return nullptr;
        return c;
    }
    QStringList acessos(int usuario)
    {
        auto t = ServidorTeste::tabelaDe(s.chama("T01_USUA", "ConsultaAcessos", {{"NumUsuario", QString::number(usuario)}}));
        QStringList r;
        for (t->primeiro(); !t->eof(); t->proximo())
            r << t->comoTexto(u"T02_Acao");
        return r;
    }

private slots:
    void initTestCase() { QVERIFY2(s.inicia(), qPrintable(s.erro())); }

    void login_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("certo") << "CARLOS" << "SEGREDO" << true;
        QTest::newRow("nome com brancos em volta") << "  CARLOS " << "SEGREDO" << true;
        QTest::newRow("senha com branco") << "CARLOS" << "SEGREDO " << false;
        QTest::newRow("senha em minusculas") << "CARLOS" << "segredo" << false;
        QTest::newRow("nome em minusculas") << "carlos" << "SEGREDO" << false;
        QTest::newRow("inexistente") << "NINGUEM" << "SEGREDO" << false;
        QTest::newRow("desativado") << "DESATIVADO" << "SEGREDO" << false;
        QTest::newRow("vazio") << "" << "" << false;
    }
    void login()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(bool, aceito);
        static const int carlos = criaUsuario("CARLOS", "SEGREDO");
        static const int desativado = criaUsuario("DESATIVADO", "SEGREDO", true);
        QVERIFY(carlos > 1 && desativado > carlos);
        QCOMPARE(valida(nome, senha), aceito ? QString::number(carlos) : QStringLiteral("0"));
    }

    // Failures slow the next logins of that name down, up to a few seconds, but the right password is
    // never refused; the waits hold no worker, so the other users go on meanwhile. From the third
    // failure the next check starts 0.25 s after the last failure, then 0.5 s, 1 s, 2 s: the seventh
    // attempt's check starts at least 2 s after the sixth's ended, which began after the sixth was
    // sent, so from sending the sixth to the seventh's answer takes 2 s at least, however slow the
    // checks are (without the brake, two checks: about 0.2 s on an idle machine, 1 s on a busy one).
    void freioDeTentativas()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "ALVO", "CERTA")}}).toInt() > 1);
        auto c = t.novoCliente();
        auto tenta = [&](const QString& senha, qint64& ms) {
            QElapsedTimer e;
            e.start();
            const bool ok = t.login(*c, " ALVO", senha);
            ms = e.elapsed();
            return ok;
        };
        qint64 ms = 0;
        QElapsedTimer sextaESetima;
        for (int i = 0; i < 7; ++i) {
            if (i == 5)
                sextaESetima.start();
            QVERIFY(!tenta("ERRADA", ms));
        }
        QVERIFY2(sextaESetima.elapsed() >= 2000, qPrintable(QStringLiteral("%1 ms").arg(sextaESetima.elapsed())));
        QVERIFY(tenta("CERTA", ms));
        QVERIFY2(ms < 6000, qPrintable(QString::number(ms)));
        QVERIFY(tenta("CERTA", ms));   // the success cleared the failures
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
    }

    // A login the brake keeps waiting longer than a peer is given to take an answer or send a body
    // (5 s) is still answered, and let in: its connection waits for the server, not for the peer.
    void loginEsperaMaisQueOsPrazos()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "PACIENTE", "CERTA")}}).toInt() > 1);
        // Seven wrong passwords at once: from the third failure each check of the name starts later
        // (0.25 s, doubling up to 3 s), and the right one, sent after them, waits behind them.
        std::atomic<int> recusadas{0};
        std::vector<std::thread> erradas;
        for (int i = 0; i < 7; ++i) {
            erradas.emplace_back([&] {
                auto c = t.novoCliente();
                try {
                    if (!t.login(*c, "PACIENTE", "ERRADA"))
                        ++recusadas;
                } catch (const ErroVorrelo&) {
                }
            });
        }
        // Sent once the first two are answered (the name's two checks at a time), so the other five are
        // queued ahead of it however slowly a busy machine starts their threads.
        QTRY_VERIFY_WITH_TIMEOUT(recusadas.load() >= 2, 30000);
        auto c = t.novoCliente();
        QElapsedTimer e;
        e.start();
        QString erro;
        bool entrou = false;
        try {
            entrou = t.login(*c, "PACIENTE", "CERTA");
        } catch (const ErroVorrelo& x) {
            erro = x.mensagem();
        }
        const qint64 ms = e.elapsed();
        for (auto& f : erradas)
            f.join();
        QVERIFY2(entrou, qPrintable(erro));
        QVERIFY2(ms > 5500, qPrintable(QString::number(ms)));
        QCOMPARE(recusadas.load(), 7);
    }

    // Several people behind one address (a shared network, a terminal server): others logging in, or
    // guessing, from the same address never make the right password fail; guesses against one name
    // stay slow however many addresses send them, and never hold up the other users' calls.
    void enderecoCompartilhado()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        auto criaEm = [&](const QString& nome, const QString& senha) {
            return t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, nome, senha)}}).toInt();
        };
        std::atomic<int> criados{0};
        {
            std::vector<std::thread> criacao;
            for (int i = 1; i <= 12; ++i) {
                criacao.emplace_back([&, i] {
                    auto r = t.novoCliente();
                    r->defineSessao(t.sessao());
                    if (t.resposta(*r, "T01_USUA", "Grava",
                                   {{"Tabela", linhaUsuario(QJsonValue::Null, QStringLiteral("COLEGA%1").arg(i), QStringLiteral("S%1").arg(i))}})
                            .toInt() > 1)
                        ++criados;
                });
            }
            for (auto& f : criacao)
                f.join();
        }
        QCOMPARE(criados.load(), 12);
        for (const char* nome : {"VITIMA", "NOVATO", "CHEFE", "ALVO"})
            QVERIFY(criaEm(nome, nome == QLatin1String("VITIMA") ? "CERTA" : "DELE") > 1);

        // Logins of the victim while others run beside them; each answer is "entrou", "0" or the
        // transport's error text.
        auto vitimaEntra = [&](const QString& nome, const QString& senha, int vezes) {
            QStringList falhas;
            for (int i = 0; i < vezes; ++i) {
                auto r = t.novoCliente();
                try {
                    if (t.login(*r, nome, senha))
                        continue;
                    falhas << QStringLiteral("0");
                } catch (const ErroVorrelo& e) {
                    falhas << e.mensagem();
                }
            }
            return falhas;
        };
        // One guess sent as a program would, from `origem` (127.0.0.0/8 is all this computer), giving up
        // after a second: true when it was checked and refused ("0").
        auto chute = [&](const std::string& origem, const QString& nome, const QString& senha) {
            httplib::Client cli("127.0.0.1", t.porta());
            cli.set_interface(origem);
            cli.set_read_timeout(1);
            cli.set_basic_auth("vorrelo", "pomvak5063");
            const QJsonObject corpo{{"Usuario", nome}, {"Senha", senha}};
            auto r = cli.Post("/TDM.DWServerEventsT01_USUA/ValidaUsuario",
                              QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString(), "application/json");
            return r && r->status == 200
                   && QJsonDocument::fromJson(QByteArray::fromStdString(r->body))["params"]["Resposta"].toString() == "0";
        };
        std::atomic<bool> fim{false};
        std::vector<std::thread> fios;
        auto junta = [&] {
            fim = true;
            for (auto& f : fios)
                f.join();
            fios.clear();
            fim = false;
        };

        // 1. Twelve colleagues logging in over and over with their right passwords.
        std::atomic<int> colegasFora{0}, colegasDentro{0};
        for (int i = 1; i <= 12; ++i) {
            fios.emplace_back([&, i] {
                auto r = t.novoCliente();
                while (!fim) {
                    try {
                        (t.login(*r, QStringLiteral("COLEGA%1").arg(i), QStringLiteral("S%1").arg(i)) ? colegasDentro : colegasFora)++;
                    } catch (const ErroVorrelo&) {
                        ++colegasFora;
                    }
                }
            });
        }
        QTest::qWait(300);
        const QStringList comColegas = vitimaEntra("VITIMA", "CERTA", 5);
        junta();
        QVERIFY2(comColegas.isEmpty(), qPrintable(comColegas.join(" | ")));
        QCOMPARE(colegasFora.load(), 0);
        QVERIFY(colegasDentro.load() >= 12);

        // 2. Forty-eight addresses guessing one name for three seconds: a handful of guesses checked
        // (counted by the server's log lines; each guesser gives up on its answer after a second).
        auto linhasLogin = [&] { return int(t.log().count(QStringLiteral("T01_USUA.ValidaUsuario 200"))); };
        const int antes = linhasLogin();
        QElapsedTimer janela;
        janela.start();
        for (int i = 0; i < 48; ++i) {
            fios.emplace_back([&, i] {
                for (int n = 0; !fim && janela.elapsed() < 3000;)
                    chute("127.0.0." + std::to_string(i + 2), "ALVO", QStringLiteral("CHUTE%1-%2").arg(i).arg(++n));
            });
        }
        QTest::qWait(3000);
        const int conferidos = linhasLogin() - antes;
        junta();
        QVERIFY2(conferidos >= 3 && conferidos <= 10, qPrintable(QString::number(conferidos)));

        // 3. Six failures from the address, then three programs guessing the chief's password: the
        // victim (known here), a user who never logged in from this address, and everyone's calls go on.
        for (int i = 1; i <= 6; ++i) {
            auto r = t.novoCliente();
            QVERIFY(!t.login(*r, QStringLiteral("ERRO%1").arg(i), "X"));
        }
        std::atomic<int> chutesConferidos{0};
        for (int i = 0; i < 3; ++i) {
            fios.emplace_back([&, i] {
                for (int n = 0; !fim;) {
                    if (chute("127.0.0.1", "CHEFE", QStringLiteral("CHUTE%1-%2").arg(i).arg(++n)))
                        ++chutesConferidos;
                }
            });
        }
        QTest::qWait(300);
        QElapsedTimer e;
        e.start();
        bool respondeu = true;
        for (int i = 0; i < 5; ++i)
            respondeu = respondeu && ServidorTeste::tabelaDe(t.chama("T03_CONF", "Consulta"));
        const qint64 outras = e.elapsed();
        const QStringList comChutes = vitimaEntra("VITIMA", "CERTA", 5) + vitimaEntra("NOVATO", "DELE", 1);
        junta();
        QVERIFY2(comChutes.isEmpty(), qPrintable(comChutes.join(" | ")));
        QVERIFY(respondeu);
        QVERIFY2(outras < 1000, qPrintable(QString::number(outras)));
        QVERIFY(chutesConferidos.load() > 0);
    }

    // Hostile peers (holding the transport password) keep logins in flight against the queue. Meanwhile
    // the victim logs in from the address where he logged in before, and another user from an address
    // of his own, three times each: every login gets in, none waits long. Guesses over many names stay
    // a few checked failures a second for the whole server.
    //  - After a restart the server still knows where its users logged in before.
    //  - The victim at a new address (a new laptop) shares the lane of his name with one computer's
    //    guesses: a guess gives way to him, and he waits at most the lane's brake (3 s).
    //  - Made-up names from many addresses: the users at their own addresses go ahead of them, so that
    //    while each logs in only the checks already under way and the few beside his end (counted by
    //    the attackers' answers, not by time).
    void ataquesAFila_data()
    {
        QTest::addColumn<int>("ataque");
        QTest::newRow("um nome com falhas, 8 enderecos x 64") << int(NomeComFalhas);
        QTest::newRow("o mesmo, conexoes fechadas apos 50 ms") << int(NomeComFalhasFechando);
        QTest::newRow("nomes aleatorios, 8 enderecos x 64") << int(NomesAleatorios);
        QTest::newRow("48 enderecos adivinham a vitima") << int(AdivinhaVitima);
        QTest::newRow("48 enderecos espalhados por 30 nomes") << int(Espalhado);
        QTest::newRow("um usuario entra como ele mesmo de 48 enderecos") << int(ComoEleMesmo);
        QTest::newRow("depois de reiniciar, 48 enderecos adivinham as vitimas") << int(DepoisDeReiniciar);
        QTest::newRow("a vitima num endereco novo, 24 chutes de um computador") << int(EnderecoNovo);
        QTest::newRow("nomes inventados, 128 enderecos x 4") << int(NomesInventados);
    }
    void ataquesAFila()
    {
        QFETCH(int, ataque);
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QStringList usuarios{"VITIMA", "OUTRO", "ATACANTE"};
        for (int i = 1; i <= 30 && ataque == Espalhado; ++i)
            usuarios << QStringLiteral("ALVO%1").arg(i);
        QCOMPARE(criaVarios(t, usuarios), usuarios.size());
        QVERIFY(AtaqueLogins::login(t.porta(), "127.0.0.1", "VITIMA", "CERTA").entrou());   // his usual address
        if (ataque == DepoisDeReiniciar || ataque == NomesInventados)
            QVERIFY(AtaqueLogins::login(t.porta(), "127.0.0.200", "OUTRO", "OUTRO").entrou());
        if (ataque == DepoisDeReiniciar) {
            QCOMPARE(t.para(), 0);
            QVERIFY2(t.inicia(), qPrintable(t.erro()));
        }

        AtaqueLogins::Opcoes o;
        o.porta = t.porta();
        const bool muitos = ataque == AdivinhaVitima || ataque == Espalhado || ataque == ComoEleMesmo || ataque == DepoisDeReiniciar;
        o.enderecos = AtaqueLogins::enderecos(2, ataque == NomesInventados ? 128 : ataque == EnderecoNovo ? 1 : muitos ? 48 : 8);
        o.porEndereco = ataque == AdivinhaVitima || ataque == Espalhado || ataque == NomesInventados ? 4
                        : ataque == ComoEleMesmo                                                 ? 8
                        : ataque == DepoisDeReiniciar                                            ? 2
                        : ataque == EnderecoNovo                                                 ? 24
                                                                                                 : 64;
        o.fechaAposMs = ataque == NomeComFalhasFechando ? 50 : -1;
        o.pedido = [ataque](int e, int n) -> std::pair<QString, QString> {
            const QString chute = QStringLiteral("CHUTE%1-%2").arg(e).arg(n);
            switch (ataque) {
            case NomesAleatorios:
            case NomesInventados: return {QStringLiteral("X%1N%2").arg(e).arg(n), chute};
            case AdivinhaVitima:
            case EnderecoNovo: return {"VITIMA", chute};
            case DepoisDeReiniciar: return {n % 2 ? "OUTRO" : "VITIMA", chute};
            case Espalhado: return {QStringLiteral("ALVO%1").arg((e + n) % 30 + 1), chute};
            case ComoEleMesmo: return {"ATACANTE", "ATACANTE"};
            default: return {"FANTASMA", chute};
            }
        };
        auto falhas = [&] { return int(t.log().count(QStringLiteral("T01_USUA.ValidaUsuario 200 recusa"))); };
        AtaqueLogins a(o);
        // Over many names the first guess of each is no repeated failure: the steady rate comes after.
        QTest::qWait(ataque == Espalhado ? 4000 : 1500);
        // ... each of the 30 names guessed once at least, however slowly a busy machine sends them
        if (ataque == Espalhado)
            QTRY_VERIFY_WITH_TIMEOUT(falhas() >= 30, 30000);
        const int falhasAntes = falhas();
        QElapsedTimer janela;
        janela.start();
        QStringList fora;
        // The lane's brake: 3 s after its last failure.
        const qint64 limiteMs = ataque == EnderecoNovo ? 8000 : 3000;
        for (int i = 0; i < 3; ++i) {
            const std::string novo = "127.0.0." + std::to_string(201 + i);
            for (const auto& [endereco, nome] : {std::pair<std::string, QString>{ataque == EnderecoNovo ? novo : "127.0.0.1", "VITIMA"},
                                                {"127.0.0.200", "OUTRO"}}) {
                const int chutesAntes = a.contagem().recusados;
                const auto l = AtaqueLogins::login(t.porta(), endereco, nome, nome == QLatin1String("VITIMA") ? "CERTA" : "OUTRO");
                const int chutesDurante = a.contagem().recusados - chutesAntes;
                if (!l.entrou() || l.ms > limiteMs || (ataque == NomesInventados && chutesDurante > 16))
                    fora << QStringLiteral("%1: %2 %3 em %4 ms, %5 chutes conferidos enquanto isso")
                                .arg(nome).arg(l.status).arg(l.resposta).arg(l.ms).arg(chutesDurante);
            }
        }
        if (ataque == Espalhado)
            QTest::qWait(int(std::max<qint64>(0, 3000 - janela.elapsed())));
        const double segundos = double(janela.elapsed()) / 1000.0;
        const int conferidas = falhas() - falhasAntes;
        a.para();
        const auto c = a.contagem();
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(" | ")));
        QVERIFY2(c.enviados > 0 && c.outros == 0, qPrintable(QStringLiteral("%1 enviados, %2 outros").arg(c.enviados).arg(c.outros)));
        if (ataque == Espalhado)
            QVERIFY2(conferidas <= 4 * segundos, qPrintable(QStringLiteral("%1 falhas conferidas em %2 s").arg(conferidas).arg(segundos)));
    }

    // A login whose connection closes leaves the queue at once: its address's places are free again.
    // The address is slowed by its failures first, so that its logins wait.
    void loginFechadoSaiDaFila()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const std::string endereco = "127.0.0.7";
        for (int i = 0; i < 6; ++i)
            QCOMPARE(AtaqueLogins::login(t.porta(), endereco, QStringLiteral("ERRO%1").arg(i), "X").resposta, QStringLiteral("0"));
        AtaqueLogins::Opcoes o;
        o.porta = t.porta();
        o.enderecos = {endereco};
        o.porEndereco = 64;
        o.fechaAposMs = 50;
        o.pausaMs = 600000;   // each sent once
        o.pedido = [](int, int n) { return std::pair<QString, QString>{QStringLiteral("FECHA%1").arg(n), "X"}; };
        {
            AtaqueLogins a(o);
            QTRY_COMPARE(a.contagem().fechados + a.contagem().ocupados, 64);   // past its share: refused at once
        }
        const auto l = AtaqueLogins::login(t.porta(), endereco, "DEPOIS", "X");
        QCOMPARE(l.status, 200);
        QCOMPARE(l.resposta, QStringLiteral("0"));
        QVERIFY(t.log().count(QStringLiteral("T01_USUA.ValidaUsuario 503 abandonado")) > 0);
    }

    // Honest bursts right after a restart: 32 users logging in together from one address (a terminal
    // server, an office behind one address) and 12 counters sharing one name, each from the address it
    // logged in from before. All of them wait their turn and get in; none is told the server is busy.
    void rajadaHonesta_data()
    {
        QTest::addColumn<int>("pessoas");
        QTest::addColumn<bool>("umNome");
        QTest::newRow("32 usuarios de um endereco") << 32 << false;
        QTest::newRow("12 balcoes com um nome") << 12 << true;
    }
    void rajadaHonesta()
    {
        QFETCH(int, pessoas);
        QFETCH(bool, umNome);
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QStringList nomes;
        for (int i = 0; i < (umNome ? 1 : pessoas); ++i)
            nomes << QStringLiteral("PESSOA%1").arg(i + 1);
        QCOMPARE(criaVarios(t, nomes), nomes.size());
        auto quem = [&](int i) { return std::pair{umNome ? nomes[0] : nomes[i], "127.0.0." + std::to_string(umNome ? 60 + i : 50)}; };
        for (int i = 0; i < pessoas; ++i) {
            const auto [nome, endereco] = quem(i);
            QVERIFY(AtaqueLogins::login(t.porta(), endereco, nome, nome).entrou());
        }
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));

        std::vector<AtaqueLogins::Login> logins(static_cast<size_t>(pessoas));
        std::vector<std::thread> fios;
        for (int i = 0; i < pessoas; ++i) {
            fios.emplace_back([&, i] {
                const auto [nome, endereco] = quem(i);
                logins[size_t(i)] = AtaqueLogins::login(t.porta(), endereco, nome, nome);
            });
        }
        for (auto& f : fios)
            f.join();
        QStringList fora;
        for (const auto& l : logins) {
            if (!l.entrou())
                fora << QStringLiteral("%1 %2 em %3 ms").arg(l.status).arg(l.resposta.left(60)).arg(l.ms);
        }
        QVERIFY2(fora.isEmpty(), qPrintable(QStringLiteral("%1 de %2 fora: ").arg(fora.size()).arg(pessoas) + fora.join(" | ")));
    }

    // What the server keeps of the addresses its users logged in from: each user's newest 8 of the last
    // 7 days, in its database, with the user's number and the time alone. A restart drops what passed
    // its 7 days and what the server would never have written (a database changed by hand: a time in
    // the future, a time that is text, an address of 100,000 characters, a user who is not there, a
    // ninth address); deleting the user drops his.
    void enderecosGuardados()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const int n = t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "VIAJANTE", "V")}}).toInt();
        QVERIFY(n > 1);
        for (int i = 11; i <= 20; ++i)
            QVERIFY(AtaqueLogins::login(t.porta(), "127.0.0." + std::to_string(i), "VIAJANTE", "V").entrou());
        // Every column of its rows, an address marked "agora" when its time is within 10 minutes of now.
        auto enderecos = [&] {
            QStringList r;
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            sqlite3_open_v2(t.caminhoBanco().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            if (sqlite3_prepare_v2(db, "SELECT *, abs(T00_UltimoLogin / 1000 - strftime('%s', 'now')) < 600 FROM T00_ENDERECO"
                                       " ORDER BY T00_Endereco", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    QString linha = QString::number(sqlite3_column_int(st, 0)) + ' '
                                    + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                    r << (sqlite3_column_int(st, 3) ? linha + " agora" : linha);
                }
                if (sqlite3_column_count(st) != 4)
                    r << QStringLiteral("%1 colunas").arg(sqlite3_column_count(st));
            } else {
                r << QString::fromUtf8(sqlite3_errmsg(db));
            }
            sqlite3_finalize(st);
            sqlite3_close(db);
            return r;
        };
        QStringList esperados{"1 127.0.0.1 agora"};   // the fixture's login of ADMIN
        for (int i = 13; i <= 20; ++i)
            esperados << QStringLiteral("%1 127.0.0.%2 agora").arg(n).arg(i);
        QCOMPARE(enderecos(), esperados);

        QString erro;
        const QString agoraMs = QStringLiteral("CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)");
        QVERIFY2(t.executaSql(QStringLiteral("UPDATE T00_ENDERECO SET T00_UltimoLogin = T00_UltimoLogin - 8 * 86400 * 1000"
                                             " WHERE T00_Endereco = '127.0.0.13';"
                                             "INSERT INTO T00_ENDERECO VALUES (%1, 'futuro', %2 + 86400000), (%1, 'texto', 'abc'),"
                                             " (%1, printf('%.100000c', 'x'), %2), (9999, 'ninguem', %2),"
                                             " (%1, '127.0.0.10', %2 - 60000), (%1, '127.0.0.9', %2 - 120000)").arg(n).arg(agoraMs), &erro),
                 qPrintable(erro));
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        esperados[1] = QStringLiteral("%1 127.0.0.10 agora").arg(n);   // .13 passed its 7 days, .9 is the ninth
        QCOMPARE(enderecos(), esperados);

        QCOMPARE(t.resposta("T01_USUA", "Exclui", {{"Flag", 1}, {"NumFunc", n}, {"NumUsuario", 1}}), QStringLiteral("OK"));
        QCOMPARE(enderecos(), QStringList({"1 127.0.0.1 agora"}));
    }

    // Saving a user with a new password: what refuses the save is told before the password is hashed,
    // and the hash is computed by the login queue's checkers, in the lane of the user who saves. While a
    // plain user's 40 threads create users in a loop, a login from elsewhere and a save refused for a
    // taken name each see only the few saves under way end (counted, not timed).
    void gravaNaFila()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "PLANO", "P")}}).toInt() > 1);
        auto plano = t.novoCliente();
        QVERIFY(t.login(*plano, "PLANO", "P"));
        std::atomic<bool> fim{false};
        std::atomic<int> gravados{0}, outros{0};
        std::vector<std::thread> enxurrada;
        for (int f = 0; f < 40; ++f) {
            enxurrada.emplace_back([&, f] {
                auto c = t.novoCliente();
                c->defineSessao(plano->sessao());
                for (int k = 0; !fim; ++k) {
                    try {
                        const QString nome = QStringLiteral("N%1-%2").arg(f).arg(k);
                        (t.resposta(*c, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, nome, "S")}}).toInt() > 1
                             ? gravados : outros)++;
                    } catch (const ErroVorrelo&) {
                        ++outros;
                    }
                }
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(gravados.load() >= 40, 30000);
        QStringList fora;
        for (int i = 0; i < 3; ++i) {
            int antes = gravados.load();
            const auto l = AtaqueLogins::login(t.porta(), "127.0.0.9", "ADMIN", "ADMIN", 60);
            int durante = gravados.load() - antes;
            if (!l.entrou() || durante > 12)
                fora << QStringLiteral("login: %1 %2 em %3 ms, %4 gravados enquanto isso").arg(l.status).arg(l.resposta).arg(l.ms).arg(durante);
            antes = gravados.load();
            const QString r = t.resposta(*plano, "T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "ADMIN", "S")}});
            durante = gravados.load() - antes;
            if (r != QStringLiteral("Já existe um usuário cadastrado com este nome.") || durante > 6)
                fora << QStringLiteral("nome tomado: %1, %2 gravados enquanto isso").arg(r).arg(durante);
        }
        fim = true;
        for (auto& f : enxurrada)
            f.join();
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(" | ")));
        // Each save that answered a number made its user, with a password that logs in (the others
        // were told the server was busy, and made nothing).
        QCOMPARE(t.consulta("SELECT count(*) AS n FROM T01_USUA WHERE T01_Usuario LIKE 'N%'")->comoInteiro(u"n"), gravados.load());
        QVERIFY(AtaqueLogins::login(t.porta(), "127.0.0.9", "N0-0", "S").entrou());
    }

    // An initial user the login window cannot type (it takes 20 characters and turns letters into
    // capitals) could never log in: the server refuses such settings at start with a line that says
    // why (exit 1). One that can be typed starts and logs in.
    void usuarioInicialDigitavel_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("recusa");   // empty: it starts
        const QString recusa = QStringLiteral("O valor de %1 em %2 não pode ser digitado na janela de acesso, que aceita até 20 "
                                              "caracteres e passa as letras para maiúsculas: use até 20 caracteres, sem letras minúsculas.");
        QTest::newRow("senha de 21 caracteres") << "SenhaInicial=ABCDEFGHIJ01234567890" << recusa.arg("SenhaInicial");
        QTest::newRow("senha com minusculas") << "SenhaInicial=Admin" << recusa.arg("SenhaInicial");
        QTest::newRow("senha de 70.000 caracteres") << "SenhaInicial=" + QString(70000, 'A') << recusa.arg("SenhaInicial");
        QTest::newRow("nome com minusculas") << "UsuarioInicial=admin" << recusa.arg("UsuarioInicial");
        QTest::newRow("senha de 20 maiusculas e sinais") << "SenhaInicial=ÁRVORE-#1 ÇÃO/2024.X" << QString();
    }
    void usuarioInicialDigitavel()
    {
        QFETCH(QString, linha);
        QFETCH(QString, recusa);
        ServidorTeste::Opcoes o;
        o.login = false;
        o.ini = {linha};
        ServidorTeste t(o);
        const bool iniciou = t.inicia();
        if (recusa.isEmpty()) {
            QVERIFY2(iniciou, qPrintable(t.erro()));
            QVERIFY(t.login("ADMIN", linha.mid(linha.indexOf('=') + 1)));
            return;
        }
        QVERIFY(!iniciou);
        QVERIFY2(t.erro().contains("(código 1)") && t.log().contains(recusa.arg(t.arquivoConfig())), qPrintable(t.log().left(400)));
    }

    // Users whose stored password is not a hash in the server's own form (a database put in place by
    // hand) cannot log in: the server names them at start, in one warning line, and starts.
    void avisoDeSenhasQueNaoEntram()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        for (const char* nome : {"PESADO", "CLARO", "BOM"})
            QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, nome, "X")}}).toInt() > 1);
        QString erro;
        QVERIFY2(t.executaSql("UPDATE T01_USUA SET T01_Senha = replace(T01_Senha, ',t=2,', ',t=2000,') WHERE T01_Usuario = 'PESADO';"
                              "UPDATE T01_USUA SET T01_Senha = 'X' WHERE T01_Usuario = 'CLARO'", &erro),
                 qPrintable(erro));
        QVERIFY(!t.log().contains("não conseguem entrar"));
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY2(t.log().contains("ServerVorrelo1: aviso: PESADO, CLARO não conseguem entrar no programa: a senha gravada não "
                                  "está na forma deste servidor; defina uma nova senha no cadastro de usuários.\n"),
                 qPrintable(t.log().left(2000)));
    }

    // What a login or a password change carries is bounded before it is queued or remembered: a name
    // longer than the column and a password longer than any stored are refused at once ("0"); a body
    // of megabytes is not read past a few KB (413).
    void tamanhos_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QJsonObject>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("resposta");
        const QString grande = QStringLiteral("O pedido é grande demais.");
        QTest::newRow("nome de 21 caracteres") << "ValidaUsuario" << QJsonObject{{"Usuario", QString(21, 'N')}, {"Senha", "X"}} << 200 << "0";
        QTest::newRow("senha de 21 caracteres") << "ValidaUsuario" << QJsonObject{{"Usuario", "ADMIN"}, {"Senha", QString(21, 'S')}} << 200 << "0";
        QTest::newRow("nome de 8 MB") << "ValidaUsuario" << QJsonObject{{"Usuario", QString(8 << 20, 'N')}, {"Senha", "X"}} << 413 << grande;
        QTest::newRow("senha de 20 MB") << "ValidaUsuario" << QJsonObject{{"Usuario", "ADMIN"}, {"Senha", QString(20 << 20, 'S')}} << 413 << grande;
        QTest::newRow("senha atual de 21 caracteres") << "NovaSenha" << QJsonObject{{"NumUsuario", "1"}, {"Senha1", QString(21, 'S')}, {"Senha2", "NOVA"}}
                                                      << 200 << "A senha atual não confere.";
        QTest::newRow("nova senha de 20 MB") << "NovaSenha" << QJsonObject{{"NumUsuario", "1"}, {"Senha1", "ADMIN"}, {"Senha2", QString(20 << 20, 'S')}}
                                             << 413 << grande;
        // 20 MB that travel as 20 KB: the limit is on what the body becomes.
        QTest::newRow("senha de 20 MB comprimida") << "ValidaUsuario+gzip" << QJsonObject{{"Usuario", "ADMIN"}, {"Senha", QString(20 << 20, 'S')}}
                                                   << 413 << grande;
    }
    void tamanhos()
    {
        QFETCH(QString, evento);
        QFETCH(QJsonObject, corpo);
        QFETCH(int, status);
        QFETCH(QString, resposta);
        ServidorTeste::PedidoHttp p;
        p.caminho = "/TDM.DWServerEventsT01_USUA/" + evento.section('+', 0, 0).toUtf8();
        p.gzip = evento.endsWith(QLatin1String("+gzip"));
        p.corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
        const auto r = s.http(p);
        QCOMPARE(r.status, status);
        QCOMPARE(status == 200 ? r.json().value("params").toObject().value("Resposta").toString() : QString::fromUtf8(r.corpo), resposta);
    }

    // "NovaSenha" checks the current password in the login queue, under the brake of the user's name:
    // a logged-in user trying passwords from many threads gets a handful checked, the others are told
    // the server is busy, and nobody's calls wait for it. The right password still goes through.
    void novaSenhaPelaFila()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const int n = t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "PLANO", "P1")}}).toInt();
        QVERIFY(n > 1);
        auto plano = t.novoCliente();
        QVERIFY(t.login(*plano, "PLANO", "P1"));
        const QByteArray sessao = plano->sessao();
        auto conferidas = [&] { return int(t.log().count(QStringLiteral("T01_USUA.NovaSenha 200"))); };
        std::atomic<bool> fim{false};
        std::atomic<int> ocupado{0};
        std::vector<std::thread> fios;
        for (int i = 0; i < 16; ++i) {
            fios.emplace_back([&, i] {
                auto c = t.novoCliente();
                ConfigTransporte paciencia = t.configTransporte();
                paciencia.tempoRequisicaoMs = 1000;   // gives up, and its change leaves the queue
                c->configura(paciencia);
                c->defineSessao(sessao);
                for (int k = 0; !fim; ++k) {
                    try {
                        t.resposta(*c, "T01_USUA", "NovaSenha",
                                   {{"NumUsuario", QString::number(n)}, {"Senha1", QStringLiteral("C%1-%2").arg(i).arg(k)}, {"Senha2", "P2"}});
                    } catch (const ErroVorrelo& e) {
                        if (e.mensagem().contains(QStringLiteral("ocupado")))
                            ++ocupado;
                    }
                }
            });
        }
        QTest::qWait(2000);
        fim = true;
        for (auto& f : fios)
            f.join();
        const int checadas = conferidas();
        QVERIFY2(checadas <= 10, qPrintable(QString::number(checadas)));
        QVERIFY(ocupado.load() > 0);
        QCOMPARE(t.resposta(*plano, "T01_USUA", "NovaSenha", {{"NumUsuario", QString::number(n)}, {"Senha1", "P1"}, {"Senha2", "P2"}}),
                 QStringLiteral("OK"));
        auto depois = t.novoCliente();
        QVERIFY(t.login(*depois, "PLANO", "P2"));
    }

    // A stored hash of another cost than the server's own (a restored backup's, a file changed by hand)
    // is never run: with 2,000 passes each check would hold a checker for most of a minute. Its user's
    // logins are refused at once, and the others' go on.
    void hashDeOutroCustoNaoRoda()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "PESADO", "X")}}).toInt() > 1);
        QString erro;
        QVERIFY2(t.executaSql("UPDATE T01_USUA SET T01_Senha = replace(T01_Senha, ',t=2,', ',t=2000,') WHERE T01_Usuario = 'PESADO'", &erro),
                 qPrintable(erro));
        std::vector<std::thread> fios;
        std::atomic<int> recusados{0};
        for (int i = 0; i < 4; ++i) {
            fios.emplace_back([&, i] {
                if (AtaqueLogins::login(t.porta(), "127.0.0." + std::to_string(i + 2), "PESADO", "X", 120).resposta == QLatin1String("0"))
                    ++recusados;
            });
        }
        QTest::qWait(200);
        const auto admin = AtaqueLogins::login(t.porta(), "127.0.0.1", "ADMIN", "ADMIN", 120);
        for (auto& f : fios)
            f.join();
        QVERIFY2(admin.entrou() && admin.ms < 3000, qPrintable(QStringLiteral("%1 %2 em %3 ms").arg(admin.status).arg(admin.resposta).arg(admin.ms)));
        QCOMPARE(recusados.load(), 4);
    }

    // A login checked while its user gets a new password or is deactivated: the session is created
    // only if the password and state are still those checked. The change commits between the check
    // and the session (the test holds the database's write lock meanwhile).
    void loginDuranteMudanca_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("entra");
        QTest::newRow("senha nova") << "UPDATE T01_USUA SET T01_Senha = (SELECT T01_Senha FROM T01_USUA WHERE T01_Usuario = 'MODELO')"
                                       " WHERE T01_Usuario = 'CORRIDA'" << false;
        QTest::newRow("desativado") << "UPDATE T01_USUA SET T01_Desativado = 1 WHERE T01_Usuario = 'CORRIDA'" << false;
        QTest::newRow("a mesma senha outra vez") << "UPDATE T01_USUA SET T01_Senha = (SELECT T01_Senha FROM T01_USUA"
                                                    " WHERE T01_Usuario = 'GEMEO') WHERE T01_Usuario = 'CORRIDA'" << true;
    }
    void loginDuranteMudanca()
    {
        QFETCH(QString, mudanca);
        QFETCH(bool, entra);
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const int n = t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "CORRIDA", "UM")}}).toInt();
        QVERIFY(n > 1);
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "MODELO", "DOIS")}}).toInt() > n);
        QVERIFY(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "GEMEO", "UM")}}).toInt() > n);

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(t.caminhoBanco().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        auto c = t.novoCliente();
        QString resposta;
        std::thread login([&] {
            try {
                resposta = t.resposta(*c, "T01_USUA", "ValidaUsuario", {{"Usuario", "CORRIDA"}, {"Senha", "UM"}});
            } catch (const ErroVorrelo& e) {
                resposta = e.mensagem();
            }
        });
        QTest::qWait(1500);   // the password is checked; its session waits for the write lock
        const QByteArray sql = mudanca.toUtf8() + "; DELETE FROM T00_SESSAO WHERE T00_NumUsuario = " + QByteArray::number(n)
                               + "; COMMIT";
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        login.join();
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);

        QCOMPARE(resposta, entra ? QString::number(n) : QStringLiteral("0"));
        QCOMPARE(!c->sessao().isEmpty(), entra);
        // Whatever token the client holds saves only when the login was right.
        const QJsonObject grupo = ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30", "T06_Desativado:boolean"},
                                                         {QJsonArray{QJsonValue::Null, "DA CORRIDA", false}});
        QString gravou;
        try {
            gravou = t.resposta(*c, "T06_GRUP", "Grava", {{"Tabela", grupo}});
        } catch (const ErroVorrelo& e) {
            gravou = e.mensagem();
        }
        QCOMPARE(gravou.toInt() > 0, entra);
        if (!entra) {
            QCOMPARE(t.consulta("SELECT T06_NumGrupo FROM T06_GRUP WHERE T06_Grupo = 'DA CORRIDA'")->contaRegistros(), 0);
            QCOMPARE(t.consulta("SELECT count(*) AS n FROM T01_USUA WHERE T01_Usuario = 'CORRIDA'")->comoInteiro(u"n"), 1);
        }
    }

    // A password change ends the user's other sessions (his own change keeps the session it was made
    // in); an administrator's new password for him ends them all, also across a restart.
    void senhaNovaEncerraSessoes()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const int n = t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QJsonValue::Null, "IARA", "UM")}}).toInt();
        QVERIFY(n > 1);
        auto sessao = [&](const QString& senha) {
            auto c = t.novoCliente();
            return t.login(*c, "IARA", senha) ? std::move(c) : nullptr;
        };
        auto viva = [&](ClienteREST& c) {
            try {
                return t.resposta(c, "Ferramentas", "Sobre") == QLatin1String("1.5 - Jan/2024");
            } catch (const ErroVorrelo&) {
                return false;
            }
        };
        auto a = sessao("UM"), b = sessao("UM");
        QVERIFY(a && b);
        QCOMPARE(t.resposta(*a, "T01_USUA", "NovaSenha", {{"NumUsuario", QString::number(n)}, {"Senha1", "UM"}, {"Senha2", "DOIS"}}),
                 QStringLiteral("OK"));
        QVERIFY(viva(*a));
        QVERIFY(!viva(*b));

        // Saving his row without a new password ("(mantida)") ends nothing.
        QCOMPARE(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(n, "IARA", "(mantida)")}}).toInt(), n);
        QVERIFY(viva(*a));
        QCOMPARE(t.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(n, "IARA", "TRES")}}).toInt(), n);
        QVERIFY(!viva(*a));
        auto c = sessao("TRES");
        QVERIFY(c);
        // What the server keeps of the sessions says the same after a restart (on a new port).
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        for (ClienteREST* r : {a.get(), b.get(), c.get()}) {
            const QByteArray token = r->sessao();
            r->configura(t.configTransporte());
            r->defineSessao(token);
        }
        QVERIFY(viva(*c));
        QVERIFY(!viva(*a));
        QVERIFY(!viva(*b));
    }

    void consulta()
    {
        criaUsuario("ADRIANA", "X");
        criaUsuario("BEATRIZ", "X", true);
        auto p = s.chama("T01_USUA", "Consulta", {{"Filtro", "ad"}});
        auto t = ServidorTeste::tabelaDe(p);
        QVERIFY(t);
        QStringList nomes;
        for (t->primeiro(); !t->eof(); t->proximo()) {
            nomes << t->comoTexto(u"T01_Usuario");
            QCOMPARE(t->comoTexto(u"T01_Senha"), QStringLiteral("(mantida)"));
        }
        QCOMPARE(nomes, QStringList({"ADMIN", "ADRIANA"}));
        QCOMPARE(t->campo(u"T01_Usuario").tamanho, 20);
        QCOMPARE(t->campo(u"T01_Desativado").tipo, TipoCampo::Booleano);

        // Deactivated users are listed (the register reactivates them); LIKE wildcards are plain text.
        t = ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", "BEA"}}));
        QCOMPARE(t->contaRegistros(), 1);
        QVERIFY(t->comoBooleano(u"T01_Desativado"));
        QCOMPARE(ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", "%"}}))->contaRegistros(), 0);
        QCOMPARE(ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", "_DMIN"}}))->contaRegistros(), 0);
        QVERIFY(ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", ""}}))->contaRegistros() >= 3);
    }

    void gravaRecusas_data()
    {
        QTest::addColumn<QJsonObject>("linha");
        QTest::addColumn<QString>("resposta");
        const QJsonValue novo = QJsonValue::Null;
        QTest::newRow("nome vazio") << linhaUsuario(novo, "   ", "X") << "É necessário informar o nome do usuário.";
        QTest::newRow("senha vazia") << linhaUsuario(novo, "ZECA", "  ") << "É necessário informar a senha do usuário.";
        QTest::newRow("senha nula") << linhaUsuario(novo, "ZECA", QJsonValue::Null) << "É necessário informar a senha do usuário.";
        QTest::newRow("marcador em usuario novo") << linhaUsuario(novo, "ZECA", "(mantida)")
                                                  << "É necessário informar a senha do usuário.";
        QTest::newRow("nome longo") << linhaUsuario(novo, QString(21, 'N'), "X")
                                    << "O campo Nome do Usuário aceita no máximo 20 caracteres.";
        QTest::newRow("senha longa") << linhaUsuario(novo, "ZECA", QString(21, 'S'))
                                     << "O campo Senha aceita no máximo 20 caracteres.";
        QTest::newRow("nome repetido") << linhaUsuario(novo, "ADMIN", "X") << "Já existe um usuário cadastrado com este nome.";
        QTest::newRow("administrador desativado") << linhaUsuario(1, "ADMIN", "(mantida)", true)
                                                  << "O administrador do programa não pode ser desativado.";
        QTest::newRow("numero inexistente") << linhaUsuario(99999, "ZECA", "X") << "Registro não encontrado.";
        QTest::newRow("duas linhas") << ServidorTeste::dataset({"T01_Usuario:text", "T01_Senha:text"},
                                                               {QJsonArray{"A", "B"}, QJsonArray{"C", "D"}})
                                     << "Dados inválidos: era esperado um registro.";
    }
    void gravaRecusas()
    {
        QFETCH(QJsonObject, linha);
        QFETCH(QString, resposta);
        QCOMPARE(grava(linha), resposta);
        QCOMPARE(ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", "ZECA"}}))->contaRegistros(), 0);
    }

    void gravaAlteracao()
    {
        const int n = criaUsuario("DANIEL", "UM");
        QVERIFY(n > 1);
        // The placeholder keeps the password; the name changes.
        QCOMPARE(grava(linhaUsuario(n, " DANI ", "(mantida)")), QString::number(n));
        QCOMPARE(valida("DANI", "UM"), QString::number(n));
        QCOMPARE(valida("DANIEL", "UM"), QStringLiteral("0"));
        // Another text is the new password.
        QCOMPARE(grava(linhaUsuario(n, "DANI", "DOIS")), QString::number(n));
        QCOMPARE(valida("DANI", "UM"), QStringLiteral("0"));
        QCOMPARE(valida("DANI", "DOIS"), QString::number(n));

        // Deactivating ends his sessions at once.
        auto sessao = sessaoDe("DANI", "DOIS");
        QVERIFY(sessao);
        QCOMPARE(s.resposta(*sessao, "Ferramentas", "Sobre"), QStringLiteral("1.5 - Jan/2024"));
        QCOMPARE(grava(linhaUsuario(n, "DANI", "(mantida)", true)), QString::number(n));
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, s.resposta(*sessao, "Ferramentas", "Sobre"));
        QCOMPARE(valida("DANI", "DOIS"), QStringLiteral("0"));

        // A row without the flag column keeps the stored flag.
        const QJsonObject semFlag = ServidorTeste::dataset({"T01_NumUsuario:integer", "T01_Usuario:text", "T01_Senha:text"},
                                                           {QJsonArray{n, "DANI", "(mantida)"}});
        QCOMPARE(grava(semFlag), QString::number(n));
        QCOMPARE(valida("DANI", "DOIS"), QStringLiteral("0"));
        QCOMPARE(grava(linhaUsuario(n, "DANI", "(mantida)", false)), QString::number(n));
        QCOMPARE(valida("DANI", "DOIS"), QString::number(n));
    }

    // The acting user is the session's: another user's number in "NumUsuario" is refused.
    void exclui()
    {
        const int n = criaUsuario("EDUARDO", "X");
        const int comRequisicao = criaUsuario("FABIO", "X");
        QString erroSql;
        QVERIFY2(s.executaSql(QStringLiteral("INSERT INTO T14_REQ1 (T14_NumUsuario, T14_Data, T14_Exclusao)"
                                             " VALUES (%1, '2024-01-10', '2024-01-11 10:00:00')").arg(comRequisicao), &erroSql),
                 qPrintable(erroSql));
        auto exclui = [&](qint64 flag, qint64 usuario, qint64 alvo, ClienteREST* rest = nullptr) {
            return s.resposta(rest ? *rest : s.rest(), "T01_USUA", "Exclui",
                              {{"Flag", flag}, {"NumUsuario", usuario}, {"NumFunc", alvo}});
        };
        QCOMPARE(exclui(4, 1, n), QStringLiteral("Operação inválida."));
        QCOMPARE(exclui(1, n, n), QStringLiteral("Usuário inválido."));
        QCOMPARE(exclui(1, 1, 1), admin);
        QCOMPARE(exclui(1, 1, 99999), QStringLiteral("Registro não encontrado."));
        QCOMPARE(exclui(1, 1, comRequisicao),
                 QStringLiteral("Este usuário possui requisições ou saídas registradas e não pode ser excluído.\r"
                                "Marque a opção para não permitir o acesso desse usuário ao programa."));

        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", linhasAcessos(n, {{"Backup", true}})}}), QStringLiteral("OK"));
        auto sessao = sessaoDe("EDUARDO", "X");
        QVERIFY(sessao);
        QCOMPARE(exclui(1, n, n, sessao.get()), QStringLiteral("Não é possível excluir o próprio usuário."));
        QString erro;
        auto p = s.chama("T01_USUA", "Exclui", {{"Flag", 1}, {"NumUsuario", 1}, {"NumFunc", n}}, &erro);
        QVERIFY(erro.isEmpty());
        QCOMPARE(p[u"Resposta"].comoTexto(), QStringLiteral("OK"));
        QCOMPARE(p[u"NumFunc"].comoInteiro(), qint64(n));
        QVERIFY(acessos(n).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, s.resposta(*sessao, "Ferramentas", "Sobre"));
        QCOMPARE(valida("EDUARDO", "X"), QStringLiteral("0"));
    }

    void novaSenha()
    {
        const int n = criaUsuario("GILSON", "VELHA");
        auto g = sessaoDe("GILSON", "VELHA");
        QVERIFY(g);
        auto troca = [&](const QString& usuario, const QString& s1, const QString& s2) {
            return s.resposta(*g, "T01_USUA", "NovaSenha", {{"NumUsuario", usuario}, {"Senha1", s1}, {"Senha2", s2}});
        };
        QCOMPARE(troca("1", "VELHA", "NOVA"), QStringLiteral("Usuário inválido."));
        QCOMPARE(troca("abc", "VELHA", "NOVA"), QStringLiteral("Usuário inválido."));
        QCOMPARE(troca(QString::number(n), "OUTRA", "NOVA"), QStringLiteral("A senha atual não confere."));
        QCOMPARE(troca(QString::number(n), "VELHA", "  "), QStringLiteral("É necessário informar a nova senha."));
        QCOMPARE(troca(QString::number(n), "VELHA", QString(21, 'N')),
                 QStringLiteral("O campo Senha aceita no máximo 20 caracteres."));
        QCOMPARE(valida("GILSON", "VELHA"), QString::number(n));
        QCOMPARE(troca(QString::number(n), "VELHA", "NOVA"), QStringLiteral("OK"));
        QCOMPARE(valida("GILSON", "VELHA"), QStringLiteral("0"));
        QCOMPARE(valida("GILSON", "NOVA"), QString::number(n));
    }

    // The rights window sends every row; the ticked captions are stored as sent (blanks count, one row
    // per caption) and read back in order.
    void acessos()
    {
        const int n = criaUsuario("HELENA", "X");
        const QJsonObject linhas = linhasAcessos(n, {{"Por  Data", true}, {"Por Data", true}, {"Por Grupo", true},
                                                     {"Por Grupo", true}, {"Backup", false}, {"Restore", true}});
        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", linhas}}), QStringLiteral("OK"));
        QCOMPARE(acessos(n), QStringList({"Por  Data", "Por Data", "Por Grupo", "Restore"}));
        // A new save replaces them all.
        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", linhasAcessos(n, {{"Backup", true}, {"Restore", false}})}}),
                 QStringLiteral("OK"));
        QCOMPARE(acessos(n), QStringList({"Backup"}));
        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", linhasAcessos(n, {{"Backup", false}})}}), QStringLiteral("OK"));
        QVERIFY(acessos(n).isEmpty());
        QVERIFY(acessos(99999).isEmpty());

        QString erro;
        s.chama("T01_USUA", "ConsultaAcessos", {{"NumUsuario", "abc"}}, &erro);
        QCOMPARE(erro, QStringLiteral("Parâmetro inválido: NumUsuario."));
    }

    void acessosRecusas_data()
    {
        QTest::addColumn<QJsonObject>("tabela");
        QTest::addColumn<QString>("resposta");
        QTest::newRow("administrador") << linhasAcessos(1, {{"Backup", true}})
                                       << "Este usuário é o administrador do programa e não pode ter restrições de acesso.";
        QTest::newRow("inexistente") << linhasAcessos(99999, {{"Backup", true}}) << "Usuário não encontrado.";
        QJsonObject mistura = linhasAcessos(2, {{"Backup", true}});
        QJsonArray rows = mistura["rows"].toArray();
        rows.append(QJsonArray{true, "C", "Restore", 3});
        mistura["rows"] = rows;
        QTest::newRow("dois usuarios") << mistura << "Dados inválidos.";
        QTest::newRow("sem linhas") << linhasAcessos(2, {}) << "Dados inválidos.";
        QTest::newRow("legenda longa") << linhasAcessos(2, {{QString(61, 'L'), true}}) << "Dados inválidos.";
    }
    void acessosRecusas()
    {
        QFETCH(QJsonObject, tabela);
        QFETCH(QString, resposta);
        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", tabela}}), resposta);
    }

    // What the main window disables, the server refuses too: "Acesso negado: <caption>.".
    void direitosNoServidor_data()
    {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QJsonObject>("entradas");
        QTest::newRow("inclusao de usuarios") << "Inclusão de Usuários" << "T01_USUA" << "Grava"
                                              << QJsonObject{{"Tabela", linhaUsuario(QJsonValue::Null, "NOVO", "X")}};
        QTest::newRow("alteracao de usuarios") << "Alteração de Usuários" << "T01_USUA" << "Grava"
                                               << QJsonObject{{"Tabela", linhaUsuario(2, "NOVO", "X")}};
        QTest::newRow("direitos de outro") << "Alteração de Usuários" << "T01_USUA" << "GravaAcessos"
                                           << QJsonObject{{"Tabela", linhasAcessos(2, {{"Backup", true}})}};
        QTest::newRow("altera senha") << "Altera Senha" << "T01_USUA" << "NovaSenha"
                                      << QJsonObject{{"NumUsuario", "-"}, {"Senha1", "X"}, {"Senha2", "Y"}};
        QTest::newRow("configuracao") << "Configuração do Sistema" << "T03_CONF" << "Grava"
                                      << QJsonObject{{"Tabela", ServidorTeste::dataset({"T03_Rodape:text:60"}, {QJsonArray{"x"}})}};
        QTest::newRow("restore") << "Restore" << "Ferramentas" << "Restore" << QJsonObject{{"Origem", "x.db3"}};
        QTest::newRow("reordena") << "Otimiza Acesso" << "Ferramentas" << "Reordena" << QJsonObject{};
        QTest::newRow("atualizacao") << "Atualização" << "Ferramentas" << "AtualizaServidor" << QJsonObject{};
    }
    void direitosNoServidor()
    {
        QFETCH(QString, legenda);
        QFETCH(QString, objeto);
        QFETCH(QString, evento);
        QFETCH(QJsonObject, entradas);
        static const int n = criaUsuario("RESTRITO", "X");
        QCOMPARE(s.resposta("T01_USUA", "GravaAcessos", {{"Tabela", linhasAcessos(n, {{legenda, true}})}}), QStringLiteral("OK"));
        auto r = sessaoDe("RESTRITO", "X");
        QVERIFY(r);
        if (evento == QLatin1String("NovaSenha"))
            entradas["NumUsuario"] = QString::number(n);
        QString erro;
        auto p = s.chama(*r, objeto, evento, entradas, &erro);
        QCOMPARE(erro, QString());
        QCOMPARE(p[u"Resposta"].comoTexto(), QStringLiteral("Acesso negado: %1.").arg(legenda));
        // Reads, the dynamic query and the backup stay open to every session.
        QVERIFY(ServidorTeste::tabelaDe(s.chama(*r, "T01_USUA", "Consulta", {{"Filtro", ""}})));
        QVERIFY(ServidorTeste::tabelaDe(s.chama(*r, "Ferramentas", "QueryDinamica", {{"SQL", "Select 1 as Um"}})));
    }

    // Only the administrator changes the administrator's row and the sectors; nobody changes his own rights.
    void protecoesDoAdministrador()
    {
        const int n = criaUsuario("IVO", "X");
        auto ivo = sessaoDe("IVO", "X");
        QVERIFY(ivo);
        QCOMPARE(grava(linhaUsuario(1, "ADMIN", "TOMADA"), ivo.get()),
                 QStringLiteral("Somente o administrador pode alterar os dados do administrador."));
        QCOMPARE(valida("ADMIN", "ADMIN"), QStringLiteral("1"));
        QCOMPARE(s.resposta(*ivo, "T01_USUA", "GravaAcessos", {{"Tabela", linhasAcessos(n, {{"Backup", true}})}}),
                 QStringLiteral("Não é possível alterar as próprias permissões de acesso."));
        // The administrator may change his own row (password included).
        QCOMPARE(grava(linhaUsuario(1, "ADMIN", "(mantida)")), QStringLiteral("1"));

        // Sectors, which no action of the main window guards, are the administrator's alone.
        const QJsonObject setor = ServidorTeste::dataset({"T09_NumSetor:integer", "T09_Setor:text:30", "T09_Desativado:boolean"},
                                                         {QJsonArray{QJsonValue::Null, "ALMOXARIFADO", false}});
        const QString negado = QStringLiteral("Acesso negado: somente o administrador do programa altera este cadastro.");
        QCOMPARE(s.resposta(*ivo, "T09_SETO", "Grava", {{"Tabela", setor}}), negado);
        const int numSetor = s.resposta("T09_SETO", "Grava", {{"Tabela", setor}}).toInt();
        QVERIFY(numSetor > 0);
        QCOMPARE(s.resposta(*ivo, "T09_SETO", "Exclui", {{"Flag", 9}, {"NumSetor", numSetor}, {"NumUsuario", n}}), negado);
        QVERIFY(ServidorTeste::tabelaDe(s.chama(*ivo, "T09_SETO", "Consulta", {{"Filtro", ""}, {"Desativados", true}}))->contaRegistros() == 1);
        QCOMPARE(s.resposta("T09_SETO", "Exclui", {{"Flag", 9}, {"NumSetor", numSetor}, {"NumUsuario", 1}}), QStringLiteral("OK"));
    }
};

QTEST_GUILESS_MAIN(TstUsuarios)
#include "tst_usuarios.moc"

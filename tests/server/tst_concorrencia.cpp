// Several clients at once against the real server: concurrent sessions and writes, and events that
// arrive while a restore or a reorganisation holds the database.
#include "ServidorTeste.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

QJsonObject linhaUsuario(const QString& nome, const QString& senha)
{
    return ServidorTeste::dataset({"T01_NumUsuario:integer", "T01_Usuario:text:20", "T01_Senha:text:20", "T01_Desativado:boolean"},
                                  {QJsonArray{QJsonValue::Null, nome, senha, false}});
}

} // namespace

class TstConcorrencia : public QObject {
    Q_OBJECT
    ServidorTeste s;

    // Runs `evento` from `n` threads, each with its own raw connection and the fixture's session, until
    // `trabalho` (on this thread) ends; answers every status seen.
    std::multiset<int> sobCarga(int n, const std::function<void()>& trabalho)
    {
        std::atomic<bool> parar{false};
        std::mutex m;
        std::condition_variable cv;
        std::multiset<int> status;
        const QByteArray sessao = s.sessao();
        std::vector<std::thread> fios;
        for (int i = 0; i < n; ++i) {
            fios.emplace_back([&, i] {
                while (!parar) {
                    ServidorTeste::PedidoHttp p;
                    p.caminho = i % 2 ? "/TDM.DWServerEventsT03_CONF/Consulta" : "/TDM.DWServerEventsFerramentas/QueryDinamica";
                    p.corpo = i % 2 ? "{}" : R"({"SQL": "Select count(*) as N From T01_USUA"})";
                    p.comSessao = false;
                    p.cabecalhos.append(qMakePair(QByteArray("X-Vorrelo-Sessao"), sessao));
                    const int st = s.http(p).status;
                    std::lock_guard<std::mutex> t(m);
                    status.insert(st);
                    cv.notify_all();
                }
            });
        }
        {
            // Every client has had an answer before the work starts.
            std::unique_lock<std::mutex> t(m);
            cv.wait(t, [&] { return int(status.size()) >= n; });
        }
        trabalho();
        parar = true;
        for (auto& f : fios)
            f.join();
        return status;
    }

private slots:
    void initTestCase() { QVERIFY2(s.inicia(), qPrintable(s.erro())); }

    // Eight users, each in his own session, save and read at the same time; every save is numbered once.
    void sessoesEGravacoesSimultaneas()
    {
        constexpr int clientes = 8, voltas = 5;
        for (int c = 0; c < clientes; ++c)
            QVERIFY(s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario(QStringLiteral("CLIENTE%1").arg(c), "S")}}).toInt() > 1);

        std::mutex m;
        std::set<int> numeros;
        QStringList falhas;
        std::vector<std::thread> fios;
        for (int c = 0; c < clientes; ++c) {
            fios.emplace_back([&, c] {
                try {
                    auto rest = s.novoCliente();
                    if (!s.login(*rest, QStringLiteral("CLIENTE%1").arg(c), "S"))
                        throw ErroVorrelo(QStringLiteral("login recusado"));
                    for (int v = 0; v < voltas; ++v) {
                        const QString r = s.resposta(*rest, "T01_USUA", "Grava",
                                                     {{"Tabela", linhaUsuario(QStringLiteral("C%1V%2").arg(c).arg(v), "S")}});
                        QString erro;
                        auto t = ServidorTeste::tabelaDe(s.chama(*rest, "Ferramentas", "QueryDinamica",
                                                                 {{"SQL", "Select count(*) as N From T01_USUA"}}, &erro));
                        std::lock_guard<std::mutex> t2(m);
                        if (r.toInt() <= 1 || !numeros.insert(r.toInt()).second || !t)
                            falhas << QStringLiteral("cliente %1 volta %2: %3 %4").arg(c).arg(v).arg(r, erro);
                    }
                } catch (const ErroVorrelo& e) {
                    std::lock_guard<std::mutex> t(m);
                    falhas << e.mensagem();
                }
            });
        }
        for (auto& f : fios)
            f.join();
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QCOMPARE(int(numeros.size()), clientes * voltas);
        QCOMPARE(s.consulta("Select count(*) as N From T01_USUA Where T01_Usuario Like 'C%V%'")->comoInteiro(u"N"),
                 clientes * voltas);
    }

    // While a reorganisation runs, other events wait (or get 503 after the wait); none fails otherwise.
    void eventosDuranteReorganizacao()
    {
        const auto status = sobCarga(4, [&] { QCOMPARE(s.resposta("Ferramentas", "Reordena"), QStringLiteral("OK")); });
        for (int st : status)
            QVERIFY2(st == 200 || st == 503, qPrintable(QString::number(st)));
        QVERIFY(status.count(200) > 0);
    }

    // A restore swaps the database under running clients: they see answers before, 503 while it works,
    // 401 after (every session is dropped), never a broken answer; the data is the backup's.
    void eventosDuranteRestauracao()
    {
        QVERIFY(s.resposta("Ferramentas", "Backup", {{"Destino1", "carga.db3"}, {"Destino2", ""}}).startsWith("Backup gerado"));
        QVERIFY(s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario("POSTERIOR", "S")}}).toInt() > 1);
        const auto status = sobCarga(4, [&] {
            QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", "carga.db3"}}), QStringLiteral("OK"));
        });
        for (int st : status)
            QVERIFY2(st == 200 || st == 503 || st == 401, qPrintable(QString::number(st)));
        QVERIFY(s.login("ADMIN", "ADMIN"));
        QCOMPARE(s.consulta("Select count(*) as N From T01_USUA Where T01_Usuario = 'POSTERIOR'")->comoInteiro(u"N"), 0);
        QCOMPARE(s.consulta("Select count(*) as N From T01_USUA Where T01_Usuario = 'ADMIN'")->comoInteiro(u"N"), 1);
    }
};

QTEST_GUILESS_MAIN(TstConcorrencia)
#include "tst_concorrencia.moc"

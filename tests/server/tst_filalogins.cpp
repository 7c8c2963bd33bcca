// The login queue on its own: its clock (a login that waits past its limit is answered "busy" on time,
// whatever the checkers are doing: a check may take long, the database busy, a restore running), the
// order in which it checks the logins waiting and the shares it refuses past. The checks here are the
// test's own, held until the test lets them go.
#include "server/FilaLogins.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

using servidor::FilaLogins;
using R = FilaLogins::Resultado;

namespace {

// One login checked with the given outcome, waited for (the queue has a checker free).
R passa(FilaLogins& fila, const QString& nome, const std::string& endereco, R resultado)
{
    std::promise<R> p;
    auto f = p.get_future();
    fila.entra(nome, endereco, [resultado] { return resultado; }, [&](R r, std::exception_ptr) { p.set_value(r); });
    return f.get();
}

// Holds the queue's only checker until solta(): the logins that come meanwhile wait.
class Preso {
public:
    explicit Preso(FilaLogins& fila)
    {
        fila.entra(QStringLiteral("PRESO"), "10.9.9.9", [this] {
            m_comecou.set_value();
            m_soltou.wait();
            return R::Ocupado;
        }, [](R, std::exception_ptr) {});
        m_comecou.get_future().wait();
    }
    ~Preso() { solta(); }
    void solta()
    {
        if (!m_solto) {
            m_solto = true;
            m_solta.set_value();
        }
    }

private:
    std::promise<void> m_comecou, m_solta;
    std::shared_future<void> m_soltou = m_solta.get_future().share();
    bool m_solto = false;
};

} // namespace

class TstFilaLogins : public QObject {
    Q_OBJECT

private slots:
    // With the checker held, logins of every kind wait, sent (nearly) in the reverse of the order they
    // are checked in: first nothing suspect (a user at a new address, taken first as his address was
    // never checked; a new user at an address someone logged in from; a user at an address he logged
    // in from before), then a user at his address whose lane has failures, then names never seen from
    // addresses nobody logged in from (made-up), last guesses in lanes of a name alone with failures.
    // Among equals an address without failures goes first.
    void ordemDasRaias()
    {
        // What the checks and answers write outlives the queue, which answers what still waits when it ends.
        std::mutex m;
        QStringList ordem;
        std::atomic<int> respondidos{0};
        FilaLogins::Limites limites;
        limites.conferentes = 1;
        FilaLogins fila(limites);
        // VITIMA, ERROU and NOVATO logged in before (ERROU then failed once at his address); the
        // address 10.0.0.66 failed three times, once against CHEFE.
        for (const auto& [nome, endereco] : {std::pair<QString, std::string>{"VITIMA", "10.0.0.1"}, {"ERROU", "10.0.0.2"},
                                             {"NOVATO", "10.0.0.3"}})
            QCOMPARE(passa(fila, nome, endereco, R::Aceito), R::Aceito);
        QCOMPARE(passa(fila, "ERROU", "10.0.0.2", R::Recusado), R::Recusado);
        QCOMPARE(passa(fila, "X1", "10.0.0.66", R::Inexistente), R::Inexistente);
        QCOMPARE(passa(fila, "X2", "10.0.0.66", R::Inexistente), R::Inexistente);
        QCOMPARE(passa(fila, "CHEFE", "10.0.0.66", R::Recusado), R::Recusado);

        Preso preso(fila);
        const std::vector<std::pair<QString, std::string>> chegada = {
            {"CHEFE", "10.0.0.66"},   // a guess from an address with failures
            {"CHEFE", "10.0.0.7"},    // a guess from an address without
            {"Y1", "10.0.0.66"},      // a made-up name from an address with failures
            {"Y2", "10.0.0.8"},       // one from an address without
            {"NOVA", "10.0.0.1"},     // a new user at an address someone logged in from
            {"NOVATO", "10.0.0.10"},  // a user at a new address
            {"ERROU", "10.0.0.2"},    // a user at his address, his lane with a failure
            {"VITIMA", "10.0.0.1"},   // a user at his address
        };
        for (const auto& [nome, endereco] : chegada) {
            const QString quem = nome + QLatin1Char('@') + QString::fromStdString(endereco);
            QVERIFY(fila.entra(nome, endereco, [&, quem] {
                std::lock_guard<std::mutex> t(m);
                ordem << quem;
                return R::Ocupado;   // neither a success nor a failure: nothing learned
            }, [&](R, std::exception_ptr) { ++respondidos; }));
        }
        preso.solta();
        QTRY_COMPARE_WITH_TIMEOUT(respondidos.load(), int(chegada.size()), 10000);
        QCOMPARE(ordem, QStringList({"NOVATO@10.0.0.10", "NOVA@10.0.0.1", "VITIMA@10.0.0.1", "ERROU@10.0.0.2", "Y2@10.0.0.8",
                                     "Y1@10.0.0.66", "CHEFE@10.0.0.7", "CHEFE@10.0.0.66"}));
    }

    // What is answered "busy" at once while the checker is held: never a burst from an address without
    // failures (an office behind one address, counters sharing one name); a guess from an address with
    // failures past its lane's share, and a login of a name alone past its address's share from the
    // address's sixth failure. A user from an address without failures takes the place of a guess in a
    // full lane.
    void partesDasRaias()
    {
        std::mutex m;
        std::map<QString, R> respostas;
        FilaLogins::Limites limites;
        limites.conferentes = 1;
        FilaLogins fila(limites);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(passa(fila, QStringLiteral("ERRO%1").arg(i), "10.0.0.66", R::Inexistente), R::Inexistente);

        Preso preso(fila);
        auto entra = [&](const QString& nome, const std::string& endereco) {
            const QString quem = nome + QLatin1Char('@') + QString::fromStdString(endereco);
            return fila.entra(nome, endereco, [] { return R::Ocupado; }, [&, quem](R r, std::exception_ptr) {
                std::lock_guard<std::mutex> t(m);
                respostas[quem] = r;
            }) != 0;
        };
        auto resposta = [&](const QString& quem) {
            std::lock_guard<std::mutex> t(m);
            const auto it = respostas.find(quem);
            return it == respostas.end() ? QStringLiteral("esperando") : QString::number(int(it->second));
        };
        int recusados = 0;
        for (int i = 0; i < 32; ++i)   // 32 people behind one address
            recusados += !entra(QStringLiteral("COLEGA%1").arg(i), "10.0.0.50");
        for (int i = 0; i < 12; ++i)   // 12 counters sharing one name
            recusados += !entra(QStringLiteral("BALCAO"), "10.0.1." + std::to_string(i + 1));
        QCOMPARE(recusados, 0);

        for (int i = 0; i < 8; ++i)
            QVERIFY(entra(QStringLiteral("ALVO"), "10.0.0.66"));
        QVERIFY(!entra(QStringLiteral("ALVO"), "10.0.0.66"));   // past the lane's share
        QVERIFY(entra(QStringLiteral("ALVO"), "10.0.0.77"));    // the user, at a new address
        QCOMPARE(resposta(QStringLiteral("ALVO@10.0.0.77")), QStringLiteral("esperando"));
        QCOMPARE(resposta(QStringLiteral("ALVO@10.0.0.66")), QString::number(int(R::Ocupado)));   // a guess gave way

        recusados = 0;
        for (int i = 0; i < 17; ++i)
            recusados += !entra(QStringLiteral("CHUTE%1").arg(i), "10.0.0.66");
        QCOMPARE(recusados, 8);   // with 7 guesses of ALVO waiting, 9 more make the address's 16
    }


    void venceComConferentesOcupados()
    {
        FilaLogins::Limites limites;
        limites.conferentes = 2;
        limites.esperaMaxima = std::chrono::milliseconds(300);
        FilaLogins fila(limites);
        std::promise<void> solta;
        std::shared_future<void> soltou = solta.get_future().share();
        std::atomic<int> presos{0};
        std::atomic<int> soltos{0};
        // Both checkers held by checks that do not end.
        for (int i = 0; i < 2; ++i) {
            fila.entra(QStringLiteral("PRESO%1").arg(i), "127.0.0.1",
                       [&, soltou] {
                           ++presos;
                           soltou.wait();
                           return FilaLogins::Resultado::Recusado;
                       },
                       [&](FilaLogins::Resultado, std::exception_ptr) { ++soltos; });
        }
        QTRY_COMPARE(presos.load(), 2);

        std::promise<FilaLogins::Resultado> resultado;
        auto respondido = resultado.get_future();
        QElapsedTimer t;
        t.start();
        fila.entra(QStringLiteral("ESPERA"), "127.0.0.2", [] { return FilaLogins::Resultado::Aceito; },
                   [&](FilaLogins::Resultado r, std::exception_ptr) { resultado.set_value(r); });
        const bool aTempo = respondido.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        const qint64 ms = t.elapsed();
        solta.set_value();
        QVERIFY2(aTempo, "a login waiting past its limit was not answered while the checkers were busy");
        QCOMPARE(respondido.get(), FilaLogins::Resultado::Ocupado);
        QVERIFY2(ms >= 250 && ms < 2000, qPrintable(QString::number(ms)));
        QTRY_COMPARE(soltos.load(), 2);
    }
};

QTEST_GUILESS_MAIN(TstFilaLogins)
#include "tst_filalogins.moc"

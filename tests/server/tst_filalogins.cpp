// The login queue's clock: a login that waits past its limit is answered "busy" on time, whatever the
// checkers are doing (a check may take long: the database busy, a restore running). The checks here
// are the test's own, held until the test lets them go.
#include "server/FilaLogins.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <future>

using servidor::FilaLogins;

class TstFilaLogins : public QObject {
    Q_OBJECT

private slots:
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

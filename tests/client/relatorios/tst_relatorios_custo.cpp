#include "ApoioRelatorios.h"
class TstRelatoriosCusto : public QObject {
    Q_OBJECT
private slots:
    void nada() {}
};
QTEST_MAIN(TstRelatoriosCusto)
#include "tst_relatorios_custo.moc"

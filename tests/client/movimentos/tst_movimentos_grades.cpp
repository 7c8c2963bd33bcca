// Grids with realistic rows at 1366 x 768 (balances in the hundreds of thousands, 60-character
// names, long groups, lot codes and places): the materials browse and look-up, the lots browse and
// the entry's item grid show every figure whole, and the browse's names are not cut while there
// is room for them.
#include "ApoioMovimentos.h"
#include "../../platform/widgets/TextoCortado.h"

#include "movements/T05_LOTE.h"
#include "movements/T12_ENTR.h"
#include "registers/T04_MATE.h"
#include "shell/Prog000.h"

#include "platform/widgets/EditTexto.h"

#include <QPushButton>
#include <QtTest>

using namespace movtest;

namespace {

enum class Grade { Materiais, ConsultaMateriais, Lotes, ItensEntrada };

QString nomeMaterial(int i)
{
    return QStringLiteral("CABO FLEXÍVEL DE COBRE ISOLADO 750V ANTICHAMA AZUL %1 MM ROL").arg(i, 2, 10, QLatin1Char('0'));
}

}

Q_DECLARE_METATYPE(Grade)

class TstMovimentosGrades : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    qint64 m_entrada = 0;

    // The cells of numeric fields that the grid draws cut, as "row: text".
    static QStringList numerosCortados(const GradeDados& g)
    {
        QStringList cortados;
        const TabelaMemoria* t = g.tabela();
        const QAbstractItemModel* m = g.model();
        for (int c = 0; c < m->columnCount(); ++c) {
            const int i = t->indiceCampo(g.modelo()->campoDaColuna(c));
            const TipoCampo tipo = t->campos().at(i).tipo;
            if (tipo != TipoCampo::Inteiro && tipo != TipoCampo::Decimal && tipo != TipoCampo::Float)
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                if (textoCortado(g, m->index(r, c)))
                    cortados << QStringLiteral("%1: %2").arg(r).arg(m->index(r, c).data().toString());
        }
        return cortados;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        new TForm000;   // the actions that carry the rights; never shown
        auto& e = m_amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("MATERIAIS ELÉTRICOS INDUSTRIAL"));
        const qint64 fornec = e.fornecedor(QStringLiteral("DISTRIBUIDORA NACIONAL DE MATERIAIS LTDA"));
        QList<teste::Estoque::ItemEntrada> itens;
        for (int i = 1; i <= 25; ++i) {
            const qint64 m = e.material(nomeMaterial(i), grupo, QStringLiteral("78912345%1").arg(i, 5, 10, QLatin1Char('0')));
            QVERIFY(m > 0);
            itens.append({m, 150000.5 + i * 13791.25, 23.45 + i, QStringLiteral("LT-2024-%1-ABCDEFGH").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("2031-12-31"), QStringLiteral("GALPÃO 3 PRATELEIRA%1").arg(i % 10)});
        }
        m_entrada = teste::Estoque::numero(e.gravaEntrada(0, fornec, hoje().toString(Qt::ISODate), itens, QStringLiteral("NF-998877")));
        QVERIFY(m_entrada > 0);
    }

    void cleanupTestCase()
    {
        delete Form000;
        m_amb.encerra();
    }

    void semNumeroCortado_data()
    {
        QTest::addColumn<Grade>("grade");
        QTest::newRow("materiais") << Grade::Materiais;
        QTest::newRow("consulta de materiais") << Grade::ConsultaMateriais;
        QTest::newRow("lotes") << Grade::Lotes;
        QTest::newRow("itens da entrada") << Grade::ItensEntrada;
    }

    void semNumeroCortado()
    {
        QFETCH(Grade, grade);
        std::unique_ptr<QWidget> janela;
        GradeDados* g = nullptr;
        QString capturaNome;
        const auto mostra = [&](QWidget* w) {
            janela.reset(w);
            w->resize(1366, 768);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        };
        if (grade == Grade::ConsultaMateriais) {
            auto* c = new TFormT04_MATE_Consul;
            mostra(c);
            QTest::mouseClick(c->BotaoFiltrar, Qt::LeftButton);
            g = c->DBGrid1;
        } else {
            TModeloCadastro* j = nullptr;
            if (grade == Grade::Materiais)
                j = new TFormT04_MATE_Exclui;
            else if (grade == Grade::Lotes)
                j = new TFormT05_LOTE_Exclui;
            else
                j = new TFormT12_ENTR_Exclui;
            mostra(j);
            if (grade == Grade::ItensEntrada)
                digita(j->frFiltro, QString::number(m_entrada));
            QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
            g = j->DBGrid1;
            if (grade == Grade::ItensEntrada) {
                QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
                auto* p = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
                QVERIFY(p);
                g = p->DBGrid2;
            }
        }
        QCOMPARE(textosDialogos(), QStringList());
        QVERIFY(g->isVisible());
        QCOMPARE(g->model()->rowCount(), 25);
        QCoreApplication::processEvents();
        captura(janela.get(), QStringLiteral("grade_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QCOMPARE(numerosCortados(*g), QStringList());
        // Where there is room the names are whole too.
        if (grade == Grade::Materiais) {
            for (int r = 0; r < g->model()->rowCount(); ++r)
                QVERIFY2(!textoCortado(*g, g->model()->index(r, 0)), qPrintable(g->model()->index(r, 0).data().toString()));
        }
    }
};

QTEST_MAIN(TstMovimentosGrades)
#include "tst_movimentos_grades.moc"

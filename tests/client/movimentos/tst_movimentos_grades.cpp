// Grids with realistic rows at 1366 x 768 (balances in the hundreds of thousands, 60-character
// names, long groups, lot codes and places): the materials browse and look-up, the lots browse and
// the entry's item grid show every figure whole, and the browse's names are not cut while there
// is room for them. At 1047 x 718 with five decimals and nine-digit figures, the item grids of an
// entry and of an order scroll sideways and show no figure in part at their edge.
#include "ApoioMovimentos.h"
#include "../../platform/widgets/TextoCortado.h"

#include "movements/T05_LOTE.h"
#include "movements/T10_PEDI_Exclui.h"
#include "movements/T12_ENTR.h"
#include "registers/T04_MATE.h"
#include "shell/Prog000.h"

#include "platform/widgets/EditTexto.h"

#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <tuple>

using namespace movtest;

namespace {

enum class Grade { Materiais, ConsultaMateriais, Lotes, ItensEntrada, ItensPedido };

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
    qint64 m_entradaGrande = 0, m_pedidoGrande = 0;   // nine-digit figures of five decimals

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

    // An entry and an order of nine-digit quantities and values of five decimals, with line totals of
    // eighteen digits, and small ones (made once, after the tests that count every material).
    void criaDocumentosGrandes()
    {
        if (m_entradaGrande > 0)
            return;
        auto& e = m_amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("GRANDES CIFRAS"));
        const qint64 grande = e.material(nomeMaterial(90), grupo);
        const qint64 pequeno = e.material(QStringLiteral("ARRUELA"), grupo);
        const qint64 fornecGrande = e.fornecedor(QStringLiteral("GRANDES CIFRAS"));
        m_entradaGrande = teste::Estoque::numero(e.gravaEntrada(
            0, fornecGrande, hoje().toString(Qt::ISODate),
            {{grande, 987654321.12345, 999771051.45176, QStringLiteral("L-90"), QStringLiteral("2031-12-31"), QStringLiteral("A1")},
             {pequeno, 1.5, 0.00001, QStringLiteral("L-1")}},
            QStringLiteral("NF-1")));
        QVERIFY(m_entradaGrande > 0);
        QList<QVariantList> linhas;
        for (const auto& [material, qtd, valor] : {std::tuple{grande, 987654321.12345, 999771051.45176},
                                                   std::tuple{pequeno, 1.5, 0.00001}})
            linhas.append({material, QStringLiteral("X"), qtd, valor, qtd * valor});
        m_pedidoGrande = teste::Estoque::numero(m_amb.cliente().grava(
            QStringLiteral("T10_PEDI"),
            teste::mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"},
                           {"T10_Obs1", "text"}, {"T10_Obs2", "text"}},
                          {QVariant(), fornecGrande, hoje().toString(Qt::ISODate), QString(), QString()}),
            teste::itens({{"T11_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T11_Qtd", "decimal"},
                          {"T11_Valor", "decimal"}, {"T11_Total", "float"}},
                         linhas)));
        QVERIFY(m_pedidoGrande > 0);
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

    void figurasNaBordaA1047_data()
    {
        QTest::addColumn<Grade>("grade");
        QTest::newRow("itens da entrada") << Grade::ItensEntrada;
        QTest::newRow("itens do pedido") << Grade::ItensPedido;
    }

    // At 1047 x 718 with five decimals, an edit panel's item grid is wider than its room and scrolls
    // sideways; the column its edge cuts ("Total") shows each figure whole in the part that shows, or
    // marked cut with "…": never "999.999.99" cut mid-figure, never a small total left blank.
    void figurasNaBordaA1047()
    {
        QFETCH(Grade, grade);
        criaDocumentosGrandes();
        QVERIFY(m_entradaGrande > 0 && m_pedidoGrande > 0);
        struct CincoCasas {
            CincoCasas() { DM->vCasasDecQtd = DM->vCasasDecVal = 5; }
            ~CincoCasas() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
        } cinco;
        TModeloCadastro* j = grade == Grade::ItensEntrada ? static_cast<TModeloCadastro*>(new TFormT12_ENTR_Exclui)
                                                          : static_cast<TModeloCadastro*>(new TFormT10_PEDI_Exclui);
        std::unique_ptr<QWidget> janela(j);
        j->resize(1047, 718);
        j->show();
        QVERIFY(QTest::qWaitForWindowExposed(j));
        digita(j->frFiltro, QString::number(grade == Grade::ItensEntrada ? m_entradaGrande : m_pedidoGrande));
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        GradeDados* g = nullptr;
        if (auto* p = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual()))
            g = p->DBGrid2;
        else if (auto* o = qobject_cast<TPedRequ_Altera*>(j->PainelAtual()))
            g = o->Itens->DBGrid2;
        QVERIFY(g);
        QCOMPARE(textosDialogos(), QStringList());
        QCOMPARE(g->model()->rowCount(), 2);
        QList<int> figuras;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const int i = g->tabela()->indiceCampo(g->modelo()->campoDaColuna(c));
            const TipoCampo tipo = g->tabela()->campos().at(i).tipo;
            if (tipo == TipoCampo::Inteiro || tipo == TipoCampo::Decimal || tipo == TipoCampo::Float)
                figuras << c;
        }
        // At every place the grid scrolls to; at some of them its edge cuts a figure column.
        QScrollBar* rolagem = g->horizontalScrollBar();
        QVERIFY(rolagem->maximum() > 0);
        int figurasNaBorda = 0;
        for (int posicao = rolagem->minimum(); posicao <= rolagem->maximum(); ++posicao) {
            rolagem->setValue(posicao);
            QCoreApplication::processEvents();
            const int borda = g->viewport()->width();
            for (int c : figuras)
                if (g->columnViewportPosition(c) < borda && g->columnViewportPosition(c) + g->columnWidth(c) > borda)
                    ++figurasNaBorda;
            captura(janela.get(), QStringLiteral("grade_1047_%1_%2")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')))
                                      .arg(posicao));
            QCOMPARE(figurasCortadasNaBorda(*g, figuras), QStringList());
        }
        QVERIFY(figurasNaBorda > 0);
    }
};

QTEST_MAIN(TstMovimentosGrades)
#include "tst_movimentos_grades.moc"

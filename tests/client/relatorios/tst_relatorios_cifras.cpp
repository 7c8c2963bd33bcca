// Printed figures as they are, through the real server with 5 decimal places: line totals of 10^14 and
// 10^18, the note's total and a report's "Total Geral" exact and rounded once; a lathe entered at
// 2.500.000,00 and issued is valued 2.500.000,00 and leaves nothing behind; the stock card's weight,
// minimum and ideal stock and the purchase-cost chart's axis in the Brazilian form of the other figures.
#include "ApoioRelatorios.h"

#include "movements/T10_PEDI_RelNot.h"
#include "reports/T04_MATE_Estoque.h"
#include "reports/T04_MATE_Movimento.h"
#include "reports/T12_ENTR_Grafic.h"
#include "reports/T12_ENTR_Itens.h"
#include "reports/T16_SAID_Itens.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"

#include <QCheckBox>
#include <QSpinBox>

using namespace apoio;

namespace {

// 999.999.999 x 123.456,78901 and 999.999.999 x 999.999.999, and their sum.
const QString kLinha14 = QStringLiteral("123.456.788.886.543,21099");
const QString kLinha18 = QStringLiteral("999.999.998.000.000.001,00000");
const QString kSoma = QStringLiteral("1.000.123.454.788.886.544,21099");

// The lines of a page model's PDF read back, blanks folded.
QStringList linhasPdf(const Relatorios::Documento& d, const QString& arquivo)
{
    QStringList r;
    for (const QString& p : textoPdf(d, arquivo))
        for (const QString& l : p.split(QLatin1Char('\n')))
            r << l.simplified();
    return r;
}

}  // namespace

class TstRelatoriosCifras : public QObject {
    Q_OBJECT
    Ambiente amb;
    QTemporaryDir dir;
    qint64 m_grupo = 0, m_grupoTorno = 0, m_fornec = 0, m_centro = 0;
    qint64 m_grande = 0, m_medio = 0, m_torno = 0, m_ficha = 0, m_pedido = 0, m_entrada = 0;

    qint64 material(const QString& nome, qint64 grupo, double minimo = 0, double ideal = 0, double peso = 0)
    {
        using teste::mestre;
        return teste::Estoque::numero(amb.cliente().grava(
            QStringLiteral("T04_MATE"),
            mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                    {"T04_Unidade", "text"}, {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"},
                    {"T04_Peso", "decimal"}, {"T04_Desativado", "boolean"}},
                   {QVariant(), nome, grupo, QStringLiteral("UN"), minimo, ideal, peso, false})));
    }

    template <class J>
    std::unique_ptr<J> janela(const QDate& inicio = QDate(2024, 5, 16))
    {
        auto j = abre<J>();
        j->frData1->defineData(inicio);
        j->frData2->defineData(QDate(2024, 6, 15));
        return j;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(amb.inicia(false), qPrintable(amb.erro()));
        DM->vCasasDecQtd = 5;
        DM->vCasasDecVal = 5;
        using namespace teste;
        Estoque& e = amb.estoque();
        m_grupo = e.grupo(QStringLiteral("GRANDES"));
        m_grupoTorno = e.grupo(QStringLiteral("MAQUINAS"));
        m_fornec = e.fornecedor(QStringLiteral("ACME"));
        m_centro = e.centro(QStringLiteral("OFICINA"));
        m_grande = material(QStringLiteral("GRANDE"), m_grupo);
        m_medio = material(QStringLiteral("MEDIO"), m_grupo);
        m_torno = material(QStringLiteral("TORNO"), m_grupoTorno);
        m_ficha = material(QStringLiteral("FICHA"), m_grupo, 12345.678, 150000000.5, 12345.678);
        m_pedido = Estoque::numero(amb.cliente().grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}},
                   {QVariant(), m_fornec, QStringLiteral("2024-06-10")}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}},
                  {{m_grande, 999999999, 123456.78901}, {m_medio, 999999999, 999999999}})));
        m_entrada = Estoque::numero(e.gravaEntrada(0, m_fornec, QStringLiteral("2024-06-01"),
                                                   {{m_grande, 999999999, 123456.78901, QStringLiteral("G1")},
                                                    {m_medio, 999999999, 999999999, QStringLiteral("M1")}}));
        QVERIFY(Estoque::numero(e.gravaEntrada(0, m_fornec, QStringLiteral("2024-06-02"), {{m_ficha, 1, 1, QStringLiteral("F1")}})) > 0);
        // the lathe, entered and issued
        QVERIFY(Estoque::numero(e.gravaEntrada(0, m_fornec, QStringLiteral("2024-06-03"), {{m_torno, 1, 2500000, QStringLiteral("T1")}})) > 0);
        const qint64 t1 = e.lote(m_torno, QStringLiteral("T1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(Estoque::numero(e.gravaSaida(0, m_centro, QStringLiteral("2024-06-04"), {{m_torno, 1, t1}})) > 0);
        // a month's purchases of 1.399.999.998.600 (the chart's axis)
        QVERIFY(Estoque::numero(e.gravaEntrada(0, m_fornec, QStringLiteral("2023-10-10"), {{m_medio, 1400, 999999999, QStringLiteral("M0")}})) > 0);
        QVERIFY(m_pedido > 0 && m_entrada > 0);
    }
    void cleanupTestCase() { amb.encerra(); }

    // The order note: each line's total and "Total da Nota", on the page and in the PDF.
    void notaDoPedido()
    {
        auto j = abre<TFormT10_PEDI_RelNota>();
        j->frNumNota->setText(QString::number(m_pedido));
        std::shared_ptr<const Relatorios::Documento> doc;
        QVERIFY(!gera(*j, &doc).isEmpty());
        const QStringList pdf = linhasPdf(*doc, arquivoPdf(dir, QStringLiteral("nota-pedido-cifras.pdf")));
        QVERIFY2(!com(pdf, kLinha14).isEmpty(), qPrintable(pdf.join('\n')));
        QVERIFY2(!com(pdf, kLinha18).isEmpty(), qPrintable(pdf.join('\n')));
        QCOMPARE(com(pdf, QStringLiteral("Total da Nota:")),
                 QStringList{QStringLiteral("Total da Nota: 1.999.999.998,00000 ") + kSoma});
    }

    // A report's group and grand totals: the entries by number over the period.
    void totalGeral()
    {
        auto j = janela<TFormT12_ENTR_Numero>();
        std::shared_ptr<const Relatorios::Documento> doc;
        const QStringList l = gera(*j, &doc);
        QVERIFY2(l.contains(QStringLiteral("Valor Total: ") + kSoma), qPrintable(l.join('\n')));
        // + 1 x 1,00 and the lathe's 2.500.000,00
        const QString geral = QStringLiteral("Total Geral: 1.000.123.454.791.386.545,21099");
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{geral});
        QVERIFY(linhasPdf(*doc, arquivoPdf(dir, QStringLiteral("entradas-cifras.pdf"))).contains(geral));
    }

    // The lathe: its exit valued at what it cost, and its emptied stock worth nothing.
    void torno()
    {
        auto s = janela<TFormT16_SAID_Datas1>();
        s->CheckRascunho->setChecked(false);
        const QStringList saidas = gera(*s);
        QCOMPARE(com(saidas, QStringLiteral("Valor Total:")), QStringList{QStringLiteral("Valor Total: 2.500.000,00000")});

        auto m = janela<TFormT04_MATE_MovGrp>();
        m->frLookupGrupo->defineValorChave(m_grupoTorno);
        const QStringList l = gera(*m);
        QVERIFY2(l.contains(QStringLiteral("Saldo do Material: 0,00000 0,00000")), qPrintable(l.join('\n')));
        QCOMPARE(com(l, QStringLiteral("Total Geral:")), QStringList{QStringLiteral("Total Geral: 0,00000")});
    }

    // The stock card prints weight, minimum and ideal stock as the other figures.
    void fichaDoMaterial()
    {
        auto j = abre<TFormT04_MATE_Ficha1>();
        j->Frame_Material1->frCodBarras->setText(QString::number(m_ficha));
        const QStringList l = gera(*j);
        QCOMPARE(com(l, QStringLiteral("Peso")), QStringList{QStringLiteral("Peso ...: 12.345,678 Estoque Mínimo: 12.345,67800")});
        QCOMPARE(com(l, QStringLiteral("Estoque Ideal:")), QStringList{QStringLiteral("NCM ....: Estoque Ideal: 150.000.000,50000")});
    }

    // The purchase-cost chart's value axis: thousands separated.
    void eixoDoGrafico()
    {
        auto j = abre<TFormT12_ENTR_Grafic>();
        j->frAno->setValue(2023);
        j->frMes->setValue(2);
        QVERIFY(j->MontaGrafico());
        const QString pdf = textoPdf(*j->GeraDocumento(), arquivoPdf(dir, QStringLiteral("grafico-cifras.pdf"))).join('\n');
        QVERIFY2(pdf.contains(QStringLiteral("1.400.000.000.000")) && pdf.contains(QStringLiteral("200.000.000.000")), qPrintable(pdf));
        QVERIFY(!pdf.contains(QStringLiteral("1400000000000")));
    }
};

QTEST_MAIN(TstRelatoriosCifras)
#include "tst_relatorios_cifras.moc"

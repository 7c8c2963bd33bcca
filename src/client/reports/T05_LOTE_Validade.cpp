/*
 * Lists material lots with their balance (entries minus exits), either every lot or only those
 * whose validity falls in a period and still hold stock. Both reports share one layout and one
 * validation path: confirm the material, build the derived class's SQL, run its check, then load
 * the rows with a fixed order. Each lot takes two printed lines, the lot's values on the first and
 * the material's name below. The derived classes supply only the title, the input fields and the
 * query.
 */
#include "T05_LOTE_Validade.h"

#include "shell/DataModu.h"

#include "platform/report/GradeColunas.h"

using namespace Relatorios;

namespace {
const QString kRelat2 = QStringLiteral(
    "Select T04_Material, T05.*,        (T05_Entradas - T05_Saidas) as T05_Saldo  From T04_MATE, T05_LOTE T05       Where "
    "T04_Exclusao is Null          and T05_Exclusao is Null          and T04_NumMaterial = T05_NumMaterial ");
const QString kVencim = QStringLiteral(
    "Select T04_Material, T05.*,  (T05_Entradas - T05_Saidas) as T05_Saldo  From T04_MATE, T05_LOTE T05 Where T04_Exclusao "
    "is Null    and T05_Exclusao is Null    and T04_NumMaterial = T05_NumMaterial   and T05_Validade >= ");
// The sort keys handed to carrega with every query: T05_Validade, then T05_Lote.
const QString kOrdem = QStringLiteral("T05_Validade;T05_Lote:N");
}

TRelatorioLotesValidade::TRelatorioLotesValidade(const QString& titulo, QWidget* pai) : TBaseRelatorio(pai), m_titulo(titulo)
{
    const Fonte c10 = Fonte::courier(10);
    // indented under the template's lines; the balance as wide as its largest
    const int recuo = 10;
    // The grid is CaracteresLinha - recuo characters wide and starts recuo Courier 10 character
    // widths from the left, so a column set to its left edge sits ten characters in.
    const GradeColunas g({Coluna::fixa(QStringLiteral(" Validade"), 10), Coluna::fixa(QStringLiteral("Lote"), 20),
                          Coluna::fixa(QStringLiteral("Local"), 20), ColunaQtd(QStringLiteral("Saldo"))},
                         CaracteresLinha - recuo, c10, recuo * Metricas::de(c10).larguraCaractere());
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    // The band ends 0.4 below the last title line that adicionaTitulosColunas reports.
    cab->altura = adicionaTitulosColunas(*cab, AlturaCabecalho + 0.4, g.titulos(), g.regua(), QStringLiteral("ppCabec"),
                                         g.esquerda(0)) + 0.4;
    Banda* det = ppReport1DetailBand1();
    // The height covers the lot line and the material line under it, plus a gap.
    det->altura = 2 * l + 0.4;
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(0), QStringLiteral("T05_Validade"), c10.comNegrito());
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(1), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppLocal"), g.area(2), QStringLiteral("T05_Local"), c10);
    det->adicionaCampo(QStringLiteral("ppSaldo"), g.area(3), QStringLiteral("T05_Saldo"), c10, Alinhamento::Direita);
    // The material's name is on the second line, at y = l, and spans from the first column's left
    // edge to the balance column's right edge.
    det->adicionaCampo(QStringLiteral("ppMaterial"), QRectF(g.esquerda(0), l, g.direita(3) - g.esquerda(0), l),
                       QStringLiteral("T04_Material"), c10);
}

bool TRelatorioLotesValidade::Validacao()
{
    qint64 material = 0;
    if (!materialConfirmado(&material))
        return false;
    // TextoSQL reads the form's fields, so the query keeps the values just confirmed.
    const QString sql = TextoSQL();
    if (!Verifica())
        return false;
    return executaValidacao(BotaoVisualiza, [&] { carrega(sql, kOrdem); });
}

void TRelatorioLotesValidade::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // The balance is formatted again at each header print, and the shared header takes this
    // report's title.
    defineFormato(QStringLiteral("ppSaldo"), formatoQtd());
    ppRelator()->texto = m_titulo;
}

TFormT05_LOTE_Relat2::TFormT05_LOTE_Relat2(QWidget* pai)
    : TRelatorioLotesValidade(QStringLiteral("Relação dos Lotes por Validade"), pai)
{
    setObjectName(QStringLiteral("FormT05_LOTE_Relat2"));
    setWindowTitle(QStringLiteral("Relação dos Lotes por Validade"));
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras (opcional)"));
}

QString TFormT05_LOTE_Relat2::TextoSQL() const
{
    return kRelat2 + clausulaMaterial(QStringLiteral("and T05_NumMaterial = "), false);
}

TFormT05_LOTE_Vencim::TFormT05_LOTE_Vencim(QWidget* pai)
    : TRelatorioLotesValidade(QStringLiteral("Relatório de Vencimento dos Lotes"), pai)
{
    setObjectName(QStringLiteral("FormT05_LOTE_Vencim"));
    setWindowTitle(QStringLiteral("Relatório de Validade dos Lotes"));
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras (opcional)"));
    // FormCreate: the last 90 days to the next 30
    adicionaPeriodo(-90, 30, true, QStringLiteral(" Informe o período "));
}

QString TFormT05_LOTE_Vencim::TextoSQL() const
{
    // Both validity bounds are inclusive, and lots with a zero or negative balance are left out.
    return kVencim + dataSql(frData1) + QStringLiteral("  and T05_Validade <= ") + dataSql(frData2)
           + QStringLiteral("  and ((T05_Entradas - T05_Saidas) > 0) ")
           + clausulaMaterial(QStringLiteral(" and T05_NumMaterial = "), false);
}

bool TFormT05_LOTE_Vencim::Verifica()
{
    // The period fields are checked by their object names.
    return TDM::ValidaPeriodo1(this, QStringLiteral("frData1"), QStringLiteral("frData2"));
}

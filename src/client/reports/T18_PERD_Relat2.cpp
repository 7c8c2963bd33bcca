#include "T18_PERD_Relat2.h"

#include "CustoMedio.h"

#include "registers/Frame_Material.h"
#include "shell/DataModu.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/EditData.h"

using namespace Relatorios;

namespace {

const char* const kPerdas =
    "Select T18_NumPerda, T05_Lote,        T04_Material, T18_Obs1,        T05_Validade, T18_Obs2,        "
    "T04_NumMaterial       ,        T18_Data as T16_Data  ,        T19_Qtd  as T17_Qtd   ,        0.00000"
    " as qCusto     ,        0.00000 as qTotal       From  T18_PER1, T19_PER2,            T05_LOTE, T04_M"
    "ATE       Where T18_Exclusao   is Null     and T19_Exclusao   is Null     and T18_NumPerda    = T19_"
    "NumPerda      and T19_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T1"
    "8_Data >= ";

}

TFormT18_PERD_Relat2::TFormT18_PERD_Relat2(QWidget* pai) : TBaseRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT18_PERD_Relat2"));
    setWindowTitle(QStringLiteral("Relação das Perdas por Material"));
    adicionaPeriodo();
    adicionaMaterial(QStringLiteral(" No. Material ou Cód. de Barras (opcional)"));

    const Fonte c10 = Fonte::courier(10);
    const Fonte c10n = Fonte::courier(10, true);
    // the lot code whole, the quantity and the line value under it as wide as their largest; the causes wrap
    const GradeColunas g({Coluna::fixa(QStringLiteral("Perda"), 6), Coluna::fixa(QStringLiteral("   Data"), 10),
                          Coluna::fixa(QStringLiteral("Lote / Validade"), 20),
                          Coluna::figura(QStringLiteral("Qtd./V.Total"), std::max(CaracteresQtd(), CaracteresTotal())),
                          Coluna::nome(QStringLiteral("Observações"), 12)},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();

    Grupo& gr = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T04_Material"));
    gr.mantemJunto = true;
    Banda& gc = gr.cabecalho;
    gc.adicionaLinha(QStringLiteral("ppLineGrupo"), QRectF(0, 0.6, LarguraUtil, 0), 1.5);
    gc.adicionaCampo(QStringLiteral("ppMaterial"), QRectF(0, 1.4, LarguraUtil, l), QStringLiteral("T04_Material"), c10n);
    gc.altura = adicionaTitulosColunas(gc, 1.6 + l, g.titulos(), g.regua()) + 0.2;

    Banda* det = ppReport1DetailBand1();
    det->altura = 2 * l + 0.4;
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(0), QStringLiteral("T18_NumPerda"), c10, Alinhamento::Direita,
                       QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppData"), g.area(1), QStringLiteral("T16_Data"), c10);
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(2), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(3), QStringLiteral("T17_Qtd"), c10, Alinhamento::Direita);
    det->adicionaMemo(QStringLiteral("ppMemoObs"), g.area(4), QString(), c10);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(2, 1), QStringLiteral("T05_Validade"), c10);
    det->adicionaCampo(QStringLiteral("ppValor"), g.area(3, 1), QStringLiteral("qTotal"), c10, Alinhamento::Direita);
    det->antesDeImprimir = [this](const ContextoBanda&) { ppReport1DetailBand1BeforePrint(); };

    Banda* sum = ppSummaryBand1();
    sum->altura = l + 1.2;
    sum->adicionaSoma(QStringLiteral("ppTotValor"), g.areaDe(2, 3, 0, 0.6), QStringLiteral("qTotal"), QString(), c10n);
}

QString TFormT18_PERD_Relat2::TextoSQL() const
{
    // the material clause follows the end date's closing quote directly; each line costed at its loss day
    return CustoMedio::CusteiaSql(QString::fromUtf8(kPerdas), u"qCusto", u"T04_NumMaterial", u"T18_Data")
           + periodoSql(QStringLiteral("  and T18_Data <= ")) + clausulaMaterial(QStringLiteral("and T05_NumMaterial = "), false);
}

bool TFormT18_PERD_Relat2::Validacao()
{
    qint64 material = 0;
    if (!materialConfirmado(&material))
        return false;
    const QString sql = TextoSQL();
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    return executaValidacao(frData1, [&] {
        carrega(sql, QStringLiteral("T04_Material;T05_Lote:N"));
        CustoMedio::CalculaCusto(DM->RelMemTable);
    });
}

void TFormT18_PERD_Relat2::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    defineFormato(QStringLiteral("ppQtd"), formatoQtd());
    defineFormato(QStringLiteral("ppValor"), formatoVal());
    defineFormato(QStringLiteral("ppTotValor"), formatoVal());
    ppRelator()->texto = QStringLiteral("Relação das Perdas por Material de ") + periodoTitulo();
}

void TFormT18_PERD_Relat2::ppReport1DetailBand1BeforePrint()
{
    const TabelaMemoria& t = DM->RelMemTable;
    ppReport1.item<Memo>(QStringLiteral("ppMemoObs"))->texto = t.comoTexto(u"T18_Obs1") + QLatin1Char(' ') + t.comoTexto(u"T18_Obs2");
}

/*
 * Lays out the loss note on the TModeloNota base. kPerda supplies the window's texts and the date
 * field. The constructor places one two-line detail block per item, and a summary with the
 * quantity total and the two observation lines. CarregaLinhas fills DM->RelMemTable with the
 * chosen loss's lines. The quantity fields get the quantity format, and the look-up button opens
 * the loss look-up window.
 */
#include "T18_PERD_RelNot.h"

#include "FuncTAB_PERD.h"

#include "T18_PERD_Consul.h"

#include "shell/DataModu.h"


using namespace Relatorios;

namespace {
// DefNota is filled by position: the window name, the title, the number box caption, the look-up
// caption, the two messages for a missing or unknown number, the heading prefix and the date
// field; the remaining entries stay empty or zero.
const DefNota kPerda{
    QStringLiteral("FormT18_PERD_RelNota"),
    QStringLiteral("Emissão da Nota de Perda"),
    QStringLiteral(" No. Perda "),
    QStringLiteral("Consulta Perdas [F3]"),
    QStringLiteral("O número da nota de perda precisa ser informado."),
    QStringLiteral("Número da nota de perda inexistente."),
    QStringLiteral("Nota de Perda: "),
    QStringLiteral("T18_Data"),
    QString(),
    QString(),
    QString(),
    QString(),
    0,
};
}

TFormT18_PERD_RelNota::TFormT18_PERD_RelNota(QWidget* pai) : TModeloNota(kPerda, pai)
{
    const GradeColunas g = MontaCabecalho({ColunaNome(), Coluna::fixa(QStringLiteral("Número"), 6),
                                           Coluna::fixa(QStringLiteral("Lote / Validade"), 20),
                                           Coluna::fixa(QStringLiteral("Unid."), 5), ColunaQtd(QStringLiteral("Quantidade"))});
    const Fonte c10 = Fonte::courier(10);
    const double l = g.alturaLinha();
    Banda* det = ppReport1DetailBand1();
    // Each item takes two text lines: the first holds name, number, lot, unit and quantity, and
    // the second (g.area(2, 1)) holds the expiry under the lot; the 0.8 adds a gap between items.
    det->altura = 2 * l + 0.8;
    det->adicionaMemo(QStringLiteral("ppMaterial"), g.area(0), QStringLiteral("T04_Material"), c10);
    // The mask pads the material number to six digits, so 42 prints as 000042.
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(1), QStringLiteral("T05_NumMaterial"), c10,
                       Alinhamento::Direita, QStringLiteral("000000"));
    det->adicionaCampo(QStringLiteral("ppLote"), g.area(2), QStringLiteral("T05_Lote"), c10);
    det->adicionaCampo(QStringLiteral("ppUnidade"), g.area(3), QStringLiteral("T04_Unidade"), c10);
    det->adicionaCampo(QStringLiteral("ppQtd"), g.area(4), QStringLiteral("T19_Qtd"), c10, Alinhamento::Direita);
    det->adicionaCampo(QStringLiteral("ppValidade"), g.area(2, 1), QStringLiteral("T05_Validade"), c10);

    Banda* sum = ppSummaryBand1();
    // Sums T19_Qtd over all the note's lines and prints it in bold across the unit and quantity
    // columns.
    sum->adicionaSoma(QStringLiteral("ppTotQtd"), g.areaDe(3, 4, 0, 1), QStringLiteral("T19_Qtd"), QString(),
                      c10.comNegrito(), Alinhamento::Direita);
    const Fonte obs = c10.comNegrito().comItalico();
    sum->adicionaCampo(QStringLiteral("ppObs1"), QRectF(0, l + 3, LarguraUtil, l), QStringLiteral("T18_Obs1"), obs);
    sum->adicionaCampo(QStringLiteral("ppObs2"), QRectF(0, 2 * l + 3, LarguraUtil, l), QStringLiteral("T18_Obs2"), obs);
    // Fits the total line plus both observation lines: the second ends at 2l+3+l, so 3l+4 leaves
    // one unit below it.
    sum->altura = 3 * l + 4;
}

void TFormT18_PERD_RelNota::CarregaLinhas(qint64 numero)
{
    DM->RelMemTable.defineIndiceCampos(QString());
    TParametros p;
    p.vTabela = &DM->RelMemTable;
    p.vFiltro = QString::number(numero);
    FuncTAB_PERD::Consulta_PERD(p);
    // Throws only when the table is closed and the server reported a failure; a closed table with
    // an empty report, or an open table with no rows, returns without an error.
    if (!DM->RelMemTable.aberta() && !FuncTAB_PERD::vErroServidor.isEmpty())
        throw ErroVorrelo(FuncTAB_PERD::vErroServidor);
}

void TFormT18_PERD_RelNota::AplicaFormatos()
{
    DefineFormato(QStringLiteral("ppQtd"), FormatoQtd());
    DefineFormato(QStringLiteral("ppTotQtd"), FormatoQtd());
}

std::unique_ptr<TFormModal_Consultas1> TFormT18_PERD_RelNota::CriaConsulta()
{
    // The base reads the chosen number from field T18_NumPerda (CampoConsulta).
    return std::make_unique<TFormT18_PERD_Consul>();
}

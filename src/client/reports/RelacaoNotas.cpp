/*
 * Builds the document list reports from five fixed definitions, one per kind of document, each
 * bound to a small form class at the end. The constructor derives the column grid from the
 * definition's rule string. It then places the number, the date, an optional document number, an
 * optional party memo and an empty observation memo. Validacao checks the period and loads its
 * rows into DM->RelMemTable in the definition's order. Before each row prints, the detail hook
 * fills the observation memo from that row and sets the band to one or two lines.
 */
#include "RelacaoNotas.h"

#include "shell/DataModu.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/EditData.h"

using namespace Relatorios;

namespace {

// Each SQL text stops right after the start-date comparison, so TextoSQL can append the start
// date, meio and the end date. The rule's three dash runs give the three columns the detail band
// uses.
const DefRelacaoNotas kPedidos = {
    "FormT10_PEDI_Relat1", "Relação das Notas de Pedidos",
    "Select T10_NumPedido , T10_Data,        T10_NumFornec , T10_Obs1,        T08_Fornecedor, T10_Obs2  From  T10_PED1, "
    "T08_FORN         Where T10_Exclusao     is Null     and T10_VirouEntrada is Null     and T10_NumFornec = "
    "T08_NumFornec   and T10_Data >= ",
    "  and T10_Data <= ", "T10_NumPedido;T10_Data:N", "Pedido    Data    Fornecedor / Observações",
    "------ ---------- ---------------------------------------------------------------------", "T10_NumPedido",
    "T10_Data", "", "T08_Fornecedor", "T10_Obs1", "T10_Obs2"};

const DefRelacaoNotas kRequisicoes = {
    "FormT14_REQU_Relat1", "Relação das Notas de Requisições",
    "Select T14_NumRequis , T14_Data,        T14_NumUsuario, T14_Obs1,        T01_Usuario   , T14_Obs2  From  T14_REQ1, "
    "T01_USUA         Where T14_Exclusao   is Null       and T14_VirouSaida is Null       and T14_NumUsuario = "
    "T01_NumUsuario   and T14_Data >= ",
    "  and T14_Data <= ", "T14_NumRequis;T14_Data:N", "Requis.    Data    Requisitante / Observações",
    "------- ---------- --------------------------------------------------------------------", "T14_NumRequis",
    "T14_Data", "", "T01_Usuario", "T14_Obs1", "T14_Obs2"};

// Losses have neither a document number nor a party, so their observations take the first line of
// the third column.
const DefRelacaoNotas kPerdas = {
    "FormT18_PERD_Relat1", "Relação das Notas de Perdas",
    "Select T18_NumPerda, T18_Data,        T18_Obs1    , T18_Obs2  From  T18_PER1                 Where T18_Exclusao   "
    "is Null     and T18_Data >= ",
    "  and T18_Data <= ", "T18_NumPerda;T18_Data:N", "Perda     Data    Observações",
    "------ ---------- ---------------------------------------------------------------------", "T18_NumPerda",
    "T18_Data", "", "", "T18_Obs1", "T18_Obs2"};

// Entries and exits also print T12_NF or T16_NF under the date, which always makes their rows two
// lines high.
const DefRelacaoNotas kEntradas = {
    "FormT12_ENTR_Relat1", "Relação das Notas de Entradas",
    "Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T12_NF      "
    "              From  T12_ENT1, T08_FORN         Where T12_Exclusao  is Null        and T12_NumFornec = T08_NumFornec "
    "  and T12_Data >= ",
    "  and T12_Data <= ", "T12_NumEntrada;T12_Data:N", "Entrada Data/Doc.  Fornecedor / Observações",
    "------- ---------- --------------------------------------------------------------------", "T12_NumEntrada",
    "T12_Data", "T12_NF", "T08_Fornecedor", "T12_Obs1", "T12_Obs2"};

const DefRelacaoNotas kSaidas = {
    "FormT16_SAID_Relat1", "Relação das Notas de Saídas",
    "Select T16_NumSaida   , T16_Data,        T16_NumUsuario , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T16_NF "
    "                    From  T16_SAI1, T07_CENC          Where T16_Exclusao  is Null         and T16_NumCC = T07_NumCC "
    "        and T16_Data >= ",
    "  and T16_Data <= ", "T16_NumSaida;T16_Data:N", " Saída  Data/Doc.  Centro de Custo / Observações",
    "------- ---------- --------------------------------------------------------------------", "T16_NumSaida",
    "T16_Data", "T16_NF", "T07_CentroCusto", "T16_Obs1", "T16_Obs2"};

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

}

TRelacaoNotas::TRelacaoNotas(const DefRelacaoNotas& def, QWidget* pai) : TBaseRelatorio(pai), m_def(def)
{
    setObjectName(s(def.objeto));
    setWindowTitle(s(def.legenda));
    adicionaPeriodo();

    const Fonte c10 = Fonte::courier(10);
    const GradeColunas g(s(def.regua), c10);
    const double l = g.alturaLinha();
    Banda* cab = ppReport1HeaderBand1();
    // The header band holds the column headings and their rule, placed below the standard header
    // height.
    cab->altura = adicionaTitulosColunas(*cab, AlturaCabecalho + 0.4, s(def.titulos), s(def.regua)) + 0.4;

    Banda* det = ppReport1DetailBand1();
    det->altura = l + 0.2;
    det->adicionaCampo(QStringLiteral("ppNumero"), g.area(0), s(def.numero), c10.comNegrito(), Alinhamento::Direita,
                       QStringLiteral("0"));
    det->adicionaCampo(QStringLiteral("ppData"), g.area(1), s(def.data), c10);
    // An empty documento or parte string leaves that item out.
    if (*def.documento)
        det->adicionaCampo(QStringLiteral("ppDocumento"), g.area(1, 1), s(def.documento), c10);
    // The observation memo goes on the party's second line, or on the first line when there is no
    // party. Its text is set per row in the detail hook.
    int linhaObs = 0;
    if (*def.parte) {
        det->adicionaMemo(QStringLiteral("ppParte"), g.area(2), s(def.parte), c10);
        linhaObs = 1;
    }
    Memo* obs = det->adicionaMemo(QStringLiteral("ppMemoObs"), g.area(2, linhaObs), QString(), c10.comItalico());
    Q_UNUSED(obs);
    det->antesDeImprimir = [this](const ContextoBanda&) { ppReport1DetailBand1BeforePrint(); };
}

QString TRelacaoNotas::TextoSQL() const
{
    return s(m_def.texto) + periodoSql(s(m_def.meio));
}

bool TRelacaoNotas::Validacao()
{
    const QString sql = TextoSQL();
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    // The period is checked before loading, and rows are loaded in def.ordem order.
    return executaValidacao(frData1, [&] { carrega(sql, s(m_def.ordem)); });
}

void TRelacaoNotas::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    ppRelator()->texto = s(m_def.legenda) + QStringLiteral(" de ") + periodoTitulo();
}

void TRelacaoNotas::ppReport1DetailBand1BeforePrint()
{
    const TabelaMemoria& t = DM->RelMemTable;
    Memo* obs = ppReport1.item<Memo>(QStringLiteral("ppMemoObs"));
    // Both observations are joined with a space and trimmed. A row with only Obs2 prints it
    // without a leading space, and a row with neither gets an empty, hidden memo.
    obs->texto = (t.comoTexto(s(m_def.obs1)) + QLatin1Char(' ') + t.comoTexto(s(m_def.obs2))).trimmed();
    obs->visivel = !obs->texto.isEmpty();
    // one line, a second one for the document number or the observations under the party
    const double l = Metricas::de(Fonte::courier(10)).alturaLinha();
    // Two lines are needed when a document number sits under the date, or when non-empty
    // observations sit under a party. A purchase order with blank observations takes l + 0.2, and
    // so does every loss.
    const bool duasLinhas = *m_def.documento || (*m_def.parte && obs->visivel);
    ppReport1DetailBand1()->altura = (duasLinhas ? 2 : 1) * l + 0.2;
}

// Each form class only binds its definition. The definitions are namespace-scope constants, so the
// reference kept in m_def stays valid for the form's life.
TFormT10_PEDI_Relat1::TFormT10_PEDI_Relat1(QWidget* pai) : TRelacaoNotas(kPedidos, pai) {}
TFormT14_REQU_Relat1::TFormT14_REQU_Relat1(QWidget* pai) : TRelacaoNotas(kRequisicoes, pai) {}
TFormT18_PERD_Relat1::TFormT18_PERD_Relat1(QWidget* pai) : TRelacaoNotas(kPerdas, pai) {}
TFormT12_ENTR_Relat1::TFormT12_ENTR_Relat1(QWidget* pai) : TRelacaoNotas(kEntradas, pai) {}
TFormT16_SAID_Relat1::TFormT16_SAID_Relat1(QWidget* pai) : TRelacaoNotas(kSaidas, pai) {}

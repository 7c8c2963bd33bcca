/*
 * Defines the eight exit item reports as DefItens tables over three query texts, plus
 * TRelatorioSaidas, which adds average costing to TRelatorioItens. The queries return qCusto and
 * qTotal as zero placeholders. TextoSQL wraps the finished query with CustoMedio::CusteiaSql to
 * fill qCusto per material, and Custeia then runs CalculaCusto over DM->RelMemTable once the rows
 * are loaded. Both steps are skipped while CheckRascunho is checked. Only the by-date report
 * creates CheckBox1, which moves the costing day from each exit's own date to frData2.
 */
#include "T16_SAID_Itens.h"

#include "CustoMedio.h"

#include "shell/DataModu.h"

#include "platform/widgets/EditData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

using F = DefItens::Filtro;
using R = DefItens::Rodape;
using S = DefItens::Sumario;

// T04_NumMaterial is selected so the costing can key on the material. Exits or items carrying
// T16_Exclusao or T17_Exclusao are left out, and the text ends open at "T16_Data >= " for the
// period's start. T05_Local is already selected here, so the by-lot report needs no query of its
// own.
const char* const kBase =
    "Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2"
    ",        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lo"
    "te,        T04_NumMaterial,                  0.00 as qCusto ,                  0.00 as qTotal       "
    "      From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE            "
    "        Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = "
    "T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       an"
    "d T05_NumMaterial = T04_NumMaterial   and T16_Data >= ";
// Adds T06_Grupo and the material-to-group join to kBase, for the by-group report.
const char* const kTextoGrupos =
    "Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2"
    ",        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lo"
    "te,        T04_NumMaterial, T06_Grupo,       0.00000 as qCusto ,               0.00000 as qTotal    "
    "      From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE, T06_GRUP  "
    "        Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = "
    "T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       an"
    "d T05_NumMaterial = T04_NumMaterial   and T04_NumGrupo    = T06_NumGrupo      and T16_Data >= ";
// The user of each exit through a left join: an exit stored with user 0 is listed once, under an
// empty name (a join on "user or 0" would repeat it once per user).
const char* const kTextoUsuarios =
    "Select T16_NumSaida   , T16_Data ,         T16_NumCC      , T16_Obs1 ,         T07_CentroCusto, T16_"
    "Obs2 ,         T04_Material   , T16_NF   ,         T05_Local      , T17_Qtd  ,         T05_Validade "
    "  , T05_Lote ,         T04_NumMaterial, T06_Grupo,         T16_NumUsuario , Coalesce(T01_Usuario,'')"
    " as T01_Usuario,       0.00000 as qCusto,                  0.00000 as qTotal            From  T16_SA"
    "I1 left join T01_USUA on T01_NumUsuario = T16_NumUsuario, T17_SAI2,                 T05_LOTE, T07_CE"
    "NC,                 T04_MATE, T06_GRUP  Where T16_Exclusao  is Null           and T17_Exclusao  is N"
    "ull           and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T1"
    "7_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T04_NumGrupo    = T06_"
    "NumGrupo      and T16_Data >= ";

const char* const kMeio = "  and T16_Data <= ";
// Column titles used by the cost centre table alone.
const char* const kTitulos = " Saída  Data/Doc.  Lote / Validade      Qtd. / Valor Material";

// This is the only table whose value column reads qTotal where the others read qCusto.
const DefItens kDatas1 = {
    "FormT16_SAID_Datas1", "Relação das Saídas por Data", "Relação das Saídas por Data de ", kBase, kMeio, F::Nenhum, "",
    "T16_Data;T16_NumSaida:N", "T16_Data", false, " Saída  Documento  Lote / Validade      Qtd. / Valor Material",
    {"T16_NumSaida", "T16_NF", "T05_Lote", "T17_Qtd", "T04_Material"}, {"", "", "T05_Validade", "qTotal", ""},
    R::Nenhum, "", S::Valor, false, false};

// The only table here whose last flag is true. The exit number is the break, so each line opens
// with the date.
const DefItens kNumero = {
    "FormT16_SAID_Numero", "Relação das Saídas por No. Saída", "Relação das Saídas por No. Saída de ", kBase, kMeio,
    F::Nenhum, "", "T16_NumSaida;T05_Lote:N", "T16_NumSaida", true, "Data/Doc.  Lote / Validade      Qtd. / Valor Material",
    {"T16_Data", "T05_Lote", "T17_Qtd", "T04_Material", ""}, {"T16_NF", "T05_Validade", "qCusto", "", ""},
    R::Valor, "Valor Total:", S::TotalValor, false, true};

// Cost centre filter: the chosen centre's number follows " and T16_NumCC = ".
const DefItens kCCusto = {
    "FormT16_SAID_CCusto", "Relação das Saídas por Centro de Custo", "Relação das Saídas por Centro de Custo de ", kBase, kMeio,
    F::CentroCusto, " and T16_NumCC = ", "T07_CentroCusto;T16_NumSaida:N", "T07_CentroCusto", false, kTitulos,
    {"T16_NumSaida", "T16_Data", "T05_Lote", "T17_Qtd", "T04_Material"}, {"", "T16_NF", "T05_Validade", "qCusto", ""},
    R::Valor, "Valor Total:", S::TotalValor, false, false};

// Filters on T05_NumMaterial. The material is the break field, so the fifth column shows the cost
// centre.
const DefItens kMater1 = {
    "FormT16_SAID_Mater1", "Relação das Saídas por Material", "Relação das Saídas por Material de ", kBase, kMeio, F::Material,
    " and T05_NumMaterial = ", "T04_Material;T16_NumSaida:N", "T04_Material", false,
    " Saída  Data/Doc.  Lote / Validade      Qtd. / Valor Centro de Custo",
    {"T16_NumSaida", "T16_Data", "T05_Lote", "T17_Qtd", "T07_CentroCusto"}, {"", "T16_NF", "T05_Validade", "qCusto", ""},
    R::QtdValor, "Total do Material:", S::TotalQtdValor, false, false};

// Breaks on the lot, so the third column shows validity with T05_Local beneath it, both taken from
// kBase.
const DefItens kLotes1 = {
    "FormT16_SAID_Lotes1", "Relação das Saídas por Lote", "Relação das Saídas por Lote de ", kBase, kMeio, F::Nenhum, "",
    "T05_Lote;T16_NumSaida:N", "T05_Lote", false, " Saída  Documento  Validade / Local     Qtd. / Valor Material",
    {"T16_NumSaida", "T16_Data", "T05_Validade", "T17_Qtd", "T04_Material"}, {"", "T16_NF", "T05_Local", "qCusto", ""},
    R::QtdValor, "Total do Lote:", S::TotalQtdValor, false, false};

const DefItens kNotas1 = {
    "FormT16_SAID_Notas1", "Relação por Nota de Saída", "Relação por Nota de Saída de ", kBase, kMeio, F::Nenhum, "",
    "T16_NF;T16_NumSaida:N", "T16_NF", false, " Saída     Data    Lote / Validade      Qtd. / Valor Centro de Custo / Material",
    {"T16_NumSaida", "T16_Data", "T05_Lote", "T17_Qtd", "T07_CentroCusto"}, {"", "", "T05_Validade", "qCusto", "T04_Material"},
    R::Valor, "Valor Total:", S::TotalValor, false, false};

// Sorted by group, then material, then exit, with the cost centre under the material in the last
// column.
const DefItens kGrupos = {
    "FormT16_SAID_Grupos", "Relação das Saídas por Grupo", "Relação das Saídas por Grupo de ", kTextoGrupos, kMeio, F::Grupo,
    " and T04_NumGrupo = ", "T06_Grupo;T04_Material;T16_NumSaida:N", "T06_Grupo", false,
    " Saída  Data/Doc.  Lote / Validade      Qtd. / Valor Material / Centro de Custo",
    {"T16_NumSaida", "T16_Data", "T05_Lote", "T17_Qtd", "T04_Material"},
    {"", "T16_NF", "T05_Validade", "qCusto", "T07_CentroCusto"}, R::QtdValor, "Total do Material:", S::TotalQtdValor, false,
    false};

// The first sort key and break field is T01_Usuario, which kTextoUsuarios' Coalesce leaves empty
// for exits without a user row. The filter compares T16_NumUsuario.
const DefItens kUsuari = {
    "FormT16_SAID_Usuari", "Relação das Saídas por Usuário", "Relação das Saídas por Usuário de ", kTextoUsuarios, kMeio,
    F::Usuario, " and T16_NumUsuario = ", "T01_Usuario;T04_Material;T16_NumSaida:N", "T01_Usuario", false,
    " Saída  Data/Doc.  Lote / Validade      Qtd. / Valor Material / Centro de Custo",
    {"T16_NumSaida", "T16_Data", "T05_Lote", "T17_Qtd", "T04_Material"},
    {"", "T16_NF", "T05_Validade", "qCusto", "T07_CentroCusto"}, R::QtdValor, "Total do Material:", S::TotalQtdValor, false,
    false};

}

// The cast relies on GroupBoxObs already having a QVBoxLayout, so the box lands below the existing
// options.
TRelatorioSaidas::TRelatorioSaidas(const DefItens& def, bool ultimoDia, QWidget* pai) : TRelatorioItens(def, true, pai)
{
    if (ultimoDia) {
        CheckBox1 = criaCaixa(QStringLiteral("CheckBox1"), QStringLiteral("Utilizar o custo médio do último dia do período informado"),
                              false, true);
        static_cast<QVBoxLayout*>(GroupBoxObs->layout())->addWidget(CheckBox1);
    }
}

// Costing wraps the complete base text, so CusteiaSql sees the period and filter clauses already
// in place.
QString TRelatorioSaidas::TextoSQL() const
{
    const QString sql = TRelatorioItens::TextoSQL();
    if (CheckRascunho->isChecked())
        return sql;   // draft: no cost is asked, every value stays 0
    // CheckBox1 is tested first because only the by-date report creates it. Checked, every row is
    // costed on frData2 as an SQL date. Otherwise the column name T16_Data makes each row use its
    // own exit day.
    const QString dia = CheckBox1 && CheckBox1->isChecked() ? dataSql(frData2) : QStringLiteral("T16_Data");
    return CustoMedio::CusteiaSql(sql, u"qCusto", u"T04_NumMaterial", dia);
}

// Runs after the rows are loaded. In draft mode qCusto was never filled, so nothing is computed
// and qTotal keeps the query's 0.
void TRelatorioSaidas::Custeia()
{
    if (!CheckRascunho->isChecked())
        CustoMedio::CalculaCusto(DM->RelMemTable);
}
// The by-date form is the only one passing true, and so the only one with CheckBox1.
TFormT16_SAID_Datas1::TFormT16_SAID_Datas1(QWidget* pai) : TRelatorioSaidas(kDatas1, true, pai) {}
TFormT16_SAID_Numero::TFormT16_SAID_Numero(QWidget* pai) : TRelatorioSaidas(kNumero, false, pai) {}
TFormT16_SAID_CCusto::TFormT16_SAID_CCusto(QWidget* pai) : TRelatorioSaidas(kCCusto, false, pai) {}
TFormT16_SAID_Mater1::TFormT16_SAID_Mater1(QWidget* pai) : TRelatorioSaidas(kMater1, false, pai) {}
TFormT16_SAID_Lotes1::TFormT16_SAID_Lotes1(QWidget* pai) : TRelatorioSaidas(kLotes1, false, pai) {}
TFormT16_SAID_Notas1::TFormT16_SAID_Notas1(QWidget* pai) : TRelatorioSaidas(kNotas1, false, pai) {}
TFormT16_SAID_Grupos::TFormT16_SAID_Grupos(QWidget* pai) : TRelatorioSaidas(kGrupos, false, pai) {}
TFormT16_SAID_Usuari::TFormT16_SAID_Usuari(QWidget* pai) : TRelatorioSaidas(kUsuari, false, pai) {}

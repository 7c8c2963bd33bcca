/*
 * Defines the seven entry item reports as DefItens tables handed to TRelatorioItens. Each table
 * names its form and titles, one of four query texts, the text for the period's end, an optional
 * filter with its clause prefix, the sort keys, the columns, and the kinds of footer and summary.
 * The queries join each entry item to its entry, supplier, lot and material, and skip rows whose
 * entry or item carries T12_Exclusao or T13_Exclusao. Each query ends open at "T12_Data >= " so
 * the period's start can follow, and kMeio opens the period's end.
 */
#include "T12_ENTR_Itens.h"

namespace {

using F = DefItens::Filtro;
using R = DefItens::Rodape;
using S = DefItens::Sumario;

const char* const kBase =
    "Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,  "
    "      T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  C"
    "oalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,      "
    "        T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null     "
    "   and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T0"
    "8_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and "
    "T12_Data >= ";
// Same as kBase plus T05_Local, which only the by-lot report prints beneath the validity.
const char* const kTextoLotes =
    "Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,  "
    "      T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,   "
    "     T05_Local     ,            Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTota"
    "l From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                  "
    " Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEn"
    "trada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_Num"
    "Material = T04_NumMaterial   and T12_Data >= ";
// Adds T06_Grupo and the join from each material to its group, so the by-group report can sort and
// break on the group name.
const char* const kTextoGrupos =
    "Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,  "
    "      T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,   "
    "     T06_Grupo     ,            Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTota"
    "l From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE, T06_GRUP        "
    " Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEn"
    "trada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_Num"
    "Material = T04_NumMaterial   and T04_NumGrupo    = T06_NumGrupo      and T12_Data >= ";
// Here qTotal is the plain product, neither rounded nor replaced when null, so an item missing its
// quantity or value gives a null total.
const char* const kTextoNotas =
    "Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,  "
    "      T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  ("
    "T13_Valor * T13_Qtd) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,           "
    "   T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        an"
    "d T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = "
    "T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= ";

const char* const kMeio = "  and T12_Data <= ";

// Rows come in date order, then entry order. The two column lists pair up, the second giving what
// prints beneath the first, such as T05_Validade under T05_Lote.
const DefItens kDatas1 = {
    "FormT12_ENTR_Datas1", "Relação das Entradas por Data", "Relação das Entradas por Data de ", kBase, kMeio, F::Nenhum, "",
    "T12_Data;T12_NumEntrada:N", "T12_Data", false, "Entrada Documento  Lote / Validade      Qtd. / Valor Material",
    {"T12_NumEntrada", "T12_NF", "T05_Lote", "T13_Qtd", "T04_Material"}, {"", "", "T05_Validade", "T13_Valor", ""},
    R::Nenhum, "", S::Valor, false, false};

// This is the only table here with true after its break field. The entry number is the break, so
// each line opens with the date, and the second sort key is the lot.
const DefItens kNumero = {
    "FormT12_ENTR_Numero", "Relação das Entradas por No. Entrada", "Relação das Entradas por No. Entrada de ", kBase, kMeio,
    F::Nenhum, "", "T12_NumEntrada;T05_Lote:N", "T12_NumEntrada", true, "Data/Doc.  Lote / Validade      Qtd. / Valor Material",
    {"T12_Data", "T05_Lote", "T13_Qtd", "T04_Material", ""}, {"T12_NF", "T05_Validade", "T13_Valor", "", ""},
    R::Valor, "Valor Total:", S::TotalValor, false, false};

// Supplier filter: the chosen supplier's number follows " and T12_NumFornec = ". This is the only
// entry table whose next-to-last flag is true.
const DefItens kFornec = {
    "FormT12_ENTR_Fornec", "Relação das Entradas por Fornecedor", "Relação das Entradas por Fornecedor de ", kBase, kMeio,
    F::Fornecedor, " and T12_NumFornec = ", "T08_Fornecedor;T12_NumEntrada:N", "T08_Fornecedor", false,
    "Entrada Data/Doc.  Lote / Validade      Qtd. / Valor Material",
    {"T12_NumEntrada", "T12_Data", "T05_Lote", "T13_Qtd", "T04_Material"}, {"", "T12_NF", "T05_Validade", "T13_Valor", ""},
    R::Valor, "Valor Total:", S::TotalValor, true, false};

// Filters on the lot's material. Footer QtdValor with "Total do Material:" shows quantity as well
// as value, and the fifth column shows the supplier in place of the material.
const DefItens kMater1 = {
    "FormT12_ENTR_Mater1", "Relação das Entradas por Material", "Relação das Entradas por Material de ", kBase, kMeio,
    F::Material, " and T05_NumMaterial = ", "T04_Material;T12_NumEntrada:N", "T04_Material", false,
    "Entrada Data/Doc.  Lote / Validade      Qtd. / Valor Fornecedor",
    {"T12_NumEntrada", "T12_Data", "T05_Lote", "T13_Qtd", "T08_Fornecedor"}, {"", "T12_NF", "T05_Validade", "T13_Valor", ""},
    R::QtdValor, "Total do Material:", S::TotalQtdValor, false, false};

// Reads kTextoLotes so T05_Local can appear under the validity. The lot is the break field, so the
// third column shows validity instead.
const DefItens kLotes1 = {
    "FormT12_ENTR_Lotes1", "Relação das Entradas por Lote", "Relação das Entradas por Lote de ", kTextoLotes, kMeio, F::Nenhum, "",
    "T05_Lote;T12_NumEntrada:N", "T05_Lote", false, "Entrada Data/Doc.  Validade / Local     Qtd. / Valor Material",
    {"T12_NumEntrada", "T12_Data", "T05_Validade", "T13_Qtd", "T04_Material"}, {"", "T12_NF", "T05_Local", "T13_Valor", ""},
    R::QtdValor, "Total do Lote:", S::TotalQtdValor, false, false};

// Three sort keys (group, then material, then entry) keep a group's rows clustered per material,
// and the last column adds the supplier beneath the material.
const DefItens kGrupos = {
    "FormT12_ENTR_Grupos", "Relação das Entradas por Grupo", "Relação das Entradas por Grupo de ", kTextoGrupos, kMeio, F::Grupo,
    " and T04_NumGrupo = ", "T06_Grupo;T04_Material;T12_NumEntrada:N", "T06_Grupo", false,
    "Entrada Data/Doc.  Lote / Validade      Qtd. / Valor Material / Fornecedor",
    {"T12_NumEntrada", "T12_Data", "T05_Lote", "T13_Qtd", "T04_Material"},
    {"", "T12_NF", "T05_Validade", "T13_Valor", "T08_Fornecedor"}, R::QtdValor, "Total do Material:", S::TotalQtdValor, false,
    false};

// Breaks on the invoice number T12_NF, reads kTextoNotas, and lists supplier over material in its
// last column.
const DefItens kNotas1 = {
    "FormT12_ENTR_Notas1", "Relação por Nota de Entrada", "Relação por Nota de Entrada de ", kTextoNotas, kMeio, F::Nenhum, "",
    "T12_NF;T12_NumEntrada:N", "T12_NF", false, "Entrada    Data    Lote / Validade      Qtd. / Valor Fornecedor / Material",
    {"T12_NumEntrada", "T12_Data", "T05_Lote", "T13_Qtd", "T08_Fornecedor"}, {"", "", "T05_Validade", "T13_Valor", "T04_Material"},
    R::Valor, "Valor Total:", S::TotalValor, false, false};

}

// The seven constructors differ only in their table. The false passed on is where TRelatorioSaidas
// passes true.
TFormT12_ENTR_Datas1::TFormT12_ENTR_Datas1(QWidget* pai) : TRelatorioItens(kDatas1, false, pai) {}
TFormT12_ENTR_Numero::TFormT12_ENTR_Numero(QWidget* pai) : TRelatorioItens(kNumero, false, pai) {}
TFormT12_ENTR_Fornec::TFormT12_ENTR_Fornec(QWidget* pai) : TRelatorioItens(kFornec, false, pai) {}
TFormT12_ENTR_Mater1::TFormT12_ENTR_Mater1(QWidget* pai) : TRelatorioItens(kMater1, false, pai) {}
TFormT12_ENTR_Lotes1::TFormT12_ENTR_Lotes1(QWidget* pai) : TRelatorioItens(kLotes1, false, pai) {}
TFormT12_ENTR_Grupos::TFormT12_ENTR_Grupos(QWidget* pai) : TRelatorioItens(kGrupos, false, pai) {}
TFormT12_ENTR_Notas1::TFormT12_ENTR_Notas1(QWidget* pai) : TRelatorioItens(kNotas1, false, pai) {}

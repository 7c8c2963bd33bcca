// Every SQL text of the system's reports, notes and charts, run through "QueryDinamica" on a small
// stock history whose figures are checked by hand: a movement card with its opening balance, the
// inventory at a date, the stock card, costs, minimum stock, the exit summary and the charts.
// The texts are the windows' own, blanks included; the report windows append their filters to them.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include <QtTest>

using namespace teste;

namespace {

struct Texto {
    const char* nome;
    const char* sql;
};

// {G} group, {M} material, {L} lot, {E} entry, {P} order, {F} supplier, {C} cost centre, {U} user,
// {D1}/{D2} period, {D} day of the movement and inventory reports.
const Texto textos[] = {
    {"materiais do grupo",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo,    (Select   Coalesce(Round( Sum(T05_Entradas * T05_Custo) / NullIf(Sum(T05_Entradas), 0), 5) ,0.00000)   From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and   T05_Exclusao is Null) as T04_CustoMedio     From T04_MATE, T06_GRUP  Where not T04_Desativado and T04_Exclusao is Null and T04_NumGrupo = T06_NumGrupo and T04_NumGrupo = {G})SQL"},
    {"nota de pedido",
     R"SQL(Select T10_NumPedido,            T10_NumFornec,            T10_Data,                 T10_VirouEntrada,         T10_Obs1,                 T10_Obs2,                 T11_NumMaterial,          T11_Qtd,                  T11_Valor,          0.00000 as T11_Total,           T08_Fornecedor,           T04_Unidade,              T04_Material       From  T10_PED1, T11_PED2,       T08_FORN, T04_MATE  Where T10_Exclusao     is Null            and T10_VirouEntrada is Null            and T10_NumPedido   = T11_NumPedido     and T10_NumFornec   = T08_NumFornec     and T11_NumMaterial = T04_NumMaterial   and T10_NumPedido   ={P})SQL"},
    {"nota de entrada",
     R"SQL(Select T12_NumEntrada,         T12_Data,               T12_NF,                 T12_Obs1,               T12_Obs2,               T05_Lote,               T05_Validade,           T05_Local,              T05_NumMaterial,        T13_NumLote,            T13_Qtd,                T13_Valor,        0.00000 as T13_Total,         T08_Fornecedor,         T04_Material,           T04_Unidade,            T04_CodBarra     From  T12_ENT1, T13_ENT2, T05_LOTE,           T08_FORN, T04_MATE                Where T12_Exclusao    is Null             and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_NumEntrada  = {E})SQL"},
    {"ficha do material",
     R"SQL(Select T04.*, T05.*, T06_Grupo,             (T05_Entradas - T05_Saidas) as T05_Saldo,  (T05_Entradas * T05_Custo ) as T05_TCusto From T04_MATE T04, T06_GRUP, T05_LOTE T05  Where T04_Exclusao is Null          and T05_Exclusao is Null          and T04_NumGrupo   = T06_NumGrupo and T04_NumMaterial = T05_NumMaterial and T04_NumMaterial = {M})SQL"},
    {"estoque minimo",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo, T04_EstqMinimo, (Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP        Where T04_Exclusao is Null       and T04_Saldo < T04_EstqMinimo and T04_NumGrupo = T06_NumGrupo    and T04_NumGrupo = {G})SQL"},
    {"sugestao de compra",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo, T04_EstqMinimo, T04_EstqIdeal,  (Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP        Where T04_Exclusao is Null       and T04_Saldo < T04_EstqMinimo and T04_NumGrupo = T06_NumGrupo    and T04_NumGrupo = {G})SQL"},
    {"custo total",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo,    (Select   Coalesce(Round( Sum(T05_Entradas * T05_Custo) / NullIf(Sum(T05_Entradas), 0), 5) ,0.00000)   From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and   T05_Exclusao is Null) as T04_CustoMedio,     0.00000 as T04_Total    From T04_MATE, T06_GRUP  Where not T04_Desativado and T04_Exclusao is Null and T04_NumGrupo = T06_NumGrupo and T04_NumGrupo = {G})SQL"},
    {"sem estoque",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T06_Grupo,  (Select   Coalesce(Sum(T05_Entradas - T05_Saidas),0.00000)  From  T05_LOTE   Where T05_NumMaterial = T04_NumMaterial and         T05_Exclusao is Null) as T04_Saldo    From T04_MATE, T06_GRUP  Where not T04_Desativado and T04_Exclusao is Null and T04_Saldo    = 0     and T04_NumGrupo = T06_NumGrupo and T04_NumGrupo = {G})SQL"},
    {"inventario por material",
     R"SQL(Select T04_Material, T04_Unidade, T04_CodBarra, T04_NumMaterial, T06_Grupo,  0.00000 as MEM_Entradas,   0.00000 as MEM_Saidas  ,   0.00000 as MEM_Saldo   ,   0.00000 as MEM_CustoMed,   0.00000 as MEM_Total      From T04_MATE, T06_GRUP    Where T04_Exclusao is Null   and T04_NumGrupo = T06_NumGrupo and not T04_Desativado )SQL"},
    {"inventario por lote",
     R"SQL(Select T04_Material, T04_NumMaterial, T04_Unidade, T04_CodBarra, T05_NumLote , T05_Validade   , T05_Lote   , T05_Local   ,  0.00000 as MEM_Entradas,   0.00000 as MEM_Saidas  ,   0.00000 as MEM_Saldo   ,   0.00000 as MEM_CustoMed,   0.00000 as MEM_Total      From T04_MATE, T05_LOTE    Where T04_Exclusao is Null and T05_NumMaterial = T04_NumMaterial and not T04_Desativado )SQL"},
    {"inventario entradas",
     R"SQL(Select T04_NumMaterial,                     (Select                                     Coalesce(Sum(T13_Qtd),0.00000)             From  T12_ENT1, T13_ENT2, T05_LOTE         Where T12_NumEntrada  = T13_NumEntrada       and T13_NumLote     = T05_NumLote          and T05_NumMaterial = T04_NumMaterial      and T12_Data       <=                  {D}    and T12_Exclusao is Null                   and T13_Exclusao is Null                   and T05_Exclusao is Null) as MEM_Qtd,   (Select                                     Coalesce(Round(Sum(T13_Qtd * T13_Valor) / NullIf(Sum(T13_Qtd), 0), 5) ,0.00000)   From  T12_ENT1, T13_ENT2, T05_LOTE         Where T12_NumEntrada  = T13_NumEntrada       and T13_NumLote     = T05_NumLote          and T05_NumMaterial = T04_NumMaterial      and T12_Data       <=                  {D}    and T12_Exclusao is Null                   and T13_Exclusao is Null                   and T05_Exclusao is Null) as MEM_Custo From T04_MATE, T06_GRUP                    Where T04_Exclusao is Null                   and T04_NumGrupo = T06_NumGrupo          )SQL"},
    {"inventario saidas e perdas",
     R"SQL(Select T05_NumMaterial as T04_NumMaterial,        Sum(T17_Qtd) * -1 as MEM_Qtd        From T16_SAI1, T17_SAI2, T05_LOTE Where T16_Exclusao is Null          and T17_Exclusao is Null          and T05_Exclusao is Null          and T16_NumSaida = T17_NumSaida   and T17_NumLote  = T05_NumLote    and T16_Data    <=              {D}  Group by T05_NumMaterial        Union All                         Select T05_NumMaterial as T04_NumMaterial,        Sum(T19_Qtd) * -1 as MEM_Qtd        From T18_PER1, T19_PER2, T05_LOTE Where T18_Exclusao is Null          and T19_Exclusao is Null          and T05_Exclusao is Null          and T18_NumPerda = T19_NumPerda   and T19_NumLote  = T05_NumLote    and T18_Data    <=              {D}  Group by T05_NumMaterial        )SQL"},
    {"etiquetas",
     R"SQL(Select T04_Material, T04_NumMaterial From T04_MATE            Where not T04_Desativado  and T04_Exclusao is Null and T04_NumMaterial >=  1 and T04_NumMaterial <=  999)SQL"},
    {"lotes por material",
     R"SQL(Select T04_Material, T05.*,        (T05_Entradas - T05_Saidas) as T05_Saldo  From T04_MATE, T05_LOTE T05       Where T04_Exclusao is Null          and T05_Exclusao is Null          and T04_NumMaterial = T05_NumMaterial and T05_NumMaterial = {M})SQL"},
    {"lotes a vencer",
     R"SQL(Select T04_Material, T05.*,  (T05_Entradas - T05_Saidas) as T05_Saldo  From T04_MATE, T05_LOTE T05 Where T04_Exclusao is Null    and T05_Exclusao is Null    and T04_NumMaterial = T05_NumMaterial   and T05_Validade >= {D1}  and T05_Validade <= '2026-12-31'  and ((T05_Entradas - T05_Saidas) > 0)  and T05_NumMaterial = {M})SQL"},
    {"movimentos do material",
     R"SQL(Select V04.*, 0.00000 as MEM_Custo, 0.00000 as MEM_Total From  V04_MATE_Movimentacao V04    Where Data >= '2001-01-01'  and Data <= {D}  and NumMaterial = {M})SQL"},
    {"movimentos do lote",
     R"SQL(Select V04.*,                      0.00000 as MEM_Custo,       0.00000 as MEM_Total From  V04_MATE_Movimentacao V04 Where Data >= '2001-01-01'  and Data <= {D}  and NumLote = {L})SQL"},
    {"movimentos do grupo",
     R"SQL(Select V04.*, T06_Grupo,           0.00000 as MEM_Custo,       0.00000 as MEM_Total From  V04_MATE_Movimentacao V04, T04_MATE, T06_GRUP Where T04_NumMaterial = NumMaterial    and T04_NumGrupo    = T06_NumGrupo   and Data >= '2001-01-01'  and Data <= {D} and T04_NumGrupo = {G})SQL"},
    {"entradas por data",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= {D1}  and T12_Data <= {D2})SQL"},
    {"entradas por fornecedor",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= {D1}  and T12_Data <= {D2} and T12_NumFornec = {F})SQL"},
    {"entradas por material",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= {D1}  and T12_Data <= {D2} and T05_NumMaterial = {M})SQL"},
    {"entradas por lote",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,        T05_Local     ,            Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= {D1}  and T12_Data <= {D2})SQL"},
    {"entradas por grupo",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,        T06_Grupo     ,            Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE, T06_GRUP         Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T04_NumGrupo    = T06_NumGrupo      and T12_Data >= {D1}  and T12_Data <= {D2} and T04_NumGrupo = {G})SQL"},
    {"entradas por nota",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T04_Material  , T12_NF  ,        T13_Valor     , T13_Qtd ,        T05_Validade  , T05_Lote,  (T13_Valor * T13_Qtd) as qTotal From  T12_ENT1, T13_ENT2,              T05_LOTE, T08_FORN,              T04_MATE                   Where T12_Exclusao  is Null        and T13_Exclusao  is Null        and T12_NumEntrada  = T13_NumEntrada    and T12_NumFornec   = T08_NumFornec     and T13_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T12_Data >= {D1}  and T12_Data <= {D2})SQL"},
    {"saidas por data",
     R"SQL(Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lote,        T04_NumMaterial,                  0.00 as qCusto ,                  0.00 as qTotal             From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE                    Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T16_Data >= {D1}  and T16_Data <= {D2})SQL"},
    {"saidas por centro de custo",
     R"SQL(Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lote,        T04_NumMaterial,                  0.00 as qCusto ,                  0.00 as qTotal             From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE                    Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T16_Data >= {D1}  and T16_Data <= {D2} and T16_NumCC = {C})SQL"},
    {"saidas por material",
     R"SQL(Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lote,        T04_NumMaterial,                  0.00 as qCusto ,                  0.00 as qTotal             From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE                    Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T16_Data >= {D1}  and T16_Data <= {D2} and T05_NumMaterial = {M})SQL"},
    {"saidas por grupo",
     R"SQL(Select T16_NumSaida   , T16_Data,        T16_NumCC      , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T04_Material   , T16_NF  ,        T05_Local      , T17_Qtd ,        T05_Validade   , T05_Lote,        T04_NumMaterial, T06_Grupo,       0.00000 as qCusto ,               0.00000 as qTotal          From  T16_SAI1, T17_SAI2,               T05_LOTE, T07_CENC,               T04_MATE, T06_GRUP          Where T16_Exclusao  is Null         and T17_Exclusao  is Null         and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T04_NumGrupo    = T06_NumGrupo      and T16_Data >= {D1}  and T16_Data <= {D2} and T04_NumGrupo = {G})SQL"},
    {"saidas por usuario",
     R"SQL(Select T16_NumSaida   , T16_Data ,         T16_NumCC      , T16_Obs1 ,         T07_CentroCusto, T16_Obs2 ,         T04_Material   , T16_NF   ,         T05_Local      , T17_Qtd  ,         T05_Validade   , T05_Lote ,         T04_NumMaterial, T06_Grupo,         T16_NumUsuario , T01_Usuario,       0.00000 as qCusto,                  0.00000 as qTotal            From  T16_SAI1, T17_SAI2,                 T05_LOTE, T07_CENC,                 T04_MATE, T06_GRUP, T01_USUA  Where T16_Exclusao  is Null           and T17_Exclusao  is Null           and T16_NumSaida    = T17_NumSaida      and T16_NumCC       = T07_NumCC         and T17_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T04_NumGrupo    = T06_NumGrupo      and (T16_NumUsuario = T01_NumUsuario or T16_NumUsuario = 0)   and T16_Data >= {D1}  and T16_Data <= {D2} and T16_NumUsuario = {U})SQL"},
    {"grafico de entradas",
     R"SQL(Select Sum(T13_Qtd)       as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= '2024-01-01' and  T12_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL"},
    {"grafico de saidas",
     R"SQL(Select Sum(T17_Qtd)       as MEM_Qtd,  StrfTime("%Y", T16_Data) as MEM_Ano,  StrfTime("%m", T16_Data) as MEM_Mes  From T16_SAI1, T17_SAI2               Where T16_Exclusao is Null             and  T17_Exclusao is Null             and  T16_NumSaida = T17_NumSaida      and  T16_Data >= '2024-01-01' and  T16_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL"},
    {"grafico de custo de compras",
     R"SQL(Select  Sum(Coalesce(Round(T13_Qtd * T13_Valor + 0.000001, 5) ,0.00000)) as MEM_Qtd,  StrfTime("%Y", T12_Data) as MEM_Ano,  StrfTime("%m", T12_Data) as MEM_Mes  From T12_ENT1, T13_ENT2               Where T12_Exclusao is Null             and  T13_Exclusao is Null             and  T12_NumEntrada = T13_NumEntrada  and  T12_Data >= '2024-01-01' and  T12_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL"},
    {"grafico de perdas por quantidade",
     R"SQL(Select Sum(T19_Qtd)       as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2               Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T18_Data >= '2024-01-01' and  T18_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL"},
    {"grafico de perdas por valor",
     R"SQL(Select Sum(T05_Custo * T19_Qtd) as MEM_Qtd,  StrfTime("%Y", T18_Data) as MEM_Ano,  StrfTime("%m", T18_Data) as MEM_Mes  From T18_PER1, T19_PER2, T05_LOTE     Where T18_Exclusao is Null             and  T19_Exclusao is Null             and  T18_NumPerda = T19_NumPerda      and  T19_NumLote  = T05_NumLote       and  T18_Data >= '2024-01-01' and  T18_Data <= '2024-06-30'Group by MEM_Ano, MEM_Mes             )SQL"},
    {"relacao de pedidos",
     R"SQL(Select T10_NumPedido , T10_Data,        T10_NumFornec , T10_Obs1,        T08_Fornecedor, T10_Obs2  From  T10_PED1, T08_FORN         Where T10_Exclusao     is Null     and T10_VirouEntrada is Null     and T10_NumFornec = T08_NumFornec   and T10_Data >= {D1}  and T10_Data <= {D2})SQL"},
    {"relacao de requisicoes",
     R"SQL(Select T14_NumRequis , T14_Data,        T14_NumUsuario, T14_Obs1,        T01_Usuario   , T14_Obs2  From  T14_REQ1, T01_USUA         Where T14_Exclusao   is Null       and T14_VirouSaida is Null       and T14_NumUsuario = T01_NumUsuario   and T14_Data >= {D1}  and T14_Data <= {D2})SQL"},
    {"relacao de perdas",
     R"SQL(Select T18_NumPerda, T18_Data,        T18_Obs1    , T18_Obs2  From  T18_PER1                 Where T18_Exclusao   is Null     and T18_Data >= {D1}  and T18_Data <= {D2})SQL"},
    {"relacao de entradas",
     R"SQL(Select T12_NumEntrada, T12_Data,        T12_NumFornec , T12_Obs1,        T08_Fornecedor, T12_Obs2,        T12_NF                    From  T12_ENT1, T08_FORN         Where T12_Exclusao  is Null        and T12_NumFornec = T08_NumFornec   and T12_Data >= {D1}  and T12_Data <= {D2})SQL"},
    {"relacao de saidas",
     R"SQL(Select T16_NumSaida   , T16_Data,        T16_NumUsuario , T16_Obs1,        T07_CentroCusto, T16_Obs2,        T16_NF                     From  T16_SAI1, T07_CENC          Where T16_Exclusao  is Null         and T16_NumCC = T07_NumCC         and T16_Data >= {D1}  and T16_Data <= {D2})SQL"},
    {"resumo das saidas",
     R"SQL(Select T16_NumSaida, T17_Qtd        ,         T04_Material, T04_NumMaterial,         T05_Lote    , T06_Grupo      ,         T04_Unidade ,                          0.00000 as qSaldoAtual          From T16_SAI1, T17_SAI2, T05_LOTE,          T04_MATE, T06_GRUP                Where T16_NumSaida    = T17_NumSaida     and T16_Exclusao is Null               and T17_Exclusao is Null               and T17_NumLote     = T05_NumLote      and T05_NumMaterial = T04_NumMaterial  and T04_NumGrupo    = T06_NumGrupo     and T16_Data >= {D1}  and T16_Data <= {D2} and T04_NumGrupo = {G})SQL"},
    {"saldo atual dos materiais",
     R"SQL(Select T05_NumMaterial, Sum(T05_Entradas - T05_Saidas) as qSaldoAtual From T05_LOTE Group by T05_NumMaterial Order by T05_NumMaterial )SQL"},
    {"perdas por material",
     R"SQL(Select T18_NumPerda, T05_Lote,        T04_Material, T18_Obs1,        T05_Validade, T18_Obs2,        T04_NumMaterial       ,        T18_Data as T16_Data  ,        T19_Qtd  as T17_Qtd   ,        0.00000 as qCusto     ,        0.00000 as qTotal       From  T18_PER1, T19_PER2,            T05_LOTE, T04_MATE       Where T18_Exclusao   is Null     and T19_Exclusao   is Null     and T18_NumPerda    = T19_NumPerda      and T19_NumLote     = T05_NumLote       and T05_NumMaterial = T04_NumMaterial   and T18_Data >= {D1}  and T18_Data <= {D2}and T05_NumMaterial = {M})SQL"},
};

} // namespace

// A single server and a single stock history, built once in initTestCase, serve every slot. The
// slots only query, so none of them changes the figures another one checks. Members are destroyed
// in reverse order: e before c, and both before the server s.
class TstMovimentosRelatorios : public QObject {
    Q_OBJECT

    ServidorTeste::Opcoes opcoes()
    {
        ServidorTeste::Opcoes o;
        // Every movement in the history falls on or before this day; the latest document is the
        // requisition of 2024-04-02.
        o.hoje = QStringLiteral("2024-06-15");
        return o;
    }
    ServidorTeste s{opcoes()};
    std::unique_ptr<Cliente> c;
    std::unique_ptr<Estoque> e;
    // Maps each marker such as "{G}" to the number the history received. It is empty until the end
    // of initTestCase.
    QMap<QString, QString> valores;

    // The period markers are fixed to 2024-01-01 and 2024-12-31. {D} takes the quoted day given,
    // '2024-03-31' by default. The other markers take the record numbers: if the group got number
    // 7, "T04_NumGrupo = {G}" becomes "T04_NumGrupo = 7". Text without markers is left unchanged.
    QString monta(const char* sql, const QString& dia = QStringLiteral("'2024-03-31'"))
    {
        QString t = QString::fromUtf8(sql);
        t.replace(QStringLiteral("{D1}"), QStringLiteral("'2024-01-01'"));
        t.replace(QStringLiteral("{D2}"), QStringLiteral("'2024-12-31'"));
        t.replace(QStringLiteral("{D}"), dia);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            t.replace(it.key(), it.value());
        return t;
    }
    // Looks the text up by exact name. An unknown name fails the test, and "" is returned in its
    // place.
    const char* texto(const char* nome)
    {
        for (const Texto& t : textos)
            if (qstrcmp(t.nome, nome) == 0)
                return t.sql;
        QTest::qFail(nome, __FILE__, __LINE__);
        return "";
    }
    // A query error fails the test, but whatever rows came back (none, after a failure) are still
    // returned. That keeps the caller's comparisons running.
    Linhas roda(const char* nome, const QString& dia = QStringLiteral("'2024-03-31'"))
    {
        QString erro;
        const Linhas r = c->sql(monta(texto(nome), dia), &erro);
        if (!erro.isEmpty())
            QTest::qFail(qPrintable(QString::fromUtf8(nome) + QStringLiteral(": ") + erro), __FILE__, __LINE__);
        return r;
    }
    // Compares with QVariant equality. When no row matches, the result is an empty map, whose
    // value() reads give 0 or "". The following QCOMPARE then reports a wrong number.
    static Linha primeiraCom(const Linhas& l, const QString& campo, const QVariant& valor)
    {
        for (const Linha& x : l)
            if (x.value(campo) == valor)
                return x;
        return {};
    }

private slots:
    void initTestCase()
    {
        // The server must be running before the Cliente is built, since the transport
        // configuration comes from it.
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        c = std::make_unique<Cliente>(s.configTransporte());
        // The default ADMIN login must answer user number 1. {U} below relies on that number.
        QCOMPARE(c->entra(), QStringLiteral("1"));
        e = std::make_unique<Estoque>(*c);
        const qint64 g = e->grupo(QStringLiteral("FERRAGENS"));
        const qint64 g2 = e->grupo(QStringLiteral("ESCRITORIO"));
        const qint64 f = e->fornecedor(QStringLiteral("ACME"));
        const qint64 cc = e->centro(QStringLiteral("OFICINA"));
        // PREGO has minimum 20 and ideal 50. Its final balance of 10 is below the minimum, which
        // puts it in the minimum-stock and purchase-suggestion reports.
        const qint64 prego = Estoque::numero(c->grava(
            QStringLiteral("T04_MATE"),
            mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"}, {"T04_Unidade", "text"},
                    {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"}},
                   {QVariant(), QStringLiteral("PREGO"), g, QStringLiteral("KG"), 20, 50})));
        // ARAME never gets an entry, so its balance is 0. That is below its minimum of 5, which
        // places it both under minimum stock and in "sem estoque".
        const qint64 arame = Estoque::numero(c->grava(
            QStringLiteral("T04_MATE"),
            mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"}, {"T04_EstqMinimo", "decimal"},
                    {"T04_EstqIdeal", "decimal"}},
                   {QVariant(), QStringLiteral("ARAME"), g, 5, 8})));
        // CANETA belongs to the second group, so every report filtered by {G} leaves it out. In
        // "sem estoque" only ARAME therefore remains.
        e->material(QStringLiteral("CANETA"), g2);
        Q_UNUSED(arame);
        // Entry 1: 10 PREGO at 2 on 2024-01-10 in lot L1, valid until 2025-06-30, note "NF 10".
        // Its number becomes {E}.
        const qint64 e1 = Estoque::numero(e->gravaEntrada(0, f, QStringLiteral("2024-01-10"),
                                                          {{prego, 10, 2, QStringLiteral("L1"), QStringLiteral("2025-06-30")}}, QStringLiteral("NF 10")));
        // Entry 2: 5 PREGO at 4 on 2024-03-01 in lot L2, valid until 2024-12-31. This raises the
        // weighted cost to (10×2 + 5×4) / 15 = 2.66667.
        Estoque::numero(e->gravaEntrada(0, f, QStringLiteral("2024-03-01"), {{prego, 5, 4, QStringLiteral("L2"), QStringLiteral("2024-12-31")}},
                                        QStringLiteral("NF 11")));
        // The entry answers only its own number, so the lot numbers that exits and losses need are
        // looked up by lot code afterwards.
        const qint64 l1 = e->lote(prego, QStringLiteral("L1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 l2 = e->lote(prego, QStringLiteral("L2")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // An exit of 4 from L1 on 2024-02-05 leaves L1 with 10 − 4 = 6.
        Estoque::numero(e->gravaSaida(0, cc, QStringLiteral("2024-02-05"), {{prego, 4, l1}}));
        // A loss of 1 from L2 on 2024-03-10, with the default cause, leaves L2 with 5 − 1 = 4.
        Estoque::numero(e->gravaPerda(0, QStringLiteral("2024-03-10"), {{prego, 1, l2}}));
        // An order for 20 at 2.5 on 2024-04-01 is never turned into an entry. The order note and
        // the order list expect it to stay open.
        const qint64 pedido = Estoque::numero(c->grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}}, {QVariant(), f, QStringLiteral("2024-04-01")}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}}, {{prego, 20, 2.5}})));
        // A requisition by user 1 on 2024-04-02 supplies a row to the requisition list.
        Estoque::numero(c->grava(
            QStringLiteral("T14_REQU"),
            mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}}, {QVariant(), 1, QStringLiteral("2024-04-02")}),
            itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{prego, 3}})));
        // {L} is lot L1, and {U} is the logged-in user's number 1.
        valores = {{QStringLiteral("{G}"), num(g)},      {QStringLiteral("{M}"), num(prego)}, {QStringLiteral("{L}"), num(l1)},
                   {QStringLiteral("{E}"), num(e1)},     {QStringLiteral("{P}"), num(pedido)}, {QStringLiteral("{F}"), num(f)},
                   {QStringLiteral("{C}"), num(cc)},     {QStringLiteral("{U}"), QStringLiteral("1")}};
    }

    // Every text runs and answers rows on this history.
    void todosOsTextos_data()
    {
        // One data row per text, tagged with its name, so a failure names the report.
        QTest::addColumn<QString>("sql");
        for (const Texto& t : textos)
            QTest::newRow(t.nome) << QString::fromUtf8(t.sql);
    }
    void todosOsTextos()
    {
        QFETCH(QString, sql);
        QString erro;
        QJsonObject ds;
        // Each text runs with the default day 2024-03-31. The test needs no error, at least one
        // field and at least one row. This means the history must give every text a row; for
        // example, "lotes a vencer" needs a lot that is valid within 2024–2026 with a positive
        // balance, and L1 and L2 both qualify.
        const Linhas r = c->sql(monta(sql.toUtf8().constData()), &erro, &ds);
        QCOMPARE(erro, QString());
        QVERIFY(!nomesCampos(ds).isEmpty());
        QVERIFY(!r.isEmpty());
    }

    // The movement card of a material: entries positive, exits and losses negative, so the rows
    // before a period add up to its opening balance.
    void cartaoComSaldoAnterior()
    {
        // Four movements fall on or before 2024-03-31: +10 on Jan 10, −4 on Feb 5, +5 on Mar 1 and
        // −1 on Mar 10.
        const Linhas r = roda("movimentos do material");
        QCOMPARE(r.size(), 4);
        double anterior = 0, total = 0;
        for (const Linha& l : r) {
            total += l.value(QStringLiteral("Qtd")).toDouble();
            // Dates are compared as ISO text, whose lexicographic order matches date order for
            // yyyy-MM-dd.
            if (l.value(QStringLiteral("Data")).toString() < QLatin1String("2024-03-01"))
                anterior += l.value(QStringLiteral("Qtd")).toDouble();
        }
        QCOMPARE(anterior, 6.0);   // 10 in, 4 out before March
        QCOMPARE(total, 10.0);     // + 5 in, 1 lost in March
        const Linha saida = primeiraCom(r, QStringLiteral("Data"), QStringLiteral("2024-02-05"));
        QCOMPARE(saida.value(QStringLiteral("Qtd")).toDouble(), -4.0);
        // An exit row names the cost centre that received it.
        QCOMPARE(saida.value(QStringLiteral("Nome")).toString(), QStringLiteral("OFICINA"));
        const Linha entrada = primeiraCom(r, QStringLiteral("Data"), QStringLiteral("2024-01-10"));
        QCOMPARE(entrada.value(QStringLiteral("Operacao")).toString(), QStringLiteral("Entrada"));
        // An entry row carries the unit price (2) and the note text ("NF 10").
        QCOMPARE(entrada.value(QStringLiteral("Valor")).toDouble(), 2.0);
        QCOMPARE(entrada.value(QStringLiteral("Documento")).toString(), QStringLiteral("NF 10"));
        // The lot's card alone.
        const Linhas lote = roda("movimentos do lote");
        double saldoLote = 0;
        for (const Linha& l : lote)
            saldoLote += l.value(QStringLiteral("Qtd")).toDouble();
        QCOMPARE(saldoLote, 6.0);
        // A day before the history: nothing.
        QVERIFY(roda("movimentos do material", QStringLiteral("'2024-01-09'")).isEmpty());
    }

    // The inventory at a date, from its two texts: entries (quantity and weighted cost) and exits and
    // losses (negative quantities).
    void inventarioNumaData_data()
    {
        // All three rows are traced for PREGO. The February end covers one entry and one exit. The
        // March end adds the second entry and the loss. The last row falls before any movement.
        QTest::addColumn<QString>("dia");
        QTest::addColumn<double>("entradas");
        QTest::addColumn<double>("custo");
        QTest::addColumn<double>("saidas");
        // Only entry 1 counts: quantity 10, cost 20/10 = 2. The Feb 5 exit gives −4.
        QTest::newRow("fim de fevereiro") << "'2024-02-28'" << 10.0 << 2.0 << -4.0;
        // Both entries count: quantity 15 and cost 40/15 = 2.666…, rounded to 5 places as 2.66667.
        // The exit −4 and the loss −1 add up to −5.
        QTest::newRow("fim de março") << "'2024-03-31'" << 15.0 << 2.66667 << -5.0;
        // No entry yet, so Coalesce answers 0 for both quantity and cost. No exit or loss row
        // exists, so the sum stays 0.
        QTest::newRow("antes de tudo") << "'2023-12-31'" << 0.0 << 0.0 << 0.0;
    }
    void inventarioNumaData()
    {
        QFETCH(QString, dia);
        QFETCH(double, entradas);
        QFETCH(double, custo);
        QFETCH(double, saidas);
        // The {M} text is turned into a qint64 so it can be compared with the answered
        // T04_NumMaterial.
        const QVariant prego = valores.value(QStringLiteral("{M}")).toLongLong();
        // This text answers one row per material, so the PREGO row is picked out of them.
        const Linha ent = primeiraCom(roda("inventario entradas", dia), QStringLiteral("T04_NumMaterial"), prego);
        QCOMPARE(ent.value(QStringLiteral("MEM_Qtd")).toDouble(), entradas);
        QCOMPARE(ent.value(QStringLiteral("MEM_Custo")).toDouble(), custo);
        double soma = 0;
        // The exits branch and the losses branch of the union can each give PREGO a row, so the
        // two are summed.
        for (const Linha& l : roda("inventario saidas e perdas", dia))
            if (l.value(QStringLiteral("T04_NumMaterial")) == prego)
                soma += l.value(QStringLiteral("MEM_Qtd")).toDouble();
        QCOMPARE(soma, saidas);
        // The average cost the server gives an exit on that day agrees with the inventory's.
        QCOMPARE(e->custoEm(prego.toLongLong(), dia.mid(1, 10)), custo);
    }

    // Stock card, costs, minimum stock, exit summary and charts.
    void outrosNumeros()
    {
        // PREGO has two live lots, L1 and L2, so the card has two rows.
        const Linhas ficha = roda("ficha do material");
        QCOMPARE(ficha.size(), 2);
        const Linha l1 = primeiraCom(ficha, QStringLiteral("T05_Lote"), QStringLiteral("L1"));
        QCOMPARE(l1.value(QStringLiteral("T05_Saldo")).toDouble(), 6.0);
        // T05_TCusto is entries × cost (10 × 2 = 20), not balance × cost.
        QCOMPARE(l1.value(QStringLiteral("T05_TCusto")).toDouble(), 20.0);
        // L2 holds 5 in minus 1 lost, which is 4.
        QCOMPARE(primeiraCom(ficha, QStringLiteral("T05_Lote"), QStringLiteral("L2")).value(QStringLiteral("T05_Saldo")).toDouble(), 4.0);

        // The balance is 6 + 4 = 10. The average cost weighs only entries, (10×2 + 5×4) / 15 =
        // 2.66667, so exits and losses leave it unchanged.
        const Linha custo = primeiraCom(roda("custo total"), QStringLiteral("T04_Material"), QStringLiteral("PREGO"));
        QCOMPARE(custo.value(QStringLiteral("T04_Saldo")).toDouble(), 10.0);
        QCOMPARE(custo.value(QStringLiteral("T04_CustoMedio")).toDouble(), 2.66667);

        // PREGO (10 < 20) and ARAME (0 < 5) are under minimum. The names are sorted so the check
        // does not depend on row order, and CANETA is excluded by the group filter.
        QStringList abaixo;
        for (const Linha& l : roda("estoque minimo"))
            abaixo << l.value(QStringLiteral("T04_Material")).toString();
        abaixo.sort();
        QCOMPARE(abaixo, (QStringList{QStringLiteral("ARAME"), QStringLiteral("PREGO")}));
        // Within the group only ARAME has balance 0.
        QCOMPARE(roda("sem estoque").size(), 1);

        // This text has no group or date filter and sums every lot of each material, giving 10 for
        // PREGO.
        const Linha saldo = primeiraCom(roda("saldo atual dos materiais"), QStringLiteral("T05_NumMaterial"), valores.value(QStringLiteral("{M}")).toLongLong());
        QCOMPARE(saldo.value(QStringLiteral("qSaldoAtual")).toDouble(), 10.0);
        // The single 2024 exit in the group, of quantity 4.
        const Linhas resumo = roda("resumo das saidas");
        QCOMPARE(resumo.size(), 1);
        QCOMPARE(resumo.first().value(QStringLiteral("T17_Qtd")).toDouble(), 4.0);

        // Entries fall in two months: January with 10 and March with 5. "%m" gives two-digit
        // months, so the lookups use "01" and "03".
        const Linhas grafico = roda("grafico de entradas");
        QCOMPARE(grafico.size(), 2);
        QCOMPARE(primeiraCom(grafico, QStringLiteral("MEM_Mes"), QStringLiteral("01")).value(QStringLiteral("MEM_Qtd")).toDouble(), 10.0);
        QCOMPARE(primeiraCom(grafico, QStringLiteral("MEM_Mes"), QStringLiteral("03")).value(QStringLiteral("MEM_Qtd")).toDouble(), 5.0);
        // One loss of 1 from L2, whose cost is 4, gives 1 × 4 = 4.
        QCOMPARE(roda("grafico de perdas por valor").first().value(QStringLiteral("MEM_Qtd")).toDouble(), 4.0);
        // The open order prints its note; the entry note lists the entry's item.
        QCOMPARE(roda("nota de pedido").size(), 1);
        // {E} is entry 1, whose only item has quantity 10.
        QCOMPARE(roda("nota de entrada").first().value(QStringLiteral("T13_Qtd")).toDouble(), 10.0);
    }
};

// The tests need no GUI, so the runner starts a core application only.
QTEST_GUILESS_MAIN(TstMovimentosRelatorios)
#include "tst_movimentos_relatorios.moc"

/*
 * Builds the exit summary. The exit items of the period, optionally limited to one group, are
 * loaded sorted by group and material, and a second query reads every material's balance into
 * MemTable2. AtualizaSaldoAtual writes each positive balance onto the first row of its material,
 * so the material footer, which sums both quantity columns, counts the balance once. No detail
 * lines print; each material appears as one footer line under its group header.
 */
#include "T16_SAID_Resumo.h"

#include "shell/DataModu.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/report/GradeColunas.h"
#include "platform/widgets/EditData.h"

using namespace Relatorios;

namespace {

// qSaldoAtual is a 0 placeholder overwritten on one row per material. T04_NumMaterial is selected
// so rows can be matched to balances.
const char* const kItens =
    "Select T16_NumSaida, T17_Qtd        ,         T04_Material, T04_NumMaterial,         T05_Lote    , T"
    "06_Grupo      ,         T04_Unidade ,                          0.00000 as qSaldoAtual          From "
    "T16_SAI1, T17_SAI2, T05_LOTE,          T04_MATE, T06_GRUP                Where T16_NumSaida    = T17"
    "_NumSaida     and T16_Exclusao is Null               and T17_Exclusao is Null               and T17_"
    "NumLote     = T05_NumLote      and T05_NumMaterial = T04_NumMaterial  and T04_NumGrupo    = T06_NumG"
    "rupo     and T16_Data >= ";
// Sums over all lots with no date filter, so the balance is the present one, not the period's. For
// example, lots with 10−4 and 5−1 give 10.
const char* const kSaldos =
    "Select T05_NumMaterial, Sum(T05_Entradas - T05_Saidas) as qSaldoAtual From T05_LOTE Group by T05_Num"
    "Material Order by T05_NumMaterial ";

}

TFormT16_SAID_Resumo::TFormT16_SAID_Resumo(QWidget* pai) : TBaseRelatorio(pai), MemTable2(std::make_unique<TabelaMemoria>())
{
    setObjectName(QStringLiteral("FormT16_SAID_Resumo"));
    setWindowTitle(QStringLiteral("Resumo das Saídas"));
    MemTable2->setObjectName(QStringLiteral("MemTable2"));
    adicionaPeriodo();
    adicionaGrupo();

    const Fonte c10 = Fonte::courier(10);
    const Fonte c10n = Fonte::courier(10, true);
    // the two sums as wide as their largest; the name is cut
    const GradeColunas g({ColunaNome(QStringLiteral("Material")), Coluna::fixa(QStringLiteral("No."), 6, true),
                          Coluna::fixa(QStringLiteral("Unid."), 5), ColunaSomaQtd(QStringLiteral("Saldo Atual")),
                          ColunaSomaQtd(QStringLiteral("Qtd. Saídas"))},
                         CaracteresLinha, c10);
    const double l = g.alturaLinha();

    // Rows still feed the footer sums; they just print nothing.
    ppReport1DetailBand1()->altura = 0;   // no item lines

    Grupo& g1 = ppReport1.adicionaGrupo(QStringLiteral("ppGroup1"), QStringLiteral("T06_Grupo"));
    Banda& c1 = g1.cabecalho;
    c1.adicionaRotulo({}, QRectF(0, 1, 7 * g.larguraCaractere(), l), QStringLiteral("Grupo:"), c10n);
    c1.adicionaCampo(QStringLiteral("ppGrupo"), QRectF(7 * g.larguraCaractere(), 1, LarguraUtil - 7 * g.larguraCaractere(), l),
                     QStringLiteral("T06_Grupo"), c10n);
    c1.altura = adicionaTitulosColunas(c1, 1.4 + l, g.titulos(), g.regua()) + 0.2;

    Grupo& g2 = ppReport1.adicionaGrupo(QStringLiteral("ppGroup2"), QStringLiteral("T04_Material"));
    g2.mantemJunto = true;
    Banda& f2 = g2.rodape;
    f2.altura = l + 0.8;
    f2.adicionaCampo(QStringLiteral("ppMaterial"), g.area(0, 0, 0.2), QStringLiteral("T04_Material"), c10);
    // Zero-padded to six digits to fill the six-wide "No." column: 42 prints as 000042.
    f2.adicionaCampo(QStringLiteral("ppNumero"), g.area(1, 0, 0.2), QStringLiteral("T04_NumMaterial"), c10, Alinhamento::Direita,
                     QStringLiteral("000000"));
    f2.adicionaCampo(QStringLiteral("ppUnidade"), g.area(2, 0, 0.2), QStringLiteral("T04_Unidade"), c10);
    // Because only a material's first row holds the balance, three rows holding 50, 0 and 0 sum to
    // 50, not 150.
    f2.adicionaSoma(QStringLiteral("ppSaldoAtual"), g.area(3, 0, 0.2), QStringLiteral("qSaldoAtual"), g2.nome, c10);
    f2.adicionaSoma(QStringLiteral("ppQtdSaidas"), g.area(4, 0, 0.2), QStringLiteral("T17_Qtd"), g2.nome, c10);
    f2.adicionaLinha(QStringLiteral("ppLineMaterial"), QRectF(0, l + 0.5, LarguraUtil, 0), 0.25);
}

TFormT16_SAID_Resumo::~TFormT16_SAID_Resumo() = default;

QString TFormT16_SAID_Resumo::TextoSQL() const
{
    return QString::fromUtf8(kItens) + periodoSql(QStringLiteral("  and T16_Data <= "))
           + clausulaCombo(frLookupGrupo, QStringLiteral(" and T04_NumGrupo = "));
}

QString TFormT16_SAID_Resumo::TextoSaldos()
{
    return QString::fromUtf8(kSaldos);
}

bool TFormT16_SAID_Resumo::Validacao()
{
    const QString saldos = TextoSaldos();
    const QString sql = TextoSQL();
    // Both texts are built before the period check; nothing is loaded when the check fails.
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return false;
    return executaValidacao(frData1, [&] {
        // The sort must follow the group breaks, group first and material second.
        carrega(sql, QStringLiteral("T06_Grupo;T04_Material:N"));
        // MemTable2 is closed before the query so a previous run's rows are gone, and closed again
        // after the copy. primeiro then rewinds the report table, which AtualizaSaldoAtual left on
        // its last edited row.
        MemTable2->fecha();
        FuncSIS_FERR::QueryDinamica_FERR(*MemTable2, saldos);
        AtualizaSaldoAtual();
        MemTable2->fecha();
        DM->RelMemTable.primeiro();
    });
}

void TFormT16_SAID_Resumo::AtualizaSaldoAtual()
{
    TabelaMemoria& rel = DM->RelMemTable;
    TabelaMemoria& saldos = *MemTable2;
    // The first row of each material in the report's order, found by its number.
    QHash<qint64, int> primeira;
    const int cMaterial = rel.indiceCampo(u"T04_NumMaterial");
    // Walking backwards, each insert replaces the index with a lower one, so the map keeps each
    // material's first row: material 7 at rows 3 and 1 ends at 1. Rows with a null material are
    // skipped.
    for (int i = rel.contaRegistros() - 1; i >= 0; --i) {
        const QVariant m = rel.valorEm(i, cMaterial);
        if (m.isValid())
            primeira.insert(m.toLongLong(), i);
    }
    saldos.primeiro();
    while (!saldos.eof()) {
        const double saldo = saldos.comoFloat(u"qSaldoAtual");
        const auto it = saldos.nulo(u"T05_NumMaterial") ? primeira.cend() : primeira.constFind(saldos.comoInteiro(u"T05_NumMaterial"));
        // Skips balances at or below 0, materials with no exits in the report and null material
        // numbers, leaving those rows at 0.
        if (saldo > 0 && it != primeira.cend()) {
            rel.vaiPara(*it);
            rel.edita();
            rel.defineValor(u"qSaldoAtual", saldo);
            rel.grava();
        }
        saldos.proximo();
    }
}

void TFormT16_SAID_Resumo::ppReport1HeaderBand1BeforePrint()
{
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
    // Both footer sums take the quantity format, and the title carries the period.
    defineFormato(QStringLiteral("ppSaldoAtual"), formatoQtd());
    defineFormato(QStringLiteral("ppQtdSaidas"), formatoQtd());
    ppRelator()->texto = QStringLiteral("Resumo das Saídas por Grupo de ") + periodoTitulo();
}

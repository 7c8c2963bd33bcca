/*
 * Average-cost helpers. CusteiaSql finds the query's reserved zero column with a regular
 * expression and replaces it with a call to the server's CustoMedio function. The two Calcula
 * functions then finish the returned rows in the open memory table.
 */
#include "CustoMedio.h"

#include <QRegularExpression>

namespace CustoMedio {

QString CusteiaSql(const QString& sql, QStringView coluna, QStringView material, QStringView dia)
{
    // Matches "0." and one or more zeros, then "as" and the column name as a whole word, in any
    // case; only the first match is replaced. For example, "0.00000 as MEM_Custo" becomes
    // "CustoMedio(material, dia) as MEM_Custo", because captured group 1 keeps the alias.
    const QRegularExpression reservada(QStringLiteral("\\b0\\.0+(\\s+as\\s+%1\\b)").arg(QRegularExpression::escape(coluna)),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = reservada.match(sql);
    Q_ASSERT(m.hasMatch());
    if (!m.hasMatch())
        return sql;
    QString r = sql;
    r.replace(m.capturedStart(), m.capturedLength(),
              QStringLiteral("CustoMedio(%1, %2)").arg(material, dia) + m.captured(1));
    return r;
}

void CalculaCusto(TabelaMemoria& pMemTable)
{
    if (!pMemTable.aberta())
        return;
    pMemTable.defineProduto(u"qTotal", u"qCusto", u"T17_Qtd");
}

void CalculaCustoMov(TabelaMemoria& pMemTable)
{
    if (!pMemTable.aberta())
        return;
    pMemTable.defineTipoCampo(u"MEM_Custo", TipoCampo::Decimal);
    const TabelaMemoria::EmLote lote(pMemTable);
    const int operacao = pMemTable.indiceCampo(u"Operacao"), qtd = pMemTable.indiceCampo(u"Qtd");
    const int valor = pMemTable.indiceCampo(u"Valor"), custo = pMemTable.indiceCampo(u"MEM_Custo");
    for (int i = 0; i < pMemTable.contaRegistros(); ++i) {
        // Rows that meet neither condition keep the cost the server put in MEM_Custo.
        if (pMemTable.valorEm(i, operacao).toString() == QLatin1String("Entrada") || pMemTable.comoDecimalEm(i, qtd) == Decimal())
            pMemTable.defineValorEm(i, custo, QVariant::fromValue(pMemTable.comoDecimalEm(i, valor)));
    }
    if (!pMemTable.vazia())
        pMemTable.primeiro();
}

}

#include "CustoMedio.h"

#include <QRegularExpression>

namespace CustoMedio {

QString CusteiaSql(const QString& sql, QStringView coluna, QStringView material, QStringView dia)
{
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
    const TabelaMemoria::EmLote lote(pMemTable);
    pMemTable.primeiro();
    while (!pMemTable.eof()) {
        pMemTable.edita();
        pMemTable.defineValor(u"qTotal", pMemTable.comoFloat(u"qCusto") * pMemTable.comoFloat(u"T17_Qtd"));
        pMemTable.grava();
        pMemTable.proximo();
    }
    pMemTable.primeiro();
}

void CalculaCustoMov(TabelaMemoria& pMemTable)
{
    if (!pMemTable.aberta())
        return;
    const TabelaMemoria::EmLote lote(pMemTable);
    pMemTable.primeiro();
    while (!pMemTable.eof()) {
        if (pMemTable.comoTexto(u"Operacao") == QLatin1String("Entrada") || pMemTable.comoFloat(u"Qtd") == 0) {
            pMemTable.edita();
            pMemTable.defineValor(u"MEM_Custo", pMemTable.comoFloat(u"Valor"));
            pMemTable.grava();
        }
        pMemTable.proximo();
    }
    pMemTable.primeiro();
}

}

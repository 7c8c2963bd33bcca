#include "CustoMedio.h"

#include "movements/FuncTAB_SAID.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"

namespace CustoMedio {

namespace {

// A date column as the server reads it in a text parameter: "dd/mm/yyyy".
QString textoData(const TabelaMemoria& t, QStringView campo)
{
    const QVariant v = t.valor(campo);
    if (v.userType() == QMetaType::QDate || v.userType() == QMetaType::QDateTime)
        return Formatos::formataData(t.comoData(campo));
    return t.comoTexto(campo).trimmed();
}

// A whole-number column as text: the number, never a formatted form.
QString textoNumero(const TabelaMemoria& t, QStringView campo)
{
    return QString::number(t.comoInteiro(campo));
}

}

double CustoNoDia(const QString& vNumMaterial, const QString& vData)
{
    const double custo = FuncTAB_SAID::CalculaCusto_SAID(vNumMaterial, vData);
    // A cost the server could not work out is not a cost of 0: the report is not shown.
    if (!FuncTAB_SAID::vErroServidor.isEmpty())
        throw ErroVorrelo(QStringLiteral("Não foi possível obter o custo médio do material %1 em %2: %3")
                              .arg(vNumMaterial, vData, FuncTAB_SAID::vErroServidor));
    return custo;
}

void CalculaCusto(TabelaMemoria& pMemTable, const QString& pDia, bool pInventario)
{
    Q_UNUSED(pInventario);
    if (!pMemTable.aberta())
        return;
    pMemTable.primeiro();
    while (!pMemTable.eof()) {
        const QString dia = pDia.isEmpty() ? textoData(pMemTable, u"T16_Data") : pDia;
        const double custo = CustoNoDia(textoNumero(pMemTable, u"T04_NumMaterial"), dia);
        pMemTable.edita();
        pMemTable.defineValor(u"qCusto", custo);
        pMemTable.defineValor(u"qTotal", custo * pMemTable.comoFloat(u"T17_Qtd"));
        pMemTable.grava();
        pMemTable.proximo();
    }
    pMemTable.primeiro();
}

void CalculaCustoMov(TabelaMemoria& pMemTable)
{
    if (!pMemTable.aberta())
        return;
    pMemTable.primeiro();
    while (!pMemTable.eof()) {
        double custo;
        if (pMemTable.comoTexto(u"Operacao") != QLatin1String("Entrada") && pMemTable.comoFloat(u"Qtd") != 0)
            custo = CustoNoDia(textoNumero(pMemTable, u"NumMaterial"), textoData(pMemTable, u"Data"));
        else
            custo = pMemTable.comoFloat(u"Valor");
        pMemTable.edita();
        pMemTable.defineValor(u"MEM_Custo", custo);
        pMemTable.grava();
        pMemTable.proximo();
    }
    pMemTable.primeiro();
}

}

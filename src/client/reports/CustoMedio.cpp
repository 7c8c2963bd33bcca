#include "CustoMedio.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/Formatos.h"

namespace CustoMedio {

QString vErroServidor;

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

double CalculaCusto_SAID(const QString& vNumMaterial, const QString& vData)
{
    TabelaMemoria& t = DM->MemTable1;
    t.fecha();
    ChamadaServidor::consulta(DM->DWClientEventsT16_SAID, u"CalculaCusto", t, vErroServidor, [&](ParametrosEvento& p) {
        p[u"NumMaterial"].defineTexto(vNumMaterial);
        p[u"Data"].defineTexto(vData);
    });
    if (!vErroServidor.isEmpty())
        throw ErroVorrelo(QStringLiteral("Não foi possível obter o custo médio do material %1 em %2: %3")
                              .arg(vNumMaterial, vData, vErroServidor));
    if (!t.aberta() || t.vazia())
        return 0;
    t.primeiro();
    return t.comoFloat(u"qCustoMedio");
}

void CalculaCusto(TabelaMemoria& pMemTable, const QString& pDia, bool pInventario)
{
    Q_UNUSED(pInventario);
    if (!pMemTable.aberta())
        return;
    pMemTable.primeiro();
    while (!pMemTable.eof()) {
        const QString dia = pDia.isEmpty() ? textoData(pMemTable, u"T16_Data") : pDia;
        const double custo = CalculaCusto_SAID(textoNumero(pMemTable, u"T04_NumMaterial"), dia);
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
            custo = CalculaCusto_SAID(textoNumero(pMemTable, u"NumMaterial"), textoData(pMemTable, u"Data"));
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

/*
 * Shared bodies of the movement units' server calls. Queries send their parameters as text through
 * ChamadaServidor::consulta into the table held by the TParametros record. Grava sends master and
 * items as two table parameters and judges the numeric answer. The Exige* checks throw ErroVorrelo
 * with the caller's message or a fixed date message.
 */
#include "FuncTAB_Movimento.h"

#include "shell/ChamadaServidor.h"
#include "shell/Relogio.h"

namespace FuncTAB_Movimento {

namespace {

// A record without vTabela throws before any event is sent.
TabelaMemoria& alvo(const TParametros& p)
{
    if (!p.vTabela)
        throw ErroVorrelo(QStringLiteral("Tabela de destino da consulta não informada."));
    return *p.vTabela;
}

// ConsultaMaster and Consulta share this routine and differ only in the event name. Filtro, Data1
// and Data2 go as text exactly as the record holds them.
void consultaPeriodo(ClienteEventos& cliente, QStringView evento, const TParametros& p, QString& vErroServidor)
{
    ChamadaServidor::consulta(cliente, evento, alvo(p), vErroServidor, [&](ParametrosEvento& e) {
        e[u"Filtro"].defineTexto(p.vFiltro);
        e[u"Data1"].defineTexto(p.vData1);
        e[u"Data2"].defineTexto(p.vData2);
    });
}

}

void ConsultaMaster(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor)
{
    consultaPeriodo(cliente, u"ConsultaMaster", vParametros, vErroServidor);
}

void ConsultaDetail(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor)
{
    ChamadaServidor::consulta(cliente, u"ConsultaDetail", alvo(vParametros), vErroServidor,
                              [&](ParametrosEvento& e) { e[u"Filtro"].defineTexto(vParametros.vFiltro); });
}

void Consulta(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor)
{
    consultaPeriodo(cliente, u"Consulta", vParametros, vErroServidor);
}

QString Grava(ClienteEventos& cliente, const TabelaMemoria& vMestre, const TabelaMemoria& vItens, QString& vErroServidor)
{
    const ParametrosEvento params = ChamadaServidor::envia(
        cliente, u"Grava", vErroServidor,
        [&](ParametrosEvento& p) {
            ChamadaServidor::defineTabela(p, u"Tabela", vMestre, QStringLiteral("MemTable"));
            ChamadaServidor::defineTabela(p, u"TabelaDet", vItens, QStringLiteral("MemTableDet"));
        },
        ChamadaServidor::LimpaErro::Nao);
    const QString resposta = ChamadaServidor::resposta(params);
    // A real 0 and a non-numeric answer both throw through falha. For example, "152" is returned
    // as it came, while an error text is thrown.
    if (ChamadaServidor::numeroResposta(resposta) == 0)
        throw ChamadaServidor::falha(resposta, vErroServidor);
    return resposta;
}

void Exclui(ClienteEventos& cliente, int vFlag, QStringView vParametroNumero, qint64 vNumero, QString& vErroServidor)
{
    ChamadaServidor::exclui(cliente, vFlag, vParametroNumero, vNumero, vErroServidor);
}

void ExigeTexto(const TabelaMemoria& vTabela, QStringView vCampo, const QString& vMensagem, bool apara)
{
    const QString texto = vTabela.comoTexto(vCampo);
    // With apara false, a value made only of spaces is not empty, so only a truly blank field
    // fails.
    if ((apara ? texto.trimmed() : texto).isEmpty())
        throw ErroVorrelo(vMensagem);
}

void ExigeDataDocumento(const TabelaMemoria& vTabela, QStringView vCampo)
{
    if (vTabela.comoTexto(vCampo).isEmpty())
        throw ErroVorrelo(QStringLiteral("A data precisa ser informada."));
    const QDate data = vTabela.comoData(vCampo);
    // Only a valid date is compared to the limit. For example, if today is 10 March, the limit is
    // 9 April: 9 April passes and 10 April throws.
    if (data.isValid() && data > Relogio::hoje().addDays(30))
        throw ErroVorrelo(QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
}

void ExigeItens(const TabelaMemoria& vItens, const QString& vMensagem)
{
    if (!vItens.aberta() || vItens.vazia())
        throw ErroVorrelo(vMensagem);
}

}

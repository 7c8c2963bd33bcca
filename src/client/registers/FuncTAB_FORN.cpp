/*
 * Wraps the supplier server events on the T08_FORN object and checks a supplier row before it is
 * saved. Valida_FORN sets vCampoErro to each check's number just before running that check. After
 * a throw it therefore names the failing check, and after a pass it stays at 3.
 */
#include "FuncTAB_FORN.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"
#include "shell/Funcoes.h"

namespace FuncTAB_FORN {

QString vErroServidor;
int vCampoErro = 0;

void Valida_FORN(const TabelaMemoria& vTabela)
{
    // Set before each check, so vCampoErro reads 1, 2 or 3 when the matching check throws.
    vCampoErro = 1;
    if (vTabela.comoTexto(u"T08_Fornecedor").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome do fornecedor."));
    vCampoErro = 2;
    const QString cnpj = vTabela.comoTexto(u"T08_CNPJ");
    // The tax number is optional: a blank one passes, and a filled one goes to ValidaCPFCNPJ
    // untrimmed.
    if (!cnpj.trimmed().isEmpty() && !ValidaCPFCNPJ(cnpj))
        throw ErroVorrelo(QStringLiteral("O CNPJ (ou CPF) informado não é válido."));
    vCampoErro = 3;
    const QString email = vTabela.comoTexto(u"T08_Email");
    // The e-mail is optional too: it is checked only when it holds more than spaces.
    if (!email.trimmed().isEmpty() && !ValidaEmail(email))
        throw ErroVorrelo(QStringLiteral("O email informado não é válido."));
}

void Consulta_FORN(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT08_FORN, u"Consulta", vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}

qint64 Grava_FORN(const TabelaMemoria& vTabela)
{
    return ChamadaServidor::grava(DM->DWClientEventsT08_FORN, vTabela, vErroServidor);
}

void Exclui_FORN(qint64 vNumero)
{
    // Sends flag 8, with the number in parameter NumFornec.
    ChamadaServidor::exclui(DM->DWClientEventsT08_FORN, 8, u"NumFornec", vNumero, vErroServidor);
}

void RelerLista_FORN(TabelaMemoria& vLista)
{
    // Closing first means a failed query leaves the list closed, so the next GaranteLista_FORN
    // reloads it.
    vLista.fecha();
    Consulta_FORN(vLista, QString(), false);
}

void GaranteLista_FORN(TabelaMemoria& vLista)
{
    if (!vLista.aberta())
        RelerLista_FORN(vLista);
}

}

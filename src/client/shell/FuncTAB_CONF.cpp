/*
 * Wraps two events of the T03_CONF server-event object: Consulta_CONF loads the settings and
 * refuses a closed or empty result, Grava_CONF saves them, both leaving failures in vErroServidor.
 */
#include "FuncTAB_CONF.h"

#include "ChamadaServidor.h"
#include "DataModu.h"

namespace FuncTAB_CONF {

QString vErroServidor;

void Consulta_CONF(TabelaMemoria& vTabela)
{
    ChamadaServidor::consulta(DM->DWClientEventsT03_CONF, u"Consulta", vTabela, vErroServidor, {},
                              ChamadaServidor::AlvoNaFalha::Fecha);
    if (!vTabela.aberta() || vTabela.vazia())
        throw ErroVorrelo(QStringLiteral("Não houve retorno de informações da tabela de configuração."));
}

void Grava_CONF(const TabelaMemoria& vTabela)
{
    ChamadaServidor::gravaOK(DM->DWClientEventsT03_CONF, vTabela, vErroServidor);
}

}

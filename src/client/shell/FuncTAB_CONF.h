#pragma once
// Server calls of the system settings (server-event object of table T03_CONF).
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_CONF {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;

// Loads the settings row into the table (in practice DM->MemConfig). The table is closed first;
// throws "Não houve retorno de informações da tabela de configuração." unless it is then open with
// at least one row.
void Consulta_CONF(TabelaMemoria& vTabela);
// Saves the settings row; throws the server's answer unless it is "OK".
void Grava_CONF(const TabelaMemoria& vTabela);

}

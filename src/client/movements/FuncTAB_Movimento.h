#pragma once
// What the server-call units of the five movement documents share (FuncTAB_PEDI, FuncTAB_ENTR,
// FuncTAB_REQU, FuncTAB_SAID, FuncTAB_PERD): the list, item and note queries, the save of a master
// row with its items, the delete, and the checks their validation routines are made of.
//
// Each unit keeps its own vCampoErro and vErroServidor and writes each routine as one call of these.
#include "ParametrosMovimento.h"

#include "platform/transport/ClienteEventos.h"

#include <QString>
#include <QStringView>

namespace FuncTAB_Movimento {

// "ConsultaMaster": Filtro, Data1 and Data2 of the record; the answer replaces the record's table
// when the server ran the event; after a failure the server reports, the table is left as it was.
void ConsultaMaster(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor);
// "ConsultaDetail": Filtro only (the document's number as text); the document's items.
void ConsultaDetail(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor);
// "Consulta": Filtro, Data1 and Data2; the rows of the printed note.
void Consulta(ClienteEventos& cliente, const TParametros& vParametros, QString& vErroServidor);

// "Grava": Tabela = the master's visible row(s) as "MemTable", TabelaDet = the items as "MemTableDet".
// Answers the server's "Resposta" as it came; throws it (or, when there is none, the failure report)
// unless it reads as a whole number other than 0.
QString Grava(ClienteEventos& cliente, const TabelaMemoria& vMestre, const TabelaMemoria& vItens,
              QString& vErroServidor);
// "Exclui": Flag = the table number, the number parameter = the document, NumUsuario = the logged-in
// user; throws the answer unless it is exactly "OK".
void Exclui(ClienteEventos& cliente, int vFlag, QStringView vParametroNumero, qint64 vNumero, QString& vErroServidor);

// ---- checks of the validation routines (each throws its message) ----
// The field, as text (trimmed unless `apara` is false), is empty.
void ExigeTexto(const TabelaMemoria& vTabela, QStringView vCampo, const QString& vMensagem, bool apara = true);
// A document date: present ("A data precisa ser informada.") and not after today + 30 days
// ("A data informada não pode ser com mais de 30 dias à frente."). Today is the client's.
void ExigeDataDocumento(const TabelaMemoria& vTabela, QStringView vCampo);
// At least one item (a closed item table has none).
void ExigeItens(const TabelaMemoria& vItens, const QString& vMensagem);

}

#pragma once
// Server calls of the users (server-event object of table T01_USUA): the login, the password change,
// the users register and the access rights.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncTAB_USUA {

// The failure report of this unit's last call; empty when the server ran the event.
// ValidaUsuario_USUA puts its answer here instead (the user's number, or the refusal).
extern QString vErroServidor;
// 1-based number of the check of Valida_USUA that failed last (1 name, 2 password).
extern int vCampoErro;

// "ValidaUsuario": sets DM->vNumUsuario to the number answered; throws
// "Usuário não cadastrado, desativado e/ou senha incorreta." when the answer, read as a whole number
// (anything else reads 0), is below 1. The texts go as typed. An accepted login opens the session
// that the transport keeps in memory.
void ValidaUsuario_USUA(const QString& vUsuario, const QString& vSenha);
// Checks the current row of a user table: the name, then the password.
void Valida_USUA(const TabelaMemoria& vTabela);
// "Consulta": loads the users the filter matches when the call ran; a failure leaves the table as it was.
void Consulta_USUA(TabelaMemoria& vTabela, const QString& vFiltro);
// "Grava": saves the table's user row; throws the answer unless it reads as a number other than 0.
// Does not touch vCampoErro.
void Grava_USUA(const TabelaMemoria& vTabela);
// "Exclui": deletes that user (sent as NumFunc, with Flag 1 and NumUsuario the logged-in user);
// throws the answer unless it is "OK".
void Exclui_USUA(qint64 vNumero);
// "NovaSenha": changes the password of the user of that number; throws the answer unless it is "OK".
void NovaSenha_USUA(const QString& vNumUsuario, const QString& vSenha1, const QString& vSenha2);
// "ConsultaAcessos": the captions of the actions the user may not use (column T02_Acao) into the table,
// which is closed first. True, on the first row, when the table is then open with at least one row.
// A failure the server reports leaves the table closed and vErroServidor filled.
bool ConsultaAcessos_USUA(qint64 vNumUsuario, TabelaMemoria& vTabela);
// "GravaAcessos": saves the table of rights rows; throws the answer unless it is "OK".
void GravaAcessos_USUA(const TabelaMemoria& vTabela);

}

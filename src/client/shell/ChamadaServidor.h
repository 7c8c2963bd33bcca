#pragma once
// The call convention of the server-call units (FuncTAB_... and FuncSIS_FERR).
//
// Each unit keeps its own `vErroServidor` (the failure report of its last call; empty when the server
// ran the event) and writes each routine as one call of these helpers, by kind:
//
//   Query:  consulta(DM->DWClientEventsT06_GRUP, u"Consulta", tabela, vErroServidor,
//                    [&](ParametrosEvento& p) { p[u"Filtro"].defineTexto(filtro);
//                                               p[u"Desativados"].defineBooleano(false); });
//           clears vErroServidor, sends, and loads the answered "Tabela" into the table when the call
//           ran. With AlvoNaFalha::Fecha the table is closed before the answer is looked at, so a
//           failure leaves it closed; with Mantem (the default) a failure leaves it as it was.
//   Save:   qint64 n = grava(DM->DWClientEventsT04_MATE, tabela, vErroServidor [, &itens]);
//           sends "Tabela" (named "MemTable") [and "TabelaDet" ("MemTableDet")] and returns the new
//           number; throws unless the answer reads as a whole number other than zero.
//           gravaOK(...) is the form whose answer must be "OK" (settings, rights).
//   Delete: exclui(DM->DWClientEventsT06_GRUP, 6, u"NumGrupo", numero, vErroServidor);
//           Flag, the key and NumUsuario (the logged-in user); throws unless the answer is "OK".
//   Other:  envia(...) sends and hands back the parameters; resposta(), exigeOK(), falha() read them.
//
// A transport failure (server unreachable, time-out, HTTP error status) throws ErroVorrelo with the
// transport's text from the send and touches no table. A failure the server reports is no exception
// by itself: it lands in vErroServidor and each kind goes on as above. Where an answer must be raised
// but is empty, the message is the failure report's text, else "O servidor não executou a operação.".
// During a call the mouse cursor is the wait cursor.
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/transport/ClienteEventos.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace ChamadaServidor {

using Preenche = std::function<void(ParametrosEvento&)>;

enum class AlvoNaFalha { Mantem, Fecha };
enum class LimpaErro { Sim, Nao };

// Sends an event. With LimpaErro::Sim (query and tool routines) vErroServidor is cleared first.
// The parameters come back with the server's OUT values when the call ran.
ParametrosEvento envia(ClienteEventos& cliente, QStringView evento, QString& vErroServidor,
                       const Preenche& preenche = {}, LimpaErro limpa = LimpaErro::Sim);

// Query kind (see above).
void consulta(ClienteEventos& cliente, QStringView evento, TabelaMemoria& alvo, QString& vErroServidor,
              const Preenche& preenche = {}, AlvoNaFalha naFalha = AlvoNaFalha::Mantem);

// Save kind of registers and documents: the new number (a negative number counts as success).
qint64 grava(ClienteEventos& cliente, const TabelaMemoria& tabela, QString& vErroServidor,
             const TabelaMemoria* itens = nullptr);
// Save whose answer must be "OK" (event "Grava" by default).
void gravaOK(ClienteEventos& cliente, const TabelaMemoria& tabela, QString& vErroServidor,
             QStringView evento = u"Grava");

// Delete kind: Flag = the table number, `chave` = the record, NumUsuario = DM->vNumUsuario.
void exclui(ClienteEventos& cliente, int flag, QStringView chave, qint64 valor, QString& vErroServidor);

// The answer text ("Resposta" unless named otherwise); empty when the server gave none.
QString resposta(const ParametrosEvento& params, QStringView nome = u"Resposta");
// The number a save answered: a whole number, 0 when the text is not one.
qint64 numeroResposta(const QString& resposta);
// The exception of a refused answer: its text, else the failure report's, else the fixed text.
ErroVorrelo falha(const QString& resposta, const QString& vErroServidor);
// Throws falha(...) unless the answer is "OK".
void exigeOK(const QString& resposta, const QString& vErroServidor);

// Sets a table parameter to the table as JSON dataset text under that name.
void defineTabela(ParametrosEvento& params, QStringView parametro, const TabelaMemoria& tabela,
                  const QString& nome = QStringLiteral("MemTable"));
// Loads a table parameter into the table in full mode (fields and rows replaced; open afterwards).
void carregaTabela(const ParametrosEvento& params, QStringView parametro, TabelaMemoria& alvo);

}

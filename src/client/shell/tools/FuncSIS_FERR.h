#pragma once
// Server calls of the tools: dynamic query, reorganisation, backup and restore, server update and
// the server's version.
#include "platform/dataset/TabelaMemoria.h"

#include <QString>

namespace FuncSIS_FERR {

// The failure report of this unit's last call; empty when the server ran the event.
extern QString vErroServidor;

// Runs one SELECT on the server and loads its rows into the table (closed first). Throws
// "Não existem registros que atendam ao filtro informado." when no row came back (the table is then
// closed), also when the server refused the text.
void QueryDinamica_FERR(TabelaMemoria& vTabela, const QString& vSQL);
// Reorganises the server's database; returns the answer. Throws unless the server answered "OK":
// a reorganisation that did not run is never reported as done.
QString Reordena_FERR();
// Makes a backup named vArquivo (second copy in the folder vPasta when it is set); returns the answer.
// Throws it unless it begins with "Backup gerado com sucesso".
QString Backup_FERR(const QString& vArquivo, const QString& vPasta);
// Lists the server's backup files into the table (the caller prepares its fields); the table keeps
// what it held when the server reports a failure.
void ListaArquivosBackups_FERR(TabelaMemoria& vTabela);
// Restores the backup named vArquivo; returns the answer; throws it unless it is "OK".
QString Restore_FERR(const QString& vArquivo);
// Asks the server to update itself; returns the answer; throws it unless it is "OK".
QString AtualizaServidor_FERR();
// The server module's version text; empty when the server reports a failure.
QString Sobre_FERR();

}

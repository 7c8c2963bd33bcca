/*
 * Wraps the server's tools events. Each call goes through the data module's tools event client and
 * leaves any failure text in vErroServidor. The textual answer is then returned or turned into a
 * thrown ErroVorrelo. Every call needs DM to be set, because the client is read from it on each
 * call.
 */
#include "FuncSIS_FERR.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

namespace FuncSIS_FERR {

QString vErroServidor;

namespace {
// DM is dereferenced with no check, so no function here may run before the data module exists.
ClienteEventos& cliente()
{
    return DM->DWClientEventsFerramentas;
}

QString respostaDe(QStringView evento, const ChamadaServidor::Preenche& preenche = {})
{
    // The answer is taken as text even when the send failed; the callers below decide from that
    // text whether to throw.
    return ChamadaServidor::resposta(ChamadaServidor::envia(cliente(), evento, vErroServidor, preenche));
}
}

void QueryDinamica_FERR(TabelaMemoria& vTabela, const QString& vSQL)
{
    ChamadaServidor::consulta(
        cliente(), u"QueryDinamica", vTabela, vErroServidor,
        [&](ParametrosEvento& p) { p[u"SQL"].defineTexto(vSQL); }, ChamadaServidor::AlvoNaFalha::Fecha);
    // A table that never opened and one that opened with no rows lead to the same message, and
    // both leave the table closed.
    if (!vTabela.aberta() || vTabela.vazia()) {
        vTabela.fecha();
        throw ErroVorrelo(QStringLiteral("Não existem registros que atendam ao filtro informado."));
    }
}

QString Reordena_FERR()
{
    const QString r = respostaDe(u"Reordena");
    ChamadaServidor::exigeOK(r, vErroServidor);
    return r;
}

QString Backup_FERR(const QString& vArquivo, const QString& vPasta)
{
    const QString r = respostaDe(u"Backup", [&](ParametrosEvento& p) {
        p[u"Destino1"].defineTexto(vArquivo);
        p[u"Destino2"].defineTexto(vPasta);
    });
    // "Backup gerado com sucesso" is exactly 25 characters, so any text the server appends after
    // that phrase is still accepted as success.
    if (r.left(25) != QLatin1String("Backup gerado com sucesso"))
        throw ChamadaServidor::falha(r, vErroServidor);
    return r;
}

void ListaArquivosBackups_FERR(TabelaMemoria& vTabela)
{
    const ParametrosEvento resposta = ChamadaServidor::envia(
        cliente(), u"ListaArquivosBackups", vErroServidor,
        [&](ParametrosEvento& p) { ChamadaServidor::defineTabela(p, u"Tabela", vTabela); });
    // The table is loaded only when no failure was recorded; otherwise its earlier contents stay.
    if (vErroServidor.isEmpty())
        ChamadaServidor::carregaTabela(resposta, u"Tabela", vTabela);
}

QString Restore_FERR(const QString& vArquivo)
{
    const QString r = respostaDe(u"Restore", [&](ParametrosEvento& p) { p[u"Origem"].defineTexto(vArquivo); });
    ChamadaServidor::exigeOK(r, vErroServidor);
    return r;
}

QString AtualizaServidor_FERR()
{
    const QString r = respostaDe(u"AtualizaServidor");
    ChamadaServidor::exigeOK(r, vErroServidor);
    return r;
}

QString Sobre_FERR()
{
    return respostaDe(u"Sobre");
}

}

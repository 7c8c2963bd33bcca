/*
 * Wraps the material server events on T04_MATE, checks a material row and derives stock balances.
 * The two queries differ only in the event name sent, "Consulta" or "Consulta2", and share the
 * Filtro and Desativados parameters. CalculaSaldos_MATE works on a loaded table with entry, exit,
 * cost fields. It can drop rows without a positive balance, then writes each row's balance and the
 * balance-times-cost total.
 */
#include "FuncTAB_MATE.h"

#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"

namespace FuncTAB_MATE {

QString vErroServidor;
int vCampoErro = 0;

void Valida_MATE(const TabelaMemoria& vTabela)
{
    vCampoErro = 1;
    if (vTabela.comoTexto(u"T04_Material").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome do material."));
    vCampoErro = 2;
    // The group is checked as text, so a blank number counts as missing.
    if (vTabela.comoTexto(u"T04_NumGrupo").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("O grupo precisa ser informado."));
    vCampoErro = 3;
    // Equal values pass: a minimum of 10 with an ideal of 8 throws, while 10 with 10 passes.
    if (vTabela.comoDecimal(u"T04_EstqMinimo") > vTabela.comoDecimal(u"T04_EstqIdeal"))
        throw ErroVorrelo(QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo."));
}

namespace {
void consulta(QStringView evento, TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    ChamadaServidor::consulta(DM->DWClientEventsT04_MATE, evento, vTabela, vErroServidor,
                              [&](ParametrosEvento& p) {
                                  p[u"Filtro"].defineTexto(vFiltro);
                                  p[u"Desativados"].defineBooleano(vDesativados);
                              });
}
}

void Consulta_MATE(TabelaMemoria& vTabela, const QString& vFiltro, bool vDesativados)
{
    consulta(u"Consulta", vTabela, vFiltro, vDesativados);
}

void Consulta2_MATE(TabelaMemoria& vTabela, const QString& vCodigo, bool vDesativados)
{
    consulta(u"Consulta2", vTabela, vCodigo, vDesativados);
}

qint64 Grava_MATE(const TabelaMemoria& vTabela)
{
    // Reset before saving, so after a server refusal vCampoErro reads 1.
    vCampoErro = 1;
    return ChamadaServidor::grava(DM->DWClientEventsT04_MATE, vTabela, vErroServidor);
}

void Exclui_MATE(qint64 vNumero)
{
    // Sends flag 4, with the number in parameter NumMaterial.
    ChamadaServidor::exclui(DM->DWClientEventsT04_MATE, 4, u"NumMaterial", vNumero, vErroServidor);
}

namespace {
// Entries plus exits (negative) of the current row, exact to the table's six decimal places.
Decimal saldo(const TabelaMemoria& t)
{
    return t.comoDecimal(u"MEM_Entradas") + t.comoDecimal(u"MEM_Saidas");
}
}

void CalculaSaldos_MATE(TabelaMemoria& vTabela, bool vTodos)
{
    // Every path out, normal or thrown, ends the update with terminaAtualizacao.
    vTabela.iniciaAtualizacao();
    try {
        if (!vTabela.vazia()) {
            vTabela.primeiro();
            if (!vTodos) {
                int linha = 0;
                // The count is read again on each pass because deletions shrink the table.
                while (linha < vTabela.contaRegistros()) {
                    vTabela.vaiPara(linha);
                    // A deleted row's successor moves into the same index, so the index grows only
                    // for kept rows. For example, entries 5 and exits -5 give 0 and the row is
                    // deleted, while 5 and -3 give 2 and it stays.
                    if (saldo(vTabela) <= Decimal())
                        vTabela.exclui();
                    else
                        ++linha;
                }
            }
            for (int linha = 0; linha < vTabela.contaRegistros(); ++linha) {
                vTabela.vaiPara(linha);
                vTabela.edita();
                vTabela.defineValor(u"MEM_Saldo", QVariant::fromValue(saldo(vTabela)));
                vTabela.grava();
            }
            // MEM_Total becomes MEM_Saldo times MEM_CustoMed; for example, a balance of 2 at a
            // cost of 3.5 gives 7.
            vTabela.defineProduto(u"MEM_Total", u"MEM_Saldo", u"MEM_CustoMed");   // exact, whatever the size
        }
    } catch (...) {
        // A throw in the middle of an edit cancels the pending change, so the table is not left in
        // edit mode when the error is rethrown.
        if (vTabela.aberta() && vTabela.estado() != TabelaMemoria::Estado::Navegacao)
            vTabela.cancela();
        vTabela.terminaAtualizacao();
        throw;
    }
    vTabela.terminaAtualizacao();
}

}

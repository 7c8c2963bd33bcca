/*
 * Wraps each server event in one call. envia fills the parameters the client builds, shows the
 * wait cursor and sends. The query, save and delete helpers add answer checks on top of envia.
 * Answers are read back from the returned parameters: "Resposta" as text and a table parameter as
 * JSON dataset text. A refused answer becomes the ErroVorrelo that falha builds, while a failure
 * the server reports only fills vErroServidor.
 */
#include "ChamadaServidor.h"

#include "DataModu.h"

#include <QGuiApplication>

namespace ChamadaServidor {

namespace {

// The wait cursor for the length of one call (only where there is a window system).
class CursorEspera {
public:
    CursorEspera()
    {
        // qobject_cast fails for a console-only QCoreApplication, where there is no cursor to
        // change, so the destructor then has nothing to restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_ativo = true;
        }
    }
    ~CursorEspera()
    {
        if (m_ativo)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
private:
    // Keeps the restore paired with the set, so the destructor pops only a cursor this object
    // pushed.
    bool m_ativo = false;
};

const QString kOK = QStringLiteral("OK");

}

ParametrosEvento envia(ClienteEventos& cliente, QStringView evento, QString& vErroServidor, const Preenche& preenche,
                       LimpaErro limpa)
{
    if (limpa == LimpaErro::Sim)
        vErroServidor.clear();
    ParametrosEvento params = cliente.criaParametros(evento);
    if (preenche)
        preenche(params);
    // Set only after the parameters are filled, and undone by the destructor even when enviaEvento
    // throws a transport failure.
    CursorEspera cursor;
    cliente.enviaEvento(evento, params, vErroServidor);
    return params;
}

void consulta(ClienteEventos& cliente, QStringView evento, TabelaMemoria& alvo, QString& vErroServidor,
              const Preenche& preenche, AlvoNaFalha naFalha)
{
    const ParametrosEvento params = envia(cliente, evento, vErroServidor, preenche, LimpaErro::Sim);
    // Closing before the error check is what makes Fecha leave the table closed on failure; with
    // Mantem a failed call leaves it untouched.
    if (naFalha == AlvoNaFalha::Fecha)
        alvo.fecha();
    if (vErroServidor.isEmpty())
        carregaTabela(params, u"Tabela", alvo);
}

qint64 grava(ClienteEventos& cliente, const TabelaMemoria& tabela, QString& vErroServidor, const TabelaMemoria* itens)
{
    const ParametrosEvento params = envia(
        cliente, u"Grava", vErroServidor,
        [&](ParametrosEvento& p) {
            defineTabela(p, u"Tabela", tabela, QStringLiteral("MemTable"));
            if (itens)
                defineTabela(p, u"TabelaDet", *itens, QStringLiteral("MemTableDet"));
        },
        LimpaErro::Nao);
    const QString r = resposta(params);
    const qint64 numero = numeroResposta(r);
    // Zero stands both for an answer that is not a number and for a literal "0", so either one
    // throws; "-5" returns -5.
    if (numero == 0)
        throw falha(r, vErroServidor);
    return numero;
}

void gravaOK(ClienteEventos& cliente, const TabelaMemoria& tabela, QString& vErroServidor, QStringView evento)
{
    const ParametrosEvento params = envia(
        cliente, evento, vErroServidor,
        [&](ParametrosEvento& p) { defineTabela(p, u"Tabela", tabela, QStringLiteral("MemTable")); },
        LimpaErro::Nao);
    exigeOK(resposta(params), vErroServidor);
}

void exclui(ClienteEventos& cliente, int flag, QStringView chave, qint64 valor, QString& vErroServidor)
{
    // Checked before anything is sent, so without a data module no request leaves.
    if (!DM)
        throw ErroVorrelo(QStringLiteral("O módulo de dados não foi criado."));
    const qint64 usuario = DM->vNumUsuario;
    const ParametrosEvento params = envia(
        cliente, u"Exclui", vErroServidor,
        [&](ParametrosEvento& p) {
            p[u"Flag"].defineInteiro(flag);
            p[chave].defineInteiro(valor);
            p[u"NumUsuario"].defineInteiro(usuario);
        },
        LimpaErro::Nao);
    exigeOK(resposta(params), vErroServidor);
}

QString resposta(const ParametrosEvento& params, QStringView nome)
{
    return params[nome].comoTexto();
}

qint64 numeroResposta(const QString& resposta)
{
    bool ok = false;
    // Surrounding blanks are dropped before parsing: " 42 " gives 42, while "42a" or "" gives 0.
    const qint64 n = resposta.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

ErroVorrelo falha(const QString& resposta, const QString& vErroServidor)
{
    if (!resposta.isEmpty())
        return ErroVorrelo(resposta);
    if (!vErroServidor.isEmpty())
        return ErroVorrelo(vErroServidor);
    return ErroVorrelo(QStringLiteral("O servidor não executou a operação."));
}

void exigeOK(const QString& resposta, const QString& vErroServidor)
{
    // Exact, case-sensitive comparison: "ok" or "OK " is refused.
    if (resposta != kOK)
        throw falha(resposta, vErroServidor);
}

void defineTabela(ParametrosEvento& params, QStringView parametro, const TabelaMemoria& tabela, const QString& nome)
{
    // As bytes: the transport splices the dataset text into the request as it stands.
    params[parametro].defineTabelaTexto(tabela.paraJson(nome));
}

void carregaTabela(const ParametrosEvento& params, QStringView parametro, TabelaMemoria& alvo)
{
    // As bytes: the answer's dataset text as it came (a null table reads as "{}", which is refused).
    alvo.carregaJson(params[parametro].comoTabelaTexto());
}

}

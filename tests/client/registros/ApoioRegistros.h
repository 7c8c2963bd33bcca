#pragma once
// What the register tests share: a real server module on a free loopback port, the data module
// pointed at it and logged in as the administrator, and the one-row tables the include panels post.
#include "ServidorTeste.h"
#include "../comum/ApoioCliente.h"

#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"

#include "platform/dataset/TabelaMemoria.h"

#include "platform/widgets/GradeDados.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace apoio {

// The server, the program folder (Config1.ini) and DM, logged in as ADMIN (user 1).
class Ambiente {
public:
    bool inicia(ServidorTeste::Opcoes opcoes = {})
    {
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        m_srv = std::make_unique<ServidorTeste>(std::move(opcoes));
        if (!m_srv->inicia()) {
            m_erro = m_srv->erro();
            return false;
        }
        m_dm = std::make_unique<TDM>();
        m_dm->RESTClientPooler1.configura(m_srv->configTransporte());
        if (!m_srv->login(m_dm->RESTClientPooler1, QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))) {
            m_erro = QStringLiteral("login ADMIN refused");
            return false;
        }
        m_dm->vNumUsuario = 1;
        m_dm->vCabecalho = QStringLiteral("Vorrelo 1.5");
        return true;
    }
    void encerra()
    {
        m_dm.reset();
        m_srv.reset();
    }
    QString erro() const { return m_erro; }
    ServidorTeste& servidor() { return *m_srv; }
    QString pastaPrograma() const { return m_programa.path(); }

private:
    QTemporaryDir m_programa;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;
    QString m_erro;
};

// Shared with the other client window tests (../comum/ApoioCliente.h).
using apoiocliente::campo;
using apoiocliente::mensagemDe;
using apoiocliente::coluna;
using apoiocliente::textosDialogos;
using apoiocliente::nomeDoFoco;
using apoiocliente::digita;
using apoiocliente::centroDaLinha;
using apoiocliente::clicaLinha;
using apoiocliente::duploCliqueLinha;
using apoiocliente::apagaAdiados;

// A one-row table of a name register (groups, cost centres), in insert state until posted.
inline void tabelaNome(TabelaMemoria& t, const QString& prefixo, const QString& campoNome, int tamanho)
{
    t.defineCampos({campo(prefixo, TipoCampo::Inteiro), campo(campoNome, TipoCampo::Texto, tamanho),
                    campo(campoNome.left(4) + QStringLiteral("Desativado"), TipoCampo::Booleano)});
    t.fecha();
    t.abre();
    t.adiciona();
}

// The fields of the materials include panel.
inline QList<DefCampo> camposMaterial()
{
    return {campo(QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro),
            campo(QStringLiteral("T04_Material"), TipoCampo::Texto, 60),
            campo(QStringLiteral("T04_Desativado"), TipoCampo::Booleano),
            campo(QStringLiteral("T04_NumGrupo"), TipoCampo::Inteiro),
            campo(QStringLiteral("T04_CustoMedio"), TipoCampo::Decimal),
            campo(QStringLiteral("T04_EstqMinimo"), TipoCampo::Decimal),
            campo(QStringLiteral("T04_EstqIdeal"), TipoCampo::Decimal),
            campo(QStringLiteral("T04_Peso"), TipoCampo::Decimal),
            campo(QStringLiteral("T04_Unidade"), TipoCampo::Texto, 5),
            campo(QStringLiteral("T04_CodBarra"), TipoCampo::Texto, 20),
            campo(QStringLiteral("T04_NCM"), TipoCampo::Texto, 20),
            campo(QStringLiteral("T04_Obs1"), TipoCampo::Texto, 60),
            campo(QStringLiteral("T04_Obs2"), TipoCampo::Texto, 60)};
}

// The fields of the suppliers include panel.
inline QList<DefCampo> camposFornecedor()
{
    QList<DefCampo> c{campo(QStringLiteral("T08_NumFornec"), TipoCampo::Inteiro),
                      campo(QStringLiteral("T08_Fornecedor"), TipoCampo::Texto, 40),
                      campo(QStringLiteral("T08_Desativado"), TipoCampo::Booleano)};
    const std::pair<const char*, int> textos[] = {
        {"T08_RazaoSocial", 60}, {"T08_Contato", 40},  {"T08_CNPJ", 20},     {"T08_Inscricao", 20},
        {"T08_Email", 40},       {"T08_Site", 40},     {"T08_Telefone1", 20}, {"T08_Telefone2", 20},
        {"T08_Endereco", 40},    {"T08_Bairro", 30},   {"T08_Cidade", 30},   {"T08_Estado", 2},
        {"T08_CEP", 10},         {"T08_PontoRefer", 40}, {"T08_Obs1", 60},   {"T08_Obs2", 60}};
    for (const auto& [nome, tamanho] : textos)
        c << campo(QString::fromLatin1(nome), TipoCampo::Texto, tamanho);
    return c;
}

// A new row of a table whose fields are given, with some values; left in insert state.
inline void novaLinha(TabelaMemoria& t, const QList<DefCampo>& campos,
                      const QList<std::pair<QString, QVariant>>& valores)
{
    t.defineCampos(campos);
    t.fecha();
    t.abre();
    t.adiciona();
    for (const auto& [nome, valor] : valores)
        t.defineValor(nome, valor);
}

// ---- driving windows ----

inline QList<GanchosTeste::RegistroDialogo> dialogos()
{
    return GanchosTeste::registros();
}

}

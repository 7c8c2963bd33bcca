#pragma once
// What the movement tests share: a real server module on a free loopback port with a fixed today,
// the data module pointed at it and logged in as the administrator, a second client of the same
// server that builds scenarios through the events (tst_movimentos_apoio.h), and small helpers to
// drive windows headless.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"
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

namespace movtest {

// The fixed today of these tests (client and server).
inline QDate hoje() { return QDate(2024, 6, 14); }

class Ambiente {
public:
    bool inicia()
    {
        qputenv("VORRELO_HOJE", hoje().toString(Qt::ISODate).toUtf8());
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        ServidorTeste::Opcoes o;
        o.hoje = hoje().toString(Qt::ISODate);
        m_srv = std::make_unique<ServidorTeste>(o);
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
        m_dm->vCasasDecQtd = 2;
        m_dm->vCasasDecVal = 2;
        m_cliente = std::make_unique<teste::Cliente>(m_srv->configTransporte());
        if (m_cliente->entra() != QStringLiteral("1")) {
            m_erro = QStringLiteral("second login refused");
            return false;
        }
        m_estoque = std::make_unique<teste::Estoque>(*m_cliente);
        return true;
    }
    void encerra()
    {
        m_estoque.reset();
        m_cliente.reset();
        m_dm.reset();
        m_srv.reset();
    }
    QString erro() const { return m_erro; }
    ServidorTeste& servidor() { return *m_srv; }
    teste::Estoque& estoque() { return *m_estoque; }
    teste::Cliente& cliente() { return *m_cliente; }

private:
    QTemporaryDir m_programa;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<teste::Cliente> m_cliente;
    std::unique_ptr<teste::Estoque> m_estoque;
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

// The visible row whose field holds the text; -1 when none.
inline int linhaDe(const TabelaMemoria& t, const QString& nome, const QString& valor)
{
    for (int i = 0; i < t.contaRegistros(); ++i)
        if (t.valorEm(i, nome).toString() == valor)
            return i;
    return -1;
}

// ---- driving windows ----

// Types into the edit and leaves it with Tab, as a user moving on.
inline void digitaESai(QLineEdit* edit, const QString& texto)
{
    digita(edit, texto);
    QTest::keyClick(edit, Qt::Key_Tab);
}

}

// The server-call units and the call convention end to end, against the real server module:
// the data module's event clients, the settings and tools units, and the shared query, save and
// delete helpers as the register units use them.
#include "ServidorTeste.h"
#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/GanchosTeste.h"
#include "shell/tools/FuncSIS_FERR.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds a field definition for defineCampos; tamanho defaults to 0 for the integer and boolean
// fields, and only the text fields pass a length.
DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    return c;
}

// A one-row group table as the include panel posts it.
void grupo(TabelaMemoria& t, qint64 numero, const QString& nome)
{
    t.defineCampos({campo(QStringLiteral("T06_NumGrupo"), TipoCampo::Inteiro),
                    campo(QStringLiteral("T06_Grupo"), TipoCampo::Texto, 30),
                    campo(QStringLiteral("T06_Desativado"), TipoCampo::Booleano)});
    t.abre();
    t.adiciona();
    t.defineValor(u"T06_NumGrupo", numero);
    t.defineValor(u"T06_Grupo", nome);
    t.defineValor(u"T06_Desativado", false);
    t.grava();
}

// Runs f and returns the text of the ErroVorrelo it throws, so a QCOMPARE can check the exact
// message. When nothing is thrown, a fixed marker text comes back, so the comparison fails and
// shows that no error was raised. Other exception types pass through untouched.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    }
    return QStringLiteral("(nenhuma exceção)");
}

// Finds a loopback port that nothing listens on. The address is value-initialised, so sin_port is
// 0 and bind lets the kernel choose a free port. getsockname reads that port back, and the socket
// is closed without ever calling listen, so a later connect to it fails.
int portaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    ::bind(s, reinterpret_cast<sockaddr*>(&end), sizeof end);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&end), &tam);
    ::close(s);
    return ntohs(end.sin_port);
}

// The message raised when a query yields no rows. consultaDinamica expects the same text when the
// server refuses the SQL.
const QString kNada = QStringLiteral("Não existem registros que atendam ao filtro informado.");

}

// QtTest runs these slots in declaration order against one server and one data module built in
// initTestCase, so state changed by one slot carries into the next. Examples are the configuration
// left at 3 decimal places and vNumUsuario, which gravaEExcluiDeUmCadastro changes and restores.
class TstChamada : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;

private slots:
    void initTestCase()
    {
        // Set first, so everything created below runs with the program folder in the temporary
        // directory, which QTemporaryDir removes when the test object is destroyed.
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        GanchosTeste::ativaRegistro();
        m_srv = std::make_unique<ServidorTeste>();
        QVERIFY2(m_srv->inicia(), qPrintable(m_srv->erro()));
        m_dm = std::make_unique<TDM>();
        m_dm->RESTClientPooler1.configura(m_srv->configTransporte());
        QVERIFY(m_srv->login(m_dm->RESTClientPooler1, QStringLiteral("ADMIN"), QStringLiteral("ADMIN")));
        // User number 1 is the one allowed to delete in gravaEExcluiDeUmCadastro; number 2 is
        // refused there.
        m_dm->vNumUsuario = 1;
    }

    void cleanupTestCase()
    {
        // The data module is released before the server it was configured against.
        m_dm.reset();
        m_srv.reset();
    }

    void configuracaoIdaEVolta()
    {
        TabelaMemoria& conf = m_dm->MemConfig;
        // A successful load leaves exactly one row and clears vErroServidor.
        FuncTAB_CONF::Consulta_CONF(conf);
        QCOMPARE(FuncTAB_CONF::vErroServidor, QString());
        QCOMPARE(conf.contaRegistros(), 1);
        QVERIFY(conf.temCampo(u"T03_CasasDecQ"));

        conf.defineValor(u"T03_Rodape", QStringLiteral("Almoxarifado Central"));
        conf.defineValor(u"T03_CasasDecV", 3);
        conf.grava();
        // grava only posts the edit into the local table; Grava_CONF is what sends it. Closing and
        // reloading afterwards proves the values came back from the server rather than from the
        // local copy.
        FuncTAB_CONF::Grava_CONF(conf);
        conf.fecha();
        FuncTAB_CONF::Consulta_CONF(conf);
        QCOMPARE(conf.comoTexto(u"T03_Rodape"), QStringLiteral("Almoxarifado Central"));
        QCOMPARE(conf.comoInteiro(u"T03_CasasDecV"), 3);

        // A refusal comes back as the server's reason, and nothing is saved.
        conf.defineValor(u"T03_CasasDecV", 9);
        // 9 is outside the 0 to 5 range, so the save is refused and the reload still shows the 3
        // stored earlier.
        conf.grava();
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Grava_CONF(conf); }),
                 QStringLiteral("A quantidade de casas decimais deve estar entre 0 e 5."));
        FuncTAB_CONF::Consulta_CONF(conf);
        QCOMPARE(conf.comoInteiro(u"T03_CasasDecV"), 3);
    }

    void consultaDinamica()
    {
        TabelaMemoria& rel = m_dm->RelMemTable;
        // The table takes its columns from the SELECT itself, two here, with the ADMIN row current
        // after loading.
        FuncSIS_FERR::QueryDinamica_FERR(rel, QStringLiteral("SELECT T01_NumUsuario, T01_Usuario FROM T01_USUA"));
        QVERIFY(rel.contaRegistros() >= 1);
        QCOMPARE(rel.campos().size(), 2);
        QCOMPARE(rel.comoTexto(u"T01_Usuario"), QStringLiteral("ADMIN"));

        // No row: raised, table closed.
        QCOMPARE(mensagemDe([&] {
                     FuncSIS_FERR::QueryDinamica_FERR(rel, QStringLiteral("SELECT T01_Usuario FROM T01_USUA WHERE 1 = 0"));
                 }),
                 kNada);
        // The empty result leaves the table closed and vErroServidor empty, which separates "no
        // rows" from a refusal.
        QVERIFY(!rel.aberta());
        QCOMPARE(FuncSIS_FERR::vErroServidor, QString());

        // A text the server refuses: the same message; the reason only in vErroServidor.
        FuncSIS_FERR::QueryDinamica_FERR(rel, QStringLiteral("SELECT 1 AS Um"));
        QCOMPARE(mensagemDe([&] { FuncSIS_FERR::QueryDinamica_FERR(rel, QStringLiteral("DELETE FROM T06_GRUP")); }),
                 kNada);
        QVERIFY(!rel.aberta());
        // The refusal raises the same kNada text, so the server's reason can only be read here.
        QVERIFY(!FuncSIS_FERR::vErroServidor.isEmpty());
    }

    void consultaQueMantemOuFechaSuaTabela()
    {
        // The same failure report; a query that keeps its table shows the earlier rows still,
        // one that closes it shows none.
        for (bool fecha : {false, true}) {
            // A fresh table per pass, so the kept row in the Mantem pass cannot leak into the
            // Fecha pass.
            TabelaMemoria t;
            QString erro;
            ChamadaServidor::consulta(m_dm->DWClientEventsFerramentas, u"QueryDinamica", t, erro,
                                      [](ParametrosEvento& p) { p[u"SQL"].defineTexto(QStringLiteral("SELECT 1 AS Um")); });
            QCOMPARE(t.contaRegistros(), 1);
            // Two statements make the query fail after the one-row load. AlvoNaFalha decides
            // whether t keeps that row (Mantem: open, 1 row) or is closed (Fecha: 0 rows); erro is
            // filled either way.
            ChamadaServidor::consulta(
                m_dm->DWClientEventsFerramentas, u"QueryDinamica", t, erro,
                [](ParametrosEvento& p) { p[u"SQL"].defineTexto(QStringLiteral("SELECT 1; SELECT 2")); },
                fecha ? ChamadaServidor::AlvoNaFalha::Fecha : ChamadaServidor::AlvoNaFalha::Mantem);
            QVERIFY(!erro.isEmpty());
            QCOMPARE(t.aberta(), !fecha);
            QCOMPARE(t.contaRegistros(), fecha ? 0 : 1);
        }
    }

    void gravaEExcluiDeUmCadastro()
    {
        QString erro;
        TabelaMemoria t;
        grupo(t, 0, QStringLiteral("LIMPEZA"));
        // Number 0 is sent, and the record's number is read from the value grava returns.
        const qint64 numero = ChamadaServidor::grava(m_dm->DWClientEventsT06_GRUP, t, erro);
        QVERIFY(numero > 0);

        // The list query, as the lookups load it.
        ChamadaServidor::consulta(m_dm->DWClientEventsT06_GRUP, u"Consulta", m_dm->MemGrupo_Inc, erro,
                                  [](ParametrosEvento& p) {
                                      p[u"Filtro"].defineTexto(QString());
                                      p[u"Desativados"].defineBooleano(false);
                                  });
        // The new number must appear in the lookup list loaded with an empty filter and without
        // deactivated rows.
        QVERIFY(m_dm->MemGrupo_Inc.localiza(QStringLiteral("T06_NumGrupo"), numero));

        // Answers that are not a number are raised as they came.
        TabelaMemoria semNome;
        // A blank name is refused by the server, and its text is raised unchanged.
        grupo(semNome, 0, QStringLiteral("   "));
        QCOMPARE(mensagemDe([&] { ChamadaServidor::grava(m_dm->DWClientEventsT06_GRUP, semNome, erro); }),
                 QStringLiteral("É necessário informar o nome do grupo."));
        TabelaMemoria vazia;
        // Same fields as t but no row, so the server answers that it expected a record.
        vazia.copiaEstruturaDe(t);
        vazia.abre();
        QCOMPARE(mensagemDe([&] { ChamadaServidor::grava(m_dm->DWClientEventsT06_GRUP, vazia, erro); }),
                 QStringLiteral("Dados inválidos: era esperado um registro."));

        // Deletes: refused with the server's reason, then done.
        m_dm->vNumUsuario = 2;
        // As user 2 the delete is refused. The number is restored to 1 at once, because the
        // following deletes and later slots rely on user 1.
        QCOMPARE(mensagemDe([&] { ChamadaServidor::exclui(m_dm->DWClientEventsT06_GRUP, 6, u"NumGrupo", numero, erro); }),
                 QStringLiteral("Usuário inválido."));
        m_dm->vNumUsuario = 1;
        ChamadaServidor::exclui(m_dm->DWClientEventsT06_GRUP, 6, u"NumGrupo", numero, erro);
        // Deleting the same number a second time shows the first delete really removed it.
        QCOMPARE(mensagemDe([&] { ChamadaServidor::exclui(m_dm->DWClientEventsT06_GRUP, 6, u"NumGrupo", numero, erro); }),
                 QStringLiteral("Registro não encontrado."));
    }

    void ferramentas()
    {
        const QString nome = QStringLiteral("BackupVorrelo1-2024-05-06.db3");
        const QString r = FuncSIS_FERR::Backup_FERR(nome, QString());
        QVERIFY2(r.startsWith(QStringLiteral("Backup gerado com sucesso")), qPrintable(r));
        QVERIFY(QFileInfo::exists(QDir(m_srv->pastaBackup()).filePath(nome)));

        // A name that climbs out of the backup folder is rejected.
        QCOMPARE(mensagemDe([&] { FuncSIS_FERR::Backup_FERR(QStringLiteral("../fora.db3"), QString()); }),
                 QStringLiteral("Nome de backup inválido."));

        TabelaMemoria lista;
        // The caller defines and opens the list table before ListaArquivosBackups_FERR fills it.
        lista.defineCampos({campo(QStringLiteral("NomeArquivo"), TipoCampo::Texto, 40),
                            campo(QStringLiteral("Tamanho"), TipoCampo::Inteiro)});
        lista.abre();
        FuncSIS_FERR::ListaArquivosBackups_FERR(lista);
        QVERIFY(lista.localiza(QStringLiteral("NomeArquivo"), nome));
        QVERIFY(lista.comoInteiro(u"Tamanho") > 0);

        QCOMPARE(mensagemDe([&] { FuncSIS_FERR::Restore_FERR(QStringLiteral("NaoExiste.db3")); }),
                 QStringLiteral("Arquivo de backup não encontrado."));
        QCOMPARE(FuncSIS_FERR::Reordena_FERR(), QStringLiteral("OK"));
        QCOMPARE(FuncSIS_FERR::AtualizaServidor_FERR(), QStringLiteral("OK"));
        QVERIFY(!FuncSIS_FERR::Sobre_FERR().isEmpty());
    }

    void servidorInalcancavel()
    {
        // Kept because constructing a TDM makes the new one the global DM, as checked below.
        TDM* principal = m_dm.get();
        // Loads the configuration so there is a one-row table to copy into the second module.
        FuncTAB_CONF::Consulta_CONF(principal->MemConfig);

        // A second data module becomes DM; it points at a port nobody listens on.
        TDM outro;
        QCOMPARE(DM, &outro);
        ConfigTransporte c = m_srv->configTransporte();
        c.porta = portaFechada();
        outro.RESTClientPooler1.configura(c);
        outro.MemConfig.copiaDe(principal->MemConfig);
        const QString msg = mensagemDe([&] { FuncTAB_CONF::Consulta_CONF(outro.MemConfig); });
        // DM is restored before any comparison. A failing QCOMPARE returns from the slot, which
        // would otherwise leave DM pointing at the destroyed local module.
        DM = principal;
        QCOMPARE(msg, QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:%1.").arg(c.porta));
        QVERIFY(outro.MemConfig.aberta());   // the table keeps its state
        QCOMPARE(outro.MemConfig.contaRegistros(), 1);
    }
};

// Generates main for the test; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstChamada)
#include "tst_chamada.moc"

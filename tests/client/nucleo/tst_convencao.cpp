// The call convention against a scripted server: what each kind of routine sends, how it reads
// every kind of answer (ran, failure reported, transport failure), which routines close their table,
// and the messages raised. The same routines against the real server module: tst_chamada.cpp.
#include "ServidorRoteiro.h"
#include "shell/ChamadaServidor.h"
#include "shell/DataModu.h"
#include "shell/FuncTAB_CONF.h"
#include "shell/GanchosTeste.h"
#include "shell/tools/FuncSIS_FERR.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Registering Resposta as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(ServidorRoteiro::Resposta)

using Resposta = ServidorRoteiro::Resposta;

namespace {

// Builds the JSON table form the scripted server answers with: a name, field definitions (integer
// Numero and 40-character text Nome), and rows as arrays of values in field order.
QJsonObject tabelaJson(const QJsonArray& linhas)
{
    return QJsonObject{{"name", "Tabela"},
                       {"fields", QJsonArray{QJsonObject{{"name", "Numero"}, {"type", "integer"}},
                                             QJsonObject{{"name", "Nome"}, {"type", "text"}, {"size", 40}}}},
                       {"rows", linhas}};
}

QJsonObject duasLinhas()
{
    return tabelaJson(QJsonArray{QJsonArray{1, "UM"}, QJsonArray{2, "DOIS"}});
}

// Puts a table under the "Tabela" key of a successful answer, the form the query routines load
// from.
Resposta comTabela(const QJsonObject& tabela)
{
    return ServidorRoteiro::sucesso(QJsonObject{{"Tabela", tabela}});
}

// Builds a successful answer carrying a plain text under "Resposta", the form the save, delete and
// tool routines read.
Resposta comResposta(const QString& texto)
{
    return ServidorRoteiro::sucesso(QJsonObject{{"Resposta", texto}});
}

DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    return c;
}

// Finds a loopback port with nothing listening. Binding to port 0 lets the system pick a free
// port, getsockname reads it back, and closing the socket releases it, so a connection there is
// expected to be refused.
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

// A table with rows, as a window's earlier query left it.
void preencheAnterior(TabelaMemoria& t)
{
    // The single field Antigo differs from the server's fields, so the checks can tell kept rows
    // (three, field Antigo) from loaded ones (field Numero).
    t.defineCampos({campo(QStringLiteral("Antigo"), TipoCampo::Inteiro)});
    t.abre();
    for (int i = 1; i <= 3; ++i) {
        t.adiciona();
        t.defineValor(u"Antigo", i);
        t.grava();
    }
}

// Runs f and returns the message of the ErroVorrelo it throws, or "(nenhuma exceção)" when nothing
// is thrown. Exceptions of other types are not caught here.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    }
    return QStringLiteral("(nenhuma exceção)");
}

}

// Each test gets a new scripted server on its own port and a new TDM pointed at it. The temporary
// folder only gives TDM a place for its Config1.ini.
class TstConvencao : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ServidorRoteiro> m_srv;
    std::unique_ptr<TDM> m_dm;

    // Changes only the host and port of the client's current configuration; user and password are
    // kept.
    void apontaPara(int porta)
    {
        ConfigTransporte c = m_dm->RESTClientPooler1.config();
        c.host = QStringLiteral("127.0.0.1");
        c.porta = porta;
        m_dm->RESTClientPooler1.configura(c);
    }

private slots:
    // Set once for the whole run, before the first TDM is constructed in init.
    void initTestCase()
    {
        qputenv("VORRELO_PASTA", m_dir.path().toUtf8());
        GanchosTeste::ativaRegistro();
    }

    void init()
    {
        m_srv = std::make_unique<ServidorRoteiro>();
        m_dm = std::make_unique<TDM>();
        apontaPara(m_srv->porta());
        // 7 is the logged-in user number that the delete calls are expected to send as NumUsuario.
        m_dm->vNumUsuario = 7;
    }

    void cleanup()
    {
        // The TDM is destroyed before the server it points to.
        m_dm.reset();
        m_srv.reset();
    }

    // ---- query kind ----

    void consultaCarregaOuMantemOuFecha_data()
    {
        // Columns: the scripted answer; whether the target is closed on failure; then the expected
        // open state, row count, a field the table must have, and the text left in erro.
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("erro");

        // On success the table takes the server's fields and rows whichever failure mode is
        // chosen, and erro ends empty.
        QTest::newRow("executou: carrega") << comTabela(duasLinhas()) << false << true << 2 << "Numero" << "";
        QTest::newRow("executou sem linhas") << comTabela(tabelaJson({})) << false << true << 0 << "Numero" << "";
        // A failure reported by the server goes into erro without an exception. Mantem leaves the
        // three earlier rows; Fecha closes the table, which still has its Antigo field.
        QTest::newRow("falha relatada: mantém as linhas anteriores")
            << ServidorRoteiro::falha("Filtro ilegível.") << false << true << 3 << "Antigo" << "Filtro ilegível.";
        QTest::newRow("falha relatada: fecha") << ServidorRoteiro::falha("Filtro ilegível.") << true << false << 0
                                               << "Antigo" << "Filtro ilegível.";
        QTest::newRow("executou e fecha antes: carrega") << comTabela(duasLinhas()) << true << true << 2 << "Numero"
                                                         << "";
    }

    void consultaCarregaOuMantemOuFecha()
    {
        QFETCH(Resposta, resposta);
        QFETCH(bool, fecha);
        m_srv->responde(resposta);
        TabelaMemoria t;
        preencheAnterior(t);
        QString erro = QStringLiteral("erro da chamada anterior");
        // consulta posts the parameters filled by the lambda to the named event, loads the answer
        // into t, and reports a server-side failure through erro.
        ChamadaServidor::consulta(
            m_dm->DWClientEventsT06_GRUP, u"Consulta", t, erro,
            [](ParametrosEvento& p) {
                p[u"Filtro"].defineTexto(QStringLiteral(" sab "));
                p[u"Desativados"].defineBooleano(true);
            },
            fecha ? ChamadaServidor::AlvoNaFalha::Fecha : ChamadaServidor::AlvoNaFalha::Mantem);
        QTEST(erro, "erro");
        QTEST(t.aberta(), "aberta");
        QTEST(t.contaRegistros(), "linhas");
        QFETCH(QString, campo);
        QVERIFY(t.temCampo(campo));

        const auto pedido = m_srv->ultimo();
        // The path is "/TDM." plus the server-side events name plus the event. The client's
        // DWClientEvents prefix becomes DWServerEvents, as in the settings and tools paths further
        // down.
        QCOMPARE(QString::fromStdString(pedido.caminho), QStringLiteral("/TDM.DWServerEventsT06_GRUP/Consulta"));
        QCOMPARE(pedido.json(), (QJsonObject{{"Filtro", " sab "}, {"Desativados", true}}));   // untrimmed
    }

    // In both modes, a transport failure throws ErroVorrelo starting with the connection text
    // instead of filling erro. The table keeps its three rows, and erro still ends empty.
    void consultaComServidorInalcancavelNaoTocaNaTabela()
    {
        apontaPara(portaFechada());
        for (auto modo : {ChamadaServidor::AlvoNaFalha::Mantem, ChamadaServidor::AlvoNaFalha::Fecha}) {
            TabelaMemoria t;
            preencheAnterior(t);
            QString erro = QStringLiteral("x");
            const QString msg = mensagemDe([&] {
                ChamadaServidor::consulta(m_dm->DWClientEventsFerramentas, u"QueryDinamica", t, erro,
                                          [](ParametrosEvento& p) { p[u"SQL"].defineTexto(QStringLiteral("SELECT 1")); },
                                          modo);
            });
            QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível conectar ao servidor")), qPrintable(msg));
            QVERIFY(t.aberta());
            QCOMPARE(t.contaRegistros(), 3);
            QCOMPARE(erro, QString());   // queries clear it before they start
        }
    }

    // ---- save kind ----

    void gravaLeAResposta_data()
    {
        // Columns: the answer, the number grava must return, and the expected exception text,
        // where empty means none.
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("mensagem");

        // A whole number other than zero is a success and is returned, including a negative one.
        QTest::newRow("novo número") << comResposta("42") << qint64(42) << "";
        QTest::newRow("negativo conta como sucesso") << comResposta("-3") << qint64(-3) << "";
        // "0" is not a success; the text "0" itself becomes the exception message.
        QTest::newRow("zero") << comResposta("0") << qint64(0) << "0";
        QTest::newRow("motivo da recusa") << comResposta("Este grupo já está cadastrado.") << qint64(0)
                                          << "Este grupo já está cadastrado.";
        QTest::newRow("número e texto") << comResposta("12 gravado") << qint64(0) << "12 gravado";
        // An empty answer raises a fixed message rather than an empty one.
        QTest::newRow("resposta vazia") << comResposta("") << qint64(0) << "O servidor não executou a operação.";
        QTest::newRow("falha relatada") << ServidorRoteiro::falha("Banco de dados ocupado.") << qint64(0)
                                        << "Banco de dados ocupado.";
    }

    void gravaLeAResposta()
    {
        QFETCH(Resposta, resposta);
        QFETCH(qint64, numero);
        QFETCH(QString, mensagem);
        m_srv->responde(resposta);

        // The master has one row and the detail table is open with no rows. Whatever the answer,
        // grava sends the master as "MemTable" under Tabela and the detail as "MemTableDet" under
        // TabelaDet.
        TabelaMemoria mestre, itens;
        mestre.defineCampos({campo(QStringLiteral("T12_NumEntrada"), TipoCampo::Inteiro)});
        mestre.abre();
        mestre.adiciona();
        mestre.defineValor(u"T12_NumEntrada", 0);
        mestre.grava();
        itens.defineCampos({campo(QStringLiteral("T13_Qtd"), TipoCampo::Decimal)});
        itens.abre();

        QString erro = QStringLiteral("anterior");
        qint64 obtido = 0;
        // obtido stays 0 when grava throws, which is the value the rows expecting an exception
        // compare against.
        const QString msg = mensagemDe([&] { obtido = ChamadaServidor::grava(m_dm->DWClientEventsT12_ENTR, mestre, erro, &itens); });
        QCOMPARE(msg, mensagem.isEmpty() ? QStringLiteral("(nenhuma exceção)") : mensagem);
        QCOMPARE(obtido, numero);

        const QJsonObject corpo = m_srv->ultimo().json();
        QCOMPARE(corpo.value("Tabela").toObject().value("name").toString(), QStringLiteral("MemTable"));
        QCOMPARE(corpo.value("Tabela").toObject().value("rows").toArray().size(), 1);
        QCOMPARE(corpo.value("TabelaDet").toObject().value("name").toString(), QStringLiteral("MemTableDet"));
    }

    // numeroResposta accepts only a whole number that fits in qint64, with surrounding blanks
    // trimmed. A fraction, empty text, plain text or an overflow gives 0.
    void respostaNumerica_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("inteiro") << "123" << qint64(123);
        QTest::newRow("brancos em volta") << " 7 " << qint64(7);
        QTest::newRow("negativo") << "-1" << qint64(-1);
        QTest::newRow("fração não é inteiro") << "1.5" << qint64(0);
        QTest::newRow("vazio") << "" << qint64(0);
        QTest::newRow("texto") << "OK" << qint64(0);
        QTest::newRow("estouro") << "99999999999999999999" << qint64(0);
    }

    void respostaNumerica()
    {
        QFETCH(QString, texto);
        QTEST(ChamadaServidor::numeroResposta(texto), "numero");
    }

    // ---- delete kind ----

    void excluiEnviaUsuarioEExigeOK_data()
    {
        // Only the exact text "OK" is success, so "ok" fails. Any other answer text becomes the
        // exception message, and an empty answer raises the fixed message.
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("OK") << comResposta("OK") << "";
        QTest::newRow("recusa") << comResposta("Este grupo possui materiais cadastrados e não pode ser excluído.")
                                << "Este grupo possui materiais cadastrados e não pode ser excluído.";
        QTest::newRow("ok minúsculo não é OK") << comResposta("ok") << "ok";
        QTest::newRow("falha relatada") << ServidorRoteiro::falha("Registro não encontrado.")
                                        << "Registro não encontrado.";
        QTest::newRow("resposta vazia") << comResposta("") << "O servidor não executou a operação.";
    }

    void excluiEnviaUsuarioEExigeOK()
    {
        QFETCH(Resposta, resposta);
        QFETCH(QString, mensagem);
        m_srv->responde(resposta);
        QString erro;
        // The body carries the caller's flag, the key field named by the caller with its value,
        // and the logged-in user from vNumUsuario.
        const QString msg = mensagemDe([&] { ChamadaServidor::exclui(m_dm->DWClientEventsT06_GRUP, 6, u"NumGrupo", 15, erro); });
        QCOMPARE(msg, mensagem.isEmpty() ? QStringLiteral("(nenhuma exceção)") : mensagem);
        QCOMPARE(m_srv->ultimo().json(), (QJsonObject{{"Flag", 6}, {"NumGrupo", 15}, {"NumUsuario", 7}}));

        // The users' delete: the user to delete travels in NumFunc, the logged-in user in NumUsuario.
        m_srv->responde(comResposta("OK"));
        ChamadaServidor::exclui(m_dm->DWClientEventsT01_USUA, 1, u"NumFunc", 3, erro);
        QCOMPARE(m_srv->ultimo().json(), (QJsonObject{{"Flag", 1}, {"NumUsuario", 7}, {"NumFunc", 3}}));
    }

    void excluiComServidorInalcancavel()
    {
        // The delete is sent to a refused port, so the connection message names host:port.
        apontaPara(portaFechada());
        QString erro = QStringLiteral("anterior");
        const QString msg = mensagemDe([&] { ChamadaServidor::exclui(m_dm->DWClientEventsT06_GRUP, 6, u"NumGrupo", 1, erro); });
        QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:")), qPrintable(msg));
        QCOMPARE(erro, QStringLiteral("anterior"));   // saves and deletes do not clear it first
    }

    // ---- settings unit ----

    void consultaCONF()
    {
        // The shared MemConfig from TDM is the target here, not a local table.
        TabelaMemoria& t = m_dm->MemConfig;
        m_srv->responde(comTabela(duasLinhas()));
        // Two rows load without an exception, and vErroServidor is left empty.
        FuncTAB_CONF::Consulta_CONF(t);
        QCOMPARE(t.contaRegistros(), 2);
        QCOMPARE(FuncTAB_CONF::vErroServidor, QString());

        // An empty result throws this text. A server-reported failure throws the same text, closes
        // the table, and keeps the server's report in vErroServidor.
        const QString semRetorno = QStringLiteral("Não houve retorno de informações da tabela de configuração.");
        m_srv->responde(comTabela(tabelaJson({})));
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Consulta_CONF(t); }), semRetorno);

        // The rows are put back first, so the closing done by the failure path can be observed.
        preencheAnterior(t);
        m_srv->responde(ServidorRoteiro::falha("Sem banco."));
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Consulta_CONF(t); }), semRetorno);
        QVERIFY(!t.aberta());
        QCOMPARE(FuncTAB_CONF::vErroServidor, QStringLiteral("Sem banco."));
        QCOMPARE(QString::fromStdString(m_srv->ultimo().caminho), QStringLiteral("/TDM.DWServerEventsT03_CONF/Consulta"));
    }

    void gravaCONF()
    {
        TabelaMemoria t;
        t.defineCampos({campo(QStringLiteral("T03_Rodape"), TipoCampo::Texto, 60)});
        t.abre();
        t.adiciona();
        t.defineValor(u"T03_Rodape", QStringLiteral("Almoxarifado"));
        t.grava();
        // Row values travel in field order under Tabela, named MemTable; for the settings save
        // only "OK" counts as success.
        m_srv->responde(comResposta("OK"));
        FuncTAB_CONF::Grava_CONF(t);
        const QJsonObject tabela = m_srv->ultimo().json().value("Tabela").toObject();
        QCOMPARE(tabela.value("name").toString(), QStringLiteral("MemTable"));
        QCOMPARE(tabela.value("rows").toArray(), (QJsonArray{QJsonArray{"Almoxarifado"}}));

        m_srv->responde(comResposta("1"));   // a number is not "OK" for the settings
        // The rejected answer text "1" is used as the message as it stands.
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Grava_CONF(t); }), QStringLiteral("1"));
        m_srv->responde(ServidorRoteiro::falha("Acesso negado: Configuração do Sistema."));
        QCOMPARE(mensagemDe([&] { FuncTAB_CONF::Grava_CONF(t); }), QStringLiteral("Acesso negado: Configuração do Sistema."));
    }

    // ---- tools unit ----

    void queryDinamica()
    {
        // This one message is raised both for an empty result and for a server-reported failure.
        const QString nada = QStringLiteral("Não existem registros que atendam ao filtro informado.");
        TabelaMemoria& t = m_dm->RelMemTable;

        m_srv->responde(comTabela(duasLinhas()));
        FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("SELECT Numero, Nome FROM X"));
        QCOMPARE(t.contaRegistros(), 2);
        // The SQL text travels alone under the SQL key.
        QCOMPARE(m_srv->ultimo().json(), (QJsonObject{{"SQL", "SELECT Numero, Nome FROM X"}}));

        // No row: raised, and the table is closed.
        m_srv->responde(comTabela(tabelaJson({})));
        QCOMPARE(mensagemDe([&] { FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("SELECT 1")); }), nada);
        QVERIFY(!t.aberta());

        // A refused text: the same, and the report kept in vErroServidor.
        m_srv->responde(comTabela(duasLinhas()));
        // A successful call reopens the table first, so the closing below is caused by the
        // failure.
        FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("SELECT 1"));
        m_srv->responde(ServidorRoteiro::falha("Somente consultas são permitidas."));
        QCOMPARE(mensagemDe([&] { FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("DELETE FROM X")); }), nada);
        QVERIFY(!t.aberta());
        QCOMPARE(FuncSIS_FERR::vErroServidor, QStringLiteral("Somente consultas são permitidas."));

        // A transport failure: its own text, and the table as it was.
        m_srv->responde(comTabela(duasLinhas()));
        FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("SELECT 1"));
        // An HTTP 500 counts as a transport failure. It raises a different, non-empty message and
        // leaves the two loaded rows untouched.
        m_srv->responde(ServidorRoteiro::http(500, "Erro interno."));
        const QString msg = mensagemDe([&] { FuncSIS_FERR::QueryDinamica_FERR(t, QStringLiteral("SELECT 1")); });
        QVERIFY2(msg != nada && !msg.isEmpty(), qPrintable(msg));
        QVERIFY(t.aberta());
        QCOMPARE(t.contaRegistros(), 2);
    }

    void ferramentasComResposta_data()
    {
        // Columns: the tool routine called by name, the answer, the text it must return, and the
        // exception message.
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<QString>("devolve");
        QTest::addColumn<QString>("mensagem");   // "" = no exception

        const Resposta falha = ServidorRoteiro::falha("Evento recusado.");
        // Reordena, Restore and AtualizaServidor return "OK" only on an "OK" answer. A reported
        // failure or any other text throws, and nothing is returned.
        QTest::newRow("Reordena OK") << "Reordena" << comResposta("OK") << "OK" << "";
        QTest::newRow("Reordena falha não vira sucesso") << "Reordena" << falha << "" << "Evento recusado.";
        QTest::newRow("Reordena outra resposta") << "Reordena" << comResposta("Banco em uso.") << "" << "Banco em uso.";
        QTest::newRow("Reordena vazia") << "Reordena" << comResposta("") << ""
                                        << "O servidor não executou a operação.";
        // Backup succeeds when the answer begins with "Backup gerado com sucesso", 25 characters,
        // with or without a path after it. The row below changes the 25th character and fails.
        QTest::newRow("Backup com caminho") << "Backup" << comResposta("Backup gerado com sucesso em /b/x.db3")
                                            << "Backup gerado com sucesso em /b/x.db3" << "";
        QTest::newRow("Backup exato") << "Backup" << comResposta("Backup gerado com sucesso")
                                      << "Backup gerado com sucesso" << "";
        QTest::newRow("Backup difere nos 25") << "Backup" << comResposta("Backup gerado com sucessO!") << ""
                                              << "Backup gerado com sucessO!";
        QTest::newRow("Backup recusado") << "Backup" << comResposta("Nome de arquivo inválido.") << ""
                                         << "Nome de arquivo inválido.";
        QTest::newRow("Backup falha") << "Backup" << falha << "" << "Evento recusado.";
        QTest::newRow("Restore OK") << "Restore" << comResposta("OK") << "OK" << "";
        QTest::newRow("Restore recusado") << "Restore" << comResposta("Arquivo corrompido.") << ""
                                          << "Arquivo corrompido.";
        QTest::newRow("Restore falha") << "Restore" << falha << "" << "Evento recusado.";
        QTest::newRow("AtualizaServidor OK") << "AtualizaServidor" << comResposta("OK") << "OK" << "";
        QTest::newRow("AtualizaServidor vazia") << "AtualizaServidor" << comResposta("") << ""
                                                << "O servidor não executou a operação.";
        QTest::newRow("Sobre") << "Sobre" << comResposta("ServerVorrelo1 1.5") << "ServerVorrelo1 1.5" << "";
        // Sobre does not raise a reported failure; it returns empty text instead.
        QTest::newRow("Sobre falha devolve vazio") << "Sobre" << falha << "" << "";
    }

    void ferramentasComResposta()
    {
        QFETCH(QString, rotina);
        QFETCH(Resposta, resposta);
        QFETCH(QString, mensagem);
        m_srv->responde(resposta);
        FuncSIS_FERR::vErroServidor = QStringLiteral("anterior");
        QString devolvida;
        const QString msg = mensagemDe([&] {
            // The routine is picked by the rotina column; any other name falls through to
            // Sobre_FERR.
            if (rotina == QLatin1String("Reordena"))
                devolvida = FuncSIS_FERR::Reordena_FERR();
            else if (rotina == QLatin1String("Backup"))
                devolvida = FuncSIS_FERR::Backup_FERR(QStringLiteral("BackupVorrelo1-2024-01-02.db3"), QStringLiteral("/mnt/pen"));
            else if (rotina == QLatin1String("Restore"))
                devolvida = FuncSIS_FERR::Restore_FERR(QStringLiteral("BackupVorrelo1-2024-01-02.db3"));
            else if (rotina == QLatin1String("AtualizaServidor"))
                devolvida = FuncSIS_FERR::AtualizaServidor_FERR();
            else
                devolvida = FuncSIS_FERR::Sobre_FERR();
        });
        QCOMPARE(msg, mensagem.isEmpty() ? QStringLiteral("(nenhuma exceção)") : mensagem);
        QTEST(devolvida, "devolve");
        // Each tool routine posts to "/TDM.DWServerEventsFerramentas/" followed by its own name.
        QCOMPARE(QString::fromStdString(m_srv->ultimo().caminho), "/TDM.DWServerEventsFerramentas/" + rotina);
        // Backup sends the file name as Destino1 and the folder as Destino2. Restore sends only
        // Origem.
        if (rotina == QLatin1String("Backup"))
            QCOMPARE(m_srv->ultimo().json(), (QJsonObject{{"Destino1", "BackupVorrelo1-2024-01-02.db3"}, {"Destino2", "/mnt/pen"}}));
        if (rotina == QLatin1String("Restore"))
            QCOMPARE(m_srv->ultimo().json(), (QJsonObject{{"Origem", "BackupVorrelo1-2024-01-02.db3"}}));
    }

    // The target's field definitions go out with the request, and the answer's rows are loaded
    // into it.
    void listaArquivosBackups()
    {
        TabelaMemoria t;
        t.defineCampos({campo(QStringLiteral("NomeArquivo"), TipoCampo::Texto, 40),
                        campo(QStringLiteral("Tamanho"), TipoCampo::Inteiro)});
        t.abre();
        const QJsonObject lista{{"name", "Tabela"},
                                {"fields", QJsonArray{QJsonObject{{"name", "NomeArquivo"}, {"type", "text"}, {"size", 40}},
                                                      QJsonObject{{"name", "Tamanho"}, {"type", "integer"}}}},
                                {"rows", QJsonArray{QJsonArray{"BackupVorrelo1-2024-01-02.db3", 120}}}};
        m_srv->responde(comTabela(lista));
        FuncSIS_FERR::ListaArquivosBackups_FERR(t);
        QCOMPARE(t.contaRegistros(), 1);
        QCOMPARE(t.comoTexto(u"NomeArquivo"), QStringLiteral("BackupVorrelo1-2024-01-02.db3"));
        // The table travels too (its fields, no rows).
        const QJsonObject enviada = m_srv->pedidos().back().json().value("Tabela").toObject();
        QCOMPARE(enviada.value("name").toString(), QStringLiteral("MemTable"));
        QCOMPARE(enviada.value("fields").toArray().size(), 2);
        QCOMPARE(enviada.value("rows").toArray().size(), 0);

        // On a reported failure there is no exception and the table keeps the row it held when
        // sent. The report is kept in vErroServidor.
        m_srv->responde(ServidorRoteiro::falha("Pasta de backup ausente."));
        FuncSIS_FERR::ListaArquivosBackups_FERR(t);
        QCOMPARE(t.contaRegistros(), 1);   // as sent
        QCOMPARE(FuncSIS_FERR::vErroServidor, QStringLiteral("Pasta de backup ausente."));
    }
};

// QTEST_MAIN supplies main() and runs each private slot, with init before and cleanup after every
// test.
QTEST_MAIN(TstConvencao)
#include "tst_convencao.moc"

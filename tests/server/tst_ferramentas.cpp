// The tools ("TDM.DWServerEventsFerramentas") against the real server: the dynamic query's refusals,
// limits and typing; backup, list and restore with the data checked; reorganisation and the rest.
#include "ServidorTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <csignal>
#include <sys/stat.h>

namespace {

QJsonObject linhaUsuario(const QString& nome)
{
    return ServidorTeste::dataset({"T01_NumUsuario:integer", "T01_Usuario:text:20", "T01_Senha:text:20", "T01_Desativado:boolean"},
                                  {QJsonArray{QJsonValue::Null, nome, "X", false}});
}

// Runs SQL straight on a database file (a backup to damage); SQLite's message when it fails.
QString executaEm(const QString& arquivo, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    char* erro = nullptr;
    int rc = sqlite3_open(arquivo.toUtf8().constData(), &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &erro);
    const QString texto = rc == SQLITE_OK ? QString() : QString::fromUtf8(erro ? erro : sqlite3_errstr(rc));
    sqlite3_free(erro);
    sqlite3_close(db);
    return texto;
}

// A file's bytes (empty when it cannot be read).
QByteArray bytesDe(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first column of the first row of a query on a database file.
qint64 valorEm(const QString& arquivo, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

} // namespace

class TstFerramentas : public QObject {
    Q_OBJECT
    ServidorTeste s{[] {
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-03-05");
        return o;
    }()};

    QStringList usuarios()
    {
        auto t = ServidorTeste::tabelaDe(s.chama("T01_USUA", "Consulta", {{"Filtro", ""}}));
        QStringList r;
        for (t->primeiro(); !t->eof(); t->proximo())
            r << t->comoTexto(u"T01_Usuario");
        return r;
    }
    QString backup(const QString& nome, const QString& pasta2 = QString())
    {
        return s.resposta("Ferramentas", "Backup", {{"Destino1", nome}, {"Destino2", pasta2}});
    }
    std::unique_ptr<TabelaMemoria> lista()
    {
        return ServidorTeste::tabelaDe(s.chama("Ferramentas", "ListaArquivosBackups",
                                               {{"Tabela", ServidorTeste::dataset({"NomeArquivo:text:40", "Tamanho:integer"}, {})}}));
    }
    // A backup of the live database, changed by `sql`, restored; true when the restore answered "OK"
    // and the login afterwards worked.
    bool restauraAlterado(const QString& nome, const QByteArray& sql)
    {
        return backup(nome).startsWith("Backup gerado com sucesso") && executaEm(QDir(s.pastaBackup()).filePath(nome), sql).isEmpty()
               && s.resposta("Ferramentas", "Restore", {{"Origem", nome}}) == QLatin1String("OK") && s.login("ADMIN", "ADMIN");
    }
    void defineConfiguracao(const QString& coluna, const QJsonValue& valor)
    {
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", ServidorTeste::dataset({coluna}, {QJsonArray{valor}})}}),
                 QStringLiteral("OK"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(s.inicia(), qPrintable(s.erro()));
        // A group and two materials, written directly (the registers have their own tests).
        QString erro;
        QVERIFY2(s.executaSql("INSERT INTO T06_GRUP (T06_Grupo) VALUES ('LIMPEZA');"
                              "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo, T04_EstqMinimo, T04_Exclusao)"
                              " VALUES ('SABAO', 1, 1.0/3, NULL), ('VELHO', 1, 2, '2024-01-02 10:20:30');", &erro),
                 qPrintable(erro));
    }

    // ---- dynamic query ----

    void queryRecusas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << "Insert Into T06_GRUP (T06_Grupo) Values ('X')";
        QTest::newRow("update") << "Update T03_CONF Set T03_Rodape = 'X'";
        QTest::newRow("delete") << "Delete From T06_GRUP";
        QTest::newRow("drop") << "Drop Table T06_GRUP";
        QTest::newRow("create") << "Create Table X (a)";
        QTest::newRow("attach") << "Attach Database 'fora.db' As fora";
        QTest::newRow("pragma") << "Pragma writable_schema = 1";
        QTest::newRow("pragma leitura") << "Pragma table_info(T01_USUA)";
        QTest::newRow("funcao pragma") << "Select * From pragma_table_info('T01_USUA')";
        QTest::newRow("duas instrucoes") << "Select 1; Delete From T06_GRUP";
        QTest::newRow("dois selects") << "Select 1; Select 2";
        QTest::newRow("sessoes") << "Select * From T00_SESSAO";
        QTest::newRow("versao") << "Select * From T00_VERSAO";
        QTest::newRow("esquema") << "Select sql From sqlite_master";
        QTest::newRow("extensao") << "Select load_extension('x')";
        QTest::newRow("paginas") << "Select * From dbstat";
        QTest::newRow("tokenizer") << "Select fts3_tokenizer('simple')";
        QTest::newRow("vacuum") << "Vacuum";
        QTest::newRow("transacao") << "Begin";
        QTest::newRow("vazio") << "";
        QTest::newRow("brancos") << "  ;  ";
        QTest::newRow("comentario") << "-- nada";
        QTest::newRow("erro de sintaxe") << "Selet * From T06_GRUP";
        QTest::newRow("tabela inexistente") << "Select * From T99_NADA";
        QTest::newRow("cte que escreve") << "With x As (Select 1) Delete From T06_GRUP";
    }
    void queryRecusas()
    {
        QFETCH(QString, sql);
        QString erro;
        auto t = s.consulta(sql, &erro);
        QVERIFY(!t);
        QVERIFY(!erro.isEmpty());
        // Nothing changed.
        auto g = s.consulta("Select count(*) as N From T06_GRUP");
        QVERIFY(g);
        QCOMPARE(g->comoInteiro(u"N"), 1);
        QVERIFY(!QFile::exists(QDir(s.pasta()).filePath("fora.db")));
    }

    void queryAceita_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("linhas");
        QTest::newRow("ponto e virgula") << "Select 1 as Um;" << 1;
        QTest::newRow("comentario depois") << "Select 1 as Um; -- fim\n;" << 1;
        QTest::newRow("recursiva") << "With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 5) Select x From n" << 5;
        QTest::newRow("aspas duplas") << "Select StrfTime(\"%Y\", '2024-03-05') as MEM_Ano" << 1;
        QTest::newRow("visao") << "Select * From V04_MATE_Movimentacao" << 0;
        QTest::newRow("sem linhas") << "Select * From T04_MATE Where 1 = 0" << 0;
        QTest::newRow("funcao maiusculas") << "Select MAIUSCULAS('ação') as M" << 1;
    }
    void queryAceita()
    {
        QFETCH(QString, sql);
        QFETCH(int, linhas);
        QString erro;
        auto t = s.consulta(sql, &erro);
        QVERIFY2(t, qPrintable(erro));
        QCOMPARE(t->contaRegistros(), linhas);
        QVERIFY(t->contaCampos() >= 1);
    }

    void querySenhaNula()
    {
        auto t = s.consulta("Select * From T01_USUA");
        QVERIFY(t);
        QVERIFY(t->contaRegistros() >= 1);
        for (t->primeiro(); !t->eof(); t->proximo())
            QVERIFY(t->nulo(u"T01_Senha"));
        t = s.consulta("Select count(*) as N From T01_USUA Where T01_Senha Is Not Null Or T01_Senha Like '$argon%'");
        QCOMPARE(t->comoInteiro(u"N"), 0);
        // also through a subquery
        t = s.consulta("Select (Select max(T01_Senha) From T01_USUA) as S");
        QVERIFY(t->nulo(u"S"));
    }

    // Types from the declared column types, else from the values of the whole column.
    void queryTipos()
    {
        const auto r = s.post("Ferramentas", "QueryDinamica",
                              R"({"SQL": "Select T04_NumMaterial, T04_Material, T04_EstqMinimo, T04_Desativado, T04_Exclusao,
                                   T03_UltimoBackup, T03_PastaBackup, 0.00000 as qTotal, 7 as Sete, 'abc' as Texto,
                                   null as Nada, StrfTime('%m', '2024-03-05') as MEM_Mes
                                   From T04_MATE, T03_CONF Order By T04_NumMaterial"})");
        QCOMPARE(r.status, 200);
        const QJsonObject tabela = r.json()["params"].toObject()["Tabela"].toObject();
        const QJsonArray campos = tabela["fields"].toArray();
        auto campo = [&](int i) { return campos[i].toObject(); };
        const QStringList tipos = {"integer", "text", "decimal", "boolean", "datetime", "date", "text", "float",
                                   "integer", "text", "text", "text"};
        QCOMPARE(campos.size(), tipos.size());
        for (int i = 0; i < tipos.size(); ++i)
            QCOMPARE(campo(i)["type"].toString(), tipos[i]);
        QCOMPARE(campo(1)["size"].toInt(), 60);
        QVERIFY(!campo(6).contains("size"));
        QCOMPARE(campo(9)["size"].toInt(), 3);
        QVERIFY(!campo(10).contains("size"));
        QCOMPARE(campo(11)["size"].toInt(), 2);
        const QJsonArray linha1 = tabela["rows"].toArray()[0].toArray();
        const QJsonArray linha2 = tabela["rows"].toArray()[1].toArray();
        QCOMPARE(linha1[3], QJsonValue(false));
        QCOMPARE(linha2[4].toString(), QStringLiteral("2024-01-02T10:20:30"));
        QCOMPARE(linha2[2].toDouble(), 2.0);
        QCOMPARE(linha1[11].toString(), QStringLiteral("03"));   // never guessed to be a number or date
        // Decimals are written with at most 6 fraction digits.
        QVERIFY(r.corpo.contains("0.333333,"));
        QVERIFY(!r.corpo.contains("0.3333333"));

        // A column that mixes numbers and texts is text.
        auto t = s.consulta("Select 1 as M Union All Select 'xyzw'");
        QCOMPARE(t->campo(u"M").tipo, TipoCampo::Texto);
        QCOMPARE(t->campo(u"M").tamanho, 4);
        t->primeiro();
        QCOMPARE(t->comoTexto(u"M"), QStringLiteral("1"));
        // A float column admits integers.
        t = s.consulta("Select 1 as F Union All Select 2.5");
        QCOMPARE(t->campo(u"F").tipo, TipoCampo::Float);
        QCOMPARE(t->contaRegistros(), 2);
    }

    void queryLimites()
    {
        ServidorTeste::Opcoes o;
        o.ini = {"ConsultaSegundos=1", "ConsultaLimiteMB=1"};
        ServidorTeste t(o);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QString erro;
        QVERIFY(!t.consulta("With Recursive n(x) As (Select 1 Union All Select x + 1 From n) Select count(*) From n", &erro));
        QCOMPARE(erro, QStringLiteral("A consulta passou do tempo máximo de 1 segundos."));
        QVERIFY(!t.consulta("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 200000)"
                            " Select x, 'texto que ocupa espaco' as T From n", &erro));
        QCOMPARE(erro, QStringLiteral("Consulta muito extensa."));
        QVERIFY(t.consulta("Select 1 as Um"));
    }

    // No query may build a value beyond the memory limit; the refusal says so, and the server goes on.
    void queryMemoria_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("randomblob") << "Select length(randomblob(1000000000)) as N";
        QTest::newRow("zeroblob") << "Select length(zeroblob(1000000000)) as N";
        QTest::newRow("hex") << "Select length(hex(randomblob(10000000))) as N";
        QTest::newRow("group_concat") << "With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 100)"
                                         " Select length(group_concat(randomblob(1000000))) as N From n";
    }
    void queryMemoria()
    {
        QFETCH(QString, sql);
        QString erro;
        QVERIFY(!s.consulta(sql, &erro));
        QCOMPARE(erro, QStringLiteral("A consulta precisaria de mais memória do que o servidor permite (no máximo 16 MB por valor)."));
        QVERIFY(s.consulta("Select length(randomblob(1000000)) as N"));
    }

    // ---- backup, list, restore ----

    void backupNomesInvalidos_data()
    {
        QTest::addColumn<QString>("nome");
        for (const char* n : {"../fora", "a/b", "..", ".oculto", "c:x", "x\\y", "", "   ", "nome*estranho", "nome\ncom",
                              "/tmp/abs.db3"})
            QTest::newRow(n) << QString::fromUtf8(n);
        QTest::newRow("longo") << QString(101, 'n');
    }
    void backupNomesInvalidos()
    {
        QFETCH(QString, nome);
        QCOMPARE(backup(nome), QStringLiteral("Nome de backup inválido."));
        QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", nome}}), QStringLiteral("Nome de backup inválido."));
        QVERIFY(!QFile::exists(QDir(s.pasta()).filePath("fora.db3")));
        QVERIFY(!QFile::exists("/tmp/abs.db3"));
    }

    void backupELista()
    {
        const QString r = backup("BackupVorrelo1-2024-03-05.db3");
        QVERIFY2(r.startsWith("Backup gerado com sucesso"), qPrintable(r));
        const QString arquivo = QDir(s.pastaBackup()).filePath("BackupVorrelo1-2024-03-05.db3");
        QVERIFY(QFile::exists(arquivo));
        QVERIFY(r.contains(arquivo));
        // The date of the last backup is the server's today.
        auto conf = ServidorTeste::tabelaDe(s.chama("T03_CONF", "Consulta"));
        QCOMPARE(conf->comoData(u"T03_UltimoBackup"), QDate(2024, 3, 5));
        // ".db3" is added when missing; the same name again replaces the file.
        QVERIFY(backup("copia").startsWith("Backup gerado com sucesso"));
        QVERIFY(backup("copia.db3").startsWith("Backup gerado com sucesso"));

        auto t = lista();
        QVERIFY(t);
        QStringList nomes;
        for (t->primeiro(); !t->eof(); t->proximo()) {
            nomes << t->comoTexto(u"NomeArquivo");
            const qint64 tamanho = QFileInfo(QDir(s.pastaBackup()).filePath(nomes.last())).size();
            QCOMPARE(t->comoInteiro(u"Tamanho"), (tamanho + 1023) / 1024);
        }
        QCOMPARE(nomes, QStringList({"copia.db3", "BackupVorrelo1-2024-03-05.db3"}));
        QVERIFY(t->campo(u"NomeArquivo").tamanho >= 40);
    }

    // The second copy goes only into the folder of the settings row, and only when it exists.
    void segundaCopia()
    {
        QTemporaryDir pasta2, outra;
        defineConfiguracao("T03_PastaBackup:text", pasta2.path());
        QString r = backup("dupla.db3", pasta2.path());
        QVERIFY2(r.contains("\rCópia: "), qPrintable(r));
        QVERIFY(QFile::exists(pasta2.filePath("dupla.db3")));

        // Another program's file of the same name in that folder is never replaced.
        {
            QFile alheio(pasta2.filePath("outroprograma.db3"));
            QVERIFY(alheio.open(QIODevice::WriteOnly));
            alheio.write("dados de outro programa");
        }
        r = backup("outroprograma.db3", pasta2.path());
        QVERIFY(r.startsWith("Backup gerado com sucesso"));
        QVERIFY2(r.contains("não é um backup do Vorrelo"), qPrintable(r));
        QFile alheio(pasta2.filePath("outroprograma.db3"));
        QVERIFY(alheio.open(QIODevice::ReadOnly));
        QCOMPARE(alheio.readAll(), QByteArray("dados de outro programa"));
        // A backup of ours is replaced.
        QVERIFY(backup("dupla.db3", pasta2.path()).contains("\rCópia: "));

        r = backup("dupla.db3", outra.path());
        QVERIFY(r.startsWith("Backup gerado com sucesso"));
        QVERIFY(r.contains("não é a das configurações"));
        QVERIFY(!QFile::exists(outra.filePath("dupla.db3")));

        const QString inexistente = pasta2.filePath("nao/existe");
        defineConfiguracao("T03_PastaBackup:text", inexistente);
        r = backup("dupla.db3", inexistente);
        QVERIFY(r.startsWith("Backup gerado com sucesso"));
        QVERIFY(r.contains("não existe"));
        QVERIFY(!QFile::exists(inexistente));
        defineConfiguracao("T03_PastaBackup:text", "");
    }

    void restoreIdaEVolta()
    {
        QCOMPARE(s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario("ANTES")}}).toInt() > 1, true);
        QVERIFY(backup("ponto.db3").startsWith("Backup gerado com sucesso"));
        QVERIFY(s.resposta("T01_USUA", "Grava", {{"Tabela", linhaUsuario("DEPOIS")}}).toInt() > 1);
        QVERIFY(usuarios().contains("DEPOIS"));

        QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", "ponto.db3"}}), QStringLiteral("OK"));
        // Every session was dropped: the client restarts and logs in again.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, s.resposta("Ferramentas", "Sobre"));
        // The restored file (a new one under the same name) is locked against a second server too.
        QProcess segundo;
        segundo.start(ServidorTeste::programa(), {"--porta", "0", "--banco", s.caminhoBanco(), "--pasta-backup",
                                                  s.pastaBackup(), "--config", s.arquivoConfig()});
        QVERIFY(segundo.waitForFinished(10000));
        QCOMPARE(segundo.exitCode(), 3);
        QVERIFY(s.login("ADMIN", "ADMIN"));
        QVERIFY(usuarios().contains("ANTES"));
        QVERIFY(!usuarios().contains("DEPOIS"));
        auto g = s.consulta("Select count(*) as N From T04_MATE");
        QCOMPARE(g->comoInteiro(u"N"), 2);

        // The database as it was before the restore was kept, and can itself be restored.
        auto t = lista();
        QString seguranca;
        for (t->primeiro(); !t->eof(); t->proximo()) {
            if (t->comoTexto(u"NomeArquivo").startsWith("AntesRestore-"))
                seguranca = t->comoTexto(u"NomeArquivo");
        }
        QVERIFY(!seguranca.isEmpty());
        QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", seguranca}}), QStringLiteral("OK"));
        QVERIFY(s.login("ADMIN", "ADMIN"));
        QVERIFY(usuarios().contains("DEPOIS"));
    }

    // A backup is restored only when it is whole, has exactly this system's schema of its version and
    // holds only data the server's saves would have written; anything else is refused with its reason
    // (for data: the table and the first offending row) and the live database stays as it was.
    // "backup:" rows take a backup of the live database and change it with the SQL that follows.
    void restoreRecusas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");   // written into the backup folder first (when not empty)
        QTest::addColumn<QString>("resposta");
        const QString invalido = QStringLiteral("O arquivo informado não é um backup válido do Vorrelo: ");
        QTest::newRow("inexistente") << "nao-existe.db3" << QByteArray() << "Arquivo de backup não encontrado.";
        QTest::newRow("sem .db3") << "ponto" << QByteArray() << "Nome de backup inválido.";
        QTest::newRow("o proprio banco") << "../VorreloDB.db3" << QByteArray() << "Nome de backup inválido.";
        QTest::newRow("lixo") << "lixo.db3" << QByteArray("isto não é um banco de dados") << invalido + "o arquivo não pôde ser lido.";
        QTest::newRow("banco alheio") << "alheio.db3" << QByteArray("sqlite:create table x(a)") << invalido + "faltam as tabelas do sistema.";
        QTest::newRow("pasta") << "pasta.db3" << QByteArray("dir:") << "Arquivo de backup não encontrado.";
        const struct {
            const char* caso;
            const char* sql;
            const char* motivo;
        } hostis[] = {
            {"tabela a menos", "DROP TABLE T09_SETO", "falta a tabela T09_SETO"},
            {"visao a menos", "DROP VIEW V04_MATE_Movimentacao", "falta a visão V04_MATE_Movimentacao"},
            {"gatilho", "CREATE TRIGGER TG_GRUPO AFTER UPDATE ON T06_GRUP BEGIN UPDATE T05_LOTE SET T05_Entradas = 0; END",
             "o gatilho TG_GRUPO não faz parte do banco do sistema"},
            {"visao a mais", "CREATE VIEW V99_EXTRA AS SELECT 1 AS Um", "a visão V99_EXTRA não faz parte do banco do sistema"},
            {"tabela a mais", "CREATE TABLE T99_EXTRA (a)", "a tabela T99_EXTRA não faz parte do banco do sistema"},
            {"indice a mais", "CREATE INDEX I99_Extra ON T06_GRUP (T06_Grupo)", "o índice I99_Extra não faz parte do banco do sistema"},
            {"indice a menos", "DROP INDEX I05_Material", "falta o índice I05_Material"},
            {"coluna a mais", "ALTER TABLE T06_GRUP ADD COLUMN T06_Extra TEXT", "a tabela T06_GRUP não está como no sistema"},
            {"coluna a menos", "ALTER TABLE T08_FORN DROP COLUMN T08_Site", "a tabela T08_FORN não está como no sistema"},
            {"visao trocada", "DROP VIEW V04_MATE_Movimentacao; CREATE VIEW V04_MATE_Movimentacao AS SELECT 1 AS Data",
             "a visão V04_MATE_Movimentacao não está como no sistema"},
            {"versao futura", "UPDATE T00_VERSAO SET T00_Versao = 99", "a versão do banco (99) não é uma que este servidor conheça"},
            {"sem versao", "DELETE FROM T00_VERSAO", "a versão do banco (0) não é uma que este servidor conheça"},
            {"referencia quebrada", "PRAGMA foreign_keys = OFF; INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES ('ORFAO', 999)",
             "T04_MATE, linha 3: T04_NumGrupo (999) não é um registro de T06_GRUP"},
            // A trigger may share its name with an index or a view: the schema is compared by kind and name.
            {"gatilho com nome de indice",
             "DROP INDEX I05_Material;"
             "CREATE TRIGGER I05_Material AFTER UPDATE ON T06_GRUP BEGIN UPDATE T06_GRUP SET T06_Grupo = 'HACKED'; END;"
             "CREATE INDEX I05_Material ON T05_LOTE (T05_NumMaterial)",
             "o gatilho I05_Material não faz parte do banco do sistema"},
            {"gatilho com nome de tabela",
             "CREATE TRIGGER T06_GRUP AFTER UPDATE ON T06_GRUP BEGIN UPDATE T01_USUA SET T01_Senha = 'x'; END",
             "o gatilho T06_GRUP não faz parte do banco do sistema"},
            // Numbering counters out of line with their tables' rows.
            {"contador no limite", "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'T06_GRUP'",
             "T06_GRUP: o contador de números (sqlite_sequence) é 9223372036854775807; deveria estar entre o maior"
             " número da tabela (1) e 2147483647"},
            {"contador atrasado", "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'T04_MATE'",
             "T04_MATE: o contador de números (sqlite_sequence) é 0; deveria estar entre o maior número da tabela (2)"
             " e 2147483647"},
        };
        for (const auto& h : hostis)
            QTest::newRow(h.caso) << QStringLiteral("hostil-%1.db3").arg(QString::fromUtf8(h.caso).replace(' ', '-'))
                                  << QByteArray("backup:") + h.sql << invalido + QString::fromUtf8(h.motivo) + '.';

        // Data no save would write, each on top of these movements of material 1: an order of 81
        // turned into an entry of 81 into lot 1, a requisition turned into an exit of 1, a loss of 1.
        const QByteArray movimentos =
            "INSERT INTO T08_FORN (T08_Fornecedor) VALUES ('FORN');"
            "INSERT INTO T07_CENC (T07_CentroCusto) VALUES ('CC');"
            "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade) VALUES (1, 'L1', '2025-01-01');"
            "INSERT INTO T10_PED1 (T10_NumFornec, T10_Data, T10_VirouEntrada) VALUES (1, '2024-01-05', 1);"
            "INSERT INTO T11_PED2 (T11_NumPedido, T11_NumMaterial, T11_Qtd, T11_Valor) VALUES (1, 1, 81, 2);"
            "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF, T12_NumPedido) VALUES (1, '2024-01-10', 'NF1', 1);"
            "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) VALUES (1, 1, 81, 2);"
            "INSERT INTO T14_REQ1 (T14_NumUsuario, T14_Data, T14_VirouSaida) VALUES (1, '2024-01-11', 1);"
            "INSERT INTO T15_REQ2 (T15_NumRequis, T15_NumMaterial, T15_Qtd) VALUES (1, 1, 1);"
            "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data, T16_NumRequis, T16_NumUsuario) VALUES (1, '2024-01-12', 1, 1);"
            "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 1);"
            "INSERT INTO T18_PER1 (T18_Data, T18_Obs1) VALUES ('2024-01-13', 'QUEBRA');"
            "INSERT INTO T19_PER2 (T19_NumPerda, T19_NumLote, T19_Qtd) VALUES (1, 1, 1);";
        // Lot 1 with eleven entries of 999,999,998.999999 (10,999,999,988.999989) and ten exits of as much,
        // besides the base's exit and loss of 1.
        const QByteArray onzeBilhoes =
            "UPDATE T13_ENT2 SET T13_Qtd = 999999998.999999;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
            " INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) SELECT 1, 1, 999999998.999999, 2 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
            " INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) SELECT 1, 1, 999999998.999999 FROM n;";
        const struct {
            const char* caso;
            QByteArray sql;
            const char* motivo;
        } dados[] = {
            {"movimentos validos", "", nullptr},
            {"saida acima das entradas", "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 100000)",
             "T05_LOTE, linha 1: as saídas e perdas do lote (100.002) passam das suas entradas (81)"},
            // Quantities have six fraction digits: an exit past the entries in the fifth or the sixth is
            // refused too, and above 10^10 units in one lot as well (sums in exact millionths).
            {"saida acima das entradas na quinta casa", "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 79.00001)",
             "T05_LOTE, linha 1: as saídas e perdas do lote (81,00001) passam das suas entradas (81)"},
            {"saida acima das entradas na sexta casa", "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 79.000001)",
             "T05_LOTE, linha 1: as saídas e perdas do lote (81,000001) passam das suas entradas (81)"},
            {"saida acima das entradas alem de 10 bilhoes",
             onzeBilhoes + "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 999999997)",
             "T05_LOTE, linha 1: as saídas e perdas do lote (10.999.999.988,99999) passam das suas entradas"
             " (10.999.999.988,999989)"},
            {"saida igual as entradas alem de 10 bilhoes",
             onzeBilhoes + "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 999999996.999999)", nullptr},
            // An exit or a loss dated before its lot's first entry.
            {"saida antes da primeira entrada", "UPDATE T16_SAI1 SET T16_Data = '2024-01-09'",
             "T17_SAI2, linha 1: a saída é de 09/01/2024, anterior à primeira entrada do lote 1 (10/01/2024)"},
            {"perda antes da primeira entrada", "UPDATE T18_PER1 SET T18_Data = '2024-01-09'",
             "T19_PER2, linha 1: a perda é de 09/01/2024, anterior à primeira entrada do lote 1 (10/01/2024)"},
            {"quantidade em texto", "UPDATE T13_ENT2 SET T13_Qtd = 'muito'", "T13_ENT2, linha 1: T13_Qtd não é um número (\"muito\")"},
            {"quantidade negativa", "UPDATE T19_PER2 SET T19_Qtd = -5",
             "T19_PER2, linha 1: T19_Qtd (-5) deve ser maior que 0 e no máximo 999.999.999"},
            {"quantidade com sete casas", "UPDATE T13_ENT2 SET T13_Qtd = 81.0000001", "T13_ENT2, linha 1: T13_Qtd tem mais de 6 casas decimais"},
            {"quantidade infima", "UPDATE T19_PER2 SET T19_Qtd = 1e-300", "T19_PER2, linha 1: T19_Qtd tem mais de 6 casas decimais"},
            {"valor negativo", "UPDATE T13_ENT2 SET T13_Valor = -0.000011",
             "T13_ENT2, linha 1: T13_Valor (-0,000011) deve estar entre 0 e 999.999.999"},
            {"data anterior a 2001", "UPDATE T12_ENT1 SET T12_Data = '2000-12-31'",
             "T12_ENT1, linha 1: T12_Data (2000-12-31) é anterior a 01/01/2001"},
            {"data impossivel", "UPDATE T16_SAI1 SET T16_Data = '2024-19-39'",
             "T16_SAI1, linha 1: T16_Data não é uma data válida (\"2024-19-39\")"},
            {"dia inexistente", "UPDATE T18_PER1 SET T18_Data = '2023-02-29'",
             "T18_PER1, linha 1: T18_Data não é uma data válida (\"2023-02-29\")"},
            {"margem fora", "PRAGMA ignore_check_constraints = ON; UPDATE T03_CONF SET T03_MargemSup = 1000",
             "T03_CONF, linha 1: T03_MargemSup (1000) deve estar entre 10 e 90"},
            {"casas decimais", "PRAGMA ignore_check_constraints = ON; UPDATE T03_CONF SET T03_CasasDecQ = 99",
             "T03_CONF, linha 1: T03_CasasDecQ (99) deve estar entre 0 e 5"},
            {"saida de usuario inexistente", "UPDATE T16_SAI1 SET T16_NumUsuario = 999999",
             "T16_SAI1, linha 1: T16_NumUsuario (999999) não é um registro de T01_USUA"},
            {"entrada de pedido inexistente", "UPDATE T12_ENT1 SET T12_NumPedido = 999999",
             "T12_ENT1, linha 1: T12_NumPedido (999999) não é um registro de T10_PED1"},
            {"lote excluido com itens", "UPDATE T05_LOTE SET T05_Exclusao = '2024-02-01 10:00:00'",
             "T13_ENT2, linha 1: T13_NumLote (1) é um lote excluído, mas o item está ativo"},
            {"item ativo de documento excluido", "UPDATE T16_SAI1 SET T16_Exclusao = '2024-02-01 10:00:00'",
             "T17_SAI2, linha 1: T17_NumSaida (1) é um documento excluído, mas o item está ativo"},
            // Only hashes the server writes are ever verified: one of another cost would take what its
            // writer chose (1 GiB of memory, or 2,000 passes: a minute of a checker), a password in the
            // clear or an oversize text is no hash at all.
            {"senha em texto claro", "UPDATE T01_USUA SET T01_Senha = 'ADMIN'",
             "T01_USUA, linha 1: T01_Senha não é uma senha cifrada por este servidor"},
            {"senha enorme", "UPDATE T01_USUA SET T01_Senha = T01_Senha || hex(zeroblob(5000000))",
             "T01_USUA, linha 1: T01_Senha não é uma senha cifrada por este servidor"},
            {"senha com 1 GiB de memoria", "UPDATE T01_USUA SET T01_Senha = replace(T01_Senha, '$m=65536,', '$m=1048576,')",
             "T01_USUA, linha 1: T01_Senha não é uma senha cifrada por este servidor"},
            {"senha com 2000 passagens", "UPDATE T01_USUA SET T01_Senha = replace(T01_Senha, ',t=2,', ',t=2000,')",
             "T01_USUA, linha 1: T01_Senha não é uma senha cifrada por este servidor"},
        };
        for (const auto& d : dados)
            QTest::newRow(d.caso) << QStringLiteral("dados-%1.db3").arg(QString::fromUtf8(d.caso).replace(' ', '-'))
                                  << QByteArray("backup:") + movimentos + d.sql
                                  << (d.motivo ? invalido + QString::fromUtf8(d.motivo) + '.' : QStringLiteral("OK"));

        // The administrator: user 1, active and without restrictions.
        QTest::newRow("sem usuario 1") << "dados-sem-usuario-1.db3"
                                       << QByteArray("backup:PRAGMA foreign_keys = ON; DELETE FROM T01_USUA WHERE T01_NumUsuario = 1")
                                       << invalido + "T01_USUA: falta o usuário 1, o administrador do programa.";
        QTest::newRow("administrador desativado")
            << "dados-administrador-desativado.db3"
            << QByteArray("backup:UPDATE T01_USUA SET T01_Desativado = 1 WHERE T01_NumUsuario = 1")
            << invalido + "T01_USUA, linha 1: o administrador do programa não pode estar desativado.";
        QTest::newRow("administrador restrito")
            << "dados-administrador-restrito.db3"
            << QByteArray("backup:INSERT INTO T02_ACAO (T02_NumUsuario, T02_Acao) VALUES (1, 'Backup')")
            << invalido + "T02_ACAO, linha 1 / Backup: o administrador do programa não pode ter restrições de acesso.";
    }
    void restoreRecusas()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, resposta);
        const QString caminho = QDir(s.pastaBackup()).filePath(nome);
        if (conteudo.startsWith("sqlite:") || conteudo.startsWith("backup:")) {
            if (conteudo.startsWith("backup:"))
                QVERIFY(backup(nome).startsWith("Backup gerado com sucesso"));
            const QString erro = executaEm(caminho, conteudo.mid(7));
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        } else if (conteudo == "dir:") {
            QDir().mkpath(caminho);
        } else if (!conteudo.isEmpty()) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo.repeated(200));
        }
        const QStringList antes = usuarios();
        const QStringList copias = QDir(s.pastaBackup()).entryList({"AntesRestore-*"});
        QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", nome}}), resposta);
        if (resposta == QLatin1String("OK")) {
            // The rows the others spoil are themselves what the server writes: put the database back.
            QVERIFY(s.login("ADMIN", "ADMIN"));
            const QStringList novas = QDir(s.pastaBackup()).entryList({"AntesRestore-*"});
            QCOMPARE(novas.size(), copias.size() + 1);
            QString seguranca;
            for (const QString& n : novas)
                seguranca = copias.contains(n) ? seguranca : n;
            QCOMPARE(s.resposta("Ferramentas", "Restore", {{"Origem", seguranca}}), QStringLiteral("OK"));
            QVERIFY(s.login("ADMIN", "ADMIN"));
            QCOMPARE(usuarios(), antes);
            return;
        }
        QCOMPARE(usuarios(), antes);   // still logged in, same data
        QCOMPARE(QDir(s.pastaBackup()).entryList({"AntesRestore-*"}), copias);
        QVERIFY(!QFile::exists(s.caminhoBanco() + ".restaurando"));
        // Nothing the backup carried reached the live database.
        QCOMPARE(s.consulta("Select count(*) as N From T05_LOTE")->comoInteiro(u"N"), 0);
        QCOMPARE(s.resposta("T06_GRUP", "Grava", {{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                                    {QJsonArray{1, "LIMPEZA"}})}}),
                 QStringLiteral("1"));
        QCOMPARE(s.consulta("Select T06_Grupo From T06_GRUP Where T06_NumGrupo = 1")->comoTexto(u"T06_Grupo"),
                 QStringLiteral("LIMPEZA"));
    }

    // A table whose numbers have run out is not a full disk: the save says which table it is.
    void numeracaoEsgotada()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QString erro;
        QVERIFY2(t.executaSql("INSERT INTO T06_GRUP (T06_Grupo) VALUES ('G');"
                              "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'T06_GRUP'", &erro),
                 qPrintable(erro));
        const auto linha = ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"}, {QJsonArray{QJsonValue::Null, "NOVO"}});
        QString texto;
        try {
            t.resposta("T06_GRUP", "Grava", {{"Tabela", linha}});
        } catch (const ErroVorrelo& e) {
            texto = e.mensagem();
        }
        QVERIFY2(texto.contains("Não há mais números livres para novos registros na tabela T06_GRUP; nada foi gravado."),
                 qPrintable(texto));
        QVERIFY2(!texto.contains("disco"), qPrintable(texto));
        QCOMPARE(t.consulta("Select count(*) as N From T06_GRUP")->comoInteiro(u"N"), 1);
        // Other tables go on.
        QCOMPARE(t.resposta("T07_CENC", "Grava", {{"Tabela", ServidorTeste::dataset({"T07_NumCC:integer", "T07_CentroCusto:text:30"},
                                                                                   {QJsonArray{QJsonValue::Null, "CC"}})}}),
                 QStringLiteral("1"));
    }

    // A restored database carries the lot figures and average costs its items give, whatever the
    // backup said; every restore keeps its own safety copy, however close together.
    void restoreRecalculaEstoque()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QString erro;
        QVERIFY2(t.executaSql("INSERT INTO T06_GRUP (T06_Grupo) VALUES ('G');"
                              "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES ('SABAO', 1);"
                              "INSERT INTO T08_FORN (T08_Fornecedor) VALUES ('FORN');"
                              "INSERT INTO T07_CENC (T07_CentroCusto) VALUES ('CC');"
                              "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade) VALUES (1, 'L1', '2025-01-01');"
                              "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade, T05_Exclusao)"
                              " VALUES (1, 'VELHO', '2025-01-01', '2024-01-01 10:00:00');"
                              "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF) VALUES (1, '2024-01-10', 'NF1'), (1, '2024-01-11', 'NF2');"
                              "INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) VALUES (1, 1, 10, 2), (2, 1, 10, 3);"
                              "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data) VALUES (1, '2024-01-12');"
                              "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 4);", &erro),
                 qPrintable(erro));
        QVERIFY(t.resposta("Ferramentas", "Backup", {{"Destino1", "figuras.db3"}, {"Destino2", ""}}).startsWith("Backup gerado"));
        QCOMPARE(executaEm(QDir(t.pastaBackup()).filePath("figuras.db3"),
                           "UPDATE T05_LOTE SET T05_Entradas = 999, T05_Saidas = 1, T05_Custo = 7;"
                           "UPDATE T04_MATE SET T04_CustoMedio = 55"),
                 QString());

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(t.resposta("Ferramentas", "Restore", {{"Origem", "figuras.db3"}}), QStringLiteral("OK"));
            QVERIFY(t.login("ADMIN", "ADMIN"));
        }
        auto lotes = t.consulta("Select T05_Lote, T05_Entradas, T05_Saidas, T05_Custo, T04_CustoMedio"
                                " From T05_LOTE, T04_MATE Where T04_NumMaterial = T05_NumMaterial Order By T05_NumLote");
        QVERIFY(lotes);
        QCOMPARE(lotes->contaRegistros(), 2);
        lotes->primeiro();
        QCOMPARE(lotes->comoDecimal(u"T05_Entradas"), Decimal::deInteiro(20));
        QCOMPARE(lotes->comoDecimal(u"T05_Saidas"), Decimal::deInteiro(4));
        QCOMPARE(lotes->comoDecimal(u"T05_Custo"), Decimal::deTexto(u"2.5"));
        QCOMPARE(lotes->comoDecimal(u"T04_CustoMedio"), Decimal::deTexto(u"2.5"));
        lotes->proximo();   // the deleted lot carries no figures
        QCOMPARE(lotes->comoDecimal(u"T05_Entradas"), Decimal());
        QCOMPARE(lotes->comoDecimal(u"T05_Saidas"), Decimal());
        QCOMPARE(lotes->comoDecimal(u"T05_Custo"), Decimal());
        QCOMPARE(QDir(t.pastaBackup()).entryList({"AntesRestore-*"}).size(), 3);
    }

    // A backup of an earlier version of the schema is restored and brought up to date: the lot indexes
    // of version 2, the table of the addresses users log in from of version 3 (the login after the
    // restore writes its row there).
    void restoreVersaoAnterior_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("versao 1") << QByteArray("DROP TABLE T00_ENDERECO; DROP INDEX I13_LoteVivo; DROP INDEX I17_LoteVivo;"
                                                " DROP INDEX I19_LoteVivo; UPDATE T00_VERSAO SET T00_Versao = 1");
        QTest::newRow("versao 2") << QByteArray("DROP TABLE T00_ENDERECO; UPDATE T00_VERSAO SET T00_Versao = 2");
    }
    void restoreVersaoAnterior()
    {
        QFETCH(QByteArray, sql);
        QVERIFY(restauraAlterado("anterior.db3", sql));
        QCOMPARE(s.consulta("Select count(*) as N From T04_MATE")->comoInteiro(u"N"), 2);
        QCOMPARE(valorEm(s.caminhoBanco(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'I1%_LoteVivo'"), 3);
        QCOMPARE(valorEm(s.caminhoBanco(), "SELECT max(T00_Versao) FROM T00_VERSAO"), 3);
        QCOMPARE(valorEm(s.caminhoBanco(), "SELECT count(*) FROM T00_ENDERECO WHERE T00_NumUsuario = 1"), 1);
    }

    // A backup's planner statistics are not restored: rows claiming a billion rows per key would steer
    // the plans of every query of the restored database.
    void restoreSemEstatisticas()
    {
        QVERIFY(restauraAlterado("estatisticas.db3", "ANALYZE; DELETE FROM sqlite_stat1; INSERT INTO sqlite_stat1"
                                                     " VALUES ('T17_SAI2', 'I17_Lote', '1000000000 1000000000')"));
        QCOMPARE(valorEm(s.caminhoBanco(), "SELECT count(*) FROM sqlite_stat1"), 0);
    }

    // Whatever the umask it inherits, the server makes its database (with its -wal and -shm), the backups,
    // the second copies, the safety copy and the restored database readable by its own user only, and
    // the folders it creates on the way private; a folder that was there keeps its mode.
    void modosDosArquivos()
    {
        const struct SemUmask {
            mode_t antiga = ::umask(0);
            ~SemUmask() { ::umask(antiga); }
        } semUmask;
        const auto modo = [](const QString& caminho) {
            struct stat st {};
            return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QTemporaryDir raiz;
        const QString existente = raiz.filePath("existente");
        QVERIFY(QDir().mkdir(existente));
        QCOMPARE(::chmod(QFile::encodeName(existente).constData(), 0755), 0);

        // A start that creates the folders of its database and of its backups.
        const QString banco = existente + "/dados/VorreloDB.db3";
        QProcess p;
        p.setReadChannel(QProcess::StandardError);
        p.start(ServidorTeste::programa(), {"--porta", "0", "--banco", banco, "--pasta-backup", raiz.filePath("copias/Backups"),
                                            "--config", s.arquivoConfig()});
        QVERIFY(p.waitForStarted(10000));
        QByteArray saida;
        QElapsedTimer relogio;
        relogio.start();
        while (!saida.contains("escutando") && p.state() == QProcess::Running && relogio.elapsed() < 10000) {
            p.waitForReadyRead(100);
            saida += p.readAllStandardError();
        }
        QVERIFY2(saida.contains("escutando"), saida.constData());
        for (const QString& arquivo : {banco, banco + "-wal", banco + "-shm"})
            QCOMPARE(modo(arquivo), 0600);
        for (const QString& pasta : {existente + "/dados", raiz.filePath("copias"), raiz.filePath("copias/Backups")})
            QCOMPARE(modo(pasta), 0700);
        QCOMPARE(modo(existente), 0755);
        p.terminate();
        QVERIFY(p.waitForFinished(10000));

        // Backups, a second copy into the settings' folder, a restore.
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(modo(t.pastaBackup()), 0700);
        QCOMPARE(t.resposta("T03_CONF", "Grava", {{"Tabela", ServidorTeste::dataset({"T03_PastaBackup:text"}, {QJsonArray{existente}})}}),
                 QStringLiteral("OK"));
        QVERIFY(t.resposta("Ferramentas", "Backup", {{"Destino1", "modos.db3"}, {"Destino2", existente}}).contains("\rCópia: "));
        QCOMPARE(modo(QDir(t.pastaBackup()).filePath("modos.db3")), 0600);
        QCOMPARE(modo(existente + "/modos.db3"), 0600);
        QCOMPARE(modo(existente), 0755);
        QCOMPARE(t.resposta("Ferramentas", "Restore", {{"Origem", "modos.db3"}}), QStringLiteral("OK"));
        QVERIFY(t.login("ADMIN", "ADMIN"));
        for (const QString& arquivo : {t.caminhoBanco(), t.caminhoBanco() + "-wal", t.caminhoBanco() + "-shm"})
            QCOMPARE(modo(arquivo), 0600);
        const QStringList seguranca = QDir(t.pastaBackup()).entryList({"AntesRestore-*"});
        QCOMPARE(seguranca.size(), 1);
        QCOMPARE(modo(QDir(t.pastaBackup()).filePath(seguranca.first())), 0600);
    }

    // A database copied into place while the server is stopped (the manual restore) is checked at start
    // as a restore checks a backup's schema: an object of its own stops the start with a line naming
    // it, before anything runs; a database of this server, of this version or an earlier one, starts.
    void bancoPostoAMao_data()
    {
        QTest::addColumn<QByteArray>("sql");   // run on a backup of the live database ("alheio:" a new file)
        QTest::addColumn<QString>("recusa");   // empty: it starts
        QTest::newRow("backup do servidor") << QByteArray() << QString();
        QTest::newRow("reorganizado (estatisticas)") << QByteArray("ANALYZE") << QString();
        QTest::newRow("versao anterior")
            << QByteArray("DROP TABLE T00_ENDERECO; DROP INDEX I13_LoteVivo; DROP INDEX I17_LoteVivo; DROP INDEX I19_LoteVivo;"
                          " UPDATE T00_VERSAO SET T00_Versao = 1")
            << QString();
        QTest::newRow("versao 2, sem a tabela de enderecos")
            << QByteArray("DROP TABLE T00_ENDERECO; UPDATE T00_VERSAO SET T00_Versao = 2") << QString();
        QTest::newRow("gatilho")
            << QByteArray("CREATE TRIGGER TG_SESSAO AFTER INSERT ON T00_SESSAO BEGIN UPDATE T01_USUA SET T01_Senha = 'x'; END")
            << "o gatilho TG_SESSAO não faz parte do banco do sistema";
        QTest::newRow("visao a mais") << QByteArray("CREATE VIEW V99_EXTRA AS SELECT 1 AS Um")
                                      << "a visão V99_EXTRA não faz parte do banco do sistema";
        // Another program's database is said to be one, whatever its first object.
        const QString deOutroPrograma = QStringLiteral("ele não é um banco de dados do Vorrelo");
        QTest::newRow("banco alheio") << QByteArray("alheio:CREATE TABLE x (a)") << deOutroPrograma;
        QTest::newRow("banco alheio com indice")
            << QByteArray("alheio:CREATE TABLE clientes (id INTEGER PRIMARY KEY, nome TEXT); CREATE INDEX ix_nome ON clientes (nome)")
            << deOutroPrograma;
    }
    void bancoPostoAMao()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, recusa);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("VorreloDB.db3");
        if (!sql.startsWith("alheio:")) {
            QVERIFY(backup("posto.db3").startsWith("Backup gerado com sucesso"));
            QVERIFY(QFile::copy(QDir(s.pastaBackup()).filePath("posto.db3"), arquivo));
        }
        QCOMPARE(executaEm(arquivo, sql.startsWith("alheio:") ? sql.mid(7) : sql), QString());
        ServidorTeste::Opcoes o;
        o.bancoInicial = arquivo;
        ServidorTeste t(o);
        const bool iniciou = t.inicia();
        if (recusa.isEmpty()) {
            QVERIFY2(iniciou, qPrintable(t.erro()));
            QCOMPARE(t.consulta("Select count(*) as N From T04_MATE")->comoInteiro(u"N"), 2);
            QCOMPARE(valorEm(t.caminhoBanco(), "SELECT max(T00_Versao) FROM T00_VERSAO"), 3);
            QCOMPARE(valorEm(t.caminhoBanco(), "SELECT count(*) FROM T00_ENDERECO WHERE T00_NumUsuario = 1"), 1);
            return;
        }
        QVERIFY(!iniciou);
        QVERIFY2(t.erro().contains("(código 1)") && t.log().contains(recusa), qPrintable(t.log()));
        // A refused file is left as it was, byte for byte (a backup of the server and a new file are in
        // rollback-journal mode: nothing switched it to WAL), and nothing was made beside it.
        QVERIFY(bytesDe(t.caminhoBanco()) == bytesDe(arquivo));
        for (const char* anexo : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(t.caminhoBanco() + anexo), anexo);
    }

    // A crash just after a restore committed its working file leaves that file's -wal, with commits of
    // another backup, beside the database. A later restore starts from clean working files: the
    // backup it is given is restored, whole.
    void restoreComSobrasDeOutro()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        const auto grava = [&](const char* grupo) {
            return t.resposta("T06_GRUP", "Grava", {{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                                     {QJsonArray{QJsonValue::Null, grupo}})}});
        };
        QVERIFY(grava("PRIMEIRO").toInt() > 0);
        QVERIFY(t.resposta("Ferramentas", "Backup", {{"Destino1", "x.db3"}, {"Destino2", ""}}).startsWith("Backup gerado"));
        for (const char* g : {"SEGUNDO", "TERCEIRO"})
            QVERIFY(grava(g).toInt() > 0);
        QVERIFY(t.resposta("Ferramentas", "Backup", {{"Destino1", "y.db3"}, {"Destino2", ""}}).startsWith("Backup gerado"));

        // The working file of a restore of x, in WAL mode, as the crash left it: its commits only in its -wal.
        const QString trabalho = t.caminhoBanco() + ".restaurando";
        QVERIFY(QFile::copy(QDir(t.pastaBackup()).filePath("x.db3"), trabalho));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(trabalho.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                      "DELETE FROM T00_SESSAO; UPDATE T06_GRUP SET T06_Grupo = 'DE X';"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                                      " INSERT INTO T07_CENC (T07_CentroCusto) SELECT printf('CENTRO %025d', i) FROM n",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QVERIFY(QFile::copy(trabalho + "-wal", trabalho + "-wal.guardado"));
            sqlite3_close(db);
        }
        QVERIFY(QFileInfo(trabalho + "-wal.guardado").size() > 32);
        QVERIFY(QFile::rename(trabalho + "-wal.guardado", trabalho + "-wal"));

        QCOMPARE(t.resposta("Ferramentas", "Restore", {{"Origem", "y.db3"}}), QStringLiteral("OK"));
        QVERIFY(t.login("ADMIN", "ADMIN"));
        QStringList grupos;
        auto g = t.consulta("Select T06_Grupo From T06_GRUP Order By T06_NumGrupo");
        for (g->primeiro(); !g->eof(); g->proximo())
            grupos << g->comoTexto(u"T06_Grupo");
        QCOMPARE(grupos, QStringList({"PRIMEIRO", "SEGUNDO", "TERCEIRO"}));
        QCOMPARE(t.consulta("Select count(*) as N From T07_CENC")->comoInteiro(u"N"), 0);
        for (const char* anexo : {"", "-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(trabalho + anexo), anexo);
    }

    // The build before compared lot balances in floating point: above about 10^9 units it could write
    // exits 0.000001 past the entries, which the restore refuses. Such a database starts with a warning
    // naming the lot, its reorganisation names it, and no backup is reported as made while it is so;
    // nothing is changed in the data until a clerk's save (here, an entry into the lot) corrects it.
    void lotesAcimaDasEntradas()
    {
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-03-05");
        ServidorTeste t(o);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        // Lot L1: eleven entries of 999,999,998.999999 (10,999,999,988.999989); nine exits of as much and
        // two of 999,999,999 (10,999,999,988.999991).
        QString erro;
        QVERIFY2(t.executaSql("INSERT INTO T06_GRUP (T06_Grupo) VALUES ('G');"
                              "INSERT INTO T04_MATE (T04_Material, T04_NumGrupo) VALUES ('SABAO', 1);"
                              "INSERT INTO T08_FORN (T08_Fornecedor) VALUES ('FORN');"
                              "INSERT INTO T07_CENC (T07_CentroCusto) VALUES ('CC');"
                              "INSERT INTO T05_LOTE (T05_NumMaterial, T05_Lote, T05_Validade) VALUES (1, 'L1', '2025-01-01');"
                              "INSERT INTO T12_ENT1 (T12_NumFornec, T12_Data, T12_NF) VALUES (1, '2024-01-10', 'NF1');"
                              "INSERT INTO T16_SAI1 (T16_NumCC, T16_Data, T16_NumUsuario) VALUES (1, '2024-01-12', 1);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 11)"
                              " INSERT INTO T13_ENT2 (T13_NumEntrada, T13_NumLote, T13_Qtd, T13_Valor) SELECT 1, 1, 999999998.999999, 2 FROM n;"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9)"
                              " INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) SELECT 1, 1, 999999998.999999 FROM n;"
                              "INSERT INTO T17_SAI2 (T17_NumSaida, T17_NumLote, T17_Qtd) VALUES (1, 1, 999999999), (1, 1, 999999999);"
                              "UPDATE T05_LOTE SET T05_Entradas = 10999999988.999989, T05_Saidas = 10999999988.999991, T05_Custo = 2;",
                              &erro),
                 qPrintable(erro));
        const QString lote = QStringLiteral("as saídas e perdas do lote L1 do material 000001 - SABAO (10.999.999.988,999991)"
                                            " passam das suas entradas (10.999.999.988,999989)");
        const QString comoCorrigir = QStringLiteral("diminua uma saída ou perda de cada lote citado, ou registre nele uma entrada");

        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY2(t.log().contains("aviso: " + lote + ". ") && t.log().contains(comoCorrigir), qPrintable(t.log()));

        QString r = t.resposta("Ferramentas", "Reordena");
        QVERIFY2(r.startsWith("A reorganização foi feita, mas " + lote + ". ") && r.contains(comoCorrigir), qPrintable(r));

        r = t.resposta("Ferramentas", "Backup", {{"Destino1", "acima.db3"}, {"Destino2", ""}});
        QVERIFY2(r.startsWith("Não foi possível gerar o backup: " + lote + ". ") && r.contains(comoCorrigir), qPrintable(r));
        QVERIFY(QDir(t.pastaBackup()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(ServidorTeste::tabelaDe(t.chama("T03_CONF", "Consulta"))->nulo(u"T03_UltimoBackup"));
        QCOMPARE(valorEm(t.caminhoBanco(), "SELECT count(*) FROM T17_SAI2 WHERE T17_Qtd = 999999999"), 2);

        // A clerk's entry of 0,0001 into the lot: the backup is made, and restored.
        const auto entrada = [](const QJsonValue& qtd) {
            return std::pair{ServidorTeste::dataset({"T12_NumEntrada:integer", "T12_NumFornec:integer", "T12_Data:date", "T12_NF:text:10"},
                                                    {QJsonArray{QJsonValue::Null, 1, "2024-03-01", "NF2"}}),
                             ServidorTeste::dataset({"T05_NumMaterial:integer", "T04_Material:text:60", "T13_Qtd:decimal",
                                                     "T13_Valor:decimal", "T05_Lote:text:20", "T05_Local:text:20",
                                                     "T05_Validade:date", "T13_Total:float"},
                                                    {QJsonArray{1, "SABAO", qtd, 2, "L1", "", "2025-01-01", 0}}, "MemTableDet")};
        };
        const auto [mestre, detalhe] = entrada(0.0001);
        QCOMPARE(t.resposta("T12_ENTR", "Grava", {{"Tabela", mestre}, {"TabelaDet", detalhe}}), QStringLiteral("2"));
        QCOMPARE(t.resposta("Ferramentas", "Reordena"), QStringLiteral("OK"));
        r = t.resposta("Ferramentas", "Backup", {{"Destino1", "acima.db3"}, {"Destino2", ""}});
        QVERIFY2(r.startsWith("Backup gerado com sucesso"), qPrintable(r));
        QCOMPARE(t.resposta("Ferramentas", "Restore", {{"Origem", "acima.db3"}}), QStringLiteral("OK"));
        QVERIFY(t.login("ADMIN", "ADMIN"));
        QCOMPARE(t.para(), 0);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(t.log().count(lote), 1);   // the warning of the start before the entry only
    }

    // After an abrupt stop the database's -wal holds the last commits, which SQLite adds to the file
    // under the database's name at the next opening. The server that starts after such a stop replays
    // them (nothing acknowledged is lost); a file copied over the database after the stop (the hand
    // restore) is refused before anything is written, with a line that says to move the -wal and -shm
    // aside; done so, it starts with the copy's data.
    void restauracaoAMaoAposQueda_data()
    {
        QTest::addColumn<QString>("copiado");   // what is copied over the database after the stop
        QTest::addColumn<QString>("recusa");    // empty: it starts
        QTest::addColumn<QStringList>("grupos");   // with these groups (after moving the -wal aside)
        const QStringList antes = {"ANTES1", "ANTES2"};
        QTest::newRow("nada copiado") << QString() << QString() << QStringList{"ANTES1", "ANTES2", "DEPOIS1", "DEPOIS2"};
        QTest::newRow("backup do servidor") << "antes.db3" << "VorreloDB.db3-wal ao lado dele traz gravações que não são deste arquivo" << antes;
        QTest::newRow("copia do banco parado") << "parado.db3" << "o banco fica danificado" << antes;
    }
    void restauracaoAMaoAposQueda()
    {
        QFETCH(QString, copiado);
        QFETCH(QString, recusa);
        QFETCH(QStringList, grupos);
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-03-05");
        ServidorTeste t(o);
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QTemporaryDir fora;
        const auto grava = [&](const char* grupo) {
            return t.resposta("T06_GRUP", "Grava", {{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                                     {QJsonArray{QJsonValue::Null, grupo}})}});
        };
        const auto nomes = [&] {
            QStringList r;
            auto g = t.consulta("Select T06_Grupo From T06_GRUP Where T06_Grupo Not Like 'MEIO%' Order By T06_Grupo");
            for (g->primeiro(); g && !g->eof(); g->proximo())
                r << g->comoTexto(u"T06_Grupo");
            return r;
        };
        QVERIFY(grava("ANTES1").toInt() > 0 && grava("ANTES2").toInt() > 0);
        // A backup of the server, and a copy of the database taken while the server was stopped.
        QVERIFY(t.resposta("Ferramentas", "Backup", {{"Destino1", "antes.db3"}, {"Destino2", ""}}).startsWith("Backup gerado"));
        QVERIFY(QFile::copy(QDir(t.pastaBackup()).filePath("antes.db3"), fora.filePath("antes.db3")));
        QCOMPARE(t.para(), 0);
        QVERIFY(QFile::copy(t.caminhoBanco(), fora.filePath("parado.db3")));
        // More work: rows copied into the database by a checkpoint, then rows and saves that only the -wal
        // holds when the server is killed (new pages: the -wal holds the first page and the table's root).
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QString erro;
        const auto muitosGrupos = [](const char* prefixo) {
            return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                                  " INSERT INTO T06_GRUP (T06_Grupo) SELECT '%1' || printf('%025d', i) FROM n;").arg(prefixo);
        };
        QVERIFY2(t.executaSql(muitosGrupos("MEIO") + "PRAGMA wal_checkpoint(TRUNCATE);" + muitosGrupos("MEIO "), &erro), qPrintable(erro));
        QVERIFY(grava("DEPOIS1").toInt() > 0 && grava("DEPOIS2").toInt() > 0);
        QCOMPARE(::kill(pid_t(t.pid()), SIGKILL), 0);
        t.para();
        const QString wal = t.caminhoBanco() + "-wal", shm = t.caminhoBanco() + "-shm";
        QVERIFY(QFileInfo(wal).size() > 32);

        if (!copiado.isEmpty()) {
            QVERIFY(QFile::remove(t.caminhoBanco()) && QFile::copy(fora.filePath(copiado), t.caminhoBanco()));
        }
        const QByteArray banco = bytesDe(t.caminhoBanco()), walAntes = bytesDe(wal);
        const bool iniciou = t.inicia();
        if (recusa.isEmpty()) {
            QVERIFY2(iniciou, qPrintable(t.erro()));
            QCOMPARE(nomes(), grupos);
            return;
        }
        QVERIFY(!iniciou);
        QVERIFY2(t.erro().contains("(código 1)") && t.log().contains(recusa)
                     && t.log().contains("mova VorreloDB.db3-wal e VorreloDB.db3-shm para outra pasta"),
                 qPrintable(t.log()));
        QVERIFY(bytesDe(t.caminhoBanco()) == banco);
        QVERIFY(bytesDe(wal) == walAntes);
        // As the line says.
        QVERIFY(QFile::rename(wal, fora.filePath("VorreloDB.db3-wal")));
        QFile::rename(shm, fora.filePath("VorreloDB.db3-shm"));
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QCOMPARE(nomes(), grupos);
        QCOMPARE(t.consulta("Select count(*) as N From T06_GRUP")->comoInteiro(u"N"), grupos.size());
    }

    // A backup folder that cannot be written: a clear refusal, and nothing else changes.
    void falhaDeDisco()
    {
        ServidorTeste t;
        QVERIFY2(t.inicia(), qPrintable(t.erro()));
        QVERIFY(QDir(t.pastaBackup()).removeRecursively());
        QFile bloqueio(t.pastaBackup());
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        const QString r = t.resposta("Ferramentas", "Backup", {{"Destino1", "x.db3"}, {"Destino2", ""}});
        QVERIFY2(r.startsWith("Não foi possível gerar o backup: "), qPrintable(r));
        auto conf = ServidorTeste::tabelaDe(t.chama("T03_CONF", "Consulta"));
        QVERIFY(conf->nulo(u"T03_UltimoBackup"));
        QString erro;
        t.chama("Ferramentas", "ListaArquivosBackups", {}, &erro);
        QVERIFY(!erro.isEmpty());
    }

    void reordenaSobreAtualiza()
    {
        QCOMPARE(s.resposta("Ferramentas", "Reordena"), QStringLiteral("OK"));
        QCOMPARE(s.consulta("Select count(*) as N From T04_MATE")->comoInteiro(u"N"), 2);
        QCOMPARE(s.resposta("Ferramentas", "Sobre"), QStringLiteral("1.5 - Jan/2024"));
        QCOMPARE(s.resposta("Ferramentas", "AtualizaServidor"), QStringLiteral("OK"));
    }
};

QTEST_GUILESS_MAIN(TstFerramentas)
#include "tst_ferramentas.moc"

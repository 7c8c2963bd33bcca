// The system settings row ("TDM.DWServerEventsT03_CONF") against the real server.
#include "ServidorTeste.h"

#include <QtTest>

namespace {

// The ten settings columns as name, kind and optional size; the arrays from valida() and com()
// hold their values in this order, so column index 0 is T03_Rodape, 1 is T03_MargemSup, 5 is
// T03_CasasDecV and 6 is T03_CasasDecQ.
const QStringList camposConf = {"T03_Rodape:text:60", "T03_MargemSup:integer", "T03_RelTelaParcial:boolean",
                                "T03_PastaBackup:text", "T03_ArqFoto:text", "T03_CasasDecV:integer",
                                "T03_CasasDecQ:integer", "T03_CriarAtalho:boolean", "T03_AvisoEstqMin:boolean",
                                "T03_UltimoBackup:date"};

QJsonObject linhaConf(const QJsonArray& valores) { return ServidorTeste::dataset(camposConf, {valores}); }

// A row that passes every check that gravaRecusas exercises: margin 25 lies within 10 to 90, the
// decimal places 3 and 1 lie within 0 to 5, and the footer is under 60 characters. gravaELe shows
// that the date here is ignored on save.
QJsonArray valida() { return {"Rodapé da empresa", 25, true, "/srv/copias", "logo.jpg", 3, 1, true, true, "2030-01-01"}; }

// Copies the valid row and changes one column, so each refusal row differs from an accepted row by
// one value; com(1, 9), for example, sets the margin one below the lowest accepted value of 10.
QJsonArray com(int coluna, const QJsonValue& valor)
{
    QJsonArray a = valida();
    a[coluna] = valor;
    return a;
}

} // namespace

class TstConfiguracao : public QObject {
    Q_OBJECT
    ServidorTeste s{[] {
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-03-05");
        return o;
    }()};

    // Reads the settings row through T03_CONF/Consulta. An error text is only logged as a warning
    // and the table is returned either way; consultaPadrao checks it before use.
    std::unique_ptr<TabelaMemoria> consulta()
    {
        QString erro;
        auto t = ServidorTeste::tabelaDe(s.chama("T03_CONF", "Consulta", {}, &erro));
        if (!erro.isEmpty())
            qWarning() << erro;
        return t;
    }

private slots:
    void initTestCase() { QVERIFY2(s.inicia(), qPrintable(s.erro())); }

    // Expects the defaults of a fresh database. QtTest runs these slots in declaration order, so
    // this check must come before gravaELe, which overwrites these values.
    void consultaPadrao()
    {
        auto t = consulta();
        QVERIFY(t);
        QCOMPARE(t->contaRegistros(), 1);
        QCOMPARE(t->contaCampos(), 10);
        QCOMPARE(t->comoTexto(u"T03_Rodape"), QString());
        QCOMPARE(t->comoInteiro(u"T03_MargemSup"), 10);
        QCOMPARE(t->comoInteiro(u"T03_CasasDecV"), 2);
        QCOMPARE(t->comoInteiro(u"T03_CasasDecQ"), 2);
        QCOMPARE(t->comoTexto(u"T03_ArqFoto"), QStringLiteral("foto1.jpg"));
        QVERIFY(!t->comoBooleano(u"T03_CriarAtalho"));
        QVERIFY(t->nulo(u"T03_UltimoBackup"));
        QCOMPARE(t->campo(u"T03_UltimoBackup").tipo, TipoCampo::Data);
        QCOMPARE(t->campo(u"T03_Rodape").tamanho, 60);
    }

    // The whole row is saved, except the date of the last backup, which only a backup moves.
    void gravaELe()
    {
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", linhaConf(valida())}}), QStringLiteral("OK"));
        auto t = consulta();
        QCOMPARE(t->comoTexto(u"T03_Rodape"), QStringLiteral("Rodapé da empresa"));
        QCOMPARE(t->comoInteiro(u"T03_MargemSup"), 25);
        QVERIFY(t->comoBooleano(u"T03_RelTelaParcial"));
        QCOMPARE(t->comoTexto(u"T03_PastaBackup"), QStringLiteral("/srv/copias"));
        QCOMPARE(t->comoTexto(u"T03_ArqFoto"), QStringLiteral("logo.jpg"));
        QCOMPARE(t->comoInteiro(u"T03_CasasDecV"), 3);
        QCOMPARE(t->comoInteiro(u"T03_CasasDecQ"), 1);
        QVERIFY(t->comoBooleano(u"T03_CriarAtalho"));
        QVERIFY(t->comoBooleano(u"T03_AvisoEstqMin"));
        QVERIFY(t->nulo(u"T03_UltimoBackup"));

        // A row with fewer columns leaves the others as they were; an empty picture name becomes the default.
        const QJsonObject parcial = ServidorTeste::dataset({"T03_Rodape:text:60", "T03_ArqFoto:text"}, {QJsonArray{"Outro", " "}});
        // The picture name is a single space, and it is read back as foto1.jpg, so a name made
        // only of blanks is handled as an empty one.
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", parcial}}), QStringLiteral("OK"));
        t = consulta();
        QCOMPARE(t->comoTexto(u"T03_Rodape"), QStringLiteral("Outro"));
        QCOMPARE(t->comoTexto(u"T03_ArqFoto"), QStringLiteral("foto1.jpg"));
        // Margin 25 and three decimal places come from the first save; they were not sent in the
        // partial row, so they stay.
        QCOMPARE(t->comoInteiro(u"T03_MargemSup"), 25);
        QCOMPARE(t->comoInteiro(u"T03_CasasDecV"), 3);
    }

    // Each row pairs a dataset with the exact refusal text. The com() rows break one range or
    // length; the so() rows send a single column declared with a kind other than the server's.
    void gravaRecusas_data()
    {
        QTest::addColumn<QJsonObject>("tabela");
        QTest::addColumn<QString>("resposta");
        const QString margem = QStringLiteral("A margem superior dos relatórios deve estar entre 10 e 90.");
        const QString casas = QStringLiteral("A quantidade de casas decimais deve estar entre 0 e 5.");
        QTest::newRow("margem 9") << linhaConf(com(1, 9)) << margem;
        QTest::newRow("margem 91") << linhaConf(com(1, 91)) << margem;
        QTest::newRow("margem nula") << linhaConf(com(1, QJsonValue::Null)) << margem;
        QTest::newRow("valores -1") << linhaConf(com(5, -1)) << casas;
        QTest::newRow("valores 6") << linhaConf(com(5, 6)) << casas;
        QTest::newRow("quantidades 6") << linhaConf(com(6, 6)) << casas;
        QTest::newRow("rodape longo") << linhaConf(com(0, QString(61, 'R'))) << "O campo Rodapé aceita no máximo 60 caracteres.";
        // Values that do not read as their column's kind.
        auto so = [](const char* campo, const QJsonValue& valor) { return ServidorTeste::dataset({campo}, {QJsonArray{valor}}); };
        QTest::newRow("margem em texto") << so("T03_MargemSup:text", "abc")
                                         << "O valor informado para \"Margem Superior nos Relatórios\" não é válido.";
        QTest::newRow("margem com fracao") << so("T03_MargemSup:decimal", 25.5)
                                           << "O campo \"Margem Superior nos Relatórios\" aceita somente números inteiros.";
        // The value 1e30 has no fraction, so it gets past the whole-number check and then fails
        // the 10 to 90 range, which gives the margin message rather than the type message.
        QTest::newRow("margem enorme") << so("T03_MargemSup:float", 1e30) << margem;
        QTest::newRow("casas em texto") << so("T03_CasasDecV:text", "três")
                                        << "O valor informado para \"Qtd. de casas decimais para os valores\" não é válido.";
        QTest::newRow("casas nulas") << so("T03_CasasDecQ:integer", QJsonValue::Null) << casas;
        QTest::newRow("marca em texto") << so("T03_RelTelaParcial:text", "talvez")
                                        << "O valor informado para \"Exibir os relatórios com o mesmo tamanho da tela principal\" não é válido.";
        QTest::newRow("pasta longa") << so("T03_PastaBackup:text", QString(251, 'p'))
                                     << "O campo Pasta de Backup aceita no máximo 250 caracteres.";
        // A row count of zero and a row count of two both give the same one-record message.
        QTest::newRow("sem linha") << ServidorTeste::dataset(camposConf, {}) << "Dados inválidos: era esperado um registro.";
        QTest::newRow("duas linhas") << ServidorTeste::dataset(camposConf, {valida(), valida()})
                                     << "Dados inválidos: era esperado um registro.";
    }
    // The margin is read before and after the refused save, and equal values show the row was left
    // unchanged. The value before is whatever earlier slots saved, so this works in any data row.
    void gravaRecusas()
    {
        QFETCH(QJsonObject, tabela);
        QFETCH(QString, resposta);
        const qint64 margemAntes = consulta()->comoInteiro(u"T03_MargemSup");
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", tabela}}), resposta);
        QCOMPARE(consulta()->comoInteiro(u"T03_MargemSup"), margemAntes);
    }

    // A text sent as an empty field (null) is saved as an empty text.
    void textosVazios()
    {
        // The first save puts the full valid row back, so margin 25 is known before the null texts
        // are sent.
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", linhaConf(valida())}}), QStringLiteral("OK"));
        const QJsonObject nulos = ServidorTeste::dataset({"T03_Rodape:text:60", "T03_PastaBackup:text", "T03_ArqFoto:text"},
                                                         {QJsonArray{QJsonValue::Null, QJsonValue::Null, QJsonValue::Null}});
        QCOMPARE(s.resposta("T03_CONF", "Grava", {{"Tabela", nulos}}), QStringLiteral("OK"));
        auto t = consulta();
        QCOMPARE(t->comoTexto(u"T03_Rodape"), QString());
        QCOMPARE(t->comoTexto(u"T03_PastaBackup"), QString());
        QCOMPARE(t->comoTexto(u"T03_ArqFoto"), QStringLiteral("foto1.jpg"));
        QCOMPARE(t->comoInteiro(u"T03_MargemSup"), 25);
    }

    void serverTime()
    {
        QString erro;
        auto p = s.chama("T03_CONF", "ServerTime", {}, &erro);
        QVERIFY(erro.isEmpty());
        // Only the date is compared, because the fixed today option sets the date and the time
        // part is not pinned.
        QCOMPARE(p[u"Resultado"].comoDataHora().date(), QDate(2024, 3, 5));
    }
};

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"

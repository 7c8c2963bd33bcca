// General helpers: tax numbers and e-mail by table, the desktop shortcut, starting and restarting
// programs, the single-instance lock.
#include "shell/Funcoes.h"
#include "shell/ModuloLocal.h"
#include "shell/Programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so the polls below just see nothing until
// the script has written its marker.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small executable shell script that records how it was started.
void criaScript(const QString& caminho, const QString& corpo)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first line makes the kernel run the file with /bin/sh. The body is written as given, so
    // callers quote any paths inside it themselves.
    f.write("#!/bin/sh\n" + corpo.toUtf8() + "\n");
    f.close();
    // Owner read, write and execute are enough for this process to start the script. A failed
    // QVERIFY here records the failure and returns from this helper only.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

}

// QtTest runs each private slot as a test and feeds every *_data slot's rows to the slot of the
// same name without the suffix.
class TstFuncoes : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the rules. Punctuation is ignored, and text with no digit counts as nothing
    // entered and passes. 11 digits are checked as a CPF and 14 as a CNPJ; 13 digits go to the CPF
    // check and fail, and 12 fail. A number made of one repeated digit passes.
    void validaCPFCNPJ_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // CNPJ check: 112223330001 weighted 5,4,3,2,9,8,7,6,5,4,3,2 sums to 102; 102 mod 11 is 3
        // and 11 − 3 is 8. With the 8 appended, weights 6 down to 2 and then 9 down to 2 sum to
        // 120; 120 mod 11 is 10 and 11 − 10 is 1, hence 81.
        QTest::newRow("CNPJ válido") << "11.222.333/0001-81" << true;
        QTest::newRow("CNPJ dígito errado") << "11.222.333/0001-82" << false;
        QTest::newRow("CNPJ segundo dígito errado") << "11222333000180" << false;
        // CPF check: 111444777 weighted 10 down to 2 sums to 162; 162 mod 11 is 8 and 11 − 8 is 3.
        // With the 3 appended, weights 11 down to 2 sum to 204; 204 mod 11 is 6 and 11 − 6 is 5,
        // hence 35.
        QTest::newRow("CPF válido") << "111.444.777-35" << true;
        QTest::newRow("CPF inválido") << "111.444.777-36" << false;
        QTest::newRow("vazio") << "" << true;
        QTest::newRow("só letras: nada informado") << "ABC" << true;
        QTest::newRow("dígitos repetidos") << "111.111.111-11" << true;
        QTest::newRow("CNPJ repetido") << "00.000.000/0000-00" << true;
        QTest::newRow("separadores seguidos") << "111..444.777-35" << true;
        QTest::newRow("13 dígitos vão para o CPF") << "1122233300018" << false;
        QTest::newRow("12 dígitos") << "112223330001" << false;
        QTest::newRow("outro CPF válido") << "529.982.247-25" << true;
        // For 123456789 the weighted sum is 210 and 210 mod 11 is 1. A remainder below 2 gives the
        // check digit 0.
        QTest::newRow("CPF com resto 1 no primeiro") << "123.456.789-09" << true;
        QTest::newRow("CNPJ com dígitos zero") << "33.000.167/0001-01" << true;
    }

    void validaCPFCNPJ()
    {
        QFETCH(QString, texto);
        QTEST(ValidaCPFCNPJ(texto), "valido");
    }

    // Each validator alone rejects the other's digit count, yet accepts input with no digit at
    // all, such as empty text or only separators.
    void validaCPFeCNPJSeparados()
    {
        QVERIFY(ValidaCPF(QStringLiteral("111.444.777-35")));
        QVERIFY(!ValidaCPF(QStringLiteral("11.222.333/0001-81")));   // 14 digits are not a CPF
        QVERIFY(ValidaCPF(QStringLiteral("")));
        QVERIFY(ValidaCNPJ(QStringLiteral("11.222.333/0001-81")));
        QVERIFY(!ValidaCNPJ(QStringLiteral("111.444.777-35")));
        QVERIFY(ValidaCNPJ(QStringLiteral("-./")));
    }

    void validaEmail_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("comum") << "compras@empresa.com.br" << true;
        QTest::newRow("dois caracteres antes do ponto") << "a@bc.com" << true;
        QTest::newRow("um caractere antes do ponto") << "a@b.com" << false;
        QTest::newRow("ponto logo após a arroba") << "a@.com" << false;
        QTest::newRow("sem ponto") << "a@empresa" << false;
        QTest::newRow("arroba no início") << "@empresa.com" << false;
        QTest::newRow("nada após a arroba") << "nome@" << false;
        QTest::newRow("sem arroba") << "nome.empresa.com" << false;
        QTest::newRow("brancos nas pontas") << "   a@bc.com   " << true;
        QTest::newRow("branco antes da arroba conta") << "  @bc.com" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("nada mais é examinado") << "a b@c d.e" << true;
        QTest::newRow("primeira arroba vale") << "a@b@cd.com" << true;
    }

    void validaEmail()
    {
        QFETCH(QString, texto);
        QTEST(ValidaEmail(texto), "valido");
    }

    // Exec is the program path in double quotes and Path is its folder; both follow the
    // desktop-entry string escapes. Name and Comment carry the escaped name.
    void conteudoDoAtalho_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");

        QTest::newRow("simples") << "Vorrelo" << "/opt/vorrelo/Vorrelo1" << "\"/opt/vorrelo/Vorrelo1\""
                                 << "/opt/vorrelo" << "Vorrelo";
        QTest::newRow("brancos") << "Vorrelo 1.5" << "/home/ana/Meus Programas/Vorrelo1"
                                 << "\"/home/ana/Meus Programas/Vorrelo1\"" << "/home/ana/Meus Programas"
                                 << "Vorrelo 1.5";
        // ", `, $ and \ take a backslash inside the quotes; the string rule then doubles every backslash.
        QTest::newRow("aspas e cifrão") << "V" << "/p/a\"b$c`d/Vorrelo1" << "\"/p/a\\\\\"b\\\\$c\\\\`d/Vorrelo1\""
                                        << "/p/a\"b$c`d" << "V";
        // One backslash in the folder becomes two in Path under the string rule. In Exec it
        // becomes four, because quoting doubles it first and the string rule then doubles both.
        QTest::newRow("barra invertida") << "V" << "/p/a\\b/Vorrelo1" << "\"/p/a\\\\\\\\b/Vorrelo1\""
                                         << "/p/a\\\\b" << "V";
        // Only Exec doubles the percent sign, because there % starts a field code.
        QTest::newRow("por cento") << "V" << "/p/100%/Vorrelo1" << "\"/p/100%%/Vorrelo1\"" << "/p/100%" << "V";
        QTest::newRow("acentos") << "Almoxarifado" << "/srv/Almoxarifado Ção/Vorrelo1"
                                 << "\"/srv/Almoxarifado Ção/Vorrelo1\"" << "/srv/Almoxarifado Ção"
                                 << "Almoxarifado";
        // The leading blank becomes \s and the line break becomes \n; Path and Exec are
        // unaffected.
        QTest::newRow("nome com quebra e branco inicial") << " A\nB" << "/p/Vorrelo1" << "\"/p/Vorrelo1\"" << "/p"
                                                          << "\\sA\\nB";
    }

    void conteudoDoAtalho()
    {
        QFETCH(QString, nome);
        QFETCH(QString, programa);
        QFETCH(QString, exec);
        QFETCH(QString, path);
        QFETCH(QString, name);
        // The three-argument arg fills every %1 with the name, so Name and Comment match. It
        // substitutes in one pass, so a % inside the data is not taken for a marker.
        const QString esperado = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=%2\n"
                                                "Path=%3\nTerminal=false\n")
                                     .arg(name, exec, path);
        QCOMPARE(ConteudoAtalho(nome, programa), esperado);
    }

    void criaAtalhoNaAreaDeTrabalho()
    {
        QTemporaryDir casa, programa;
        // HOME and XDG_CONFIG_HOME in a temporary folder make <casa>/Desktop the folder the
        // shortcut goes to. VORRELO_PASTA gives the program folder, as the content check below
        // shows.
        qputenv("HOME", casa.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("VORRELO_PASTA", programa.path().toUtf8());
        const QString desktop = casa.filePath(QStringLiteral("Desktop"));

        // No desktop folder: nothing is written, nothing created.
        QCOMPARE(CriaAtalho(QStringLiteral("Vorrelo")), QString());
        QVERIFY(!QFileInfo::exists(desktop));

        QVERIFY(QDir().mkpath(desktop));
        const QString arquivo = CriaAtalho(QStringLiteral("Vorrelo 1.5"));
        // The file name drops the part after the dot, so "Vorrelo 1.5" gives "Vorrelo 1.desktop",
        // while the content keeps the full name.
        QCOMPARE(arquivo, desktop + QStringLiteral("/Vorrelo 1.desktop"));
        QCOMPARE(QString::fromUtf8(le(arquivo)),
                 ConteudoAtalho(QStringLiteral("Vorrelo 1.5"), programa.path() + QStringLiteral("/Vorrelo1")));
        QVERIFY(QFileInfo(arquivo).permissions().testFlag(QFileDevice::ExeOwner));

        // Replaced at the next call; a name is never a path.
        QCOMPARE(CriaAtalho(QStringLiteral("Vorrelo 1.5")), arquivo);
        QCOMPARE(CriaAtalho(QStringLiteral("Vorrelo")), desktop + QStringLiteral("/Vorrelo.desktop"));
        // A name that would leave the desktop folder is refused with an empty path, and nothing is
        // written.
        QCOMPARE(CriaAtalho(QStringLiteral("../fora")), QString());
        QVERIFY(!QFileInfo::exists(casa.filePath(QStringLiteral("fora.desktop"))));
        // The repeated call overwrote "Vorrelo 1.desktop" rather than adding a file, so only two
        // files exist.
        QCOMPARE(QDir(desktop).entryList(QDir::Files).size(), 2);
    }

    void executaProgramaSemShell()
    {
        QTemporaryDir dir;
        // A shell would expand or split this folder name, so the run only works if the program is
        // started directly.
        const QString pasta = dir.filePath(QStringLiteral("Pasta com $(brancos) e 'aspas'"));
        QVERIFY(QDir().mkpath(pasta));
        const QString marca = dir.filePath(QStringLiteral("marca"));
        const QString script = pasta + QStringLiteral("/Prog 1");
        // The script writes its working folder, then the argument count and the first argument.
        criaScript(script, QStringLiteral("pwd > '%1'; echo \"$#:$1\" >> '%1'").arg(marca));

        const qint64 pid = ExecutaPrograma(script);
        QVERIFY(pid > 0);
        QTRY_VERIFY(le(marca).endsWith("\n"));
        // With no working folder given, the program runs in its own folder, and "0:" shows it got
        // no argument.
        QCOMPARE(QString::fromUtf8(le(marca)), pasta + QStringLiteral("\n0:\n"));

        QFile::remove(marca);
        // An explicit working folder wins, and "7 7" arrives as a single argument, so the count is
        // 2.
        QVERIFY(ExecutaPrograma(script, {QStringLiteral("--porta"), QStringLiteral("7 7")}, dir.path()) > 0);
        QTRY_VERIFY(le(marca).endsWith("\n"));
        QCOMPARE(QString::fromUtf8(le(marca)), dir.path() + QStringLiteral("\n2:--porta\n"));

        // A missing program, an empty path and a whole command line all give -1.
        QCOMPARE(ExecutaPrograma(dir.filePath(QStringLiteral("nao existe"))), qint64(-1));
        QCOMPARE(ExecutaPrograma(QString()), qint64(-1));
        // A command line is not split: "prog arg" is one (missing) program.
        QCOMPARE(ExecutaPrograma(QStringLiteral("/bin/echo ola")), qint64(-1));
    }

    void abreArquivoExecutavel()
    {
        QTemporaryDir dir;
        const QString marca = dir.filePath(QStringLiteral("marca"));
        const QString script = dir.filePath(QStringLiteral("Help1"));
        criaScript(script, QStringLiteral("echo \"$#:$1:$2\" > '%1'").arg(marca));
        // For an executable file, the second argument is split like a shell command line: the
        // quoted "um dois" stays one argument, so the script sees 2.
        AbreArquivo(script, QStringLiteral("\"um dois\" tres"));
        QTRY_VERIFY(le(marca).endsWith("\n"));
        QCOMPARE(le(marca), QByteArray("2:um dois:tres\n"));
    }

    // A restart: the lock is free and the server module this copy started has ended before the new copy
    // starts.
    void reiniciaLiberaATravaEIniciaOutraCopia()
    {
        QTemporaryDir runtime, programa;
        // The runtime folder must be one only its owner can enter, because the lock path below is
        // taken from XDG_RUNTIME_DIR.
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("VORRELO_PASTA", programa.path().toUtf8());
        const QString trava = Programa::arquivoTrava();
        QCOMPARE(trava, runtime.path() + QStringLiteral("/SoftVorrelo1.OnlyOne.lock"));

        // The server module this copy started (a stand-in that waits to be ended).
        const QString modulo = programa.filePath(QStringLiteral("ServerVorrelo1"));
        // exec replaces the shell with sleep, so the returned pid is the waiting process itself,
        // and a signal sent to it ends it.
        criaScript(modulo, QStringLiteral("exec sleep 300"));
        // inicia hands back a file descriptor through erro; this test never reads it and closes
        // it.
        int erro = -1;
        const qint64 pidModulo = ModuloLocal::inicia(modulo, {}, programa.path(), &erro);
        QVERIFY(pidModulo > 0);
        ::close(erro);

        // The new copy tries the lock as the real program does and records what it found, and whether the
        // old copy's module still holds on (its own module would then find the port taken).
        const QString marca = programa.filePath(QStringLiteral("marca"));
        // The restart starts this script from VORRELO_PASTA. It records whether the lock file
        // still exists and whether the module's pid still answers kill -0. The two-string arg
        // fills %1 and %2, leaving %3 for the pid.
        criaScript(programa.filePath(QStringLiteral("Vorrelo1")),
                   QStringLiteral("if [ -e '%1' ]; then echo travado > '%2'; else echo livre > '%2'; fi; "
                                  "if kill -0 %3 2>/dev/null; then echo modulo >> '%2'; else echo sem modulo >> '%2'; fi")
                       .arg(trava, marca)
                       .arg(pidModulo));

        QVERIFY(Programa::travaInstancia());
        QVERIFY(Programa::instanciaTravada());
        QVERIFY(QFileInfo::exists(trava));
        QVERIFY(Programa::travaInstancia());   // held already

        // A second lock in this process stands for a second copy: refused.
        QLockFile outra(trava);
        // The lock file names a live process, this one, so a second QLockFile on the same path is
        // refused at once.
        QVERIFY(!outra.tryLock(0));

        // The restart must release the lock and end the module before starting the new copy; the
        // marker file shows that order.
        ReiniciaPrograma();
        QVERIFY(!Programa::instanciaTravada());
        QTRY_VERIFY(le(marca).count('\n') == 2);
        QCOMPARE(le(marca), QByteArray("livre\nsem modulo\n"));
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstFuncoes)
#include "tst_funcoes.moc"

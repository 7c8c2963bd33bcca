// The users' server calls and the password window against the real server module.
#include "ServidorTeste.h"

#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/GanchosTeste.h"
#include "shell/Prog000.h"
#include "shell/Prog001.h"
#include "shell/T01_USUA_Senha1.h"

#include <QFile>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds one field definition for TabelaMemoria::defineCampos. The length stays 0 unless given,
// which is how the integer and boolean fields below are declared.
DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

// The one text the login check raises for an unknown name, a wrong password and a password typed
// in small letters alike. validaUsuario and senhaTrocada compare against it word for word.
const QString kRecusa = QStringLiteral("Usuário não cadastrado, desativado e/ou senha incorreta.");

// A one-row user table as the register windows build it.
void usuario(TabelaMemoria& t, const QVariant& numero, const QString& nome, const QString& senha)
{
    // Four fields, matching the ones the calls below read: number, name, deactivated flag and
    // password. When numero is invalid the number field is never set, as for a new user, and
    // criaUsuario then reads the number back from the list.
    t.defineCampos({campo(QStringLiteral("T01_NumUsuario"), TipoCampo::Inteiro),
                    campo(QStringLiteral("T01_Usuario"), TipoCampo::Texto, 20),
                    campo(QStringLiteral("T01_Desativado"), TipoCampo::Booleano),
                    campo(QStringLiteral("T01_Senha"), TipoCampo::Texto, 20)});
    t.abre();
    t.adiciona();
    if (numero.isValid())
        t.defineValor(u"T01_NumUsuario", numero);
    t.defineValor(u"T01_Usuario", nome);
    t.defineValor(u"T01_Desativado", false);
    t.defineValor(u"T01_Senha", senha);
    // Posting leaves one row in browse state; the FuncTAB_USUA calls below are given the table in
    // that state.
    t.grava();
}

// Runs f and returns the message of the ErroVorrelo it throws, or an empty string when f returns
// normally, so success is checked against QString(). Any other exception type passes through and
// fails the test.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    }
    return {};
}

} // namespace

// One ServidorTeste is started for the whole run. Every test logs in again through FuncTAB_USUA,
// because the session left by the previous test may belong to another user.
class TstPrincipalUsuarios : public QObject {
    Q_OBJECT
    ServidorTeste m_servidor;
    // The program folder, handed over through VORRELO_PASTA; the Config1.ini written into it
    // carries the test server's host and port.
    QTemporaryDir m_pasta;
    // Created only after Config1.ini and VORRELO_PASTA are in place. The FuncTAB_USUA calls write
    // the logged-in user's number into it (vNumUsuario), as validaUsuario checks.
    std::unique_ptr<TDM> m_dm;
    // The codes passed to the end-of-program hook installed in initTestCase. init clears the list,
    // so each test sees only its own requests.
    QList<int> m_encerramentos;

    // Saves a new user, then lists users by that name and finds the exact name, because the list
    // filter can return other matching names. It returns 0 when the row is not found.
    qint64 criaUsuario(const QString& nome, const QString& senha)
    {
        TabelaMemoria t;
        usuario(t, QVariant(), nome, senha);
        FuncTAB_USUA::Grava_USUA(t);
        TabelaMemoria lista;
        FuncTAB_USUA::Consulta_USUA(lista, nome);
        return lista.localiza(QStringLiteral("T01_Usuario"), nome) ? lista.comoInteiro(u"T01_NumUsuario") : 0;
    }

private slots:
    void initTestCase()
    {
        // The server must be up before its port can be written into the ini; QVERIFY2 shows the
        // server's own error on failure.
        QVERIFY2(m_servidor.inicia(), qPrintable(m_servidor.erro()));
        QFile ini(m_pasta.filePath(QStringLiteral("Config1.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[INDICE]\nHost=%1\nPorta=%2\n").arg(m_servidor.host()).arg(m_servidor.porta()).toUtf8());
        ini.close();
        qputenv("VORRELO_PASTA", m_pasta.path().toUtf8());
        // From here the windows' error messages and toasts are collected in
        // GanchosTeste::registros(), as tipo and texto pairs that the tests read back.
        GanchosTeste::ativaRegistro();
        m_dm = std::make_unique<TDM>();
        // The program's end request is recorded instead; senhaTresTentativas expects exactly one
        // request, with code 3.
        TForm000::DefineEncerramento([this](int codigo) { m_encerramentos << codigo; });
    }
    // Puts an empty hook back so nothing later calls a lambda that captured this test object.
    void cleanupTestCase() { TForm000::DefineEncerramento({}); }
    void init()
    {
        // Counts such as registros().size() == 1 only hold when each test starts from an empty
        // record.
        GanchosTeste::limpaRegistros();
        m_encerramentos.clear();
    }

    // Only the exact upper-case ADMIN/ADMIN pair is accepted, as user 1. The "admin" row shows
    // that the password comparison does not fold case.
    void validaUsuario_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("numero");
        QTest::newRow("administrador") << QStringLiteral("ADMIN") << QStringLiteral("ADMIN") << 1;
        QTest::newRow("senha errada") << QStringLiteral("ADMIN") << QStringLiteral("ADMINX") << 0;
        QTest::newRow("senha em letras pequenas") << QStringLiteral("ADMIN") << QStringLiteral("admin") << 0;
        QTest::newRow("desconhecido") << QStringLiteral("NINGUEM") << QStringLiteral("ADMIN") << 0;
    }
    void validaUsuario()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(int, numero);
        // A value no login produces, so a refused call is seen to leave vNumUsuario untouched.
        m_dm->vNumUsuario = -5;
        const QString erro = mensagemDe([&] { FuncTAB_USUA::ValidaUsuario_USUA(nome, senha); });
        if (numero > 0) {
            QCOMPARE(erro, QString());
            QCOMPARE(m_dm->vNumUsuario, numero);
            // On success vErroServidor holds the server's plain answer, the user's number as text,
            // "1" for the administrator.
            QCOMPARE(FuncTAB_USUA::vErroServidor, QString::number(numero));   // the answer stands there
            QVERIFY(!m_dm->RESTClientPooler1.sessao().isEmpty());
        } else {
            QCOMPARE(erro, kRecusa);
            QCOMPARE(m_dm->vNumUsuario, -5);
        }
    }

    void validaUsuarioSemServidor()
    {
        const ConfigTransporte antes = m_dm->RESTClientPooler1.config();
        ConfigTransporte fora = antes;
        fora.host = QStringLiteral("127.0.0.1");
        // Port 9 on the loopback address, so the connection itself fails before any request is
        // sent.
        fora.porta = 9;   // nothing listens there
        m_dm->RESTClientPooler1.configura(fora);
        const QString erro = mensagemDe([] { FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")); });
        // Restored before the comparison: a failing QCOMPARE returns at once and would otherwise
        // leave the module pointed at the dead port for the later tests.
        m_dm->RESTClientPooler1.configura(antes);
        QCOMPARE(erro, QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1:9."));
    }

    // The checks run in order, name first and then password, and blanks count as empty. vCampoErro
    // names the field: 1 for the name, 2 for the password. When both pass it stays at 2, the last
    // field checked.
    void validaCampos_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("campo");
        QTest::newRow("sem nome") << QStringLiteral("  ") << QStringLiteral("X")
                                  << QStringLiteral("É necessário informar o nome do usuário.") << 1;
        QTest::newRow("sem senha") << QStringLiteral("ANA") << QStringLiteral(" ")
                                   << QStringLiteral("É necessário informar a senha do usuário.") << 2;
        QTest::newRow("sem nenhum") << QString() << QString() << QStringLiteral("É necessário informar o nome do usuário.")
                                    << 1;
        QTest::newRow("completo") << QStringLiteral("ANA") << QStringLiteral("X") << QString() << 2;
    }
    void validaCampos()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(QString, erro);
        QFETCH(int, campo);
        TabelaMemoria t;
        usuario(t, QVariant(), nome, senha);
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::Valida_USUA(t); }), erro);
        QCOMPARE(FuncTAB_USUA::vCampoErro, campo);
    }

    void gravaConsultaExclui()
    {
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        const qint64 numero = criaUsuario(QStringLiteral("CARLOS"), QStringLiteral("C1"));
        QVERIFY(numero > 1);
        // Set beforehand so the comparison after the refused save proves the server's refusal
        // leaves it alone.
        FuncTAB_USUA::vCampoErro = 2;

        // A second user of the same name is refused with the server's own text; vCampoErro stays.
        TabelaMemoria repetido;
        usuario(repetido, QVariant(), QStringLiteral("CARLOS"), QStringLiteral("OUTRA"));
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::Grava_USUA(repetido); }),
                 QStringLiteral("Já existe um usuário cadastrado com este nome."));
        QCOMPARE(FuncTAB_USUA::vCampoErro, 2);

        // The list answers a placeholder, never the password; saving it back keeps the password.
        TabelaMemoria lista;
        FuncTAB_USUA::Consulta_USUA(lista, QStringLiteral("CAR"));
        QCOMPARE(lista.contaRegistros(), 1);
        QCOMPARE(lista.comoTexto(u"T01_Senha"), QStringLiteral("(mantida)"));
        // Saving the listed row back with the placeholder in T01_Senha keeps the stored password;
        // the login with C1 that follows proves it.
        FuncTAB_USUA::Grava_USUA(lista);
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("CARLOS"), QStringLiteral("C1"));
        QCOMPARE(m_dm->vNumUsuario, int(numero));

        // Logs in as the administrator again, because the CARLOS login just replaced the session.
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        QCOMPARE(mensagemDe([] { FuncTAB_USUA::Exclui_USUA(1); }),
                 QStringLiteral("O administrador do programa não pode ser excluído."));
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::Exclui_USUA(numero); }), QString());
        FuncTAB_USUA::Consulta_USUA(lista, QStringLiteral("CAR"));
        // After the delete, the empty query leaves the list open with zero rows rather than
        // closed.
        QVERIFY(lista.aberta());
        QCOMPARE(lista.contaRegistros(), 0);
    }

    void direitosDoAdministrador()
    {
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        TabelaMemoria direitos;
        direitos.defineCampos({campo(QStringLiteral("Check"), TipoCampo::Booleano),
                               campo(QStringLiteral("Categoria"), TipoCampo::Texto, 30),
                               campo(QStringLiteral("Opcao"), TipoCampo::Texto, 60),
                               campo(QStringLiteral("NumUsuario"), TipoCampo::Inteiro)});
        direitos.abre();
        direitos.adiciona();
        direitos.defineValor(u"Check", true);
        direitos.defineValor(u"Categoria", QStringLiteral("9 Ferramentas"));
        direitos.defineValor(u"Opcao", QStringLiteral("Backup"));
        direitos.defineValor(u"NumUsuario", 1);
        direitos.grava();
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::GravaAcessos_USUA(direitos); }),
                 QStringLiteral("Este usuário é o administrador do programa e não pode ter restrições de acesso."));
        // Already open with an unrelated field X and one row, so the check below shows the query
        // replaces both the fields and the rows.
        TabelaMemoria lidas;
        lidas.defineCampos({campo(QStringLiteral("X"), TipoCampo::Inteiro)});
        lidas.abre();
        lidas.adiciona();
        lidas.grava();
        QVERIFY(!FuncTAB_USUA::ConsultaAcessos_USUA(1, lidas));   // closed first, then loaded empty
        QVERIFY(lidas.aberta());
        QVERIFY(lidas.temCampo(u"T02_Acao"));
        QCOMPARE(lidas.contaRegistros(), 0);
    }

    // The password window: errors count, the third ends the program; blanks count too.
    void senhaTresTentativas()
    {
        // vUsuario is what the window shows in frUsuario, read-only; the password is checked
        // against the server for that name.
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        m_dm->vUsuario = QStringLiteral("ADMIN");
        TFormT01_USUA_Senha1 janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.frUsuario->text(), QStringLiteral("ADMIN"));
        QVERIFY(!janela.frUsuario->isEnabled());
        QCOMPARE(janela.vTentativa, 0);

        // The three attempts are an empty current password, a new password of blanks only, and a
        // wrong current password. Each one counts, and the third also produces the closing
        // message, which makes four records.
        const QList<QPair<QString, QString>> tentativas{{QString(), QStringLiteral("NOVA")},
                                                        {QStringLiteral("ADMIN"), QStringLiteral("  ")},
                                                        {QStringLiteral("ERRADA"), QStringLiteral("NOVA")}};
        for (const auto& [atual, nova] : tentativas) {
            janela.frSenha->setText(atual);
            janela.frNovaSenha->setText(nova);
            // Focus starts on the new-password field, so the check below proves the window moves
            // it back to frSenha after each refusal.
            janela.frNovaSenha->setFocus();
            QTest::mouseClick(janela.BotaoOK, Qt::LeftButton);
            QCOMPARE(janela.focusWidget(), janela.frSenha);
        }
        QStringList textos;
        for (const auto& d : GanchosTeste::registros())
            textos << d.tipo + QLatin1Char('|') + d.texto;
        QCOMPARE(textos, (QStringList{QStringLiteral("erro|É necessário informar a senha atual."),
                                      QStringLiteral("erro|É necessário informar a nova senha."),
                                      QStringLiteral("erro|A senha atual não confere."),
                                      QStringLiteral("erro|Terceira tentativa inválida. Por segurança o programa será "
                                                     "encerrado")}));
        QCOMPARE(m_encerramentos, QList<int>{3});
        // Nothing changed: the password still works.
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
    }

    // The main window's own tool actions: the reorganisation and the password window (with the
    // overlay behind it).
    void acoesDeFerramentas()
    {
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        TForm000 janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        janela.acao(QStringLiteral("FER_Reordena"))->trigger();
        QCOMPARE(GanchosTeste::registros().size(), 1);
        QCOMPARE(GanchosTeste::registros()[0].tipo, QStringLiteral("toast"));
        QCOMPARE(GanchosTeste::registros()[0].texto, QStringLiteral("Verificação de integridade realizada com sucesso."));

        QString aberta;
        bool cortina = false;
        // Armed before the trigger, because the password window runs modally and trigger() does
        // not return until it closes. The timer fires inside the dialog's event loop, notes its
        // class and whether the Form001 overlay is showing, then rejects it so trigger() returns.
        QTimer::singleShot(100, &janela, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                aberta = w->metaObject()->className();
                cortina = Form001->isVisible();
                static_cast<QDialog*>(w)->reject();
            }
        });
        janela.acao(QStringLiteral("FER_AlteraSenha"))->trigger();
        QCOMPARE(aberta, QStringLiteral("TFormT01_USUA_Senha1"));
        QVERIFY(cortina);
        // Once the window is closed, the overlay is hidden again and vFlagModal is cleared.
        QVERIFY(!Form001->isVisible());
        QVERIFY(!janela.vFlagModal);
    }

    void senhaTrocada()
    {
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        const qint64 numero = criaUsuario(QStringLiteral("BEATRIZ"), QStringLiteral("B1"));
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("BEATRIZ"), QStringLiteral("B1"));
        QCOMPARE(m_dm->vNumUsuario, int(numero));
        m_dm->vUsuario = QStringLiteral("BEATRIZ");

        TFormT01_USUA_Senha1 janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Typed letters become capitals, as the server will compare them.
        QTest::keyClicks(janela.frSenha, QStringLiteral("b1"));
        // Typed through key events rather than setText, so the field's upper-casing of input takes
        // effect.
        QTest::keyClicks(janela.frNovaSenha, QStringLiteral("b2"));
        QCOMPARE(janela.frNovaSenha->text(), QStringLiteral("B2"));
        janela.BotaoOK->click();
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(GanchosTeste::registros().size(), 1);
        QCOMPARE(GanchosTeste::registros()[0].tipo, QStringLiteral("toast"));
        QCOMPARE(GanchosTeste::registros()[0].texto, QStringLiteral("Alteração realizada com sucesso."));
        QVERIFY(m_encerramentos.isEmpty());

        // The old password no longer works, while the new one logs in as the same user number.
        QCOMPARE(mensagemDe([] { FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("BEATRIZ"), QStringLiteral("B1")); }),
                 kRecusa);
        FuncTAB_USUA::ValidaUsuario_USUA(QStringLiteral("BEATRIZ"), QStringLiteral("B2"));
        QCOMPARE(m_dm->vNumUsuario, int(numero));
        // Another user's password is not this session's to change.
        QVERIFY(!mensagemDe([] { FuncTAB_USUA::NovaSenha_USUA(QStringLiteral("1"), QStringLiteral("ADMIN"),
                                                             QStringLiteral("X")); }).isEmpty());
    }
};

// QTEST_MAIN creates the application object the widget tests need.
QTEST_MAIN(TstPrincipalUsuarios)
#include "tst_principal_usuarios.moc"

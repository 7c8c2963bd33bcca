// The users register and the access rights, driven headless against the real server module: the
// include and edit panels (name limit, the password placeholder kept or retyped), the administrator's
// protections, the rights window (ticks, shared captions, failures) and its effect at the next login
// of the real program, the own-rights refusal, and the list report and its .xls without passwords.
#include "Captura.h"
#include "Execucao.h"
#include "ServidorTeste.h"

#include "registers/T01_USUA_Acess1.h"
#include "registers/T01_USUA_Altera.h"
#include "registers/T01_USUA_Exclui.h"
#include "registers/T01_USUA_Inclui.h"
#include "registers/T01_USUA_Relat1.h"

#include "shell/CatalogoAcoes.h"
#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/GanchosTeste.h"
#include "shell/Prog000.h"

#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EstiloSenha.h"
#include "platform/widgets/GradeDados.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <freexl.h>

#include <functional>
#include <memory>

namespace {

const QString kMantida = QStringLiteral("(mantida)");
const QString kAdminExclusao = QStringLiteral("O administrador do programa não pode ser excluído.");
const QString kAdminAcessos =
    QStringLiteral("Este usuário é o administrador do programa e não pode ter restrições de acesso.");
const QString kAviso = QStringLiteral("Você deverá marcar apenas as opções que o usuário NÃO poderá acessar.\r\r"
                                      "Por padrão todas as opções já estão disponíveis para acesso.");
const QString kGravado = QStringLiteral("Gravação realizada com sucesso.\r\rAs alterações nas permissões estarão "
                                        "disponíveis\rna próxima vez que acessar o programa.");

DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroVorrelo& e) {
        return e.mensagem();
    }
    return QString();
}

// "tipo: texto" of every dialog recorded since the last clean.
QStringList dialogos()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QStringLiteral(": ") + d.texto;
    return r;
}

QString nomeDoFoco(QWidget* janela)
{
    QWidget* f = janela->window()->focusWidget();
    return f ? f->objectName() : QString();
}

void digita(QLineEdit* edit, const QString& texto)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
}

void clicaLinha(GradeDados* grade, int linha)
{
    const QModelIndex i = grade->model()->index(linha, 0);
    grade->scrollTo(i);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
}

void apagaAdiados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `acao` on the modal window of that class once it is up (the caller then starts the modal loop).
template <class Janela>
void quandoModal(const std::function<void(Janela*)>& acao, bool* rodou)
{
    auto* tentativas = new int(0);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget());
        if (!j && ++*tentativas < 500)
            return;
        timer->stop();
        timer->deleteLater();
        delete tentativas;
        if (j) {
            *rodou = true;
            acao(j);
        }
    });
    timer->start();
}

// The captions of the ticked rows of the rights window, in the grid's order.
QStringList marcadas(const TFormT01_USUA_Acess1& j)
{
    QStringList r;
    for (int i = 0; i < j.MemTable1->contaRegistros(); ++i)
        if (j.MemTable1->valorEm(i, u"Check").toBool())
            r << j.MemTable1->valorEm(i, u"Categoria").toString() + QLatin1Char('/') +
                     j.MemTable1->valorEm(i, u"Opcao").toString();
    return r;
}

// Clicks the row of that category and caption in the rights grid.
bool clicaOpcao(TFormT01_USUA_Acess1& j, const QString& categoria, const QString& opcao)
{
    if (!j.MemTable1->localiza(QStringLiteral("Categoria;Opcao"), QVariantList{categoria, opcao}))
        return false;
    clicaLinha(j.DBGrid1, j.MemTable1->linhaAtual());
    return true;
}

QString celula(const void* h, unsigned linha, unsigned short coluna)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK)
        return QStringLiteral("<erro>");
    switch (v.type) {
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DOUBLE: return QString::number(v.value.double_value);
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_NULL: return QString();
    default: return QStringLiteral("<tipo %1>").arg(v.type);
    }
}

QString textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          arquivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QtMessageHandler g_tratadorAnterior = nullptr;

// The offscreen platform says this for every top-level window it sizes: noise here.
void filtraAvisos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (texto.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_tratadorAnterior)
        g_tratadorAnterior(tipo, contexto, texto);
}

} // namespace

class TstUsuarios : public QObject {
    Q_OBJECT
    ServidorTeste m_servidor;
    QTemporaryDir m_pasta;
    std::unique_ptr<TDM> m_dm;
    QList<QPointer<QWidget>> m_janelas;

    void entraComo(const QString& nome, const QString& senha)
    {
        FuncTAB_USUA::ValidaUsuario_USUA(nome, senha);
        DM->vUsuario = nome;
    }

    // The main window's rights as a login leaves them: all enabled, then the user's denials.
    void aplicaDireitosDoUsuario()
    {
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        TabelaMemoria negadas;
        FuncTAB_USUA::ConsultaAcessos_USUA(DM->vNumUsuario, negadas);
        QStringList legendas;
        for (int i = 0; negadas.aberta() && i < negadas.contaRegistros(); ++i)
            legendas << negadas.valorEm(i, u"T02_Acao").toString();
        Form000->AplicaDireitos(legendas);
    }

    TFormT01_USUA_Exclui* abreCadastro()
    {
        auto* j = new TFormT01_USUA_Exclui;
        m_janelas << j;
        j->resize(1000, 640);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowExposed(j))
            qWarning("window not exposed");
        return j;
    }

    void filtra(TFormT01_USUA_Exclui* j, const QString& filtro)
    {
        digita(j->frFiltro, filtro);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    // Selects the user of that name in the list (false when it is not listed).
    bool seleciona(TFormT01_USUA_Exclui* j, const QString& nome)
    {
        if (!j->MemTable1->aberta() || !j->MemTable1->localiza(QStringLiteral("T01_Usuario"), nome))
            return false;
        clicaLinha(j->DBGrid1, j->MemTable1->linhaAtual());
        return j->MemTable1->comoTexto(u"T01_Usuario") == nome;
    }

    qint64 criaUsuario(const QString& nome, const QString& senha)
    {
        TabelaMemoria t;
        t.defineCampos({campo(QStringLiteral("T01_NumUsuario"), TipoCampo::Inteiro),
                        campo(QStringLiteral("T01_Usuario"), TipoCampo::Texto, 20),
                        campo(QStringLiteral("T01_Desativado"), TipoCampo::Booleano),
                        campo(QStringLiteral("T01_Senha"), TipoCampo::Texto, 20)});
        t.abre();
        t.adiciona();
        t.defineValor(u"T01_Usuario", nome);
        t.defineValor(u"T01_Desativado", false);
        t.defineValor(u"T01_Senha", senha);
        t.grava();
        FuncTAB_USUA::Grava_USUA(t);
        return numeroDe(nome);
    }

    qint64 numeroDe(const QString& nome)
    {
        TabelaMemoria lista;
        FuncTAB_USUA::Consulta_USUA(lista, nome);
        return lista.aberta() && lista.localiza(QStringLiteral("T01_Usuario"), nome) ? lista.comoInteiro(u"T01_NumUsuario")
                                                                                      : 0;
    }

    QStringList direitosGravados(qint64 numero)
    {
        TabelaMemoria t;
        FuncTAB_USUA::ConsultaAcessos_USUA(numero, t);
        QStringList r;
        for (int i = 0; t.aberta() && i < t.contaRegistros(); ++i)
            r << t.valorEm(i, u"T02_Acao").toString();
        r.sort();
        return r;
    }

    // The password is right when a separate client logs in with it.
    bool senhaConfere(const QString& nome, const QString& senha)
    {
        auto rest = m_servidor.novoCliente();
        return m_servidor.login(*rest, nome, senha);
    }

    // The rights window of that user, shown without a modal loop.
    std::unique_ptr<TFormT01_USUA_Acess1> janelaDireitos(qint64 numero)
    {
        auto j = std::make_unique<TFormT01_USUA_Acess1>();
        j->vNumUsuario = numero;
        j->show();
        if (!QTest::qWaitForWindowExposed(j.get()))
            qWarning("rights window not exposed");
        return j;
    }

private slots:
    void initTestCase()
    {
        g_tratadorAnterior = qInstallMessageHandler(filtraAvisos);
        QVERIFY2(m_servidor.inicia(), qPrintable(m_servidor.erro()));
        QFile ini(m_pasta.filePath(QStringLiteral("Config1.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[INDICE]\nHost=%1\nPorta=%2\nMostraDicaSenha=0\n")
                      .arg(m_servidor.host())
                      .arg(m_servidor.porta())
                      .toUtf8());
        ini.close();
        qputenv("VORRELO_PASTA", m_pasta.path().toUtf8());
        GanchosTeste::ativaRegistro();
        m_dm = std::make_unique<TDM>();
        m_dm->RESTClientPooler1.configura(m_servidor.configTransporte());
        m_dm->vCabecalho = QStringLiteral("Vorrelo 1.5");
        if (!qEnvironmentVariableIsEmpty("VORRELO_CAPTURAS"))
            EstiloSenha::instalaNaAplicacao();   // passwords drawn as the program draws them
        new TForm000;   // the actions that carry the rights; never shown
        QVERIFY(Form000);
    }

    void cleanupTestCase()
    {
        for (const auto& j : m_janelas)
            delete j.data();
        apagaAdiados();
        delete Form000;
        m_dm.reset();
        qInstallMessageHandler(g_tratadorAnterior);
    }

    void init()
    {
        entraComo(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        aplicaDireitosDoUsuario();
        GanchosTeste::defineRespostas({});
        GanchosTeste::limpaRegistros();
    }

    void cleanup()
    {
        for (const auto& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    // The include panel: the name's 20 characters, capitals, the masked password, each check's focus,
    // the server's refusal, and a new blank row after a save.
    void inclusao()
    {
        TFormT01_USUA_Exclui* j = abreCadastro();
        QCOMPARE(j->Label1->text(), QStringLiteral("Informe as iniciais do usuário"));
        QVERIFY(j->DBGrid1->isHidden());   // nothing is listed before the filter
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT01_USUA_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(j->TextoSplit(), QStringLiteral("Inclusão"));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(p->frSenha->echoMode(), QLineEdit::Password);
        QCOMPARE(p->frDesativado->text(), QStringLiteral("Não permitir o acesso desse usuário ao programa"));
        QVERIFY(!p->frDesativado->isChecked());
        QVERIFY(!(p->frDesativado->focusPolicy() & Qt::TabFocus));

        struct Caso {
            QString nome, senha, erro, foco;
        };
        const QList<Caso> falhas{
            {QString(), QStringLiteral("X"), QStringLiteral("É necessário informar o nome do usuário."),
             QStringLiteral("frNome")},
            {QStringLiteral("SEM SENHA"), QStringLiteral("   "), QStringLiteral("É necessário informar a senha do usuário."),
             QStringLiteral("frSenha")},
            // The server's refusal: vCampoErro stays on the password.
            {QStringLiteral("ADMIN"), QStringLiteral("X"), QStringLiteral("Já existe um usuário cadastrado com este nome."),
             QStringLiteral("frSenha")},
        };
        for (const Caso& c : falhas) {
            GanchosTeste::limpaRegistros();
            digita(p->frNome, c.nome);
            digita(p->frSenha, c.senha);
            QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
            QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + c.erro});
            QCOMPARE(nomeDoFoco(j), c.foco);
            QCOMPARE(p->frNome->text(), c.nome);   // what was typed stays
        }

        GanchosTeste::limpaRegistros();
        digita(p->frNome, QStringLiteral("paulo roberto da silva costa"));
        QCOMPARE(p->frNome->text(), QStringLiteral("PAULO ROBERTO DA SIL"));   // 20 characters, capitals
        digita(p->frSenha, QStringLiteral("pr1"));
        QCOMPARE(p->frSenha->text(), QStringLiteral("PR1"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast: Inclusão realizada com sucesso.")});
        QCOMPARE(p->frNome->text(), QString());   // ready for the next user
        QCOMPARE(p->frSenha->text(), QString());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QVERIFY(senhaConfere(QStringLiteral("PAULO ROBERTO DA SIL"), QStringLiteral("PR1")));

        // A user included as kept out of the program cannot log in.
        digita(p->frNome, QStringLiteral("bloqueado"));
        digita(p->frSenha, QStringLiteral("b1"));
        QTest::mouseClick(p->frDesativado, Qt::LeftButton);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QVERIFY(numeroDe(QStringLiteral("BLOQUEADO")) > 1);
        QVERIFY(!senhaConfere(QStringLiteral("BLOQUEADO"), QStringLiteral("B1")));
        QVERIFY(!p->frDesativado->isChecked());   // the next new user starts active
        captura(j, QStringLiteral("usuarios-inclusao"));
    }

    // Keys on the password placeholder of the edit panel: the first key that changes it starts from empty.
    void marcadorDaSenha_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("letras") << QStringLiteral("letras") << QStringLiteral("AB");
        QTest::newRow("backspace") << QStringLiteral("backspace") << QString();
        QTest::newRow("delete") << QStringLiteral("delete") << QString();
        QTest::newRow("colar") << QStringLiteral("colar") << QStringLiteral("COLADA");
        QTest::newRow("setas") << QStringLiteral("setas") << kMantida;
    }
    void marcadorDaSenha()
    {
        QFETCH(QString, acao);
        QFETCH(QString, texto);
        if (numeroDe(QStringLiteral("TECLAS")) == 0)
            QVERIFY(criaUsuario(QStringLiteral("TECLAS"), QStringLiteral("T1")) > 1);
        TFormT01_USUA_Exclui* j = abreCadastro();
        filtra(j, QStringLiteral("TECLAS"));
        QVERIFY(seleciona(j, QStringLiteral("TECLAS")));
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormT01_USUA_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(j->MemTable1->comoTexto(u"T01_Senha"), kMantida);
        QCOMPARE(p->frSenha->text().toLower(), kMantida);   // shown in capitals, masked
        // A click puts the cursor in the middle of the placeholder, not on a selection.
        QTest::mouseClick(p->frSenha, Qt::LeftButton, {}, QPoint(20, p->frSenha->height() / 2));
        p->frSenha->deselect();
        p->frSenha->setCursorPosition(4);
        if (acao == QLatin1String("letras")) {
            QTest::keyClicks(p->frSenha, QStringLiteral("ab"));
        } else if (acao == QLatin1String("backspace")) {
            QTest::keyClick(p->frSenha, Qt::Key_Backspace);
        } else if (acao == QLatin1String("delete")) {
            QTest::keyClick(p->frSenha, Qt::Key_Delete);
        } else if (acao == QLatin1String("colar")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("colada"));
            QTest::keyClick(p->frSenha, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(p->frSenha, Qt::Key_Left);
            QTest::keyClick(p->frSenha, Qt::Key_End);
        }
        QCOMPARE(j->MemTable1->comoTexto(u"T01_Senha"), texto);
        QCOMPARE(p->frSenha->text().compare(texto, Qt::CaseInsensitive), 0);   // the edit shows the row
    }

    // The edit panel: the password is kept when the placeholder comes back, changed when retyped; an
    // emptied password is refused; the name's limit is 20 as at the login.
    void alteracaoDaSenha()
    {
        const qint64 numero = criaUsuario(QStringLiteral("CARLA"), QStringLiteral("C1"));
        QVERIFY(numero > 1);
        TFormT01_USUA_Exclui* j = abreCadastro();
        filtra(j, QStringLiteral("CAR"));
        QVERIFY(seleciona(j, QStringLiteral("CARLA")));
        QCOMPARE(j->MemTable1->comoTexto(u"T01_Senha"), kMantida);   // the list never carries a password
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormT01_USUA_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(j->TextoSplit(), QStringLiteral("Alteração"));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(p->frNome->maxLength(), 20);
        QCOMPARE(p->frSenha->maxLength(), 20);
        QCOMPARE(p->frSenha->echoMode(), QLineEdit::Password);
        QCOMPARE(p->frSenha->text().toLower(), kMantida);
        QVERIFY(p->frDesativado->isVisibleTo(p));
        QVERIFY(p->frNumero->isHidden());
        captura(j, QStringLiteral("usuarios-alteracao"));

        // The name changes; the placeholder goes back and the password stays.
        digita(p->frNome, QStringLiteral("carla maria"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QCOMPARE(j->MemTable1->comoTexto(u"T01_Usuario"), QStringLiteral("CARLA MARIA"));   // shown in the list at once
        QVERIFY(senhaConfere(QStringLiteral("CARLA MARIA"), QStringLiteral("C1")));
        QVERIFY(!senhaConfere(QStringLiteral("CARLA MARIA"), kMantida));
        QVERIFY(!senhaConfere(QStringLiteral("CARLA MARIA"), kMantida.toUpper()));

        // Retyped (Tab selects the placeholder, typing replaces it): the new password holds.
        GanchosTeste::limpaRegistros();
        p->frNome->setFocus();
        QTest::keyClick(p->frNome, Qt::Key_Tab);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frSenha"));
        QTest::keyClicks(p->frSenha, QStringLiteral("nova2"));
        QCOMPARE(p->frSenha->text(), QStringLiteral("NOVA2"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QVERIFY(senhaConfere(QStringLiteral("CARLA MARIA"), QStringLiteral("NOVA2")));
        QVERIFY(!senhaConfere(QStringLiteral("CARLA MARIA"), QStringLiteral("C1")));

        // An emptied password is refused and the focus goes to it.
        GanchosTeste::limpaRegistros();
        digita(p->frSenha, QString());
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar a senha do usuário.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frSenha"));
        QVERIFY(senhaConfere(QStringLiteral("CARLA MARIA"), QStringLiteral("NOVA2")));

        // Kept out of the program: the login refuses him until the box is cleared again.
        GanchosTeste::limpaRegistros();
        digita(p->frSenha, QStringLiteral("NOVA2"));
        QTest::mouseClick(p->frDesativado, Qt::LeftButton);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QVERIFY(!senhaConfere(QStringLiteral("CARLA MARIA"), QStringLiteral("NOVA2")));

        // "Retorna" keeps the grid on the same user, with the list no longer filtered to her.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(!j->SplitAberto());
        QCOMPARE(j->MemTable1->comoInteiro(u"T01_NumUsuario"), numero);
    }

    // User 1: not deleted (refused before the question), no deactivation box, no rights; the server
    // refuses the same when asked directly.
    void administrador()
    {
        if (numeroDe(QStringLiteral("OUTRO")) == 0)
            QVERIFY(criaUsuario(QStringLiteral("OUTRO"), QStringLiteral("O1")) > 1);
        TFormT01_USUA_Exclui* j = abreCadastro();
        filtra(j, QString());
        captura(j, QStringLiteral("usuarios-lista"));
        QVERIFY(seleciona(j, QStringLiteral("ADMIN")));
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kAdminExclusao});   // no question asked
        QCOMPARE(GanchosTeste::respostasRestantes(), QStringList{QStringLiteral("6")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));
        QVERIFY(j->MemTable1->localiza(QStringLiteral("T01_NumUsuario"), 1));

        GanchosTeste::limpaRegistros();
        QVERIFY(seleciona(j, QStringLiteral("ADMIN")));
        QTest::mouseClick(j->BotaoAcessos, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("informacao: ") + kAdminAcessos});
        QVERIFY(!QApplication::activeModalWidget());

        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* p = qobject_cast<TFormT01_USUA_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QVERIFY(!p->frDesativado->isVisibleTo(p));
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(seleciona(j, QStringLiteral("OUTRO")));
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        p = qobject_cast<TFormT01_USUA_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QVERIFY(p->frDesativado->isVisibleTo(p));
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);

        // The server: no delete, no deactivation, no restrictions for user 1.
        QCOMPARE(mensagemDe([] { FuncTAB_USUA::Exclui_USUA(1); }), kAdminExclusao);
        TabelaMemoria lista;
        FuncTAB_USUA::Consulta_USUA(lista, QStringLiteral("ADMIN"));
        QVERIFY(lista.localiza(QStringLiteral("T01_NumUsuario"), 1));
        lista.defineFiltroChave(u"T01_NumUsuario", 1);
        lista.defineFiltrado(true);
        lista.edita();
        lista.defineValor(u"T01_Desativado", true);
        lista.grava();
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::Grava_USUA(lista); }),
                 QStringLiteral("O administrador do programa não pode ser desativado."));
        TFormT01_USUA_Acess1 direitos;
        direitos.vNumUsuario = 1;
        direitos.PreparaTabela();
        direitos.PreparaRegistros();
        direitos.MarcaDesmarca(true);
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::GravaAcessos_USUA(*direitos.MemTable1); }), kAdminAcessos);
        QVERIFY(direitosGravados(1).isEmpty());
        QVERIFY(senhaConfere(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")));

        // Another user may not touch the administrator's row at all.
        const qint64 outro = numeroDe(QStringLiteral("OUTRO"));
        entraComo(QStringLiteral("OUTRO"), QStringLiteral("O1"));
        lista.edita();
        lista.defineValor(u"T01_Desativado", false);
        lista.defineValor(u"T01_Senha", QStringLiteral("TOMADA"));
        lista.grava();
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::Grava_USUA(lista); }),
                 QStringLiteral("Somente o administrador pode alterar os dados do administrador."));
        QVERIFY(senhaConfere(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")));
        QVERIFY(outro > 1);
    }

    // The delete of another user asks first and takes the row away; the rights button with nothing
    // listed says that no user is selected.
    void exclusaoESemSelecao()
    {
        QVERIFY(criaUsuario(QStringLiteral("VAI EMBORA"), QStringLiteral("V1")) > 1);
        TFormT01_USUA_Exclui* j = abreCadastro();
        filtra(j, QStringLiteral("VAI"));
        QVERIFY(seleciona(j, QStringLiteral("VAI EMBORA")));
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao: Confirma a exclusão ?")});
        QVERIFY(numeroDe(QStringLiteral("VAI EMBORA")) > 1);
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao: Confirma a exclusão ?")});
        QCOMPARE(numeroDe(QStringLiteral("VAI EMBORA")), 0);
        // The only row went: the filter ran again and nothing is listed.
        QVERIFY(j->DBGrid1->isHidden());
        QVERIFY(j->LblPesq->isVisible());

        GanchosTeste::limpaRegistros();
        QTest::mouseClick(j->BotaoAcessos, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Não há usuário selecionado.")});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A user restricted from two actions through the rights window finds exactly those disabled when
    // he logs in to the real program; without "Alteração de Usuários" his rights button is disabled and
    // the server refuses "GravaAcessos" from him.
    void direitosNoProximoLogin()
    {
        const qint64 joao = criaUsuario(QStringLiteral("JOAO"), QStringLiteral("J1"));
        QVERIFY(joao > 1);
        TFormT01_USUA_Exclui* j = abreCadastro();
        QVERIFY(j->BotaoAcessos->isEnabled());
        QCOMPARE(j->BotaoAcessos->toolTip(), QStringLiteral("Altera as permissões de  acesso do usuário."));
        filtra(j, QStringLiteral("JO"));
        QVERIFY(seleciona(j, QStringLiteral("JOAO")));

        bool rodou = false;
        QStringList antesDeGravar;
        int linhas = 0;
        quandoModal<TFormT01_USUA_Acess1>(
            [&](TFormT01_USUA_Acess1* r) {
                captura(r, QStringLiteral("usuarios-direitos"));
                linhas = r->MemTable1->contaRegistros();
                antesDeGravar = marcadas(*r);
                clicaOpcao(*r, QStringLiteral("1 Cadastros"), QStringLiteral("Alteração de Usuários"));
                clicaOpcao(*r, QStringLiteral("9 Ferramentas"), QStringLiteral("Backup"));
                // A second click takes a tick away again.
                clicaOpcao(*r, QStringLiteral("3 Gráficos"), QStringLiteral("Perdas Anual"));
                clicaOpcao(*r, QStringLiteral("3 Gráficos"), QStringLiteral("Perdas Anual"));
                QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
            },
            &rodou);
        QTest::mouseClick(j->BotaoAcessos, Qt::LeftButton);
        QVERIFY(rodou);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(linhas, 102);   // every action but the two of "99 Sistema"
        QVERIFY(antesDeGravar.isEmpty());
        QCOMPARE(dialogos(), (QStringList{QStringLiteral("informacao: ") + kAviso, QStringLiteral("informacao: ") + kGravado}));
        QCOMPARE(direitosGravados(joao), (QStringList{QStringLiteral("Alteração de Usuários"), QStringLiteral("Backup")}));

        // Opened again, the window shows the two ticks.
        {
            auto r = janelaDireitos(joao);
            QCOMPARE(marcadas(*r), (QStringList{QStringLiteral("1 Cadastros/Alteração de Usuários"),
                                                QStringLiteral("9 Ferramentas/Backup")}));
            QVERIFY(r->MemTable1->localiza(QStringLiteral("Opcao"), QStringLiteral("Alteração de Usuários")));
            r->DBGrid1->sincronizaComTabela();
            captura(r.get(), QStringLiteral("usuarios-direitos-marcados"));
        }

        // The running login keeps its rights; JOAO's next login in the real program has exactly those off.
        QVERIFY(Form000->AcoesDesabilitadas().isEmpty());
        PastaPrograma pasta(false);
        pasta.escreveConfig(m_servidor.host(), m_servidor.porta(), {QStringLiteral("MostraDicaSenha=0")});
        OpcoesExecucao o;
        o.login = QStringLiteral("JOAO:J1");
        const Execucao e = executa(pasta, o);
        QVERIFY2(e.terminou, e.saidaErro.constData());
        QCOMPARE(e.codigo, 0);
        QCOMPARE(e.estado[QStringLiteral("vNumUsuario")].toInt(), int(joao));
        QStringList desabilitadas;
        for (const QJsonValue& v : e.estado[QStringLiteral("acoesDesabilitadas")].toArray())
            desabilitadas << v.toString();
        QCOMPARE(desabilitadas, (QStringList{QStringLiteral("CAD_Usuarios_Alt"), QStringLiteral("FER_Backup")}));

        // The same rights here, logged in as JOAO: no edit and no rights button in the users register.
        entraComo(QStringLiteral("JOAO"), QStringLiteral("J1"));
        aplicaDireitosDoUsuario();
        QCOMPARE(Form000->AcoesDesabilitadas(), desabilitadas);
        GanchosTeste::limpaRegistros();
        TFormT01_USUA_Exclui* dele = abreCadastro();
        QVERIFY(!dele->BotaoAcessos->isEnabled());
        QVERIFY(!dele->BotaoAltera->isEnabled());
        QVERIFY(dele->BotaoInclui->isEnabled());
        QVERIFY(dele->BotaoFiltrar->isEnabled());
        filtra(dele, QStringLiteral("JO"));
        QVERIFY(seleciona(dele, QStringLiteral("JOAO")));
        dele->BotaoAcessosClick();   // even called directly, a disabled button does nothing
        QTest::mouseDClick(dele->DBGrid1->viewport(), Qt::LeftButton, {},
                           dele->DBGrid1->visualRect(dele->DBGrid1->model()->index(dele->MemTable1->linhaAtual(), 0)).center());
        QVERIFY(!dele->SplitAberto());
        QVERIFY(dialogos().isEmpty());

        // Straight to the server: his own rights cannot be lifted.
        TFormT01_USUA_Acess1 proprio;
        proprio.vNumUsuario = joao;
        proprio.PreparaTabela();
        proprio.PreparaRegistros();
        proprio.MarcaDesmarca(false);
        QCOMPARE(mensagemDe([&] { FuncTAB_USUA::GravaAcessos_USUA(*proprio.MemTable1); }),
                 QStringLiteral("Acesso negado: Alteração de Usuários."));
        QCOMPARE(direitosGravados(joao), (QStringList{QStringLiteral("Alteração de Usuários"), QStringLiteral("Backup")}));
    }

    // A user who may change users still cannot change his own rights: the server refuses, the window
    // shows the refusal and stays open with the ticks as they were.
    void propriosDireitosRecusados()
    {
        const qint64 maria = criaUsuario(QStringLiteral("MARIA"), QStringLiteral("M1"));
        QVERIFY(maria > 1);
        {
            auto r = janelaDireitos(maria);
            QVERIFY(clicaOpcao(*r, QStringLiteral("9 Ferramentas"), QStringLiteral("Restore")));
            QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
            QVERIFY(!r->isVisible());
        }
        entraComo(QStringLiteral("MARIA"), QStringLiteral("M1"));
        aplicaDireitosDoUsuario();
        QCOMPARE(Form000->AcoesDesabilitadas(), QStringList{QStringLiteral("FER_Restore")});
        GanchosTeste::limpaRegistros();
        auto r = janelaDireitos(maria);
        QCOMPARE(marcadas(*r), QStringList{QStringLiteral("9 Ferramentas/Restore")});
        QTest::mouseClick(r->BotaoDesmarcar, Qt::LeftButton);
        QVERIFY(marcadas(*r).isEmpty());
        QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Não é possível alterar as próprias permissões de acesso.")});
        QVERIFY(r->isVisible());
        QVERIFY(marcadas(*r).isEmpty());   // the ticks as they were
        QCOMPARE(direitosGravados(maria), QStringList{QStringLiteral("Restore")});
    }

    // Rights are captions: the two "Por Grupo" share one right (only the first row shows it ticked);
    // "Por  Data" and "Por Data" are separate; a stored caption no action has is ignored; Marcar and
    // Desmarcar Todos; Esc and Fechar close without saving.
    void direitosPorLegenda()
    {
        const qint64 ana = criaUsuario(QStringLiteral("ANA"), QStringLiteral("A1"));
        QVERIFY(ana > 1);
        {
            auto r = janelaDireitos(ana);
            QCOMPARE(r->windowTitle(), QStringLiteral("Permissões de Acesso"));
            QVERIFY(r->DBGrid1->horizontalHeader()->isHidden());
            QVERIFY(r->isModal());
            QVERIFY(!(r->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(clicaOpcao(*r, QStringLiteral("7 Relatórios Saídas"), QStringLiteral("Por Grupo")));
            QVERIFY(clicaOpcao(*r, QStringLiteral("6 Relatórios Entradas"), QStringLiteral("Por  Data")));
            // An extra stored caption, as an older program may have left.
            r->MemTable1->adiciona();
            r->MemTable1->defineValor(u"Check", true);
            r->MemTable1->defineValor(u"Categoria", QStringLiteral("1 Cadastros"));
            r->MemTable1->defineValor(u"Opcao", QStringLiteral("Opção que não existe mais"));
            r->MemTable1->defineValor(u"NumUsuario", ana);
            r->MemTable1->grava();
            QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
            QVERIFY(!r->isVisible());
        }
        QCOMPARE(direitosGravados(ana), (QStringList{QStringLiteral("Opção que não existe mais"),
                                                     QStringLiteral("Por  Data"), QStringLiteral("Por Grupo")}));
        {
            auto r = janelaDireitos(ana);
            QCOMPARE(r->MemTable1->contaRegistros(), 102);
            QCOMPARE(marcadas(*r), (QStringList{QStringLiteral("6 Relatórios Entradas/Por  Data"),
                                                QStringLiteral("6 Relatórios Entradas/Por Grupo")}));
            for (int i = 0; i < r->MemTable1->contaRegistros(); ++i)
                QVERIFY(r->MemTable1->valorEm(i, u"Categoria").toString() != CatalogoAcoes::categoriaSistema());
            QTest::mouseClick(r->BotaoMarcar, Qt::LeftButton);
            QCOMPARE(marcadas(*r).size(), 102);
            QCOMPARE(r->MemTable1->linhaAtual(), 0);
            QTest::keyClick(r->DBGrid1, Qt::Key_Escape);
            QVERIFY(!r->isVisible());
        }
        {
            auto r = janelaDireitos(ana);
            QTest::mouseClick(r->BotaoDesmarcar, Qt::LeftButton);
            QVERIFY(marcadas(*r).isEmpty());
            QTest::mouseClick(r->BotaoFechar, Qt::LeftButton);
            QVERIFY(!r->isVisible());
        }
        QCOMPARE(direitosGravados(ana).size(), 3);   // nothing saved by Esc or Fechar

        // At ANA's login: both "Por Grupo" actions off, and only the entries' "Por  Data".
        entraComo(QStringLiteral("ANA"), QStringLiteral("A1"));
        aplicaDireitosDoUsuario();
        QCOMPARE(Form000->AcoesDesabilitadas(), (QStringList{QStringLiteral("REL6_EntradasData"),
                                                            QStringLiteral("REL6_EntradasGrupos"),
                                                            QStringLiteral("REL7_SaidasGrupos")}));
    }

    // When the stored rights cannot be read the window says so and cannot save over them.
    void direitosIlegiveis()
    {
        const qint64 bia = criaUsuario(QStringLiteral("BIA"), QStringLiteral("B1"));
        {
            auto r = janelaDireitos(bia);
            QVERIFY(clicaOpcao(*r, QStringLiteral("9 Ferramentas"), QStringLiteral("Backup")));
            QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
        }
        GanchosTeste::limpaRegistros();
        const ConfigTransporte antes = DM->RESTClientPooler1.config();
        ConfigTransporte fora = antes;
        fora.porta = 9;   // nothing listens there
        DM->RESTClientPooler1.configura(fora);
        auto r = janelaDireitos(bia);
        DM->RESTClientPooler1.configura(antes);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Não foi possível conectar ao servidor 127.0.0.1:9.")});
        QCOMPARE(r->MemTable1->contaRegistros(), 102);   // the rows stay
        QVERIFY(marcadas(*r).isEmpty());
        QVERIFY(!r->BotaoOK->isEnabled());
        QTest::mouseClick(r->BotaoOK, Qt::LeftButton);
        QCOMPARE(direitosGravados(bia), QStringList{QStringLiteral("Backup")});
    }

    // The list report: every user by name, no password column in its rows, its PDF or its .xls.
    void relatorio()
    {
        if (numeroDe(QStringLiteral("LISTADO")) == 0)
            QVERIFY(criaUsuario(QStringLiteral("LISTADO"), QStringLiteral("SEGREDO1")) > 1);
        TFormT01_USUA_Relat1 j;
        QCOMPARE(j.windowTitle(), QStringLiteral("Relatório dos Usuários"));
        QCOMPARE(j.Label1->text(), QStringLiteral("Listagem dos usuários"));
        QVERIFY(j.Validacao());
        const TabelaMemoria& rel = DM->RelMemTable;
        QVERIFY(!rel.temCampo(u"T01_Senha"));
        QVERIFY(rel.temCampo(u"T01_Usuario"));
        QStringList nomes;
        for (int i = 0; i < rel.contaRegistros(); ++i)
            nomes << rel.valorEm(i, u"T01_Usuario").toString();
        QVERIFY(nomes.contains(QStringLiteral("ADMIN")));
        QVERIFY(nomes.contains(QStringLiteral("LISTADO")));
        QStringList ordenados = nomes;
        ordenados.sort();
        QCOMPARE(nomes, ordenados);   // the server's order

        QTemporaryDir saida;
        const QString pdf = saida.filePath(QStringLiteral("usuarios.pdf"));
        GanchosRelatorio::defineDialogoImpressao([&](TModeloRelatorio&, QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        TFormT01_USUA_Relat1 impresso;
        impresso.show();
        QTest::mouseClick(impresso.BotaoImprime, Qt::LeftButton);
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        const QString texto = textoPdf(pdf);
        QVERIFY2(texto.contains(QStringLiteral("Relação dos Usuários")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Nome do Usuário")));
        QVERIFY(texto.contains(QString(39, QLatin1Char('-'))));
        QVERIFY(texto.contains(QStringLiteral("LISTADO")));
        QVERIFY(!texto.contains(QStringLiteral("mantida"), Qt::CaseInsensitive));
        QVERIFY(!texto.contains(QStringLiteral("SEGREDO1")));

        const QString xls = saida.filePath(QStringLiteral("usuarios.xls"));
        GanchosRelatorio::defineSaveDialog([&](TModeloRelatorio&) { return xls; });
        TFormT01_USUA_Relat1 exportado;
        QTest::mouseClick(exportado.BotaoExcel, Qt::LeftButton);
        GanchosRelatorio::defineSaveDialog(nullptr);
        const void* h = nullptr;
        QCOMPARE(freexl_open(QFile::encodeName(xls).constData(), &h), FREEXL_OK);
        freexl_select_active_worksheet(h, 0);
        unsigned linhasXls = 0;
        unsigned short colunas = 0;
        freexl_worksheet_dimensions(h, &linhasXls, &colunas);
        QCOMPARE(celula(h, 0, 0), QStringLiteral("Relatório dos Usuários"));
        QStringList titulos;
        for (unsigned short c = 0; c < colunas; ++c)
            titulos << celula(h, 1, c);
        QVERIFY2(titulos.contains(QStringLiteral("T01_Usuario")), qPrintable(titulos.join(u',')));
        QVERIFY2(!titulos.contains(QStringLiteral("T01_Senha"), Qt::CaseInsensitive), qPrintable(titulos.join(u',')));
        for (unsigned l = 0; l < linhasXls; ++l)
            for (unsigned short c = 0; c < colunas; ++c)
                QVERIFY(!celula(h, l, c).contains(QStringLiteral("mantida"), Qt::CaseInsensitive));
        freexl_close(h);
        QVERIFY(linhasXls >= unsigned(nomes.size()) + 3);
    }

    // The print button opens the report window modally.
    void botaoImprime()
    {
        TFormT01_USUA_Exclui* j = abreCadastro();
        QVERIFY(j->BotaoImprime->isVisible());
        QCOMPARE(j->BotaoImprime->toolTip(), QStringLiteral("Imprime a relação dos usuários."));
        bool rodou = false;
        quandoModal<TFormT01_USUA_Relat1>([](TFormT01_USUA_Relat1* r) { r->close(); }, &rodou);
        QTest::mouseClick(j->BotaoImprime, Qt::LeftButton);
        QVERIFY(rodou);
        // The rights button stands just before the print button.
        const QList<QPushButton*> botoes = j->Panel1->findChildren<QPushButton*>();
        QVERIFY(botoes.indexOf(j->BotaoAcessos) >= 0);
        QVERIFY(j->BotaoAcessos->x() < j->BotaoImprime->x());
        QVERIFY(j->BotaoExclui->x() < j->BotaoAcessos->x());
    }
};

QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"

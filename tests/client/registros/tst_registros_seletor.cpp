// The material picker and the material look-up window against the real server module (by number,
// by bar code, an unknown code, a deactivated material, the choice in the look-up window, F3, the
// average cost left in DM->vValor, no lookup started by its own dialogs), and the registers menu page
// opening each register as a main-window tab.
#include "ApoioRegistros.h"

#include "registers/FormMenu_CadastGeral.h"
#include "registers/Frame_Material.h"
#include "registers/T01_USUA_Exclui.h"
#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/FuncTAB_MATE.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"

#include "shell/BotoesCategoria.h"
#include "shell/CatalogoAcoes.h"
#include "shell/Prog000.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace apoio;

namespace {

// The one refusal text for an unknown code and for a deactivated material alike; porCodigo expects
// it exactly once for each refused row, whether the code was a number or a bar code.
const QString kInexistente = QStringLiteral("erro: Código de barras/número do material inexistente ou desativado.");

// Stores the pending row of the in-memory table, then passes the table to the given register
// function and returns its result; initTestCase keeps that result as the new record's number and
// later types it as a code.
qint64 grava(TabelaMemoria& t, qint64 (*f)(const TabelaMemoria&))
{
    t.grava();
    return f(t);
}

// A window holding a picker and another field to leave it for.
struct Janela : QWidget {
    TFrame_Material* frame;
    // The second field exists so the picker can lose the focus; after an accepted code the tests
    // expect the focus here, by its object name "outro".
    QLineEdit* outro;
    Janela()
    {
        auto* v = new QVBoxLayout(this);
        frame = new TFrame_Material(this);
        outro = new QLineEdit(this);
        outro->setObjectName(QStringLiteral("outro"));
        v->addWidget(frame);
        v->addWidget(outro);
        resize(600, 160);
    }
};

}

// Each test gets a fresh Janela from init, while the group, the three materials, the supplier and
// the entry are created once in initTestCase and shared; m_toalha, m_copo and m_sabao hold the
// materials' numbers.
class TstRegistrosSeletor : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    std::unique_ptr<Janela> m_janela;
    qint64 m_toalha = 0, m_copo = 0, m_sabao = 0;

    TFrame_Material* frame() { return m_janela->frame; }

    // Types a code and leaves the field with Tab.
    void informa(const QString& codigo)
    {
        // Typing alone changes neither the number nor the cost; consultaPorEscolha shows they wait
        // for the exit that the Tab below causes.
        digita(frame()->frCodBarras, codigo);
        QTest::keyClick(frame()->frCodBarras, Qt::Key_Tab);
    }

    // Runs `passo` on the modal window that the next action opens.
    void naJanelaModal(std::function<void(QWidget*)> passo)
    {
        // A zero-delay timer fires only once the action that follows has entered the modal
        // window's own event loop, so activeModalWidget is that window; the call must come before
        // that action.
        QTimer::singleShot(0, this, [passo] {
            QWidget* m = QApplication::activeModalWidget();
            passo(m);
            // If the step left the window open, rejecting it ends its loop so the test does not
            // hang; when no modal window opened, passo gets null and nothing is rejected.
            if (m && m->isVisible())
                static_cast<QDialog*>(m)->reject();
        });
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // With recording on, messages are read back through dialogos() and textosDialogos();
        // dialogoRealNaoRepeteAConsulta turns it off for real dialogs and back on at its end.
        GanchosTeste::ativaRegistro();
        ServidorTeste::Opcoes opcoes;
        opcoes.hoje = QStringLiteral("2024-03-15");
        QVERIFY2(m_amb.inicia(opcoes), qPrintable(m_amb.erro()));
        // The pointer is not kept here; the tests reach the window through Form000, and
        // cleanupTestCase deletes it.
        new TForm000;

        TabelaMemoria g;
        tabelaNome(g, QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30);
        g.defineValor(u"T06_Grupo", QStringLiteral("DESCARTAVEIS"));
        // The single group all three materials belong to.
        const qint64 grupo = grava(g, FuncTAB_GRUP::Grava_GRUP);
        // An empty code leaves T04_CodBarra unset, so the soap can be found only by its number.
        auto material = [&](const QString& nome, const QString& codigo, bool desativado) {
            TabelaMemoria t;
            novaLinha(t, camposMaterial(), {{"T04_Material", nome}, {"T04_NumGrupo", grupo}, {"T04_Desativado", desativado}});
            if (!codigo.isEmpty())
                t.defineValor(u"T04_CodBarra", codigo);
            return grava(t, FuncTAB_MATE::Grava_MATE);
        };
        // Towel: active, with a bar code. Cup: deactivated, with a bar code, so both ways of
        // finding it must be refused. Soap: active, no bar code and no entry, so its cost is 0.
        m_toalha = material(QStringLiteral("TOALHA DE PAPEL"), QStringLiteral("7890000000017"), false);
        m_copo = material(QStringLiteral("COPO 180 ML"), QStringLiteral("7890000000024"), true);
        m_sabao = material(QStringLiteral("SABAO EM BARRA"), QString(), false);

        // An entry gives the towel an average cost of 3,75.
        TabelaMemoria f;
        novaLinha(f, camposFornecedor(), {{"T08_Fornecedor", QStringLiteral("ALFA")}});
        const qint64 forn = grava(f, FuncTAB_FORN::Grava_FORN);
        // A null entry number makes the server create the entry; the supplier is the one just
        // stored.
        const QJsonObject mestre = ServidorTeste::dataset(
            {"T12_NumEntrada:integer", "T12_NumFornec:integer", "T12_Data:date", "T12_NF:text", "T12_Obs1:text",
             "T12_Obs2:text", "T12_NumPedido:integer"},
            {QJsonArray{QJsonValue(), forn, "2024-03-10", "NF1", "", "", QJsonValue()}});
        // Four units at 3.75, total 15; as the towel's only entry, its average cost is 3.75, the
        // value porCodigo expects in DM->vValor.
        const QJsonObject itens = ServidorTeste::dataset(
            {"T05_NumMaterial:integer", "T04_Material:text", "T13_Qtd:decimal", "T13_Valor:decimal", "T05_Lote:text",
             "T05_Local:text", "T05_Validade:date", "T13_Total:float"},
            {QJsonArray{m_toalha, "TOALHA DE PAPEL", 4, 3.75, "L1", "A1", "2030-12-31", 15}}, QStringLiteral("MemTableDet"));
        QString erro;
        // Goes straight to the server module's T12_ENTR Grava with master and detail datasets; a
        // positive reply counts as success, and otherwise the reply and the error are shown.
        const QString r = m_amb.servidor().resposta("T12_ENTR", "Grava", {{"Tabela", mestre}, {"TabelaDet", itens}}, &erro);
        QVERIFY2(r.toLongLong() > 0, qPrintable(r + erro));
    }

    void cleanupTestCase()
    {
        // The window goes before Form000 and before the environment closes.
        m_janela.reset();
        delete Form000;
        m_amb.encerra();
    }

    void init()
    {
        m_janela = std::make_unique<Janela>();
        m_janela->show();
        m_janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
        // Clears the records so a test sees only its own messages; -1 is a value no lookup leaves,
        // so an untouched cost reads back as -1.
        GanchosTeste::limpaRegistros();
        DM->vValor = -1;
    }

    void cleanup() { m_janela.reset(); }

    void controles()
    {
        TFrame_Material* f = frame();
        QCOMPARE(f->title(), QStringLiteral(" No. Material ou Cód. de Barras "));
        QCOMPARE(f->BotaoConsulta->toolTip(), QStringLiteral("Consulta materiais (F3)"));
        QVERIFY(!f->frMaterial->isEnabled());
        QCOMPARE(f->frMaterial->focusPolicy(), Qt::NoFocus);
        // The number is never shown; the tests read it through value() to learn which material was
        // accepted.
        QVERIFY(f->frNumMaterial->isHidden());
        // Digits only, at most 20.
        digita(f->frCodBarras, QStringLiteral("12ab3-4"));
        // Letters and the hyphen are dropped: "12ab3-4" becomes "1234"; 25 sevens are cut to 20.
        QCOMPARE(f->frCodBarras->text(), QStringLiteral("1234"));
        digita(f->frCodBarras, QString(25, QLatin1Char('7')));
        QCOMPARE(f->frCodBarras->text(), QString(20, QLatin1Char('7')));
    }

    void porCodigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");      // empty: refused
        QTest::newRow("por numero") << "#toalha" << "TOALHA DE PAPEL";
        QTest::newRow("por codigo de barras") << "7890000000017" << "TOALHA DE PAPEL";
        QTest::newRow("inexistente") << "123456789" << "";
        QTest::newRow("desativado por numero") << "#copo" << "";
        QTest::newRow("desativado por codigo de barras") << "7890000000024" << "";
    }

    void porCodigo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        // The numbers exist only after initTestCase, so the data rows carry the placeholders
        // "#toalha" and "#copo", swapped here.
        if (codigo == QLatin1String("#toalha"))
            codigo = QString::number(m_toalha);
        else if (codigo == QLatin1String("#copo"))
            codigo = QString::number(m_copo);
        TFrame_Material* f = frame();
        // An earlier material is shown.
        informa(QString::number(m_sabao));
        QCOMPARE(f->frMaterial->text(), QStringLiteral("SABAO EM BARRA"));
        QCOMPARE(f->frNumMaterial->value(), int(m_sabao));
        QCOMPARE(DM->vValor, 0.0);
        QCOMPARE(nomeDoFoco(m_janela.get()), QStringLiteral("outro"));
        QVERIFY(dialogos().isEmpty());

        informa(codigo);
        if (!nome.isEmpty()) {
            QVERIFY(dialogos().isEmpty());
            QCOMPARE(f->frMaterial->text(), nome);
            // Every accepted row, by number or by bar code, resolves to the towel, so the number
            // is always m_toalha and the cost 3.75.
            QCOMPARE(f->frNumMaterial->value(), int(m_toalha));
            QCOMPARE(DM->vValor, 3.75);
            QCOMPARE(nomeDoFoco(m_janela.get()), QStringLiteral("outro"));
        } else {
            // The message once, the focus back in the code field, the earlier material kept.
            QCOMPARE(textosDialogos(), QStringList{kInexistente});
            QCOMPARE(nomeDoFoco(m_janela.get()), QStringLiteral("frCodBarras"));
            QCOMPARE(f->frMaterial->text(), QStringLiteral("SABAO EM BARRA"));
            QCOMPARE(f->frNumMaterial->value(), int(m_sabao));
            QCOMPARE(DM->vValor, 0.0);
        }
    }

    // With the real message dialog: it takes the focus and gives it back without starting the lookup
    // again, so the message shows once and the focus ends in the code field.
    void dialogoRealNaoRepeteAConsulta()
    {
        // With recording off the boxes are real and modal; every 20 ms the timer accepts whatever
        // modal window is active and counts it.
        GanchosTeste::desativaRegistro();
        int dialogosVistos = 0;
        QTimer fecha;
        fecha.setInterval(20);
        connect(&fecha, &QTimer::timeout, this, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ++dialogosVistos;
                static_cast<QDialog*>(m)->done(QDialog::Accepted);
            }
        });
        fecha.start();
        // No material has this number, so the refusal appears and, once closed, the focus returns
        // to the code field.
        informa(QStringLiteral("99999"));
        QTRY_COMPARE(nomeDoFoco(m_janela.get()), QStringLiteral("frCodBarras"));
        QCOMPARE(dialogosVistos, 1);
        m_janela->activateWindow();   // as the desktop does when the message closes
        QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
        QCOMPARE(QApplication::focusWidget(), frame()->frCodBarras);
        // Another window taking the focus from the code field (as the message itself does) starts no lookup.
        QMessageBox outra(QMessageBox::Information, QStringLiteral("Outra"), QStringLiteral("Outra janela"),
                          QMessageBox::Ok, m_janela.get());
        outra.exec();
        QTest::qWait(200);   // any lookup it started would show its message now
        fecha.stop();
        GanchosTeste::ativaRegistro();
        // Two windows seen: the refusal and "outra" itself; a third would mean losing the focus to
        // "outra" had looked the code up again.
        QCOMPARE(dialogosVistos, 2);
        // The window is new for this test and no code was accepted, so the name is still empty.
        QCOMPARE(frame()->frMaterial->text(), QString());
    }

    void campoVazioNadaFaz()
    {
        informa(QString::number(m_toalha));
        // Reset so the check below shows whether the empty entry touched the cost.
        DM->vValor = -1;
        // An empty field starts no lookup: no message, and the towel's name and the marker cost
        // stay.
        informa(QString());
        QVERIFY(dialogos().isEmpty());
        QCOMPARE(frame()->frMaterial->text(), QStringLiteral("TOALHA DE PAPEL"));
        QCOMPARE(DM->vValor, -1.0);
        // Leaving it by a click into the other field looks it up too.
        digita(frame()->frCodBarras, QString::number(m_sabao));
        QTest::mouseClick(m_janela->outro, Qt::LeftButton);
        QCOMPARE(frame()->frMaterial->text(), QStringLiteral("SABAO EM BARRA"));
    }

    void consultaPorEscolha_data()
    {
        QTest::addColumn<bool>("porF3");
        QTest::newRow("botao") << false;
        QTest::newRow("F3") << true;
    }

    void consultaPorEscolha()
    {
        QFETCH(bool, porF3);
        TFrame_Material* f = frame();
        informa(QString::number(m_sabao));
        // informa left the focus in "outro"; the F3 row needs it back in the code field.
        f->frCodBarras->setFocus();
        // Clears what came before, so only the look-up window's effects are checked.
        GanchosTeste::limpaRegistros();
        DM->vValor = -1;
        QString titulo;
        QStringList semDesativados;
        // Queued before the F3 or the trigger, the step runs inside the look-up window. It filters
        // on "COPO", which must show the empty-result label because the cup is deactivated, then
        // on "toa", which finds only the towel, and confirms with OK.
        naJanelaModal([&](QWidget* m) {
            auto* c = qobject_cast<TFormT04_MATE_Consul*>(m);
            QVERIFY(c);
            titulo = c->windowTitle();
            digita(c->frFiltro, QStringLiteral("COPO"));   // deactivated: not offered
            QTest::mouseClick(c->BotaoFiltrar, Qt::LeftButton);
            // Recorded rather than asserted in the step; it is compared after the window has
            // closed.
            semDesativados << (c->LblPesq->isVisible() ? QStringLiteral("vazio") : QStringLiteral("linhas"));
            digita(c->frFiltro, QStringLiteral("toa"));
            QTest::mouseClick(c->BotaoFiltrar, Qt::LeftButton);
            QCOMPARE(c->MemTable1->contaRegistros(), 1);
            // The balance column's format follows the quantity decimal places, not a fixed one.
            QCOMPARE(c->MemTable1->campo(u"T04_Saldo").formato, Formatos::formatoCasas(DM->vCasasDecQtd));
            QTest::mouseClick(c->BotaoOK, Qt::LeftButton);
        });
        if (porF3)
            QTest::keyClick(f->frCodBarras, Qt::Key_F3);
        else
            f->BotaoConsulta->trigger();
        QCOMPARE(titulo, QStringLiteral("Consulta Materiais"));
        QCOMPARE(semDesativados, QStringList{QStringLiteral("vazio")});
        // The choice fills the code and the name; the number and the cost wait for the exit.
        QCOMPARE(f->frCodBarras->text(), QString::number(m_toalha));
        QCOMPARE(f->frMaterial->text(), QStringLiteral("TOALHA DE PAPEL"));
        // Still the soap's number, and the cost still the marker: the choice alone resolves
        // nothing.
        QCOMPARE(f->frNumMaterial->value(), int(m_sabao));
        QCOMPARE(DM->vValor, -1.0);
        // The look-up window taking the focus and giving it back started no lookup.
        QVERIFY(dialogos().isEmpty());
        QCOMPARE(nomeDoFoco(m_janela.get()), QStringLiteral("frCodBarras"));
        m_janela->activateWindow();   // as the desktop does when the modal window closes
        QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
        QVERIFY(dialogos().isEmpty());
        // Only this exit resolves the chosen code: the number becomes the towel's and the cost
        // 3.75.
        QTest::keyClick(f->frCodBarras, Qt::Key_Tab);
        QCOMPARE(f->frNumMaterial->value(), int(m_toalha));
        QCOMPARE(DM->vValor, 3.75);
    }

    void consultaCancelada()
    {
        TFrame_Material* f = frame();
        informa(QString::number(m_sabao));
        f->frCodBarras->setFocus();
        // Esc closes the look-up window without a choice; the soap's code and name stay, and no
        // message appears.
        naJanelaModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
        f->BotaoConsulta->trigger();
        QCOMPARE(f->frCodBarras->text(), QString::number(m_sabao));
        QCOMPARE(f->frMaterial->text(), QStringLiteral("SABAO EM BARRA"));
        QVERIFY(dialogos().isEmpty());
    }

    // A window that reacts to a new material binds its own exit, which calls the frame's first.
    void saidaDaJanela()
    {
        TFrame_Material* f = frame();
        QStringList passos;
        // The bound function runs instead of the frame's own exit, so it calls frCodBarrasExit
        // itself and then reads the filled name and cost: "TOALHA DE PAPEL 3.75".
        f->defineAoSair([&] {
            f->frCodBarrasExit();
            passos << f->frMaterial->text() + QStringLiteral(" ") + QString::number(DM->vValor);
        });
        informa(QString::number(m_toalha));
        QCOMPARE(passos, QStringList{QStringLiteral("TOALHA DE PAPEL 3.75")});
        // With the frame's own exit restored, the soap's lookup adds no step.
        f->restauraAoSair();
        informa(QString::number(m_sabao));
        QCOMPARE(passos.size(), 1);
    }

    // ---- the registers menu page ----

    void menu()
    {
        TMenuCadastGeral pagina;
        QStringList legendas;
        // Captions are collected in button order and compared as one list, so the order is checked
        // too.
        for (QPushButton* b : pagina.catMenuItems->botoes())
            legendas << BotoesCategoria::legenda(b);
        QCOMPARE(legendas, (QStringList{"Grupos", "Materiais", "Centros de Custo", "Fornecedores", "Usuários"}));

        // The titles from before let the test count and close only the tabs it opens itself.
        const QStringList antes = Form000->TitulosAbas();
        pagina.catMenuItems->botao(QStringLiteral("catMenuItems_Materiais"))->click();
        QWidget* materiais = Form000->JanelaDaAba(QStringLiteral("Materiais"));
        QVERIFY(qobject_cast<TFormT04_MATE_Exclui*>(materiais));
        // A second click reuses the open tab: the same window, and only one tab more in all.
        pagina.catMenuItems->botao(QStringLiteral("catMenuItems_Materiais"))->click();   // brought to the front
        QCOMPARE(Form000->JanelaDaAba(QStringLiteral("Materiais")), materiais);
        QCOMPARE(Form000->TitulosAbas().size(), antes.size() + 1);

        // The tab titles differ from the captions: the button "Centros de Custo" opens the tab
        // "Centro de Custo".
        const std::pair<const char*, const char*> outros[] = {
            {"catMenuItems_Grupos", "Grupos"}, {"catMenuItems_CentroCusto", "Centro de Custo"},
            {"catMenuItems_Fornecedores", "Fornecedores"}};
        for (const auto& [botao, aba] : outros) {
            pagina.catMenuItems->botao(QString::fromLatin1(botao))->click();
            QVERIFY2(Form000->JanelaDaAba(QString::fromUtf8(aba)), aba);
        }
        QVERIFY(qobject_cast<TFormT07_CENC_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Centro de Custo"))));
        QVERIFY(qobject_cast<TFormT06_GRUP_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Grupos"))));
        QVERIFY(qobject_cast<TFormT08_FORN_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Fornecedores"))));

        // The users entry opens the users register.
        pagina.catMenuItems->botao(QStringLiteral("catMenuItems_Usuarios"))->click();
        QVERIFY(qobject_cast<TFormT01_USUA_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Usuários"))));

        // Closes only the tabs this test added.
        for (const QString& t : Form000->TitulosAbas())
            if (!antes.contains(t))
                Form000->FechaAba(Form000->JanelaDaAba(t));
        apagaAdiados();
    }

    // A user without any right on a register still opens its tab, with every button disabled.
    void menu_semDireitos()
    {
        QStringList negadas;
        // Rights are given by the actions' captions taken from the catalogue; denying these five
        // leaves the groups register with none.
        for (const char* n : {"CAD_Grupos_Inc", "CAD_Grupos_Alt", "CAD_Grupos_Exc", "CAD_Grupos_Con", "REL4_RelacaoGrupos"})
            negadas << CatalogoAcoes::porNome(QString::fromLatin1(n))->legenda;
        Form000->AplicaDireitos(negadas);
        TMenuCadastGeral pagina;
        // Shown and sized so the register's tab page can actually become visible.
        Form000->resize(1100, 700);
        Form000->show();
        pagina.catMenuItems->botao(QStringLiteral("catMenuItems_Grupos"))->click();
        auto* g = qobject_cast<TFormT06_GRUP_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Grupos")));
        QVERIFY(g);
        // The last tab is the one just opened; making it current lets QTRY_VERIFY wait until the
        // register is shown before its buttons are read.
        Form000->AdvPageControl1->setCurrentWidget(Form000->AdvPageControl1->widget(Form000->AdvPageControl1->count() - 1));
        QTRY_VERIFY(g->isVisible());
        for (QPushButton* b : {g->BotaoInclui, g->BotaoAltera, g->BotaoExclui, g->BotaoFiltrar, g->BotaoImprime})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        Form000->FechaAba(g);
        Form000->hide();
        // Re-enables every action so the denied rights do not carry into other tests.
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        apagaAdiados();
    }
};

QTEST_MAIN(TstRegistrosSeletor)
#include "tst_registros_seletor.moc"

// The main window without a server: the action table, rights by caption, the category menu, the
// sub-menu panel, tabs opened by AbreForm, the overlay behind modal windows.
#include "registers/FormMenu_CadastGeral.h"
#include "reports/FormMenu_Relatorios1.h"
#include "shell/BotoesCategoria.h"
#include "shell/CatalogoAcoes.h"
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/Prog000.h"
#include "shell/Prog001.h"
#include "shell/templates/FormModelo_Cadastros.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A hosted window that counts how often its activation logic ran.
class JanelaTeste : public QWidget {
    Q_OBJECT
public:
    // Each construction raises the shared counter first, so every instance gets its own object
    // name: the first JanelaTeste built in this run is FormTeste1, the next FormTeste2, and so on.
    JanelaTeste() { setObjectName(QStringLiteral("FormTeste%1").arg(++criadas)); }
    // One counter for all instances and all test functions, never reset, so abreFormReativaAba can
    // compare it before and after a re-open to prove that no new window was built.
    static inline int criadas = 0;
    int ativacoes = 0;
public slots:
    // The tests expect this to run when an already open tab is brought forward again, either by
    // AbreForm with the same title or by making its tab current, and not when the window is first
    // opened.
    void FormActivate() { ++ativacoes; }
};

} // namespace

// All test functions share one data module and one main window, run in declaration order, so state
// left by one (menu width, shown panel, enabled actions) is where the next one starts; init clears
// only the hook records.
class TstPrincipalJanela : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    // Created in initTestCase and deleted in cleanupTestCase, the window before the data module.
    TDM* m_dm = nullptr;
    TForm000* m_janela = nullptr;

private slots:
    // The settings file is written and VORRELO_PASTA is pointed at its folder before TDM and
    // TForm000 are built, so both are constructed with this folder and these settings in place.
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        QFile ini(m_pasta.filePath(QStringLiteral("Config1.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[INDICE]\nHost=127.0.0.1\nPorta=9\nModuloServidor=/nao/existe\nMostraDicaSenha=1\nSkin=1\n");
        ini.close();
        qputenv("VORRELO_PASTA", m_pasta.path().toUtf8());
        // Hook recording is switched on before any window exists, so every hook call made by the
        // objects below can be seen through GanchosTeste::registros().
        GanchosTeste::ativaRegistro();
        m_dm = new TDM;
        m_janela = new TForm000;   // no start-up steps, no login: the window's parts only
        // 1047x691 is the size that abasCabemNaAreaVisivel and janelaDentroDaTela measure against.
        m_janela->resize(1047, 691);
    }
    void cleanupTestCase()
    {
        delete m_janela;
        delete m_dm;
    }
    // Runs before every test function, so registros() starts empty in each; ajuda relies on that
    // for its first check.
    void init() { GanchosTeste::limpaRegistros(); }

    // The catalog must hold 104 entries with 104 distinct names, so a duplicated name would shrink
    // the set and fail the second count; every caption must be non-empty.
    void catalogoDeAcoes()
    {
        const auto& todas = CatalogoAcoes::todas();
        QCOMPARE(int(todas.size()), 104);
        QMap<QString, int> porCategoria;
        QSet<QString> nomes;
        for (const DefAcao& a : todas) {
            ++porCategoria[a.categoria];
            nomes.insert(a.nome);
            QVERIFY2(!a.legenda.isEmpty(), qPrintable(a.nome));
            // tag is 1 for every action in "99 Sistema" and 0 for all others.
            QCOMPARE(a.tag, a.categoria == QLatin1String("99 Sistema") ? 1 : 0);
        }
        QCOMPARE(nomes.size(), 104);
        const QStringList ordem{QStringLiteral("1 Cadastros"), QStringLiteral("2 Lançamentos"),
                                QStringLiteral("3 Gráficos"), QStringLiteral("4 Relatórios Gerais"),
                                QStringLiteral("5 Notas"), QStringLiteral("6 Relatórios Entradas"),
                                QStringLiteral("7 Relatórios Saídas"), QStringLiteral("8 Relatórios Estoque"),
                                QStringLiteral("9 Ferramentas"), QStringLiteral("99 Sistema")};
        QCOMPARE(CatalogoAcoes::categorias(), ordem);
        // Per-category counts in the order of the list above; they add up to
        // 24+22+3+9+11+7+9+10+7+2 = 104, the catalog size.
        const int contagens[] = {24, 22, 3, 9, 11, 7, 9, 10, 7, 2};
        for (int i = 0; i < ordem.size(); ++i)
            QCOMPARE(porCategoria.value(ordem[i]), contagens[i]);

        // Captions are the keys of the rights: spot checks of the irregular ones.
        const QList<QPair<QString, QString>> casos{
            {QStringLiteral("CAD_CentroCusto_Exc"), QStringLiteral("Exclusão de Centros de Custo")},
            {QStringLiteral("CAD_Usuarios_Con"), QStringLiteral("Consulta de Usuários")},
            {QStringLiteral("MOV_Saidas_Alt"), QStringLiteral("Alteração de Saídas")},
            {QStringLiteral("MOV_Requisicoes_Con"), QStringLiteral("Consulta Requisições")},
            {QStringLiteral("MOV_Perdas_Con"), QStringLiteral("Consulta de Perdas")},
            {QStringLiteral("MOV_Pedidos_Conv"), QStringLiteral("Conversão de Pedidos em Entradas")},
            {QStringLiteral("MOV_Requisicoes_Conv"), QStringLiteral("Conversão de Requisições em Saídas")},
            {QStringLiteral("REL6_EntradasData"), QStringLiteral("Por  Data")},
            {QStringLiteral("REL6_EntradasNumero"), QStringLiteral("Por  No. Entrada")},
            {QStringLiteral("REL6_EntradasNota"), QStringLiteral("Por Nota de Entrada")},
            {QStringLiteral("REL7_SaidasData"), QStringLiteral("Por Data")},
            {QStringLiteral("Rel5_RelacaoRequis"), QStringLiteral("Relação das Notas de Requisição")},
            {QStringLiteral("FER_Reordena"), QStringLiteral("Otimiza Acesso")},
            {QStringLiteral("FER_ExcluiEmprestimos"), QStringLiteral("Exclui Todos Empréstimos Cadastrados")},
            {QStringLiteral("SIS_Sobre"), QStringLiteral("Sobre ...")},
        };
        for (const auto& [nome, legenda] : casos) {
            const DefAcao* a = CatalogoAcoes::porNome(nome);
            QVERIFY2(a, qPrintable(nome));
            QCOMPARE(a->legenda, legenda);
        }
        // Lookup by name is case-sensitive: this lower-case name gives a null pointer.
        QVERIFY(!CatalogoAcoes::porNome(QStringLiteral("cad_grupos_inc")));
        QCOMPARE(todas.front().nome, QStringLiteral("CAD_Usuarios_Inc"));
        QCOMPARE(todas.back().nome, QStringLiteral("SIS_Sobre"));
        // The result of porNome is dereferenced without a check, so this line needs FER_Backup to
        // be in the catalog.
        QCOMPARE(CatalogoAcoes::porNome(QStringLiteral("FER_Backup"))->dica,
                 QStringLiteral("Gera um arquivo contendo a cópia do banco de dados."));
    }

    // The window holds one QAction per catalog entry, in catalog order, with the entry's name,
    // caption and category; acao() returns that same object by name, and null for an unknown name.
    void acoesDaJanela()
    {
        const auto& todas = CatalogoAcoes::todas();
        QCOMPARE(m_janela->acoes().size(), int(todas.size()));
        for (int i = 0; i < int(todas.size()); ++i) {
            QAction* a = m_janela->acoes().at(i);
            QCOMPARE(a->objectName(), todas[i].nome);
            QCOMPARE(a->text(), todas[i].legenda);
            QCOMPARE(a->property("categoria").toString(), todas[i].categoria);
            QCOMPARE(m_janela->acao(todas[i].nome), a);
        }
        QVERIFY(!m_janela->acao(QStringLiteral("NAO_Existe")));
    }

    // negadas are captions of denied rights; desabilitadas are the action names expected to be
    // disabled afterwards, listed in ascending name order because the list comparison is
    // order-sensitive.
    void direitosPorLegenda_data()
    {
        QTest::addColumn<QStringList>("negadas");
        QTest::addColumn<QStringList>("desabilitadas");
        QTest::newRow("nada") << QStringList{} << QStringList{};
        // Two report actions share the caption "Por Grupo", so denying it once disables both.
        QTest::newRow("legenda compartilhada") << QStringList{QStringLiteral("Por Grupo")}
                                               << QStringList{QStringLiteral("REL6_EntradasGrupos"),
                                                              QStringLiteral("REL7_SaidasGrupos")};
        // "Por Data" (one blank) and "Por  Data" (two blanks) are different captions, so each
        // denial hits only its own action.
        QTest::newRow("brancos contam") << QStringList{QStringLiteral("Por Data")}
                                        << QStringList{QStringLiteral("REL7_SaidasData")};
        QTest::newRow("dois brancos") << QStringList{QStringLiteral("Por  Data")}
                                      << QStringList{QStringLiteral("REL6_EntradasData")};
        // Neither spelling matches any caption exactly, so nothing is disabled.
        QTest::newRow("caixa conta") << QStringList{QStringLiteral("backup"), QStringLiteral("BACKUP")}
                                     << QStringList{};
        // A caption that matches nothing, and an empty string, both leave every action enabled.
        QTest::newRow("sem correspondente") << QStringList{QStringLiteral("Relatório Inexistente"), QString()}
                                            << QStringList{};
        QTest::newRow("varias") << QStringList{QStringLiteral("Configuração do Sistema"),
                                               QStringLiteral("Consulta de Perdas"), QStringLiteral("Sobre ...")}
                                << QStringList{QStringLiteral("FER_Configura"), QStringLiteral("MOV_Perdas_Con"),
                                               QStringLiteral("SIS_Sobre")};
    }
    void direitosPorLegenda()
    {
        QFETCH(QStringList, negadas);
        QFETCH(QStringList, desabilitadas);
        // Every action is enabled first, because the window is shared across rows and the actions
        // disabled by one row would otherwise still be disabled in the next.
        for (QAction* a : m_janela->acoes())
            a->setEnabled(true);
        m_janela->AplicaDireitos(negadas);
        QCOMPARE(m_janela->AcoesDesabilitadas(), desabilitadas);
    }

    // The category buttons come in this order, each with its caption and tooltip; the first one's
    // caption is a single blank.
    void menuDeCategorias()
    {
        const QList<QPair<QString, QString>> esperado{
            {QStringLiteral(" "), QStringLiteral("Abre/Fecha Menu")},
            {QStringLiteral("Cadastros"), QStringLiteral("Cadastros Gerais")},
            {QStringLiteral("Estoque"), QStringLiteral("Movimentação do Estoque")},
            {QStringLiteral("Relatórios"), QStringLiteral("Relatórios e Gráficos")},
            {QStringLiteral("Ferramentas"), QStringLiteral("Backup, Restore, Altera Senha ...")},
            {QStringLiteral("Configuração"), QStringLiteral("Configuração do Sistema")},
            {QStringLiteral("Atualização"), QStringLiteral("Atualiza para a revisão mais recente do Vorrelo 1")},
            {QStringLiteral("Ajuda"), QStringLiteral("Ajuda")},
            {QStringLiteral("Sobre..."), QStringLiteral("Informações Sobre o Programa")},
            {QStringLiteral("Sair"), QStringLiteral("Sair do Programa")},
        };
        const auto botoes = m_janela->catMenuItems->botoes();
        QCOMPARE(botoes.size(), esperado.size());
        for (int i = 0; i < botoes.size(); ++i) {
            QCOMPARE(BotoesCategoria::legenda(botoes[i]), esperado[i].first);
            QCOMPARE(botoes[i]->toolTip(), esperado[i].second);
        }

        // The first button toggles the side menu between 150 and 46 pixels.
        m_janela->show();
        // Waiting for exposure lets the layout give SplitView its real width before it is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        // 150 holds only if no earlier test function has left the menu compact.
        QCOMPARE(m_janela->SplitView->width(), 150);
        botoes[0]->click();
        // QTRY_COMPARE polls until the width changes, because the resize may happen after the
        // click has returned.
        QTRY_COMPARE(m_janela->SplitView->width(), 46);
        // In the compact menu the category buttons lose their text, and reopening the menu gives
        // it back.
        QVERIFY(botoes[1]->text().isEmpty());
        botoes[0]->click();
        QTRY_COMPARE(m_janela->SplitView->width(), 150);
        QCOMPARE(botoes[1]->text(), QStringLiteral("Cadastros"));
    }

    void subMenuEAbaRelatorios()
    {
        m_janela->show();
        auto* cadastros = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Cadastros"));
        auto* estoque = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Estoque"));
        auto* relatorios = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Relatorios"));
        QVERIFY(!m_janela->PanelSubMenu->isVisible());

        // Two clicks in a row still leave the panel visible with exactly one TMenuCadastGeral, so
        // a repeated click neither hides the panel nor builds a second menu.
        cadastros->click();
        cadastros->click();
        QVERIFY(m_janela->PanelSubMenu->isVisible());
        QVERIFY(MenuCadastGeral && MenuCadastGeral->isVisible());
        QCOMPARE(m_janela->PanelSubMenu->findChildren<TMenuCadastGeral*>().size(), 1);

        // Estoque hides the Cadastros menu but keeps the panel shown.
        estoque->click();
        QVERIFY(!MenuCadastGeral->isVisible());
        QVERIFY(m_janela->PanelSubMenu->isVisible());

        // "Relatórios" hides the panel and opens its page as one tab, whatever the number of clicks.
        const int abas = m_janela->AdvPageControl1->count();
        relatorios->click();
        QVERIFY(!m_janela->PanelSubMenu->isVisible());
        // The second click adds no tab: the count stays at abas + 1.
        relatorios->click();
        QCOMPARE(m_janela->AdvPageControl1->count(), abas + 1);
        // The tab text is the title with three blanks appended; JanelaDaAba looks the window up by
        // the bare title.
        QCOMPARE(m_janela->AdvPageControl1->tabText(abas), QStringLiteral("Relatórios   "));
        QCOMPARE(m_janela->AdvPageControl1->currentIndex(), abas);
        QVERIFY(qobject_cast<TMenuRelatorios1*>(m_janela->JanelaDaAba(QStringLiteral("Relatórios"))));
        m_janela->FechaAba(m_janela->JanelaDaAba(QStringLiteral("Relatórios")));
        QCOMPARE(m_janela->AdvPageControl1->count(), abas);
    }

    // At the design size the open tabs always fit the visible area, however the side menu and the
    // sub-menu panel change it, and the reports page needs no horizontal scroll bar.
    void abasCabemNaAreaVisivel()
    {
        // The size is set again so the checks below do not depend on what earlier tests did to the
        // window.
        m_janela->resize(1047, 691);
        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        auto* menu = m_janela->catMenuItems->botoes().at(0);
        auto* cadastros = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Cadastros"));
        // The previous test leaves the menu open, so one click makes it compact.
        menu->click();   // compact: the widest visible area
        auto* lista = m_janela->AbreForm<TModeloCadastro>(QStringLiteral("Lista"));
        QVERIFY(lista);
        // After events are processed, the tab page's rectangle and the close button are mapped
        // into window coordinates; each step must keep the window 1047 wide, keep the list no
        // wider than the page, and keep the close button inside both.
        auto cabe = [&](const char* passo) {
            QCoreApplication::processEvents();
            const QRect area(lista->parentWidget()->mapTo(m_janela, QPoint(0, 0)), lista->parentWidget()->size());
            const QRect fechar(lista->BotaoFechar->mapTo(m_janela, QPoint(0, 0)), lista->BotaoFechar->size());
            QVERIFY2(m_janela->width() == 1047, passo);
            QVERIFY2(lista->width() <= area.width(), passo);
            QVERIFY2(m_janela->rect().contains(fechar) && area.contains(fechar), passo);
        };
        cabe("aberta com o menu compacto");
        menu->click();
        cabe("menu aberto");
        menu->click();
        cabe("menu compacto de novo");
        // This reopens the menu; the Cadastros click then shows the sub-menu panel beside it.
        menu->click();
        cadastros->click();
        cabe("com o painel de cadastros");
        // Two toggles leave the menu open again while the panel stays shown.
        menu->click();
        menu->click();
        cabe("painel e menu aberto de novo");
        // The panel is hidden and the list's tab closed, so later tests start without them.
        m_janela->EscondeSubMenu();
        m_janela->FechaAba(lista);

        m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Relatorios"))->click();
        auto* relatorios = qobject_cast<TMenuRelatorios1*>(m_janela->JanelaDaAba(QStringLiteral("Relatórios")));
        QVERIFY(relatorios);
        QCoreApplication::processEvents();
        // Events are processed first, so the scroll bar reflects the laid-out page.
        QVERIFY(!relatorios->ScrollBox1->horizontalScrollBar()->isVisible());
        m_janela->FechaAba(relatorios);
    }

    // The main window opens inside the screen's available area, also on a screen narrower than it.
    void janelaDentroDaTela()
    {
        // a second main window: the first one stays the program's
        TForm000* const primeira = Form000;
        // Form000 and Form001 are saved before the second window is built and written back after
        // it, and TDM is told the first is still the main window, so later tests, such as
        // cortinaAtrasDoModal through Form001, keep working with the first window's objects.
        TForm001* const cortina = Form001;
        auto* outra = new TForm000;
        Form000 = primeira;
        Form001 = cortina;
        TDM::DefineJanelaPrincipal(primeira);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The test only holds on a screen narrower than the window; on a wider one it fails with
        // this message.
        QVERIFY2(area.width() < 1047, "the test's screen is narrower than the window");
        // On failure the message shows the window's position and size as x,y wxh.
        QVERIFY2(area.contains(outra->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(outra->x()).arg(outra->y())
                                                                  .arg(outra->width()).arg(outra->height())));
        delete outra;
    }

    void abreFormReativaAba()
    {
        QTabWidget* abas = m_janela->AdvPageControl1;
        // Tab 0 is the home page; titles of hosted windows get trailing blanks in the same way.
        QCOMPARE(abas->tabText(0), QStringLiteral("Home      "));
        const int antes = abas->count();

        auto* grupos = m_janela->AbreForm<JanelaTeste>(QStringLiteral("Grupos"));
        QVERIFY(grupos);
        QCOMPARE(abas->count(), antes + 1);
        QCOMPARE(abas->tabText(antes), QStringLiteral("Grupos   "));
        // The tab page is named "TabSheet" plus the hosted window's name, for example
        // TabSheetFormTeste1 for the first JanelaTeste of the run.
        QCOMPARE(abas->widget(antes)->objectName(), QStringLiteral("TabSheet") + grupos->objectName());
        QCOMPARE(grupos->ativacoes, 0);   // opening is not a re-activation

        auto* materiais = m_janela->AbreForm<JanelaTeste>(QStringLiteral("Materiais"));
        QCOMPARE(abas->count(), antes + 2);
        // A newly opened window's tab becomes the current one.
        QCOMPARE(abas->currentIndex(), antes + 1);

        // Same title (blanks around it do not count): no new window, the tab comes forward and the
        // window's activation logic runs.
        const int criadas = JanelaTeste::criadas;
        // "  Grupos " is matched to "Grupos" after trimming, so the existing window is returned,
        // its tab becomes current and its activation runs once.
        QCOMPARE(m_janela->AbreForm<JanelaTeste>(QStringLiteral("  Grupos ")), grupos);
        QCOMPARE(JanelaTeste::criadas, criadas);
        QCOMPARE(abas->count(), antes + 2);
        QCOMPARE(abas->currentIndex(), antes);
        QCOMPARE(grupos->ativacoes, 1);
        // Making the Materiais tab current runs that window's activation as well.
        abas->setCurrentIndex(antes + 1);
        QCOMPARE(materiais->ativacoes, 1);
        // mid(antes) skips the tabs that were open before this test.
        QCOMPARE(m_janela->TitulosAbas().mid(antes),
                 (QStringList{QStringLiteral("Grupos   "), QStringLiteral("Materiais   ")}));

        // A window that frees itself takes its tab along; FechaAba closes one by its window.
        delete materiais;
        // Polled, because the tab may be removed on a later event rather than inside delete.
        QTRY_COMPARE(abas->count(), antes + 1);
        m_janela->FechaAba(grupos);
        QCOMPARE(abas->count(), antes);
        // After both closes the home sheet is still tab 0.
        QCOMPARE(abas->widget(0), m_janela->AdvTabSheet1);
    }

    // The Configuração button follows its action's enabled state: denying the caption disables
    // both, a click on the disabled button triggers nothing, and enabling the action enables the
    // button again.
    void botaoSegueAcao()
    {
        auto* config = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Configuracao"));
        QAction* acao = m_janela->acao(QStringLiteral("FER_Configura"));
        int disparos = 0;
        auto c = connect(acao, &QAction::triggered, this, [&] { ++disparos; });
        acao->setEnabled(true);
        QVERIFY(config->isEnabled());
        m_janela->AplicaDireitos({QStringLiteral("Configuração do Sistema")});
        QVERIFY(!config->isEnabled());
        config->click();
        QCOMPARE(disparos, 0);
        acao->setEnabled(true);
        QVERIFY(config->isEnabled());
        // The lambda captures the local disparos by reference while the action outlives this
        // function, so the connection must go before returning.
        disconnect(c);
    }

    // Enter and Down move on, Up goes back, among the window's own controls; the windows hosted in
    // the tabs keep their keys.
    void teclado()
    {
        m_janela->show();
        // The window is made active so the key clicks move real application focus.
        QApplication::setActiveWindow(m_janela);
        auto* cadastros = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Cadastros"));
        auto* estoque = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Estoque"));
        auto* relatorios = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Relatorios"));
        cadastros->setFocus();
        // Down and Return move to the next category button, Up back to the previous one.
        QTest::keyClick(cadastros, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), estoque);
        QTest::keyClick(estoque, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), relatorios);
        QTest::keyClick(relatorios, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), estoque);

        auto* janela = m_janela->AbreForm<JanelaTeste>(QStringLiteral("Teclado"));
        auto* a = new QLineEdit(janela);
        auto* b = new QLineEdit(janela);
        // b exists only so there is a next control the Return key could have moved to.
        Q_UNUSED(b);
        a->show();
        a->setFocus();
        // Return in a hosted window's field keeps focus there: the main window's key handling
        // leaves the hosted windows' controls alone.
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), a);
        m_janela->FechaAba(janela);
    }

    // "Ajuda" starts the help program of the program folder; without one nothing happens.
    void ajuda()
    {
        auto* ajuda = m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Ajuda"));
        const QString marca = m_pasta.filePath(QStringLiteral("ajuda-aberta"));
        // With no Help1 in the folder the click records nothing through the hooks.
        ajuda->click();   // no Help1 yet
        QVERIFY(GanchosTeste::registros().isEmpty());
        QFile programa(m_pasta.filePath(QStringLiteral("Help1")));
        QVERIFY(programa.open(QIODevice::WriteOnly));
        // A shell script that touches the mark file stands in as the help program, so this check
        // needs a system that runs sh scripts.
        programa.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marca).toUtf8());
        programa.close();
        // Owner execute permission is needed for the script to be started.
        programa.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ajuda->click();
        // Polled, because the program runs on its own after the click returns.
        QTRY_VERIFY(QFile::exists(marca));
    }

    // "Sair" and the close box end the process with code 0.
    void sair()
    {
        QList<int> codigos;
        // The process ending is replaced by a function that collects exit codes, so neither the
        // Sair button nor close() ends the test run.
        TForm000::DefineEncerramento([&](int c) { codigos << c; });
        m_janela->show();
        m_janela->PanelSubMenu->show();
        m_janela->catMenuItems->botao(QStringLiteral("catMenuItems_Sair"))->click();
        // Sair also hides the sub-menu panel.
        QVERIFY(!m_janela->PanelSubMenu->isVisible());
        m_janela->show();   // the replaced ending left the process running: close the box too
        m_janela->close();
        // The replacement, which captures the local list, is removed before the compare, because a
        // failing QCOMPARE returns from this function at once and would leave it installed.
        TForm000::DefineEncerramento({});
        // Each of the two paths must report exactly one exit code, 0.
        QCOMPARE(codigos, (QList<int>{0, 0}));
    }

    void cortinaAtrasDoModal()
    {
        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));
        // For each value of vFlagModal a modal dialog is run; a timer inside its event loop
        // records whether Form001 is shown and then accepts it.
        for (const bool quer : {true, false}) {
            m_janela->vFlagModal = quer;
            QDialog dialogo(m_janela);
            bool visivelDurante = false;
            // The dialog is the timer's context, and the 50 ms let exec start its event loop
            // before the check runs.
            QTimer::singleShot(50, &dialogo, [&] {
                visivelDurante = Form001->isVisible();
                dialogo.accept();
            });
            dialogo.exec();
            QCOMPARE(visivelDurante, quer);
            // After exec Form001 is hidden and vFlagModal is false in both rounds, so the flag
            // applies to one dialog only.
            QVERIFY(!Form001->isVisible());
            QVERIFY(!m_janela->vFlagModal);
        }
        // Form001 is a child of the main window.
        QCOMPARE(Form001->parentWidget(), m_janela);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets under test need.
QTEST_MAIN(TstPrincipalJanela)
#include "tst_principal_janela.moc"

// The reports menu page: its nine panels in three columns with their buttons in order, the
// buttons' captions and states taken from the main window's actions (a denied right disables its
// button), every button opening its window modally and freeing it on close, a window opened again
// starting from its defaults, and the page's tab reused.
#include "ApoioRelatorios.h"

#include "reports/FormMenu_Relatorios1.h"
#include "reports/T04_MATE_Estoque.h"
#include "shell/Prog000.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace apoio;

namespace {

// Holds what abreEFecha saw of the modal window: its object name, its title, whether it was modal,
// and whether it was freed after closing.
struct Aberta {
    QString objeto;
    QString legenda;
    bool modal = false;
    // Set only when a window was noted and its QPointer became null after deferred deletes were
    // flushed.
    bool liberada = false;
};

// Clicks the button, notes the modal window that opens, closes it (optionally after `antes`) and
// tells whether it was freed once closed.
Aberta abreEFecha(QPushButton* botao, const std::function<void(QWidget*)>& antes = {})
{
    // Filled in from inside the timer's lambda while the click is still running, then returned
    // once the click has come back.
    Aberta r;
    // A QPointer nulls itself when the widget is destroyed, which is how the freeing is judged; it
    // also lets the timer skip a window it has already handled.
    QPointer<QWidget> janela;
    // The click runs the modal window's own event loop and does not return until that window
    // closes, so a timer polling every 5 ms is what reaches the window from inside that loop.
    QTimer t;
    t.setInterval(5);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Either no modal window is up yet, or the one already handled is still closing; the timer
        // keeps polling.
        if (!w || w == janela)
            return;
        janela = w;
        r.objeto = w->objectName();
        r.legenda = w->windowTitle();
        r.modal = w->isModal();
        // Stopped before `antes` runs and before the close, so a later tick cannot pick the same
        // window up again while it goes away.
        t.stop();
        if (antes)
            antes(w);
        // Closing ends the modal event loop, and that lets mouseClick return.
        w->close();
    });
    t.start();
    QTest::mouseClick(botao, Qt::LeftButton);
    // Stops the polling when the click opened no modal window at all.
    t.stop();
    // Windows freed with deleteLater are destroyed only when the posted DeferredDelete events are
    // dispatched; flushing them here lets the QPointer show whether the window was freed on close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With no window seen, objeto stays empty and the window counts as not freed.
    r.liberada = !r.objeto.isEmpty() && janela.isNull();
    return r;
}

}

// One Ambiente and one main window serve every test here; the menu page takes its buttons'
// captions and enabled states from that window's actions.
class TstRelatoriosMenu : public QObject {
    Q_OBJECT
    Ambiente amb;
    // Created after amb starts and reset before amb ends, so the main window never outlives the
    // environment.
    std::unique_ptr<TForm000> principal;

private slots:
    void initTestCase()
    {
        // Every test needs the environment, so a failure here stops the run and reports amb's
        // error text.
        QVERIFY2(amb.inicia(), qPrintable(amb.erro()));
        principal = std::make_unique<TForm000>();
    }
    void cleanupTestCase()
    {
        principal.reset();
        amb.encerra();
    }
    // Clears the test hooks' records before each test, so checks such as dialogos() see only what
    // the current test produced.
    void init() { GanchosTeste::limpaRegistros(); }

    void paineisEBotoes()
    {
        TMenuRelatorios1 m;
        const QList<std::pair<QString, QStringList>> esperado = {
            {QStringLiteral("Relatórios Gerais"),
             {"Relação dos Grupos", "Relação dos Centros de Custo", "Relação dos Fornecedores", "Relação dos Usuários",
              "Relação dos Materiais", "Ficha do Material", "Relação dos Lotes", "Relação dos Lotes por Validade",
              "Vencimento dos Lotes"}},
            {QStringLiteral("Notas"), {"Nota de Pedido", "Nota de Entrada", "Nota de Requisição", "Nota de Saída", "Nota de Perda"}},
            {QStringLiteral("Pedidos / Requisições"), {"Relação das Notas de Pedido", "Relação das Notas de Requisição"}},
            {QStringLiteral("Entradas"),
             {"Por  Data", "Por  No. Entrada", "Por  Fornecedor", "Por  Lote", "Por  Material", "Por Grupo",
              "Relação das Notas de Entrada", "Por Nota de Entrada"}},
            {QStringLiteral("Saídas"),
             {"Por Data", "Por No. Saída", "Por Centro de Custo", "Por Lote", "Por Material", "Por Grupo",
              "Relação das Notas de Saída", "Por Nota de Saída", "Por Usuários", "Resumo das Saídas"}},
            {QStringLiteral("Estoque"),
             {"Materiais com Estoque Mínimo", "Materiais Sem Estoque", "Sugestão de Compra", "Movimentação do Material",
              "Movimentação por Lote", "Movimentação por Grupo", "Custo Total do Estoque", "Inventário por Material",
              "Inventário por Lote"}},
            {QStringLiteral("Gráficos"), {"Entradas x Saídas", "Custo das Compras", "Perdas Anual"}},
            {QStringLiteral("Etiquetas"), {"Etiquetas com Código de Barras"}},
            {QStringLiteral("Perdas"), {"Relação das Notas de Perda", "Relação das Perdas por Material"}},
        };
        // Shown at this size and waited for until exposed, so the panels have their real positions
        // before they are read.
        m.resize(1000, 1400);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QList<QFrame*> paineis;
        // The title labels are QFrames too and their names also start with the panel's name, so
        // labels are excluded to leave only the panels.
        for (QFrame* f : m.findChildren<QFrame*>())
            if (f->objectName().startsWith(QLatin1String("AdvPanel")) && !qobject_cast<QLabel*>(f))
                paineis << f;
        QCOMPARE(paineis.size(), 9);
        int total = 0;
        QMap<int, QStringList> colunas;   // x -> panel titles from the top
        // Sorting by x and then by y puts each column's panels top to bottom; because colunas is a
        // QMap keyed by x, values() comes out left to right.
        std::sort(paineis.begin(), paineis.end(), [](QFrame* a, QFrame* b) {
            return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
        });
        for (QFrame* p : paineis) {
            QCOMPARE(p->width(), TMenuRelatorios1::kLarguraPainel);
            // Each panel's title is the label named after the panel plus "_Titulo".
            const QString titulo = p->findChild<QLabel*>(p->objectName() + QStringLiteral("_Titulo"))->text();
            colunas[p->x()] << titulo;
            QList<QPushButton*> botoes = p->findChildren<QPushButton*>();
            // findChildren does not return buttons in screen order, so they are sorted by y before
            // their captions are compared top to bottom.
            std::sort(botoes.begin(), botoes.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
            QStringList legendas;
            for (QPushButton* b : botoes) {
                legendas << b->text();
                QCOMPARE(b->height(), 30);
                QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));   // every right granted, every window known
            }
            // Panels are matched to esperado by title, so the order of esperado does not matter;
            // the column layout is checked separately at the end.
            auto it = std::find_if(esperado.begin(), esperado.end(), [&](const auto& e) { return e.first == titulo; });
            QVERIFY2(it != esperado.end(), qPrintable(titulo));
            QCOMPARE(legendas, it->second);
            total += botoes.size();
        }
        // 9 + 5 + 2 + 8 + 10 + 9 + 3 + 1 + 2 = 49, the captions listed in esperado.
        QCOMPARE(total, 49);
        QCOMPARE(colunas.values(), (QList<QStringList>{
                                       {"Relatórios Gerais", "Notas", "Pedidos / Requisições"},
                                       {"Entradas", "Saídas"},
                                       {"Estoque", "Gráficos", "Etiquetas", "Perdas"}}));
    }

    // A denied right disables its button (its caption stays); the state is taken when the page is shown.
    void direitosDoUsuario()
    {
        TMenuRelatorios1 m;
        QPushButton* custo = m.botao(QStringLiteral("SpeedButton65"));
        // Before the page is shown, the button keeps its default enabled state even though no
        // right has been read yet.
        QVERIFY(custo->isEnabled());
        // The right is denied by its caption; its effect on the button is only checked after show.
        principal->AplicaDireitos({QStringLiteral("Custo Total do Estoque")});
        m.show();
        QVERIFY(!custo->isEnabled());
        QCOMPARE(custo->text(), QStringLiteral("Custo Total do Estoque"));
        // The minimum stock button in the same panel is not touched by that denial.
        QVERIFY(m.botao(QStringLiteral("SpeedButton61"))->isEnabled());
        // Re-enabling the main window's action restores the right; hiding and showing the page
        // again makes it take the states afresh.
        principal->acao(QStringLiteral("REL8_CustoEstoque"))->setEnabled(true);
        m.hide();
        m.show();
        QVERIFY(custo->isEnabled());
    }

    // Each row pairs a button's object name with the title of the window it must open, one row for
    // each of the 49 buttons.
    void cadaBotaoAbreSuaJanela_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("legenda");
        const std::pair<const char*, const char*> janelas[] = {
            {"SpeedButton11", "Relatório dos Grupos"},
            {"SpeedButton12", "Relatório dos Centros de Custo"},
            {"SpeedButton13", "Relatório dos Fornecedores"},
            {"SpeedButton14", "Relatório dos Usuários"},
            {"SpeedButton15", "Relatório dos Materiais (Resumido)"},
            {"SpeedButton16", "Ficha do Material"},
            {"SpeedButton18", "Relatório dos Lotes por Materiais"},
            {"SpeedButton01", "Emissão do Pedido de Compra"},
            {"SpeedButton02", "Emissão da Nota de Entrada"},
            {"SpeedButton03", "Emissão da Nota de Requisição"},
            {"SpeedButton04", "Emissão da Nota de Saída"},
            {"SpeedButton05", "Emissão da Nota de Perda"},
            {"SpeedButton19", "Relação dos Lotes por Validade"},
            {"SpeedButton10", "Relatório de Validade dos Lotes"},
            {"SpeedButton21", "Relação das Notas de Pedidos"},
            {"SpeedButton22", "Relação das Notas de Requisições"},
            {"SpeedButton46", "Relação das Notas de Entradas"},
            {"SpeedButton56", "Relação das Notas de Saídas"},
            {"SpeedButton25", "Relação das Notas de Perdas"},
            {"SpeedButton61", "Relatório dos Materiais com Estoque Mínimo"},
            {"SpeedButton68", "Relatório dos Materiais Sem Estoque"},
            {"SpeedButton62", "Sugstão de Compra"},
            {"SpeedButton65", "Relatório do Custo Total do Estoque"},
            {"SpeedButton66", "Relatório de Inventário por Material"},
            {"SpeedButton67", "Relatório de Inventário por Lote"},
            {"SpeedButton63", "Movimentação do Material"},
            {"SpeedButton64", "Movimentação do Material por Lote"},
            {"SpeedButton69", "Movimentação do Material por Grupo"},
            {"SpeedButton41", "Relação das Entradas por Data"},
            {"SpeedButton42", "Relação das Entradas por No. Entrada"},
            {"SpeedButton43", "Relação das Entradas por Fornecedor"},
            {"SpeedButton44", "Relação das Entradas por Lote"},
            {"SpeedButton45", "Relação das Entradas por Material"},
            {"SpeedButton48", "Relação das Entradas por Grupo"},
            {"SpeedButton47", "Relação por Nota de Entrada"},
            {"SpeedButton51", "Relação das Saídas por Data"},
            {"SpeedButton52", "Relação das Saídas por No. Saída"},
            {"SpeedButton53", "Relação das Saídas por Centro de Custo"},
            {"SpeedButton54", "Relação das Saídas por Lote"},
            {"SpeedButton55", "Relação das Saídas por Material"},
            {"SpeedButton58", "Relação das Saídas por Grupo"},
            {"SpeedButton57", "Relação por Nota de Saída"},
            {"SpeedButton59", "Relação das Saídas por Usuário"},
            {"SpeedButton60", "Resumo das Saídas"},
            {"SpeedButton26", "Relação das Perdas por Material"},
            {"SpeedButton81", "Etiqueta com Código de Barras"},
            {"SpeedButton91", "Gráfico de Entradas x Saídas"},
            {"SpeedButton92", "Gráfico do Custo das Compras"},
            {"SpeedButton93", "Gráfico das Perdas"},
        };
        // The button names are plain ASCII, while the titles carry accents and are therefore read
        // as UTF-8.
        for (const auto& [b, l] : janelas)
            QTest::newRow(b) << QString::fromLatin1(b) << QString::fromUtf8(l);
    }
    void cadaBotaoAbreSuaJanela()
    {
        QFETCH(QString, botao);
        QFETCH(QString, legenda);
        TMenuRelatorios1 m;
        m.show();
        QPushButton* b = m.botao(botao);
        QVERIFY(b);
        // Every right is granted here, so a disabled button can only mean that no window is
        // registered for it.
        QVERIFY2(b->isEnabled(), "no window registered");
        const Aberta a = abreEFecha(b);
        QCOMPARE(a.legenda, legenda);
        QVERIFY(a.modal);
        QVERIFY(a.liberada);
        // Opening and closing the window must not raise any dialog.
        QCOMPARE(dialogos(), QStringList());
        // The main window's vFlagModal must be back to false once the modal window has closed.
        QVERIFY(!principal->vFlagModal);
    }

    // Opened again, a window starts from its own defaults.
    void abertaDeNovoComecaDoPadrao()
    {
        TMenuRelatorios1 m;
        m.show();
        QList<bool> marcado;
        for (int i = 0; i < 2; ++i)
            abreEFecha(m.botao(QStringLiteral("SpeedButton65")), [&](QWidget* w) {
                QCheckBox* c = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
                marcado << c->isChecked();
                c->setChecked(false);
            });
        // Both opens saw the box checked, so the second window started from its defaults rather
        // than from the cleared box.
        QCOMPARE(marcado, (QList<bool>{true, true}));
    }

    void abaReaproveitada()
    {
        // Asked twice with the same title, AbreForm must hand back the same page instead of
        // building a second one.
        TMenuRelatorios1* a = principal->AbreForm<TMenuRelatorios1>(QStringLiteral("Relatórios"));
        TMenuRelatorios1* b = principal->AbreForm<TMenuRelatorios1>(QStringLiteral("Relatórios"));
        QVERIFY(a);
        QCOMPARE(a, b);
        int abas = 0;
        // Titles are trimmed so that padding around a tab's caption cannot hide a duplicate
        // "Relatórios" tab.
        for (const QString& t : principal->TitulosAbas())
            abas += t.trimmed() == QStringLiteral("Relatórios");
        QCOMPARE(abas, 1);
    }
};

// QTEST_MAIN creates the QApplication that the modal windows and activeModalWidget depend on.
QTEST_MAIN(TstRelatoriosMenu)
#include "tst_relatorios_menu.moc"

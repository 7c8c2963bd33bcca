// The visual styles: the fixed list and its positions, every style readable (contrast of each text
// against its ground), a change of style reaching open windows at once, and, on request, pictures
// of the main window and of tool windows in every style (VORRELO_CAPTURAS=<folder>).
#include "AmbienteFerramentas.h"

#include "reports/FormMenu_Relatorios1.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/Ligacoes.h"
#include "shell/Prog000.h"
#include "shell/T03_CONF_Altera.h"
#include "shell/tools/FormMenu_Ferramentas.h"
#include "shell/tools/SIS_FERR_Atuali.h"
#include "shell/tools/SIS_FERR_Backup.h"
#include "shell/tools/SIS_FERR_Histor.h"
#include "shell/tools/SIS_FERR_Restor.h"

#include "platform/widgets/GradeDados.h"
#include "platform/widgets/ModeloTabela.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <cmath>

namespace {

// Relative luminance as defined for sRGB colours: each channel is linearised, then weighted; the
// result runs from 0 for black to 1 for white.
double luminancia(const QColor& c)
{
    // Channels at or below 0.03928 lie on the linear segment and are divided by 12.92; above it
    // the power curve applies, so a channel of 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so white gives exactly 1.0, and green counts about ten times
    // as much as blue.
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// Contrast ratio between two colours, from 1 (same luminance) to 21; for white on black it is (1 +
// 0.05) / (0 + 0.05) = 21.
double contraste(const QColor& a, const QColor& b)
{
    double la = luminancia(a), lb = luminancia(b);
    // Putting the lighter colour on top makes the ratio at least 1, so callers may pass text and
    // ground in either order.
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

} // namespace

class TstEstilos : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test: prepares the environment, then writes a configuration naming
    // the local host, the port given by portaFechada() and Skin=3, before dm() is first asked for.
    void initTestCase()
    {
        AmbienteFerramentas::prepara();
        // By the position rule checked in listaFixaEmOrdem, Skin=3 names "Luna".
        AmbienteFerramentas::escreveConfig({QStringLiteral("Host=127.0.0.1"),
                                            QStringLiteral("Porta=%1").arg(AmbienteFerramentas::portaFechada()),
                                            QStringLiteral("Skin=3")});
        QVERIFY(AmbienteFerramentas::dm());
    }

    // The style list is fixed in content and order, and the shell and Ligacoes must hand out the
    // same list, since positions stored as "Skin" index into it.
    void listaFixaEmOrdem()
    {
        const QStringList esperada{QStringLiteral("Auric"), QStringLiteral("Cyan Night"),
                                   QStringLiteral("Iceberg Classico"), QStringLiteral("Luna"), QStringLiteral("Silver"),
                                   QStringLiteral("Slate Classico"), QStringLiteral("TabletDark"), QStringLiteral("Sistema")};
        QCOMPARE(GerenciadorEstilos::Nomes(), esperada);
        QCOMPARE(Ligacoes::NomesEstilos(), esperada);
        // "Skin" is a position: 1 is "Cyan Night", 3 is "Luna".
        QCOMPARE(GerenciadorEstilos::Indice(QStringLiteral("Cyan Night")), 1);
        QCOMPARE(GerenciadorEstilos::Indice(QStringLiteral("Luna")), 3);
        // Indice matches names exactly, so a case difference gives -1.
        QCOMPARE(GerenciadorEstilos::Indice(QStringLiteral("luna")), -1);
    }

    // A refused name or position must return false and leave the current style and application
    // palette as they were.
    void nomeOuPosicaoDesconhecidosNadaMudam()
    {
        // Starting from a known style gives something to compare against after each refused call.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("Luna")));
        const QPalette antes = QApplication::palette();
        QVERIFY(!GerenciadorEstilos::Aplica(QStringLiteral("Windows")));
        // The list has eight names at positions 0 to 7, so 8 is one past the end and -1 is below
        // the start.
        QVERIFY(!GerenciadorEstilos::Aplica(8));
        QVERIFY(!GerenciadorEstilos::Aplica(-1));
        // An empty name through Ligacoes is refused too.
        QVERIFY(!Ligacoes::AplicaEstilo(QString()));
        QCOMPARE(GerenciadorEstilos::Atual(), QStringLiteral("Luna"));
        QCOMPARE(Ligacoes::EstiloAtual(), QStringLiteral("Luna"));
        // The window colour is compared so that a call that reported failure cannot have changed
        // the palette partway.
        QCOMPARE(QApplication::palette().color(QPalette::Window), antes.color(QPalette::Window));
        // The integer form takes a position: 1 gives "Cyan Night".
        QVERIFY(GerenciadorEstilos::Aplica(1));
        QCOMPARE(GerenciadorEstilos::Atual(), QStringLiteral("Cyan Night"));
    }

    // One data row per style, named after it, so a failing contrast check reports which style
    // broke.
    void legivel_data()
    {
        QTest::addColumn<QString>("nome");
        for (const QString& n : GerenciadorEstilos::Nomes())
            QTest::newRow(qPrintable(n)) << n;
    }

    // Every text the programme draws on a ground of the style stays readable.
    void legivel()
    {
        // Checks colours from Paleta and CoresDe for the named style, not from the palette
        // currently applied.
        QFETCH(QString, nome);
        const QPalette p = GerenciadorEstilos::Paleta(nome);
        const CoresEstilo c = GerenciadorEstilos::CoresDe(nome);
        // One check: a label for the failure message, a text colour, the ground it is drawn on and
        // the lowest contrast ratio allowed.
        struct Par {
            const char* oque;
            QColor texto, fundo;
            double minimo;
        };
        const QColor branco(Qt::white);
        // The side menu's button under the mouse: its ground is the menu with a tenth of the
        // highlight colour over it.
        const double a = 26 / 255.0;
        // Each channel moves from the menu colour toward the highlight colour by a, giving the
        // ground that the highlight-coloured text sits on while the mouse is over a button.
        const QColor sobMouse = QColor::fromRgbF(c.menu.redF() + (c.menuDestaque.redF() - c.menu.redF()) * a,
                                                 c.menu.greenF() + (c.menuDestaque.greenF() - c.menu.greenF()) * a,
                                                 c.menu.blueF() + (c.menuDestaque.blueF() - c.menu.blueF()) * a);
        // Readable text must reach 4.5; placeholder text, disabled labels and buttons, and
        // outlines need only 3.0.
        const Par pares[] = {
            {"texto/base", p.color(QPalette::Text), p.color(QPalette::Base), 4.5},
            {"texto/linha alternada", p.color(QPalette::Text), p.color(QPalette::AlternateBase), 4.5},
            {"texto/janela", p.color(QPalette::WindowText), p.color(QPalette::Window), 4.5},
            {"botão", p.color(QPalette::ButtonText), p.color(QPalette::Button), 4.5},
            {"seleção", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight), 4.5},
            {"seleção inativa", p.color(QPalette::Inactive, QPalette::HighlightedText),
             p.color(QPalette::Inactive, QPalette::Highlight), 4.5},
            {"dica", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase), 4.5},
            {"link", p.color(QPalette::Link), p.color(QPalette::Base), 4.5},
            {"lembrete", p.color(QPalette::PlaceholderText), p.color(QPalette::Base), 3.0},
            {"figura desabilitada", p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base), 4.5},
            {"figura desabilitada na janela", p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Window), 4.5},
            {"desabilitado na janela", p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window), 3.0},
            {"desabilitado no painel", p.color(QPalette::Disabled, QPalette::WindowText), c.painel, 3.0},
            {"botão desabilitado", p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Button), 3.0},
            {"menu", c.menuTexto, c.menu, 4.5},
            {"menu sob o mouse", c.menuDestaque, sobMouse, 4.5},
            {"contorno/janela", c.contorno, p.color(QPalette::Window), 3.0},
            {"contorno/base", c.contorno, p.color(QPalette::Base), 3.0},
            {"contorno/botão", c.contorno, p.color(QPalette::Button), 3.0},
            {"contorno/painel", c.contorno, c.painel, 3.0},
            {"contorno/listra", c.contorno, c.listra, 3.0},
            {"painel", c.painelTexto, c.painel, 4.5},
            {"aba ativa", c.abaAtivaTexto, c.abaAtiva, 4.5},
            {"aba", c.abaTexto, c.aba, 4.5},
            {"listra", c.listraTexto, c.listra, 4.5},
            {"nota", c.suave, p.color(QPalette::Base), 4.5},
            {"nota na janela", c.suave, p.color(QPalette::Window), 4.5},
            {"aviso de sucesso", c.sucessoTexto, c.sucesso, 4.5},
            {"aviso na base", c.aviso, p.color(QPalette::Base), 4.5},
            {"aviso na janela", c.aviso, p.color(QPalette::Window), 4.5},
            {"faixa (início)", branco, c.faixaInicio, 4.5},
            {"faixa (fim)", branco, c.faixaFim, 4.5},
        };
        // Every pair is checked; the message gives the label, both colours as #rrggbb, the ratio
        // to two decimals and the minimum.
        for (const Par& par : pares) {
            const double r = contraste(par.texto, par.fundo);
            QVERIFY2(r >= par.minimo, qPrintable(QStringLiteral("%1: %2 sobre %3 tem contraste %4 (mínimo %5)")
                                                     .arg(QString::fromUtf8(par.oque), par.texto.name(),
                                                          par.fundo.name())
                                                     .arg(r, 0, 'f', 2)
                                                     .arg(par.minimo)));
        }
        // Muted text must still differ from normal text.
        QVERIFY(contraste(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Text)) > 1.4);
        // "Dark" means a dark window.
        QCOMPARE(c.escuro, luminancia(p.color(QPalette::Window)) < 0.2);
    }

    // A style chosen reaches the open windows at once: palette, sheets made with @names, grid stripes.
    void mudancaChegaAsJanelasAbertas()
    {
        // The restore window is opened under Luna, so its sheet first holds Luna's panel colour in
        // QColor::name() form.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("Luna")));
        TFormSIS_FERR_Restor janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const CoresEstilo luna = GerenciadorEstilos::CoresDe(QStringLiteral("Luna"));
        QVERIFY(janela.styleSheet().contains(luna.painel.name()));

        // Switching style with the window still open must update the application palette, the
        // grid's own palette and the window's sheet without reopening it.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("TabletDark")));
        const QPalette escura = GerenciadorEstilos::Paleta(QStringLiteral("TabletDark"));
        const CoresEstilo tablet = GerenciadorEstilos::CoresDe(QStringLiteral("TabletDark"));
        QCOMPARE(QApplication::palette().color(QPalette::Base), escura.color(QPalette::Base));
        QCOMPARE(janela.DBGrid1->palette().color(QPalette::Base), escura.color(QPalette::Base));
        QVERIFY(janela.styleSheet().contains(tablet.painel.name()));
        // This check means something only while Luna's and TabletDark's panel colours differ.
        QVERIFY(!janela.styleSheet().contains(luna.painel.name()));

        // Striped grid rows take the style's stripe and its text colour.
        janela.MemTable1.abre();
        for (int i = 0; i < 2; ++i) {
            janela.MemTable1.adiciona();
            janela.MemTable1.defineValor(u"NomeArquivo", QStringLiteral("B%1.db3").arg(i));
            janela.MemTable1.defineValor(u"Tamanho", 10 + i);
            janela.MemTable1.grava();
        }
        // Row 1, the second row, is the one expected to carry the stripe ground and stripe text
        // colour.
        const QModelIndex listrada = janela.DBGrid1->modelo()->index(1, 0);
        QCOMPARE(listrada.data(Qt::BackgroundRole).value<QColor>(), tablet.listra);
        QCOMPARE(listrada.data(Qt::ForegroundRole).value<QColor>(), tablet.listraTexto);

        // Folha() leaves unknown names alone.
        QCOMPARE(GerenciadorEstilos::Folha(QStringLiteral("a: @naoExiste; b: @menu;")),
                 QStringLiteral("a: @naoExiste; b: %1;").arg(tablet.menu.name()));
        // Luna is restored so later tests start from the style the configuration names.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("Luna")));
    }

    // A tool window's own rules reach its controls, made before the window first shows.
    void regrasDaJanelaChegamAosControles()
    {
        // Auric is applied before the backup window is built, so its rules reach the controls it
        // makes in its constructor.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("Auric")));
        TFormSIS_FERR_Backup janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The warning label is found by object name; a null pointer fails the test before its font
        // and colour are read.
        auto* atencao = janela.findChild<QLabel*>(QStringLiteral("LabelAtencao"));
        QVERIFY(atencao);
        QVERIFY(atencao->font().bold());
        QCOMPARE(atencao->palette().color(QPalette::WindowText), GerenciadorEstilos::CoresDe(QStringLiteral("Auric")).aviso);
        // Back to Luna for the tests that follow.
        QVERIFY(GerenciadorEstilos::Aplica(QStringLiteral("Luna")));
    }

    // Pictures for a person to look at: the main window with the tools page and with the reports
    // page, and the settings, backup, restore, update and history windows, in every style.
    void capturas()
    {
        // Pictures are written only when VORRELO_CAPTURAS names a folder; otherwise the test is
        // skipped and nothing reaches the disk.
        const QString pasta = qEnvironmentVariable("VORRELO_CAPTURAS");
        if (pasta.isEmpty())
            QSKIP("VORRELO_CAPTURAS não definida");
        // mkpath creates any missing parent folders and accepts a folder that already exists.
        QDir().mkpath(pasta);
        // The main window lives on the heap until the end; each tool window below is a stack
        // object with it as parent, destroyed at the end of its block and so before the main
        // window.
        auto* principal = new TForm000;
        // A fixed size makes the pictures of different styles line up.
        principal->resize(1047, 691);
        MenuFerramentas = new TMenuFerramentas;
        principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal));
        principal->MostraSubMenu(MenuFerramentas);
        for (const QString& nome : GerenciadorEstilos::Nomes()) {
            QVERIFY(GerenciadorEstilos::Aplica(nome));
            // The short wait lets the event loop repaint in the new style before grab() is called.
            QTest::qWait(50);
            // Spaces are dropped from the style name, so "Cyan Night" gives files such as
            // CyanNight-principal.png in the folder.
            const QString base = pasta + QLatin1Char('/') + QString(nome).remove(QLatin1Char(' '));
            principal->grab().save(base + QStringLiteral("-principal.png"));
            {
                // The tools page is hidden, the reports page opened as a tab and grabbed, then the
                // tab closed and the tools page shown again, so the next style starts from the
                // same state.
                principal->EscondeSubMenu();
                auto* pagina = principal->AbreForm<TMenuRelatorios1>(QStringLiteral("Relatórios"));
                QTest::qWait(20);
                principal->grab().save(base + QStringLiteral("-relatorios.png"));
                principal->FechaAba(pagina);
                principal->MostraSubMenu(MenuFerramentas);
            }
            {
                TFormT03_CONF_Altera conf(principal);
                conf.show();
                QVERIFY(QTest::qWaitForWindowExposed(&conf));
                // A sample footer text gives the field something to show in the picture.
                conf.frRodape->setText(QStringLiteral("ALMOXARIFADO CENTRAL"));
                conf.grab().save(base + QStringLiteral("-configuracao.png"));
            }
            {
                TFormSIS_FERR_Backup b(principal);
                b.show();
                QVERIFY(QTest::qWaitForWindowExposed(&b));
                b.grab().save(base + QStringLiteral("-backup.png"));
            }
            {
                // Rows are added before the window shows, so the grid already lists five backups
                // with sizes 1200, 1237, … 1348.
                TFormSIS_FERR_Restor r(principal);
                r.MemTable1.abre();
                for (int i = 0; i < 5; ++i) {
                    r.MemTable1.adiciona();
                    r.MemTable1.defineValor(u"NomeArquivo", QStringLiteral("BackupVorrelo1-2025-01-0%1.db3").arg(i + 1));
                    r.MemTable1.defineValor(u"Tamanho", 1200 + 37 * i);
                    r.MemTable1.grava();
                }
                r.show();
                // The grid is shown explicitly besides its window.
                r.DBGrid1->show();
                QVERIFY(QTest::qWaitForWindowExposed(&r));
                r.grab().save(base + QStringLiteral("-restore.png"));
            }
            {
                TFormSIS_FERR_Atuali a(principal);
                a.show();
                QVERIFY(QTest::qWaitForWindowExposed(&a));
                a.grab().save(base + QStringLiteral("-atualizacao.png"));
            }
            {
                TFormSIS_FERR_Histor h(principal);
                h.show();
                QVERIFY(QTest::qWaitForWindowExposed(&h));
                h.grab().save(base + QStringLiteral("-historico.png"));
            }
        }
        delete principal;
        // Leaves Luna applied for any later test; the result is not checked here.
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }
};

// Builds main(), which creates the QApplication and runs the private slots of TstEstilos in
// declaration order.
QTEST_MAIN(TstEstilos)
#include "tst_ferramentas_estilos.moc"

// The message dialog, the toast, the period checks, the dialog seam, the dialog texts, the
// exception net of the application object and the data module's small helpers.
#include "shell/Aplicacao.h"
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/ProgMensagem.h"
#include "shell/Relogio.h"
#include "shell/uTraducao.h"
#include "platform/widgets/DialogoArquivo.h"
#include "platform/widgets/EditData.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <stdexcept>

// Tests the program's message dialog, its success toast, its date-period checks, its standard
// dialog texts, the way the application object catches exceptions, and a few small data-module
// helpers. Most tests run with the dialog seam recording dialogs instead of showing them, and
// check the records as "type|text" strings through registrados. Tests that need a real window turn
// recording off, then use quandoModal to inspect and answer the modal from inside its own event
// loop. The tests that need a main window set it on TDM, and cleanup clears it after each test.
Q_DECLARE_METATYPE(TipoDialogo)

namespace {

// Turns each recorded dialog into "type|text", so a whole run can be compared with one
// QStringList; the title is left out and is checked apart where it matters.
QStringList registrados()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QLatin1Char('|') + d.texto;
    return r;
}

// Runs `acao` on the first modal window once it is up (inside its own event loop).
void quandoModal(std::function<void(QWidget*)> acao)
{
    // The timer is created without a parent and deletes itself. It is polled every 10 ms because
    // the modal only appears after the blocking call that the test makes next has started its
    // event loop.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, acao]() {
        QWidget* w = QApplication::activeModalWidget();
        // A modal that exists but is not yet shown is skipped, so acao never sees a half-built
        // window.
        if (!w || !w->isVisible())
            return;
        // Stopping before acao runs means acao runs once only, even if it spins an event loop of
        // its own and the timer would fire again.
        t->stop();
        t->deleteLater();
        acao(w);
    });
    t->start();
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as an empty array, so a missing target compares unequal
    // to any expected content instead of failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreve(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    // If the file cannot be opened, nothing is written and no error is raised.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(dados);
}

// Lets a test raise an exception from inside ordinary event delivery: posting a QEvent::User to it
// runs acao from the event loop, not from the test's own call stack.
class Lancador : public QObject {
public:
    std::function<void()> acao;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            acao();
            // Returning true marks the user event as handled; every other event goes to the base
            // class.
            return true;
        }
        return QObject::event(e);
    }
};

}

class TstDialogos : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> m_principal;

private slots:
    void initTestCase()
    {
        // Runs once before all tests; the texts checked later in textosDosDialogosPadrao are
        // expected to be in place after this call.
        TTraducao::ChangeValues();
    }

    void init()
    {
        // Turns recording back on before each test, because the tests that need real windows turn
        // it off.
        GanchosTeste::ativaRegistro();
    }

    void cleanup()
    {
        // The main window is cleared on TDM before the widget is destroyed, so TDM is never left
        // holding a pointer to a deleted window.
        TDM::DefineJanelaPrincipal(nullptr);
        m_principal.reset();
    }

    // ---- the message dialog through the seam ----

    void myMessageBotoesERespostas_data()
    {
        // The script holds the answers the seam gives, one per question dialog. The "sobra" column
        // is what is left of it after the call.
        QTest::addColumn<QString>("botao");
        QTest::addColumn<TipoDialogo>("tipo");
        QTest::addColumn<QStringList>("roteiro");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QStringList>("sobra");

        // An OK-only dialog does not use up the scripted "6" and still returns 1. Button names are
        // matched without regard to case, as the "ok" and "Ok" rows show.
        QTest::newRow("OK") << "OK" << TipoDialogo::Aviso << QStringList{"6"} << 1 << "aviso" << QStringList{"6"};
        QTest::newRow("ok minúsculo") << "ok" << TipoDialogo::Erro << QStringList{} << 1 << "erro" << QStringList{};
        QTest::newRow("Ok misto") << "Ok" << TipoDialogo::Informacao << QStringList{} << 1 << "informacao"
                                  << QStringList{};
        QTest::newRow("Sim") << "YesNo" << TipoDialogo::Confirmacao << QStringList{"6", "7"} << 6 << "confirmacao"
                             << QStringList{"7"};
        QTest::newRow("Não") << "YesNo" << TipoDialogo::Confirmacao << QStringList{"7"} << 7 << "confirmacao"
                             << QStringList{};
        // With an empty script, a Yes/No dialog answers 7, the "Não" result.
        QTest::newRow("sem roteiro responde Não") << "YesNo" << TipoDialogo::Aviso << QStringList{} << 7 << "aviso"
                                                  << QStringList{};
        // A button text that is not a known name gives a Yes/No dialog, so the scripted 6 is
        // taken.
        QTest::newRow("outro texto dá Sim e Não") << "SimNao" << TipoDialogo::Confirmacao << QStringList{"6"} << 6
                                                  << "confirmacao" << QStringList{};
    }

    void myMessageBotoesERespostas()
    {
        QFETCH(QString, botao);
        QFETCH(TipoDialogo, tipo);
        QFETCH(QStringList, roteiro);
        GanchosTeste::defineRespostas(roteiro);
        // The \r line break is passed through unchanged into the record. The last argument is an
        // explicit null parent.
        const int r = TDM::MyMessage(QStringLiteral("Primeira\rSegunda"), botao, tipo, nullptr);
        QTEST(r, "resultado");
        QFETCH(QString, registro);
        QCOMPARE(registrados(), QStringList{registro + QStringLiteral("|Primeira\rSegunda")});
        // Every type in the rows gets the same "Atenção" title.
        QCOMPARE(GanchosTeste::registros().first().titulo, QStringLiteral("Atenção"));
        QTEST(GanchosTeste::respostasRestantes(), "sobra");
    }

    void registroEmArquivo()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("dialogos.log"));
        // Starts recording with the script {"6"} and also writes each dialog to a file as one
        // line: type, title and text, separated by tabs.
        GanchosTeste::ativaRegistro({QStringLiteral("6")}, arquivo);
        TDM::MyMessage(QStringLiteral("Linha 1\rLinha\t2 \\ fim"), QStringLiteral("OK"), TipoDialogo::Erro);
        QCOMPARE(TDM::MyMessage(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("YesNo"),
                                TipoDialogo::Confirmacao),
                 6);
        TDM::MsgSucesso(QStringLiteral("Inclusão realizada com sucesso."));
        GanchosTeste::desativaRegistro();
        // In the file, \r, \t and backslash inside a text are escaped as \\r, \\t and \\\\, so
        // each dialog stays on one line. The toast is written with an empty title.
        QCOMPARE(QString::fromUtf8(le(arquivo)),
                 QStringLiteral("erro\tAtenção\tLinha 1\\rLinha\\t2 \\\\ fim\n"
                                "confirmacao\tAtenção\tConfirma a exclusão ?\n"
                                "toast\t\tInclusão realizada com sucesso.\n"));
    }

    // ---- the real message dialog ----

    void caixaDeMensagemReal_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<TipoDialogo>("tipo");
        // An empty value means the test presses Escape instead of clicking a button.
        QTest::addColumn<QString>("clica");   // "" = Esc
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<int>("icone");

        QTest::newRow("Sim") << "YesNo" << TipoDialogo::Confirmacao << "&Sim" << 6
                             << QStringList{"&Sim", "&Não"} << int(QMessageBox::Question);
        QTest::newRow("Não") << "YesNo" << TipoDialogo::Aviso << "&Não" << 7 << QStringList{"&Sim", "&Não"}
                             << int(QMessageBox::Warning);
        // Escape on a Yes/No box gives 7, the same result as "Não"; Escape on an OK box gives 1.
        QTest::newRow("Esc é Não") << "YesNo" << TipoDialogo::Confirmacao << "" << 7
                                   << QStringList{"&Sim", "&Não"} << int(QMessageBox::Question);
        QTest::newRow("OK") << "ok" << TipoDialogo::Erro << "OK" << 1 << QStringList{"OK"}
                            << int(QMessageBox::Critical);
        QTest::newRow("Esc é OK") << "OK" << TipoDialogo::Informacao << "" << 1 << QStringList{"OK"}
                                  << int(QMessageBox::Information);
    }

    void caixaDeMensagemReal()
    {
        QFETCH(QString, botao);
        QFETCH(TipoDialogo, tipo);
        QFETCH(QString, clica);
        QFETCH(QStringList, botoes);
        QFETCH(int, icone);
        // Turns recording off so a real QMessageBox is built and shown.
        GanchosTeste::desativaRegistro();

        m_principal = std::make_unique<QWidget>();
        // A main window with a known geometry, so the check that the box is centred over it means
        // something.
        m_principal->setGeometry(120, 80, 900, 640);
        m_principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_principal.get()));
        TDM::DefineJanelaPrincipal(m_principal.get());

        QString titulo, texto;
        QStringList vistos;
        int iconeVisto = -1, abertos = 0;
        QPoint deslocamento;
        QWidget* dono = nullptr;
        // Everything is read while the box is open. QVERIFY inside the lambda only returns from
        // the lambda, so the main checks run after MyMessage returns.
        quandoModal([&](QWidget* w) {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            QVERIFY(caixa);
            titulo = caixa->windowTitle();
            texto = caixa->text();
            iconeVisto = caixa->icon();
            dono = caixa->parentWidget();
            // The open-dialog count is sampled while the box is up; it is expected to be 1 then
            // and 0 after the call returns.
            abertos = TDM::DialogosAbertos();
            for (QAbstractButton* b : caixa->buttons())
                vistos << b->text();
            // The offset between the two frame centres; the check below allows 1 pixel either way
            // for rounding.
            deslocamento = caixa->frameGeometry().center() - m_principal->frameGeometry().center();
            if (clica.isEmpty()) {
                QTest::keyClick(caixa, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : caixa->buttons())
                if (b->text() == clica)
                    b->click();
        });
        const int r = TDM::MyMessage(QStringLiteral("Primeira linha\rSegunda linha"), botao, tipo);
        QTEST(r, "resultado");
        QCOMPARE(titulo, QStringLiteral("Atenção"));
        // The \r in the call shows as \n in the real box.
        QCOMPARE(texto, QStringLiteral("Primeira linha\nSegunda linha"));
        // Both lists are sorted because the order of QMessageBox buttons depends on the platform's
        // button layout.
        vistos.sort();
        botoes.sort();
        QCOMPARE(vistos, botoes);
        QCOMPARE(iconeVisto, icone);
        QCOMPARE(dono, m_principal.get());
        QCOMPARE(abertos, 1);
        QCOMPARE(TDM::DialogosAbertos(), 0);
        QVERIFY2(qAbs(deslocamento.x()) <= 1 && qAbs(deslocamento.y()) <= 1,
                 qPrintable(QStringLiteral("fora do centro: %1,%2").arg(deslocamento.x()).arg(deslocamento.y())));
    }

    void textosDosDialogosPadrao()
    {
        // The lookup by Qt context and source text is exact: an untranslated source ("Save") or
        // another context gives an empty string.
        QCOMPARE(TTraducao::traduz("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
        QCOMPARE(TTraducao::traduz("QPlatformTheme", "N&o to All"), QStringLiteral("N&ao para Tudo"));
        QCOMPARE(TTraducao::traduz("QPlatformTheme", "Close"), QStringLiteral("&Fechar"));
        QCOMPARE(TTraducao::traduz("QPlatformTheme", "Save"), QString());
        QCOMPARE(TTraducao::traduz("OutroContexto", "&Yes"), QString());
        // A real button box shows these translations on the buttons the platform theme labels.
        QDialogButtonBox caixa(QDialogButtonBox::Cancel | QDialogButtonBox::Help | QDialogButtonBox::Retry
                               | QDialogButtonBox::YesToAll);
        QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(caixa.button(QDialogButtonBox::Help)->text(), QStringLiteral("&Ajuda"));
        QCOMPARE(caixa.button(QDialogButtonBox::Retry)->text(), QStringLiteral("&Repetir"));
        QCOMPARE(caixa.button(QDialogButtonBox::YesToAll)->text(), QStringLiteral("Sim para &Tudo"));
    }

    // Qt's own dialogs (the settings window's picture chooser, the spreadsheet's save dialog) show
    // no English text.
    void dialogosDeArquivoEmPortugues_data()
    {
        QTest::addColumn<bool>("gravar");
        QTest::newRow("abrir") << false;
        QTest::newRow("gravar") << true;
    }
    void dialogosDeArquivoEmPortugues()
    {
        QFETCH(bool, gravar);
        // Skips instead of failing when Qt's own Portuguese catalogue is not installed, since the
        // text of these dialogs comes from it.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm")))
            QSKIP("Qt's Portuguese translation is not installed");
        QFileDialog d(nullptr, QStringLiteral("Foto da tela principal"), QDir::tempPath(),
                      QStringLiteral("Imagens JPG (*.jpg *.jpeg)"));
        // The widget-based dialog is forced, so its labels, buttons and headers can be found as
        // child widgets.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(gravar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList textos;
        for (QLabel* l : d.findChildren<QLabel*>())
            textos << l->text();
        // Tooltips are gathered too, since the toolbar buttons show their English words only
        // there.
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            textos << b->text() << b->toolTip();
        for (QHeaderView* h : d.findChildren<QHeaderView*>())
            for (int i = 0; i < h->count(); ++i)
                textos << h->model()->headerData(i, h->orientation()).toString();
        const QStringList ingles{QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:"),
                                 QStringLiteral("&Open"), QStringLiteral("&Save"), QStringLiteral("Open"),
                                 QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("&Cancel"),
                                 QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date Modified"),
                                 QStringLiteral("Back"), QStringLiteral("Create New Folder")};
        for (const QString& t : std::as_const(textos))
            QVERIFY2(!ingles.contains(t), qPrintable(t));
        // The accept button has to carry the Portuguese text, not just avoid the English one.
        QVERIFY(textos.contains(gravar ? QStringLiteral("&Salvar") : QStringLiteral("&Abrir")));
    }

    // The program's file dialog opens at a size that fits in the main window and shows its list whole
    // and in Portuguese: the kind of an entry ("Pasta", "Arquivo JPG"), sizes and dates in the
    // program's formats, no cell, title or side entry cut.
    void dialogoDeArquivoInteiroEmPortugues()
    {
        const QLocale antes;
        // The default locale is switched to Brazilian Portuguese for the size and date formats;
        // the scope guard puts back the earlier default even if a QVERIFY returns early.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const auto volta = qScopeGuard([antes] { QLocale::setDefault(antes); });
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("Fotos do almoxarifado")));
        // Sizes are picked to land in different units: 53555 bytes is 53555 / 1024 ≈ 52,3 kB,
        // 1534555 bytes is ≈ 1,46 MiB shown as "1,5 MB", and 120 stays in bytes.
        const QList<QPair<QString, int>> arquivos{{QStringLiteral("foto1.jpg"), 53555},
                                                  {QStringLiteral("Movimentação de junho.pdf"), 1534555},
                                                  {QStringLiteral("LEIAME"), 120}};
        for (const auto& [nome, bytes] : arquivos) {
            QFile f(QDir(pasta.path()).filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(bytes, 'x'));
        }
        // Problems are gathered into a list instead of being checked with QVERIFY, because a
        // failed check inside the lambda would return before w->close() and leave the dialog open.
        QStringList falhas;
        QMap<QString, QStringList> linhas;
        QSize tamanho;
        quandoModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            auto* lista = w->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* lado = w->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
            // If the dialog is not Qt's widget dialog with the named tree and sidebar, it is
            // closed at once so abre returns and the test fails on falhas.
            if (!d || !lista || !lado) {
                falhas << QStringLiteral("não é o diálogo do Qt");
                w->close();
                return;
            }
            d->setViewMode(QFileDialog::Detail);
            // The listing is filled in asynchronously, so the test waits up to 5 s for the
            // folder's four entries: one subfolder and three files.
            if (!QTest::qWaitFor([&] { return lista->model()->rowCount(lista->rootIndex()) == 4; }, 5000))
                falhas << QStringLiteral("a lista não carregou");
            // A short wait after the rows appear before column widths and the window size are
            // read.
            QTest::qWait(50);
            tamanho = w->size();
            // What each cell and title needs, as the view's own delegate measures it.
            auto precisa = [](QAbstractItemView* v, const QModelIndex& i) {
                QStyleOptionViewItem o;
                o.initFrom(v);
                o.font = v->font();
                // Uses the view's icon size when it has one, so the width includes the icon the
                // delegate draws.
                o.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(16, 16);
                return v->itemDelegateForIndex(i)->sizeHint(o, i).width();
            };
            QHeaderView* h = lista->header();
            for (int c = 0; c < h->count(); ++c) {
                const QString titulo = h->model()->headerData(c, Qt::Horizontal).toString();
                // A header needs its text plus a margin on both sides, and 20 more pixels on the
                // sorted column for the sort arrow.
                const int margem = 2 * w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h)
                                   + (h->isSortIndicatorShown() && h->sortIndicatorSection() == c ? 20 : 0);
                if (QFontMetrics(h->font()).horizontalAdvance(titulo) + margem > h->sectionSize(c))
                    falhas << QStringLiteral("título cortado: ") + titulo;
            }
            for (int r = 0; r < lista->model()->rowCount(lista->rootIndex()); ++r) {
                QStringList celulas;
                for (int c = 0; c < h->count(); ++c) {
                    const QModelIndex i = lista->model()->index(r, c, lista->rootIndex());
                    celulas << i.data().toString();
                    // In the first column a decorated root takes one level of indentation before
                    // the cell text starts.
                    const int recuo = c == 0 && lista->rootIsDecorated() ? lista->indentation() : 0;
                    if (precisa(lista, i) + recuo > h->sectionSize(c))
                        falhas << QStringLiteral("célula cortada: ") + i.data().toString();
                }
                // Rows are keyed by the name in column 0. The checks below read column 1 as size,
                // 2 as kind and 3 as date.
                linhas.insert(celulas.value(0), celulas);
            }
            for (int r = 0; r < lado->model()->rowCount(); ++r) {
                const QModelIndex i = lado->model()->index(r, 0);
                // Sidebar entries are measured against the visible viewport, not the view's frame.
                if (precisa(lado, i) > lado->viewport()->width())
                    falhas << QStringLiteral("entrada lateral cortada: ") + i.data().toString();
            }
            // Closing the dialog ends DialogoArquivo::abre, which the test is blocked in.
            w->close();
        });
        DialogoArquivo::abre(nullptr, QStringLiteral("Foto da tela principal"), pasta.path(),
                             QStringLiteral("Todos os Arquivos (*.*) (*)"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QStringLiteral("; "))));
        // The dialog's size is compared with fixed limits on width and height.
        QVERIFY2(tamanho.width() <= 1047 && tamanho.height() <= 718, qPrintable(QStringLiteral("%1 x %2")
                                                                                   .arg(tamanho.width())
                                                                                   .arg(tamanho.height())));
        const QRegularExpression data(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
        QCOMPARE(linhas.value(QStringLiteral("Fotos do almoxarifado")).value(2), QStringLiteral("Pasta"));
        // A folder has no size text.
        QCOMPARE(linhas.value(QStringLiteral("Fotos do almoxarifado")).value(1), QString());
        QCOMPARE(linhas.value(QStringLiteral("foto1.jpg")).mid(1, 2), (QStringList{QStringLiteral("52,3 kB"),
                                                                                   QStringLiteral("Arquivo JPG")}));
        QCOMPARE(linhas.value(QStringLiteral("Movimentação de junho.pdf")).mid(1, 2),
                 (QStringList{QStringLiteral("1,5 MB"), QStringLiteral("Arquivo PDF")}));
        QCOMPARE(linhas.value(QStringLiteral("LEIAME")).mid(1, 2), (QStringList{QStringLiteral("120 bytes"),
                                                                                QStringLiteral("Arquivo")}));
        // Every row, the folder included, must show its date as dd/MM/yyyy hh:mm.
        for (const QStringList& l : std::as_const(linhas))
            QVERIFY2(data.match(l.value(3)).hasMatch(), qPrintable(l.join(QLatin1Char('|'))));
    }

    // ---- the toast ----

    void toastPeloRoteiroNaoEspera()
    {
        QElapsedTimer t;
        t.start();
        TDM::MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
        // While recording, the toast is only recorded and the call returns in well under half a
        // second instead of showing the window.
        QVERIFY(t.elapsed() < 500);
        QCOMPARE(registrados(), QStringList{QStringLiteral("toast|Alteração realizada com sucesso.")});
    }

    void posicaoDoToast_data()
    {
        QTest::addColumn<QRect>("principal");
        QTest::addColumn<QPoint>("toast");
        // The expected points fit x = left + (width − 400) / 2 + 150 and y = top + height − 100:
        // here 100 + (1047 − 400) / 2 = 100 + 323, then + 150.
        QTest::newRow("1047 x 691") << QRect(100, 50, 1047, 691) << QPoint(100 + 323 + 150, 50 + 691 - 100);
        // With an odd width the half is truncated: (801 − 400) / 2 = 200, so x = 0 + 200 + 150 =
        // 350.
        QTest::newRow("largura ímpar") << QRect(0, 0, 801, 600) << QPoint(200 + 150, 500);
        // A negative half truncates toward zero: (301 − 400) / 2 = −49, which puts x at 10 − 49 +
        // 150 = 111.
        QTest::newRow("mais estreita que o toast") << QRect(10, 10, 301, 200) << QPoint(10 - 49 + 150, 110);
    }

    void posicaoDoToast()
    {
        QFETCH(QRect, principal);
        QTEST(TFormMensagem::Posicao(principal), "toast");
    }

    void toastRealFechaSozinho()
    {
        GanchosTeste::desativaRegistro();
        m_principal = std::make_unique<QWidget>();
        m_principal->setGeometry(100, 60, 1000, 700);
        m_principal->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_principal.get()));
        TDM::DefineJanelaPrincipal(m_principal.get());

        QRect geometria;
        QString texto, cor;
        bool semMoldura = false, cursorEspera = false;
        // The lambda only reads state; nothing closes the toast, so the elapsed time below
        // measures how long it stays open on its own.
        quandoModal([&](QWidget* w) {
            auto* toast = qobject_cast<TFormMensagem*>(w);
            QVERIFY(toast);
            geometria = toast->frameGeometry();
            texto = toast->frMensagem->text();
            cor = toast->Shape1->palette().color(QPalette::Window).name();
            semMoldura = toast->windowFlags().testFlag(Qt::FramelessWindowHint);
            cursorEspera = QGuiApplication::overrideCursor()
                           && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        QElapsedTimer t;
        t.start();
        TDM::MsgSucesso(QStringLiteral("Inclusão realizada com sucesso."));
        const qint64 ms = t.elapsed();
        // The call blocks while the toast is up, at least 1.9 s. The upper bound only catches a
        // toast that never closes.
        QVERIFY2(ms >= 1900 && ms < 8000, qPrintable(QString::number(ms)));
        // The real frame sits where Posicao puts it for the main window's frame geometry, at a
        // fixed 400 × 40.
        QCOMPARE(geometria, QRect(TFormMensagem::Posicao(m_principal->frameGeometry()), QSize(400, 40)));
        QCOMPARE(texto, QStringLiteral("Inclusão realizada com sucesso."));
        QCOMPARE(cor, QStringLiteral("#87ceeb"));
        QVERIFY(semMoldura);
        // A wait cursor is set while the toast is shown, and the check after it shows it is
        // removed again once the call returns.
        QVERIFY(cursorEspera);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(registrados().isEmpty());
    }

    // ---- period checks ----

    void validaPeriodo_data()
    {
        // The same dates are checked through three kinds of field, so the period checks are shown
        // to read each of them.
        QTest::addColumn<QString>("edicao");   // the program's date edit, a QDateEdit, or a text edit
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("ok1");
        QTest::addColumn<bool>("ok2");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");

        const QString fimAntes = QStringLiteral("A data final tem que ser igual ou posterior à inicial.");
        const QString umAno = QStringLiteral("O intervalo entre as datas não pode ser superior a 1 ano.");
        for (const QString& data : {QStringLiteral("EditData"), QStringLiteral("QDateEdit"), QStringLiteral("texto")}) {
            const QByteArray nome = data.toUtf8();
            const char* k = nome.constData();
            // A span of 369 days still passes, but 370 days does not; this marks where the
            // one-year limit lies.
            QTest::addRow("%s: 369 dias passam", k) << data << "01/01/2024" << "04/01/2025" << true << true << ""
                                                    << "";
            // ValidaPeriodo1 accepts this span, so only ValidaPeriodo2 applies the one-year limit;
            // its failure puts focus on the start field.
            QTest::addRow("%s: 370 dias não", k) << data << "01/01/2024" << "05/01/2025" << true << false << umAno
                                                 << "frData1";
            QTest::addRow("%s: mesmo dia", k) << data << "29/02/2024" << "29/02/2024" << true << true << "" << "";
            // An end before the start fails both checks and puts focus on the end field.
            QTest::addRow("%s: fim antes do início", k) << data << "02/03/2024" << "01/03/2024" << false << false
                                                        << fimAntes << "frData2";
        }
        // An empty start gives an invalid date; going by the row name it is read as a date in
        // 1899, so the order holds but the span passes one year.
        QTest::newRow("início vazio conta como 1899") << "EditData" << "" << "01/01/2024" << true << false
                                                      << umAno << "frData1";
        QTest::newRow("fim vazio fica antes do início") << "EditData" << "01/01/2024" << "" << false << false
                                                        << fimAntes << "frData2";
        // Text shaped like an empty date mask is read as no date, with the same outcome as an
        // empty start.
        QTest::newRow("texto vazio") << "texto" << "  /  /    " << "01/01/2024" << true << false << umAno
                                     << "frData1";
    }

    void validaPeriodo()
    {
        QFETCH(QString, edicao);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);

        QWidget janela;
        // The period checks get this window and look up the two fields inside it by object name.
        janela.setObjectName(QStringLiteral("Relatorio"));
        auto* layout = new QVBoxLayout(&janela);
        auto* botao = new QPushButton(QStringLiteral("Visualizar"), &janela);
        layout->addWidget(botao);
        for (const auto& [nome, texto] : {std::pair{QStringLiteral("frData1"), inicio},
                                           std::pair{QStringLiteral("frData2"), fim}}) {
            // An empty string or a mask gives an invalid QDate, which is passed on as it is to the
            // date fields; the text field gets the raw text.
            const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
            QWidget* w = nullptr;
            if (edicao == QLatin1String("EditData")) {
                auto* e = new EditData(&janela);
                e->defineData(data);
                w = e;
            } else if (edicao == QLatin1String("QDateEdit")) {
                w = new QDateEdit(data, &janela);
            } else {
                w = new QLineEdit(texto, &janela);
            }
            w->setObjectName(nome);
            layout->addWidget(w);
        }
        janela.show();
        // Waits for the window to become active, because the focus checks below only mean anything
        // in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&janela));

        for (int qual : {1, 2}) {
            // Focus is put on the button before each call, so a pass must leave it there and a
            // failure must move it to the named field.
            botao->setFocus();
            // Records are cleared before each of the two calls, so each call's error is checked
            // alone.
            GanchosTeste::limpaRegistros();
            const bool ok = qual == 1
                                ? TDM::ValidaPeriodo1(&janela, QStringLiteral("frData1"), QStringLiteral("frData2"))
                                : TDM::ValidaPeriodo2(&janela, QStringLiteral("frData1"), QStringLiteral("frData2"));
            QFETCH(bool, ok1);
            QFETCH(bool, ok2);
            QCOMPARE(ok, qual == 1 ? ok1 : ok2);
            if (ok) {
                QVERIFY(registrados().isEmpty());
                QCOMPARE(QApplication::focusWidget(), botao);
            } else {
                QCOMPARE(registrados(), QStringList{QStringLiteral("erro|") + mensagem});
                QCOMPARE(QApplication::focusWidget()->objectName(), foco);
            }
        }
    }

    void validaPeriodoSemOCampo()
    {
        QWidget janela;
        // A missing field raises ErroVorrelo instead of returning false.
        QVERIFY_THROWS_EXCEPTION(ErroVorrelo, TDM::ValidaPeriodo1(&janela, QStringLiteral("frData1"),
                                                                 QStringLiteral("frData2")));
    }

    // ---- the exception net ----

    void excecaoQueEscapaViraDialogo()
    {
        Lancador alvo;
        // The exception leaves event() while the posted event is being delivered; the application
        // object is expected to catch it and show an "erro" dialog with its message.
        alvo.acao = [] { throw ErroVorrelo(QStringLiteral("Não foi possível conectar ao servidor localhost:1.")); };
        QCoreApplication::postEvent(&alvo, new QEvent(QEvent::User));
        // Delivery happens in a later event loop pass, so the check retries until the record
        // appears.
        QTRY_COMPARE(registrados(),
                     QStringList{QStringLiteral("erro|Não foi possível conectar ao servidor localhost:1.")});

        // From a slot run by a timer, and a foreign exception.
        GanchosTeste::limpaRegistros();
        // An exception that is not ErroVorrelo is shown with its what() text.
        QTimer::singleShot(0, &alvo, [] { throw std::runtime_error("falha externa"); });
        QTRY_COMPARE(registrados(), QStringList{QStringLiteral("erro|falha externa")});

        // The program goes on: events are still delivered.
        bool entregue = false;
        // A further event still arrives, so catching did not stop the event loop.
        QTimer::singleShot(0, &alvo, [&] { entregue = true; });
        QTRY_VERIFY(entregue);
    }

    // ---- helpers ----

    void urlEncode_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<QString>("esperado");
        // In query mode a space becomes +; outside it, %20.
        QTest::newRow("branco na consulta") << "a b" << true << "a+b";
        QTest::newRow("branco fora dela") << "a b" << false << "a%20b";
        // Characters up to 255 are written as % and two hex digits of their code, so ç becomes
        // %E7.
        QTest::newRow("c cedilha") << QString::fromUtf8("ç") << false << "%E7";
        // Only letters, digits, - . and _ are copied as they are; ~ is escaped too.
        QTest::newRow("copiados") << "AZaz09-._" << false << "AZaz09-._";
        QTest::newRow("outros") << "~/?&=%+" << true << "%7E%2F%3F%26%3D%25%2B";
        QTest::newRow("controle") << QString(QChar(10)) << false << "%0A";
        // A code above 255 is written as % and four hex digits, so € (U+20AC) gives %20AC.
        QTest::newRow("acima de 255") << QString::fromUtf8("€") << false << "%20AC";
        QTest::newRow("vazio") << "" << true << "";
    }

    void urlEncode()
    {
        QFETCH(QString, texto);
        QFETCH(bool, consulta);
        QTEST(TDM::URLEncode(texto, consulta), "esperado");
    }

    void copiaArquivo()
    {
        QTemporaryDir programa, origem;
        // The program folder is taken from this variable, so targets land in a temporary folder.
        qputenv("VORRELO_PASTA", programa.path().toUtf8());
        const QString pasta = programa.path() + QLatin1Char('/');
        QDir(pasta).mkdir(QStringLiteral("Fotos"));
        const QString foto = origem.filePath(QStringLiteral("casa.jpg"));
        escreve(foto, "nova");

        // A blank source gives an empty result and copies nothing.
        QCOMPARE(TDM::CopiaArquivo(QStringLiteral("   "), QString(), QStringLiteral("Fotos/"), QString()), QString());

        const QString alvo = pasta + QStringLiteral("Fotos/casa.jpg");
        // A blank new name keeps the source's name. The message is only used when the target
        // already exists, so none is recorded here.
        QCOMPARE(TDM::CopiaArquivo(foto, QStringLiteral("  "), QStringLiteral("Fotos/"), QStringLiteral("Já existe")),
                 alvo);
        QCOMPARE(le(alvo), QByteArray("nova"));
        QVERIFY(registrados().isEmpty());

        // An existing target: No keeps it, Yes replaces it.
        escreve(alvo, "antiga");
        // The scripted 7 is the "Não" answer: the existing file is kept and an empty string is
        // returned.
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        QCOMPARE(TDM::CopiaArquivo(foto, QString(), QStringLiteral("Fotos/"), QStringLiteral("A foto já existe.")),
                 QString());
        QCOMPARE(le(alvo), QByteArray("antiga"));
        // The confirmation shows the given message followed by a fixed question on a new line.
        QCOMPARE(registrados(),
                 QStringList{QStringLiteral("confirmacao|A foto já existe.\rDesejar sobrepor ao existente ?")});
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QCOMPARE(TDM::CopiaArquivo(foto, QString(), QStringLiteral("Fotos/"), QStringLiteral("x")), alvo);
        QCOMPARE(le(alvo), QByteArray("nova"));

        // Another name, and a copy of the target onto itself, which stays whole.
        GanchosTeste::limpaRegistros();
        // A new name with no subfolder puts the copy straight into the program folder.
        QCOMPARE(TDM::CopiaArquivo(foto, QStringLiteral("foto1.jpg"), QString(), QString()),
                 pasta + QStringLiteral("foto1.jpg"));
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        // Copying the target onto itself, after a "Sim", returns the target with its content left
        // whole.
        QCOMPARE(TDM::CopiaArquivo(alvo, QString(), QStringLiteral("Fotos/"), QStringLiteral("x")), alvo);
        QCOMPARE(le(alvo), QByteArray("nova"));

        // A folder that is not there: the message, and still the target's name.
        GanchosTeste::limpaRegistros();
        // When the folder is missing, an error is recorded and the target path is still returned.
        QCOMPARE(TDM::CopiaArquivo(foto, QString(), QStringLiteral("Falta/"), QString()),
                 pasta + QStringLiteral("Falta/casa.jpg"));
        QCOMPARE(registrados(), QStringList{QStringLiteral("erro|Não foi possível copiar para a pasta Falta/")});
    }

    void criaNovaPasta()
    {
        QTemporaryDir dir;
        const QString nova = dir.filePath(QStringLiteral("a/b/c"));
        TDM::CriaNovaPasta(nova);
        QVERIFY(QFileInfo(nova).isDir());
        // A second call on an existing folder does not throw.
        TDM::CriaNovaPasta(nova);   // already there

        const QString arquivo = dir.filePath(QStringLiteral("arquivo"));
        escreve(arquivo, "x");
        const QString impossivel = arquivo + QStringLiteral("/sub");
        // A path below an ordinary file cannot be created, so ErroVorrelo is expected, carrying
        // the path and a hint about permissions.
        try {
            TDM::CriaNovaPasta(impossivel);
            QFAIL("criou uma pasta dentro de um arquivo");
        } catch (const ErroVorrelo& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Não foi possível criar a pasta ") + impossivel
                                       + QStringLiteral("\rVerifique se você possui permissões para isso e tente "
                                                        "novamente. "));
        }
    }

    void relogio()
    {
        // A date in yyyy-MM-dd form replaces today's date for both hoje and agora; the 29 February
        // case checks a leap day is kept.
        qputenv("VORRELO_HOJE", "2024-02-29");
        QCOMPARE(Relogio::hoje(), QDate(2024, 2, 29));
        QCOMPARE(Relogio::agora().date(), QDate(2024, 2, 29));
        // Any other form is ignored and the real date is used, as it is when the variable is
        // unset.
        qputenv("VORRELO_HOJE", "29/02/2024");   // not the seam's form: the real date
        QCOMPARE(Relogio::hoje(), QDate::currentDate());
        qunsetenv("VORRELO_HOJE");
        QCOMPARE(Relogio::hoje(), QDate::currentDate());
    }
};

int main(int argc, char** argv)
{
    // The program's own application object is built before the tests run, so its exception
    // handling is in place for the tests that rely on it.
    AplicacaoVorrelo app(argc, argv);
    TstDialogos teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_dialogos.moc"

// Every include panel (and the entry's and lot's edit panels) laid out whole at the main window's own size,
// 1047 x 718, with the side menu expanded and the sub-menu panel beside it: the narrowest tab a
// clerk can have. Measured on the rendered geometry: no control sticks out of its parent or is
// squeezed below what it asks for (a button showing "Ex" for "Exclui"), no caption is cut, every
// number box can show its widest figure whole and shows its figure whole, the grids show their
// figures and lot codes whole and the first 30 characters of a material's name (scrolling sideways
// for the rest), and a panel taller or wider than its page can be scrolled to its every control.
// The data is real-size: 60-character names, 20-character codes, five decimal places, totals of
// fifteen digits. With VORRELO_CAPTURAS=<folder> pictures of the panels are kept, at 1047 x 718
// (side menu expanded and collapsed) and 1366 x 768, in a dark and a light style.
#include "ApoioMovimentos.h"
#include "../../platform/widgets/TextoCortado.h"

#include "movements/T05_LOTE.h"
#include "movements/T10_PEDI_Exclui.h"
#include "movements/T12_ENTR.h"
#include "movements/T14_REQU_Exclui.h"
#include "movements/T16_SAID.h"
#include "movements/T18_PERD.h"
#include "registers/Frame_Material.h"
#include "registers/T01_USUA_Exclui.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"
#include "shell/Estilos.h"
#include "shell/Prog000.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace movtest;

namespace {

// The width a line edit gives its text: its contents less the text margins and the 2 pixels it
// keeps on either side.
int larguraTexto(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    const QMargins cm = e->contentsMargins();
    return r.width() - tm.left() - tm.right() - cm.left() - cm.right() - 2 * 2;
}

bool ehInterno(const QWidget* w)
{
    // The parts complex controls build for themselves are theirs to lay out.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractButton*>(p))
            return !(qobject_cast<const QScrollArea*>(p)
                     && static_cast<const QScrollArea*>(p)->widget()
                     && (static_cast<const QScrollArea*>(p)->widget() == w
                         || static_cast<const QScrollArea*>(p)->widget()->isAncestorOf(w)));
    return false;
}

QString texto(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString nome(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    if (auto* l = qobject_cast<const QLabel*>(w))
        n += QStringLiteral(" \"") + l->text() + QLatin1Char('"');
    else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return n;
}

// Whether a column of a header's picture carries a title's ink: its pixels across the text band
// differ in brightness (a glyph), unlike a background or a line drawn the whole height.
bool temTinta(const QImage& img, int x)
{
    int menor = 255, maior = 0;
    for (int y = img.height() / 5; y < img.height() * 4 / 5; ++y) {
        const int l = qGray(img.pixel(x, y));
        menor = qMin(menor, l);
        maior = qMax(maior, l);
    }
    return maior - menor > 60;
}

// Titles of neighbouring columns that read as one: less than 8 pixels between their inks.
QStringList titulosJuntos(GradeDados* g)
{
    QStringList r;
    QHeaderView* h = g->horizontalHeader();
    const QImage img = h->grab().toImage();
    const qreal escala = img.devicePixelRatio();
    int fimAnterior = -1;
    QString anterior;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        const int x0 = int(h->sectionViewportPosition(c) * escala), x1 = int((h->sectionViewportPosition(c) + h->sectionSize(c)) * escala);
        int primeira = -1, ultima = -1;
        for (int x = qMax(0, x0); x < qMin(img.width(), x1); ++x)
            if (temTinta(img, x)) {
                if (primeira < 0)
                    primeira = x;
                ultima = x;
            }
        const QString titulo = g->modelo()->coluna(c).titulo;
        if (primeira >= 0 && fimAnterior >= 0 && primeira - fimAnterior < int(8 * escala))
            r << QStringLiteral("%1: títulos \"%2\" e \"%3\" juntos").arg(nome(g), anterior, titulo);
        if (ultima >= 0) {
            fimAnterior = ultima;
            anterior = titulo;
        }
    }
    return r;
}

// What a user would see wrong in the window.
QStringList problemas(QWidget* raiz)
{
    QStringList r;
    const QList<QWidget*> todos = raiz->findChildren<QWidget*>();
    for (QWidget* w : todos) {
        if (!w->isVisibleTo(raiz) || ehInterno(w) || w->isWindow())
            continue;
        QWidget* pai = w->parentWidget();
        const bool emRolagem = pai && pai->parentWidget() && qobject_cast<QScrollArea*>(pai->parentWidget()->parentWidget())
                               && pai->objectName() == QLatin1String("qt_scrollarea_viewport");
        // Inside its parent (a scroll area's page may be larger than the area: it scrolls).
        if (pai && !emRolagem && !pai->rect().contains(w->geometry()))
            r << QStringLiteral("%1 sai de %2: %3 em %4").arg(nome(w), nome(pai)).arg(texto(w->geometry()), texto(pai->rect()));
        // Never squeezed below what it asks for.
        const QSize minimo = w->minimumSizeHint();
        if (minimo.isValid() && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored
            && (w->width() < minimo.width() || w->height() < minimo.height())
            && !qobject_cast<QAbstractScrollArea*>(w))
            r << QStringLiteral("%1 espremido: %2x%3 < %4x%5")
                     .arg(nome(w)).arg(w->width()).arg(w->height()).arg(minimo.width()).arg(minimo.height());
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
            const int disponivel = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
            if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                              : l->fontMetrics().horizontalAdvance(l->text()) > disponivel)
                r << QStringLiteral("%1 cortado").arg(nome(l));
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            r << QStringLiteral("%1 cortado: %2 < %3").arg(nome(b)).arg(b->width()).arg(b->sizeHint().width());
        if (auto* e = qobject_cast<EditNumero*>(w)) {
            const QFontMetrics fm = e->fontMetrics();
            const QString maior = Formatos::formataNumero(e->maximo(), e->formatoEfetivo());
            if (fm.horizontalAdvance(maior) > larguraTexto(e))
                r << QStringLiteral("%1 não mostra %2 inteiro").arg(nome(e), maior);
            if (fm.horizontalAdvance(e->text()) > larguraTexto(e))
                r << QStringLiteral("%1 corta %2").arg(nome(e), e->text());
        }
        if (auto* e = qobject_cast<EditNumeroZeros*>(w); e && e->fontMetrics().horizontalAdvance(e->text()) > larguraTexto(e))
            r << QStringLiteral("%1 corta %2").arg(nome(e), e->text());
        if (auto* g = qobject_cast<GradeDados*>(w); g && g->model()) {
            r << titulosJuntos(g);
            const QAbstractItemModel* m = g->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                if (!g->modelo()->coluna(c).titulo.isEmpty()
                    && g->horizontalHeader()->sectionSize(c) < g->horizontalHeader()->sectionSizeHint(c))
                    r << QStringLiteral("%1: título %2 cortado").arg(nome(g), g->modelo()->coluna(c).titulo);
                // A lot code whole, a material's name with its first 30 characters: two of them read apart.
                const QString campo = g->modelo()->campoDaColuna(c);
                const int inicio = campo == u"T05_Lote" ? 20 : campo == u"T04_Material" ? 30 : -1;
                for (int l = 0; l < m->rowCount(); ++l) {
                    const QModelIndex i = m->index(l, c);
                    if ((i.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight) && textoCortado(*g, i))
                        r << QStringLiteral("%1: %2 cortado").arg(nome(g), i.data().toString());
                    if (inicio > 0 && textoCortado(*g, i, inicio))
                        r << QStringLiteral("%1: início de %2 cortado").arg(nome(g), i.data().toString());
                }
            }
        }
    }
    return r;
}

// Every control of the panel can be brought into view: the split page's scroll range covers it.
QStringList alcance(TModeloCadastro* j)
{
    QStringList r;
    auto* area = j->SplitView1->findChild<QScrollArea*>();
    if (!area) {
        if (!j->SplitView1->rect().contains(QRect(j->PanelBox->mapTo(j->SplitView1, QPoint()), j->PanelBox->size())))
            r << QStringLiteral("PanelBox fora da página e sem rolagem");
        return r;
    }
    const QRect caixa(j->PanelBox->mapTo(area->widget(), QPoint()), j->PanelBox->size());
    const QSize pagina(area->horizontalScrollBar()->maximum() + area->viewport()->width(),
                       area->verticalScrollBar()->maximum() + area->viewport()->height());
    if (caixa.right() >= pagina.width() || caixa.bottom() >= pagina.height() || caixa.left() < 0 || caixa.top() < 0)
        r << QStringLiteral("PanelBox %1 além do alcance %2x%3").arg(texto(caixa)).arg(pagina.width()).arg(pagina.height());
    return r;
}

// Lets every pending layout settle before the geometry is read. A change of size hint climbs one
// level of layouts per pass of the event loop, and on X11 one processEvents() runs one pass.
void assenta()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString nomeMaterial(int i)
{
    return QStringLiteral("PAPEL HIGIÊNICO FOLHA DUPLA NEUTRO 30 M PACOTE COM 16 ROLOS %1").arg(i).left(60);
}

}

class TstMovimentosPaineis : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    QWidget* m_paginaMenu = nullptr;
    qint64 m_entrada = 0;
    QString m_codBarras;

    void preparaJanelaPrincipal(QSize tamanho, bool menuAberto)
    {
        Form000->resize(tamanho);
        if (Form000->MenuAberto() != menuAberto)
            Form000->AbreFechaMenu();
        Form000->MostraSubMenu(m_paginaMenu);
        assenta();
    }

    template <class J>
    J* abreAba(const QString& titulo)
    {
        auto* j = Form000->AbreForm<J>(titulo);
        assenta();
        return j;
    }

    // A browse window of the kind as a tab of the main window.
    TModeloCadastro* abreJanela(const QString& tipo)
    {
        if (tipo == u"grupos") return abreAba<TFormT06_GRUP_Exclui>(QStringLiteral("Grupos"));
        if (tipo == u"centros de custo") return abreAba<TFormT07_CENC_Exclui>(QStringLiteral("Centros de Custo"));
        if (tipo == u"materiais") return abreAba<TFormT04_MATE_Exclui>(QStringLiteral("Materiais"));
        if (tipo == u"fornecedores") return abreAba<TFormT08_FORN_Exclui>(QStringLiteral("Fornecedores"));
        if (tipo == u"usuários") return abreAba<TFormT01_USUA_Exclui>(QStringLiteral("Usuários"));
        if (tipo == u"pedidos") return abreAba<TFormT10_PEDI_Exclui>(QStringLiteral("Pedidos"));
        if (tipo == u"entradas") return abreAba<TFormT12_ENTR_Exclui>(QStringLiteral("Entradas"));
        if (tipo == u"requisições") return abreAba<TFormT14_REQU_Exclui>(QStringLiteral("Requisições"));
        if (tipo == u"saídas") return abreAba<TFormT16_SAID_Exclui>(QStringLiteral("Saídas"));
        if (tipo == u"perdas") return abreAba<TFormT18_PERD_Exclui>(QStringLiteral("Perdas"));
        if (tipo == u"lotes") return abreAba<TFormT05_LOTE_Exclui>(QStringLiteral("Lotes"));
        return nullptr;
    }

    // The kind's include panel (or the edit panel of the first row the filter finds), with an item
    // of real size where the panel takes one.
    void abrePainel(TModeloCadastro* j, bool altera)
    {
        if (altera) {
            digita(j->frFiltro, qobject_cast<TFormT05_LOTE_Exclui*>(j) ? QStringLiteral("LT") : QString::number(m_entrada));
            QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
            QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        } else {
            QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        }
        QVERIFY(j->SplitAberto());
        QVERIFY(j->PainelAtual());
        GanchosTeste::limpaRegistros();
        if (auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual())) {
            // A 60-character name found by a 20-digit bar code, the largest figures the boxes take
            // with five decimals, a 20-character lot and place.
            p->frLookupFornec->escolheLinha(0);
            digitaESai(p->Frame_Material1->frCodBarras, m_codBarras);
            digita(p->frQtd, QStringLiteral("999999,12345"));
            digita(p->frValor, QStringLiteral("123456,98765"));
            digita(p->frLote, QStringLiteral("LT-2024-0003-ABCDEFG"));
            digita(p->frLocal, QStringLiteral("GALPÃO 3 PRATELEIRA9"));
            QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
            QCOMPARE(p->MemTableDet->contaRegistros(), 1);
        } else if (auto* s = qobject_cast<TFormT16_SAID_Inclui*>(j->PainelAtual())) {
            s->frLookupCenCusto->escolheLinha(0);
            digitaESai(s->Frame_Material1->frCodBarras, m_codBarras);
            s->frLookupLote->escolheLinha(0);
            digita(s->frQtd, QStringLiteral("123456,78901"));
            QTest::mouseClick(s->BotaoAdicionaItem, Qt::LeftButton);
            QCOMPARE(s->MemTableDet->contaRegistros(), 1);
        }
        QCOMPARE(textosDialogos(), QStringList());
        assenta();
    }

    void fechaAbas()
    {
        while (Form000->AdvPageControl1->count() > 1) {
            QWidget* folha = Form000->AdvPageControl1->widget(1);
            Form000->AdvPageControl1->removeTab(1);
            delete folha;
        }
        apagaAdiados();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        DM->vCasasDecQtd = 5;
        DM->vCasasDecVal = 5;
        auto& e = m_amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("MATERIAIS DE LIMPEZA E HIGIENE"));
        const qint64 fornec = e.fornecedor(QStringLiteral("DISTRIBUIDORA NACIONAL DE PAPÉIS E EMBAL"));
        QVERIFY(e.centro(QStringLiteral("MANUTENÇÃO PREDIAL E ELÉTRICA")) > 0);
        m_codBarras = QStringLiteral("78912345678901234567");
        const qint64 m = e.material(nomeMaterial(1), grupo, m_codBarras);
        QVERIFY(m > 0 && fornec > 0);
        // A note of fifteen digits: 999.999.999 units at 999.999,98765.
        m_entrada = teste::Estoque::numero(e.gravaEntrada(
            0, fornec, hoje().toString(Qt::ISODate),
            {{m, 999999999, 999999.98765, QStringLiteral("LT-2024-0001-ABCDEFG"), QStringLiteral("2031-12-31"),
              QStringLiteral("GALPÃO 3 PRATELEIRA9")},
             {m, 150, 1.5, QStringLiteral("LT-2024-0002-ABCDEFG"), QStringLiteral("2031-12-31"), QStringLiteral("A1")}},
            QStringLiteral("NF-9988776")));
        QVERIFY(m_entrada > 0);

        new TForm000;
        Form000->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form000));
        // Typed codes are looked up as the focus leaves their box, which needs an active window;
        // without a window manager (Xvfb) nothing activates it but the program.
        Form000->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form000));
        m_paginaMenu = new QWidget;
        m_paginaMenu->setObjectName(QStringLiteral("PaginaMenuTeste"));
    }

    void cleanupTestCase()
    {
        if (Form000)
            fechaAbas();
        delete Form000;
        m_amb.encerra();
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }

    void cabeInteiro_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("altera");
        for (const char* tipo : {"grupos", "centros de custo", "materiais", "fornecedores", "usuários", "pedidos",
                                 "entradas", "requisições", "saídas", "perdas"})
            QTest::newRow(tipo) << QString::fromUtf8(tipo) << false;
        QTest::newRow("entradas, alteração") << QStringLiteral("entradas") << true;
        QTest::newRow("lotes, alteração") << QStringLiteral("lotes") << true;
    }

    // The browse window and its panel, whole at 1047 x 718 with the side menu expanded.
    void cabeInteiro()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, altera);
        preparaJanelaPrincipal(QSize(1047, 718), true);
        TModeloCadastro* j = abreJanela(tipo);
        QVERIFY(j);
        QVERIFY(Form000->MenuAberto());
        QCOMPARE(Form000->AdvPageControl1->width(), 1047 - TForm000::kLarguraMenuAberto - m_paginaMenu->parentWidget()->width());
        QStringList falhas = problemas(j);
        abrePainel(j, altera);
        falhas << problemas(j) << alcance(j);
        QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("\n  ") + falhas.join(QStringLiteral("\n  "))));
        fechaAbas();
    }

    // Pictures for a look by eye, only on request (VORRELO_CAPTURAS=<folder>): panels with real-size
    // figures at 1047 x 718 (side menu expanded and collapsed) and 1366 x 768, in a dark and a light
    // style.
    void capturas()
    {
        if (qEnvironmentVariableIsEmpty("VORRELO_CAPTURAS"))
            QSKIP("pictures only on request");
        const std::tuple<QSize, bool, const char*> tamanhos[] = {
            {QSize(1047, 718), true, "1047-menu"}, {QSize(1047, 718), false, "1047"}, {QSize(1366, 768), false, "1366"}};
        const std::pair<const char*, bool> paineis[] = {
            {"entradas", false}, {"entradas", true}, {"saídas", false}, {"pedidos", false}, {"fornecedores", false}};
        for (const char* estilo : {"Cyan Night", "Luna"}) {
            QVERIFY(GerenciadorEstilos::Aplica(QString::fromLatin1(estilo)));
            for (const auto& [tamanho, menu, nomeTamanho] : tamanhos) {
                for (const auto& [tipo, altera] : paineis) {
                    preparaJanelaPrincipal(tamanho, menu);
                    TModeloCadastro* j = abreJanela(QString::fromUtf8(tipo));
                    QVERIFY(j);
                    if (altera) {   // the browse window itself, with the entry listed
                        digita(j->frFiltro, QString::number(m_entrada));
                        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
                        captura(Form000, QStringLiteral("%1-navegacao-%2-%3").arg(QString::fromUtf8(tipo), QString::fromLatin1(nomeTamanho),
                                                                                  QString::fromLatin1(estilo).remove(QLatin1Char(' '))));
                    }
                    abrePainel(j, altera);
                    captura(Form000, QStringLiteral("%1-%2%3-%4")
                                         .arg(QString::fromUtf8(tipo), altera ? QStringLiteral("alteracao") : QStringLiteral("inclusao"),
                                              QString(), QString::fromLatin1(nomeTamanho))
                                         + QLatin1Char('-') + QString::fromLatin1(estilo).remove(QLatin1Char(' ')));
                    fechaAbas();
                }
            }
        }
    }
};

QTEST_MAIN(TstMovimentosPaineis)
#include "tst_movimentos_paineis.moc"

// Grid model and view over the in-memory table: columns, formats and nulls, stripes, the
// model kept consistent through every kind of table change, title-click sorting, the
// cursor kept in step with the view both ways, and column widths that follow the contents.
#include "Apoio.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/GradeDados.h"
#include "TextoCortado.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

class TstWidgetsGrade : public QObject {
    Q_OBJECT
private slots:
    void colunasFormatosENulos();
    void semColunasMostraTodosOsCampos();
    void modeloConsistenteEmCadaMudanca();
    void tituloOrdenaDescendenteDepoisAscendente();
    void tituloSemTabelaAbertaNaoFazNada();
    void cursorEGradeAndamJuntos();
    void cliqueNaGradeGravaEdicaoPendente();
    void duploCliqueEColunaEditavel();
    void editorDeNumeroDaGrade();
    void largurasDasColunas();
    void figuraNaBordaDaGrade();
};

namespace {
void preparaLista(TabelaMemoria& t) {
    t.defineCampos({{QStringLiteral("T06_NumGrupo"), TipoCampo::Inteiro, 0, {}, {}, {}},
                    {QStringLiteral("T06_Grupo"), TipoCampo::Texto, 30, {}, {}, {}},
                    {QStringLiteral("T06_Saldo"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00"), {}}});
    t.abre();
    adicionaLinha(t, {2, QStringLiteral("LIMPEZA"), QVariant::fromValue(Decimal::deInteiro(5))});
    adicionaLinha(t, {1, QStringLiteral("ÁGUA"), QVariant::fromValue(Decimal::deInteiro(30))});
    adicionaLinha(t, {3, QStringLiteral("FERRAGENS"), QVariant::fromValue(Decimal::deInteiro(10))});
    adicionaLinha(t, {4, QStringLiteral("BEBIDAS"), QVariant::fromValue(Decimal::deInteiro(1))});
    t.primeiro();
}

QStringList coluna(const QAbstractItemModel* m, int c) {
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, c).data().toString();
    return r;
}

// Every cell of the model equals what the table holds at that visible row.
void confereContraTabela(const ModeloTabela& m, const TabelaMemoria& t) {
    QCOMPARE(m.rowCount(), t.contaRegistros());
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            QCOMPARE(m.index(r, c).data().toString(), t.textoExibicaoEm(r, t.indiceCampo(m.campoDaColuna(c))));
}

void clicaTitulo(GradeDados& g, int secao) {
    QHeaderView* h = g.horizontalHeader();
    const QPoint p(h->sectionViewportPosition(secao) + h->sectionSize(secao) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

void clicaLinha(GradeDados& g, int linha) {
    const QRect r = g.visualRect(g.model()->index(linha, 0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

void TstWidgetsGrade::colunasFormatosENulos() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    ModeloTabela m(&fonte);
    ColunaGrade nome(QStringLiteral("T_Nome"), QStringLiteral("Nome"), Qt::AlignCenter, 200);
    ColunaGrade qtd(QStringLiteral("t_qtd"), QStringLiteral("Qtd."), Qt::AlignRight);   // any letter case
    ColunaGrade valor = ColunaGrade(QStringLiteral("T_Valor"), QStringLiteral("Valor")).comFormato(QStringLiteral(",0.00"));
    ColunaGrade num = ColunaGrade(QStringLiteral("T_Num")).comAlinhamento(Qt::AlignCenter);
    ColunaGrade data(QStringLiteral("T_Data"), QStringLiteral("Data"));
    ColunaGrade ativo(QStringLiteral("T_Ativo"), QStringLiteral("Ativo"));
    ColunaGrade falta(QStringLiteral("T_NaoExiste"), QStringLiteral("Falta"));
    m.defineColunas({nome, qtd, valor, num, data, ativo, falta});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(m.columnCount(), 7);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), QStringLiteral("T_Num"));   // no title: the name
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    const QStringList linha0{"ALFA", "1.234,50", "1.234,50", "000042", "12/03/2024", "", ""};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(m.index(0, c).data().toString(), linha0.at(c));
        QCOMPARE(m.index(1, c).data().toString(), QString());   // nulls show empty
    }
    QCOMPARE(m.index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.index(1, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!m.index(0, 0).data(Qt::CheckStateRole).isValid());

    // Alignment: the column's, else numbers right and the rest left.
    QCOMPARE(m.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(m.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(m.index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    QCOMPARE(m.index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);

    // Stripes on every second row.
    QVERIFY(!m.index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(m.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(220, 230, 220));
    m.defineListras(false);
    QVERIFY(!m.index(1, 0).data(Qt::BackgroundRole).isValid());

    // A display format set on the field after a load shows at once.
    t.defineFormato(u"T_Qtd", QStringLiteral(",0."));
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("1.235"));
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
}

void TstWidgetsGrade::semColunasMostraTodosOsCampos() {
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    ModeloTabela m(&fonte);
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.campoDaColuna(1), QStringLiteral("T06_Grupo"));
    QCOMPARE(m.colunaDoCampo(QStringLiteral("t06_saldo")), 2);
    QCOMPARE(coluna(&m, 1), (QStringList{"LIMPEZA", "ÁGUA", "FERRAGENS", "BEBIDAS"}));
    // A load with another structure brings its own columns.
    TabelaMemoria outra;
    outra.defineCampos({{QStringLiteral("X"), TipoCampo::Texto, 3, {}, {}, {}}});
    outra.abre();
    adicionaLinha(outra, {QStringLiteral("abc")});
    t.copiaDe(outra);
    QCOMPARE(m.columnCount(), 1);
    QCOMPARE(coluna(&m, 0), QStringList{"abc"});
}

void TstWidgetsGrade::modeloConsistenteEmCadaMudanca() {
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    ModeloTabela m(&fonte);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto confere = [&] { confereContraTabela(m, t); };

    confere();
    t.adiciona();                                        // a new row shows at the end while inserted
    QCOMPARE(m.rowCount(), 5);
    t.defineValor(u"T06_Grupo", QStringLiteral("NOVO"));
    confere();
    t.grava();
    confere();
    t.adiciona();
    t.cancela();                                         // a cancelled insert goes away
    confere();
    t.vaiPara(1);
    t.insere();                                          // before the current row
    t.defineValor(u"T06_Grupo", QStringLiteral("INSERIDO"));
    t.grava();
    confere();
    QCOMPARE(m.index(1, 1).data().toString(), QStringLiteral("INSERIDO"));
    t.vaiPara(0);
    t.exclui();
    confere();
    t.ultimo();
    t.exclui();                                          // the last row
    confere();
    t.defineIndiceCampos(QStringLiteral("T06_Grupo"));   // sorted: the edited row moves on post
    confere();
    t.primeiro();
    t.defineValor(u"T06_Grupo", QStringLiteral("ZZZ"));
    t.grava();
    confere();
    QCOMPARE(m.index(m.rowCount() - 1, 1).data().toString(), QStringLiteral("ZZZ"));
    t.defineFiltroChave(u"T06_NumGrupo", 3);
    t.defineFiltrado(true);
    confere();
    QCOMPARE(m.rowCount(), 1);
    t.edita();
    t.defineValor(u"T06_NumGrupo", 99);                  // posted outside the filter: it leaves
    t.grava();
    confere();
    QCOMPARE(m.rowCount(), 0);
    t.defineFiltrado(false);
    confere();
    t.iniciaAtualizacao();                               // a batch shows once at its end
    for (int i = 0; i < 50; ++i)
        adicionaLinha(t, {100 + i, QStringLiteral("LOTE %1").arg(i), QVariant()});
    t.terminaAtualizacao();
    confere();
    const QByteArray json = t.paraJson();
    t.fecha();                                           // closed: no rows
    QCOMPARE(m.rowCount(), 0);
    t.carregaJson(json);                                 // reloaded in full
    confere();
    QCOMPARE(m.rowCount(), 54);

    TabelaMemoria outra;                                 // re-pointed source
    preparaTabelaExemplo(outra);
    fonte.defineTabela(&outra);
    QCOMPARE(m.columnCount(), 7);
    QCOMPARE(m.rowCount(), 2);
    fonte.defineTabela(nullptr);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
}

void TstWidgetsGrade::tituloOrdenaDescendenteDepoisAscendente() {
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.defineColunas({{QStringLiteral("T06_Grupo"), QStringLiteral("Nome do Grupo")},
                     {QStringLiteral("T06_NumGrupo"), QStringLiteral("Número")},
                     {QStringLiteral("T06_Saldo"), QStringLiteral("Saldo")}});
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy titulo(&g, &GradeDados::tituloClicado);
    t.vaiPara(2);

    clicaTitulo(g, 0);                                   // first click: descending
    QCOMPARE(coluna(g.model(), 0), (QStringList{"LIMPEZA", "FERRAGENS", "BEBIDAS", "ÁGUA"}));
    QCOMPARE(g.direcaoIndice(), QStringLiteral("DESC"));
    QCOMPARE(t.linhaAtual(), 0);                         // then the first row
    QCOMPARE(g.currentIndex().row(), 0);
    QCOMPARE(titulo.count(), 1);
    QCOMPARE(titulo.at(0).at(1).toString(), QStringLiteral("T06_Grupo"));

    clicaTitulo(g, 1);                                   // another column: ascending
    QCOMPARE(coluna(g.model(), 1), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(g.direcaoIndice(), QString());
    clicaTitulo(g, 1);                                   // the same again: descending
    QCOMPARE(coluna(g.model(), 1), (QStringList{"4", "3", "2", "1"}));
    clicaTitulo(g, 2);                                   // decimals compare by value
    QCOMPARE(coluna(g.model(), 2), (QStringList{"1,00", "5,00", "10,00", "30,00"}));
    QVERIFY(t.temIndice(QStringLiteral("T06_Saldo")));
    QCOMPARE(t.indiceAtual(), QStringLiteral("T06_Saldo"));

    // The static step serves a window that keeps its own direction.
    QString direcao;
    GradeDados::ordenaPorTitulo(&t, QStringLiteral("T06_Grupo"), direcao);
    QCOMPARE(direcao, QStringLiteral("DESC"));
    QCOMPARE(coluna(g.model(), 0).first(), QStringLiteral("LIMPEZA"));

    // Sorting by title off: only the signal.
    g.defineOrdenacaoPorTitulo(false);
    clicaTitulo(g, 1);
    QCOMPARE(titulo.count(), 5);
    QCOMPARE(coluna(g.model(), 0).first(), QStringLiteral("LIMPEZA"));
}

void TstWidgetsGrade::tituloSemTabelaAbertaNaoFazNada() {
    TabelaMemoria t;
    preparaLista(t);
    t.fecha();
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.defineColunas({{QStringLiteral("T06_Grupo"), QStringLiteral("Nome do Grupo")}});
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    clicaTitulo(g, 0);
    QCOMPARE(g.direcaoIndice(), QString());
    QVERIFY(!t.temIndice(QStringLiteral("T06_Grupo")));
    t.abre();
    clicaTitulo(g, 0);                                   // an open, empty table sorts fine
    QCOMPARE(g.direcaoIndice(), QStringLiteral("DESC"));
}

void TstWidgetsGrade::cursorEGradeAndamJuntos() {
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.resize(500, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.currentIndex().row(), 0);
    QVERIFY(g.selectionModel()->isRowSelected(0, {}));

    t.vaiPara(2);                                        // table -> grid
    QCOMPARE(g.currentIndex().row(), 2);
    QVERIFY(g.selectionModel()->isRowSelected(2, {}));
    clicaLinha(g, 1);                                    // grid -> table
    QCOMPARE(t.linhaAtual(), 1);
    QCOMPARE(t.comoTexto(u"T06_Grupo"), QStringLiteral("ÁGUA"));
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(t.linhaAtual(), 2);
    QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(t.linhaAtual(), 3);

    t.proximo();                                         // past the end: the last row stays current
    QVERIFY(t.eof());
    QCOMPARE(g.currentIndex().row(), 3);
    t.exclui();                                          // the last row goes: its neighbour
    QCOMPARE(t.linhaAtual(), 2);
    QCOMPARE(g.currentIndex().row(), 2);
    t.vaiPara(0);
    t.exclui();
    QCOMPARE(g.currentIndex().row(), t.linhaAtual());
    t.defineFiltroChave(u"T06_NumGrupo", 3);
    t.defineFiltrado(true);
    QCOMPARE(g.model()->rowCount(), 1);
    QCOMPARE(g.currentIndex().row(), 0);
    t.defineFiltroChave(u"T06_NumGrupo", 77);
    t.defineFiltrado(false);
    t.defineFiltrado(true);                              // nothing left: no current row
    QCOMPARE(g.model()->rowCount(), 0);
    QVERIFY(!g.currentIndex().isValid());
    t.defineFiltrado(false);
    QCOMPARE(g.currentIndex().row(), t.linhaAtual());
    t.adiciona();                                        // a new row is current in the grid too
    QCOMPARE(g.currentIndex().row(), t.contaRegistros() - 1);
    t.cancela();
    QCOMPARE(g.currentIndex().row(), t.linhaAtual());
}

void TstWidgetsGrade::cliqueNaGradeGravaEdicaoPendente() {
    Mensagens msgs;
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.resize(500, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    t.defineValor(u"T06_Grupo", QStringLiteral("MUDOU"));   // a modified edit of row 0
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Edicao);
    clicaLinha(g, 2);
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
    QCOMPARE(t.linhaAtual(), 2);
    QCOMPARE(g.model()->index(0, 1).data().toString(), QStringLiteral("MUDOU"));
    t.edita();                                           // an unmodified edit is cancelled
    clicaLinha(g, 0);
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
    QVERIFY(msgs.textos.isEmpty());
}

void TstWidgetsGrade::duploCliqueEColunaEditavel() {
    Mensagens msgs;
    TabelaMemoria t;
    preparaLista(t);
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    ColunaGrade saldo = ColunaGrade(QStringLiteral("T06_Saldo"), QStringLiteral("Valor")).comEdicao();
    g.defineColunas({{QStringLiteral("T06_Grupo"), QStringLiteral("Nome")}, saldo});
    g.resize(500, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy duplo(&g, &GradeDados::duploClique);
    const QRect r = g.visualRect(g.model()->index(1, 0));
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(duplo.count(), 1);
    QCOMPARE(t.linhaAtual(), 1);

    // Only the editable column takes a value: typed the Brazilian way, written to that row.
    QAbstractItemModel* m = g.model();
    QVERIFY(!(m->flags(m->index(2, 0)) & Qt::ItemIsEditable));
    QVERIFY(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
    QCOMPARE(m->index(2, 1).data(Qt::EditRole).toString(), QStringLiteral("10"));
    QVERIFY(m->setData(m->index(2, 1), QStringLiteral("1.234,56")));
    QCOMPARE(t.linhaAtual(), 2);
    QCOMPARE(t.comoDecimal(u"T06_Saldo"), Decimal::deDouble(1234.56));
    QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("1.234,56"));
    QVERIFY(!m->setData(m->index(2, 1), QStringLiteral("doze")));
    QCOMPARE(msgs.textos, QStringList{QStringLiteral("'doze' não é um valor válido.")});
    QVERIFY(!m->setData(m->index(2, 0), QStringLiteral("X")));
}

// A figure edited in place goes through the number box: its maximum and the places of the column's
// format hold wherever the caret stands, a real-size figure with five places is taken whole, the
// column is wide enough to show the largest figure being typed, and a box left as it was opened
// writes nothing back.
void TstWidgetsGrade::editorDeNumeroDaGrade() {
    Mensagens msgs;
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("T13_Valor"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00000"), {}},
                    {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}}});
    t.abre();
    adicionaLinha(t, {QVariant::fromValue(Decimal::deTexto(u"999771051.45176")), QStringLiteral("L-1")});
    adicionaLinha(t, {QVariant::fromValue(Decimal::deTexto(u"1.234567")), QStringLiteral("L-2")});
    t.primeiro();
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.defineColunas({ColunaGrade(QStringLiteral("T13_Valor"), QStringLiteral("Valor")).comEdicao().comMaximo(999999999),
                     ColunaGrade(QStringLiteral("T05_Lote"), QStringLiteral("Lote"))});
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    const auto abre = [&](int linha) {
        const QModelIndex i = g.model()->index(linha, 0);
        g.setCurrentIndex(i);
        g.edit(i);
        return qobject_cast<EditNumero*>(QApplication::focusWidget());
    };

    EditNumero* e = abre(0);
    QVERIFY(e && g.isAncestorOf(e));
    QCOMPARE(e->text(), QStringLiteral("999771051,45176"));
    QCOMPARE(e->selectedText(), e->text());   // what is typed replaces it
    QVERIFY(g.columnWidth(0) >= e->sizeHint().width());   // "999.999.999,00000" shows whole
    for (int posicao = 0; posicao <= e->text().size(); ++posicao) {
        e->setCursorPosition(posicao);
        QTest::keyClick(e, Qt::Key_5);
        QCOMPARE(e->text(), QStringLiteral("999771051,45176"));
    }
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("9876543,21098"));
    QCOMPARE(e->text(), QStringLiteral("9876543,21098"));
    QTest::keyClick(e, Qt::Key_Return);   // taken right after the key
    QTRY_COMPARE(t.valorEm(0, 0).value<Decimal>(), Decimal::deTexto(u"9876543.21098"));

    // Opened and left without typing: the row keeps its six places.
    e = abre(1);
    QVERIFY(e);
    QCOMPARE(e->text(), QStringLiteral("1,23457"));
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_VERIFY(QApplication::focusWidget() == &g);   // the editor is closed
    QCOMPARE(t.valorEm(1, 0).value<Decimal>(), Decimal::deTexto(u"1.234567"));
    QCOMPARE(msgs.textos, QStringList());

    // A figure pasted from a spreadsheet cell, as the grid shows figures, with the cell's line end.
    e = abre(1);
    QVERIFY(e);
    QApplication::clipboard()->setText(QStringLiteral("1.500,43329\n"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("1500,43329"));
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_COMPARE(t.valorEm(1, 0).value<Decimal>(), Decimal::deTexto(u"1500.43329"));
    QCOMPARE(msgs.textos, QStringList());
}

void TstWidgetsGrade::largurasDasColunas() {
    // A long list whose widest figure is far below the rows in view, with the balance's format
    // set after the load, as the browse windows do.
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                    {QStringLiteral("T04_NumMaterial"), TipoCampo::Inteiro, 0, {}, {}, {}},
                    {QStringLiteral("T04_Saldo"), TipoCampo::Decimal, 0, {}, {}, {}},
                    {QStringLiteral("T06_Grupo"), TipoCampo::Texto, 40, {}, {}, {}}});
    t.abre();
    t.iniciaAtualizacao();
    for (int i = 0; i < 3000; ++i)
        adicionaLinha(t, {QStringLiteral("MATERIAL %1").arg(i), i + 1,
                          QVariant::fromValue(Decimal::deDouble(i == 2500 ? 987654321.5 : 150.5)), QStringLiteral("GERAL")});
    t.terminaAtualizacao();
    const QByteArray dados = t.paraJson();
    t.fecha();
    FonteDados fonte(&t);
    GradeDados g;
    g.defineFonte(&fonte);
    g.defineColunas({ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Nome do Material")),
                     ColunaGrade(QStringLiteral("T04_NumMaterial"), QStringLiteral("Número"), Qt::AlignCenter, 120),
                     ColunaGrade(QStringLiteral("T04_Saldo"), QStringLiteral("Saldo")),
                     ColunaGrade(QStringLiteral("T06_Grupo"), QStringLiteral("Grupo"))});
    g.resize(900, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const auto semCorte = [&](int coluna) {
        for (int r = 0; r < g.model()->rowCount(); ++r)
            if (textoCortado(g, g.model()->index(r, coluna)))
                return false;
        return true;
    };
    const auto soma = [&] {
        int s = 0;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            s += g.columnWidth(c);
        return s;
    };

    t.carregaJson(dados);
    t.defineFormato(u"T04_Saldo", QStringLiteral(",0.00"));   // "987.654.321,50" is wider than "987654321.5"
    QTRY_VERIFY(semCorte(2));                                 // a long list's figures are read right after
    QCOMPARE(g.columnWidth(1), 120);                          // the column's least width
    // The spare width goes to the widest text column, not to the last one.
    QCOMPARE(soma(), g.viewport()->width());
    QVERIFY(g.columnWidth(0) > g.columnWidth(3) + 100);

    // A row added with a wider figure widens its column.
    t.adiciona();
    t.defineValor(u"T04_Material", QStringLiteral("NOVO"));
    t.defineValor(u"T04_Saldo", QVariant::fromValue(Decimal::deDouble(-999999999.99)));
    t.grava();
    QVERIFY(semCorte(2));

    // Narrow: the texts give way, the figures keep their width, a cut text shows whole in its tooltip.
    t.ultimo();
    t.defineValor(u"T04_Material", QString(60, QLatin1Char('M')));
    t.grava();
    g.resize(420, 300);
    QVERIFY(semCorte(1) && semCorte(2));
    QCOMPARE(soma(), g.viewport()->width());
    const QModelIndex longo = g.model()->index(g.model()->rowCount() - 1, 0);
    g.scrollTo(longo);
    QVERIFY(textoCortado(g, longo));
    QHelpEvent ajuda(QEvent::ToolTip, g.visualRect(longo).center(), g.viewport()->mapToGlobal(g.visualRect(longo).center()));
    QCoreApplication::sendEvent(g.viewport(), &ajuda);
    QTRY_COMPARE(QToolTip::text(), QString(60, QLatin1Char('M')));
    QToolTip::hideText();

    // Wide again: the widths follow the resize.
    g.resize(1300, 300);
    QCOMPARE(soma(), g.viewport()->width());
    QVERIFY(!textoCortado(g, longo));
}

// A grid narrower than its columns scrolls sideways, and its edge cuts a figure column: each figure
// there shows whole in the part that shows, or marked cut with "…", never cut mid-figure by the edge
// nor drawn off-screen (a small total at the far end of a wide column); the tooltip shows it whole.
// Also with the edge at the left, in a grid scrolled by pixels.
void TstWidgetsGrade::figuraNaBordaDaGrade() {
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("T13_Qtd"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00000"), {}},
                    {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                    {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}},
                    {QStringLiteral("T13_Total"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00000"), {}}});
    t.abre();
    const Decimal nove = Decimal::deInteiro(999999999);
    adicionaLinha(t, {QVariant::fromValue(Decimal::deTexto(u"1.23456")), QStringLiteral("ARRUELA LISA"), QStringLiteral("L-1"),
                      QVariant::fromValue(Decimal::deTexto(u"15.24147"))});
    adicionaLinha(t, {QVariant::fromValue(nove), QStringLiteral("CABO FLEXÍVEL DE COBRE ISOLADO 750V"),
                      QStringLiteral("LT-2024-99-ABCDEFGH"), QVariant::fromValue(nove * nove)});
    adicionaLinha(t, {QVariant::fromValue(Decimal::deTexto(u"0.5")), QStringLiteral("PORCA"), QStringLiteral("L-3"),
                      QVariant::fromValue(Decimal::deTexto(u"0.00001"))});
    t.primeiro();
    FonteDados fonte(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* foco = new QLineEdit;   // the focus stays off the grid, as in the panels
    auto* g = new GradeDados;
    caixa->addWidget(foco);
    caixa->addWidget(g);
    g->defineFonte(&fonte);
    g->defineColunas({ColunaGrade(QStringLiteral("T13_Qtd"), QStringLiteral("Qtd."), Qt::AlignRight | Qt::AlignVCenter),
                      ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material")).comPisoCaracteres(30),
                      ColunaGrade(QStringLiteral("T05_Lote"), QStringLiteral("Lote")).comPisoCaracteres(19),
                      ColunaGrade(QStringLiteral("T13_Total"), QStringLiteral("Total"), Qt::AlignRight | Qt::AlignVCenter)});
    janela.resize(600, 220);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    foco->setFocus();
    const QFontMetrics fm = g->fontMetrics();
    const QString grande = g->model()->index(1, 3).data().toString();
    QCOMPARE(grande, QStringLiteral("999.999.998.000.000.001,00000"));
    // A width where the grid ends about a small total's room into the "Total" column.
    const int quer = fm.horizontalAdvance(QStringLiteral("15,24147")) + 30;
    bool achou = false;
    for (int largura = 300; largura <= 1400 && !achou; largura += 2) {
        janela.resize(largura, 220);
        QCoreApplication::processEvents();
        const int mostra = g->viewport()->width() - g->columnViewportPosition(3);
        achou = mostra >= quer && mostra <= quer + 8 && g->columnWidth(3) > mostra + 40;
    }
    QVERIFY(achou);
    captura(&janela, QStringLiteral("grade_borda_direita"));
    QCOMPARE(figurasCortadasNaBorda(*g, {0, 3}), QStringList());

    // The tooltip of the figure the edge cuts shows it whole.
    const QRect cortada = g->visualRect(g->model()->index(1, 3)).intersected(g->viewport()->rect());
    QHelpEvent ajuda(QEvent::ToolTip, cortada.center(), g->viewport()->mapToGlobal(cortada.center()));
    QCoreApplication::sendEvent(g->viewport(), &ajuda);
    QTRY_COMPARE(QToolTip::text(), grande);
    QToolTip::hideText();

    // Scrolled by pixels to a place where the left edge cuts the quantities.
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    janela.resize(janela.width() - 80, 220);
    QCoreApplication::processEvents();
    g->horizontalScrollBar()->setValue(g->columnWidth(0) - quer);
    QCoreApplication::processEvents();
    QVERIFY(g->columnViewportPosition(0) < 0 && g->columnViewportPosition(0) + g->columnWidth(0) > 24);
    captura(&janela, QStringLiteral("grade_borda_esquerda"));
    QCOMPARE(figurasCortadasNaBorda(*g, {0, 3}), QStringList());
}

QTEST_MAIN(TstWidgetsGrade)
#include "tst_widgets_grade.moc"

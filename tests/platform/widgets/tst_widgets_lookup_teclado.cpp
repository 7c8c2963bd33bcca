// The lookup combo (choice, key by code, list reloads, Enter and Delete), Enter-as-Tab over a
// window, the "#" password character and the guarded handlers.
#include "Apoio.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/EnterComoTab.h"
#include "platform/widgets/EstiloSenha.h"
#include "platform/widgets/GradeDados.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

// Qt Test runs each private slot below as a separate test case; init and cleanup bracket every one
// of them, so no test shares a Mensagens object with another.
class TstWidgetsLookupTeclado : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function, so each test starts with a newly made
    // Mensagens.
    void init() { m_msgs = std::make_unique<Mensagens>(); }
    // cleanup runs after each test function and destroys that test's Mensagens before the next
    // init.
    void cleanup() { m_msgs.reset(); }
    void lookupMostraPrimeiroCampoEmVariasColunas();
    void lookupEscolhaGravaChaveETornaLinhaAtual();
    void lookupSemEdicaoPossivelNaoEscolhe();
    void lookupDeleteLimpa();
    void lookupSemVinculoChavePorCodigoERecarga();
    void lookupEnterSoAndaFechado();
    void comboDeTextosFixos();
    void enterComoTabOrdemEIsencoes();
    void enterNoDialogoNaoAcionaPadraoMasNaGradeSim();
    void caractereSenha();
    void guardaMostraEFoca();

private:
    // Owned here and replaced once per test by init; it is empty between a cleanup and the next
    // init.
    std::unique_ptr<Mensagens> m_msgs;
};

namespace {
// Builds an open list of three lots keyed 10, 20 and 30, with the third lot's date left null and
// the balance shown with up to three places, then leaves the cursor on row 0.
void preparaLotes(TabelaMemoria& t) {
    t.defineCampos({{QStringLiteral("T05_NumLote"), TipoCampo::Inteiro, 0, {}, {}, {}},
                    {QStringLiteral("T05_Lote"), TipoCampo::Texto, 20, {}, {}, {}},
                    {QStringLiteral("T05_Validade"), TipoCampo::Data, 0, {}, {}, {}},
                    {QStringLiteral("T05_Local"), TipoCampo::Texto, 20, {}, {}, {}},
                    {QStringLiteral("T05_Saldo"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.###"), {}}});
    t.abre();
    adicionaLinha(t, {10, QStringLiteral("L-A"), QDate(2025, 1, 31), QStringLiteral("PRAT 1"), QVariant::fromValue(Decimal::deInteiro(5))});
    adicionaLinha(t, {20, QStringLiteral("L-B"), QDate(2025, 6, 30), QStringLiteral("PRAT 2"), QVariant::fromValue(Decimal::deDouble(7.5))});
    adicionaLinha(t, {30, QStringLiteral("L-C"), QVariant(), QStringLiteral("PRAT 3"), QVariant::fromValue(Decimal::deInteiro(0))});
    t.primeiro();
}

// Builds the rows that point into the lot list: row 0 holds key 20 (lot L-B) and row 1 holds a
// null key, so tests can check both a matched key and the no-choice case.
void preparaItens(TabelaMemoria& t) {
    t.defineCampos({{QStringLiteral("T17_NumLote"), TipoCampo::Inteiro, 0, {}, {}, {}},
                    {QStringLiteral("T17_Qtd"), TipoCampo::Decimal, 0, {}, {}, {}}});
    t.abre();
    adicionaLinha(t, {20, QVariant::fromValue(Decimal::deInteiro(1))});
    adicionaLinha(t, {QVariant(), QVariant::fromValue(Decimal::deInteiro(2))});
    t.primeiro();
}
} // namespace

// A combo bound to the items shows the lot that the bound key names, and its drop-down holds one
// column for each display field.
void TstWidgetsLookupTeclado::lookupMostraPrimeiroCampoEmVariasColunas() {
    TabelaMemoria lotes, itens;
    preparaLotes(lotes);
    preparaItens(itens);
    FonteDados dsLotes(&lotes), dsItens(&itens);
    ComboLookup c;
    // The arguments are the list's source, its key field and the display fields separated by ';';
    // three display fields give the three columns checked below.
    c.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    c.vincula(&dsItens, QStringLiteral("T17_NumLote"));
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.visaoLista()->model()->columnCount(), 3);
    // Column 1 is the second display field, the date, shown as day/month/year.
    QCOMPARE(c.visaoLista()->model()->index(0, 1).data().toString(), QStringLiteral("31/01/2025"));
    QCOMPARE(c.visaoLista()->model()->index(1, 2).data().toString(), QStringLiteral("PRAT 2"));
    QCOMPARE(c.texto(), QStringLiteral("L-B"));          // the row of the bound key, first display field
    QCOMPARE(c.valorChave().toInt(), 20);
    QCOMPARE(c.textoChave(), QStringLiteral("20"));
    QCOMPARE(lotes.linhaAtual(), 1);                     // and it is the list's current row
    // Reading the balance from the lot table itself shows that the table moved to row 1, not only
    // the combo.
    QCOMPARE(lotes.comoFloat(u"T05_Saldo"), 7.5);

    itens.proximo();                                     // a row without a lot: no choice shown
    QCOMPARE(c.texto(), QString());
    QCOMPARE(c.currentIndex(), -1);
    QVERIFY(!c.valorChave().isValid());
    QCOMPARE(c.textoChave(), QString());
    itens.primeiro();
    QCOMPARE(c.texto(), QStringLiteral("L-B"));
    // The popup is sized before it opens; the width check then confirms the drop-down is wide
    // enough to reach the third display column.
    c.setMaxVisibleItems(5);
    c.showPopup();                                       // the drop-down shows all display columns
    QVERIFY(c.visaoLista()->isVisible());
    QVERIFY(c.visaoLista()->width() >= c.visaoLista()->columnWidth(0) + c.visaoLista()->columnWidth(2));
    c.hidePopup();
}

// A choice in the combo writes the key into the bound row, opens an edit on it through auto-edit,
// and moves the lot list to the chosen row.
void TstWidgetsLookupTeclado::lookupEscolhaGravaChaveETornaLinhaAtual() {
    TabelaMemoria lotes, itens;
    preparaLotes(lotes);
    preparaItens(itens);
    FonteDados dsLotes(&lotes), dsItens(&itens);
    ComboLookup c;
    c.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    c.vincula(&dsItens, QStringLiteral("T17_NumLote"));
    QSignalSpy mudou(&c, &ComboLookup::valorChaveAlterado);

    // Row 2 is the lot with key 30; the change signal fires once for this choice.
    c.escolheLinha(2);
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 30);
    QCOMPARE(itens.estado(), TabelaMemoria::Estado::Edicao);   // auto-edit
    QCOMPARE(lotes.linhaAtual(), 2);
    QCOMPARE(c.texto(), QStringLiteral("L-C"));
    QCOMPARE(mudou.count(), 1);

    c.setFocus();
    QTest::keyClick(&c, Qt::Key_Up);                     // keys choose as the user does
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 20);
    QCOMPARE(lotes.linhaAtual(), 1);
    QCOMPARE(c.texto(), QStringLiteral("L-B"));

    itens.cancela();                                     // cancel shows the row's key again
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 20);
    // Row 1 of the items has a null key; choosing lot row 0 writes 10, and grava posts it so the
    // key set by code below starts from a posted row.
    itens.proximo();
    c.escolheLinha(0);
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 10);
    itens.grava();

    // The key by code writes into the bound field too.
    c.defineValorChave(30);
    // Setting the key by code acts like a user choice: the bound field gets 30 and the list moves
    // to row 2.
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 30);
    QCOMPARE(c.texto(), QStringLiteral("L-C"));
    QCOMPARE(lotes.linhaAtual(), 2);
}

// With auto-edit off on the items' source, a choice made while the row is only being browsed is
// not written.
void TstWidgetsLookupTeclado::lookupSemEdicaoPossivelNaoEscolhe() {
    TabelaMemoria lotes, itens;
    preparaLotes(lotes);
    preparaItens(itens);
    FonteDados dsLotes(&lotes), dsItens(&itens);
    dsItens.defineAutoEdicao(false);
    ComboLookup c;
    c.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote"));
    c.vincula(&dsItens, QStringLiteral("T17_NumLote"));
    // The items table is not in edit and is not put into edit, so key 20 and its text L-B stay.
    c.escolheLinha(0);
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 20);
    QCOMPARE(c.texto(), QStringLiteral("L-B"));          // still the row's key
    QTest::keyClick(&c, Qt::Key_Delete);
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 20);
    QCOMPARE(c.texto(), QStringLiteral("L-B"));
    // Once the row is put into edit by hand, the same choice goes through and writes 10.
    itens.edita();
    c.escolheLinha(0);
    QCOMPARE(itens.comoInteiro(u"T17_NumLote"), 10);
}

// Delete clears the choice: on a bound combo it writes a null key; on an unbound one it only
// clears the combo.
void TstWidgetsLookupTeclado::lookupDeleteLimpa() {
    TabelaMemoria lotes, itens;
    preparaLotes(lotes);
    preparaItens(itens);
    FonteDados dsLotes(&lotes), dsItens(&itens);
    ComboLookup c;
    c.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote"));
    c.vincula(&dsItens, QStringLiteral("T17_NumLote"));
    QSignalSpy mudou(&c, &ComboLookup::valorChaveAlterado);
    // The focus is not set first; the key event is sent straight to the combo.
    QTest::keyClick(&c, Qt::Key_Delete);
    QVERIFY(itens.nulo(u"T17_NumLote"));
    QCOMPARE(c.texto(), QString());
    QCOMPARE(c.currentIndex(), -1);
    QCOMPARE(mudou.count(), 1);
    // The signal's first argument carries the new key; an invalid QVariant stands for the null
    // key.
    QVERIFY(!mudou.at(0).at(0).isValid());

    ComboLookup livre;                                   // unbound, as the lot list of a panel
    livre.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote"));
    livre.escolheLinha(1);
    QCOMPARE(livre.textoChave(), QStringLiteral("20"));
    QTest::keyClick(&livre, Qt::Key_Delete);
    QCOMPARE(livre.texto(), QString());
    QVERIFY(!livre.valorChave().isValid());
    QCOMPARE(lotes.linhaAtual(), 1);                     // the list stays where it was
}

// An unbound combo holds a key set by code, keeps it through list reloads, and shows the matching
// lot only while that lot is in the list.
void TstWidgetsLookupTeclado::lookupSemVinculoChavePorCodigoERecarga() {
    TabelaMemoria lotes;
    preparaLotes(lotes);
    FonteDados dsLotes(&lotes);
    ComboLookup c;
    c.defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    QCOMPARE(c.texto(), QString());                      // nothing chosen on a fresh combo
    QCOMPARE(c.currentIndex(), -1);

    // Even unbound, the key moves the list to the matching row: key 30 is row 2, whose balance is
    // 0.
    c.defineValorChave(30);
    QCOMPARE(c.texto(), QStringLiteral("L-C"));
    QCOMPARE(lotes.linhaAtual(), 2);
    QCOMPARE(lotes.comoFloat(u"T05_Saldo"), 0.0);

    // Another material's lots: the key is not among them, so nothing is shown and the list
    // stands on its first row.
    const QByteArray antigos = lotes.paraJson();
    // copiaEstruturaDe gives `outros` the same five fields, so its JSON loads into `lotes` below.
    TabelaMemoria outros;
    outros.copiaEstruturaDe(lotes);
    outros.abre();
    adicionaLinha(outros, {40, QStringLiteral("L-D"), QDate(2026, 1, 1), QStringLiteral("PRAT 9"), QVariant::fromValue(Decimal::deInteiro(3))});
    // Closing the list leaves the combo with no items and no text.
    lotes.fecha();
    QCOMPARE(c.count(), 0);
    QCOMPARE(c.texto(), QString());
    // The new rows hold only key 40: nothing is shown, textoChave still gives "30", and the list
    // stands on row 0.
    lotes.carregaJson(outros.paraJson());
    QCOMPARE(c.count(), 1);
    QCOMPARE(c.texto(), QString());                      // the combo does not pick a row by itself
    QCOMPARE(c.textoChave(), QStringLiteral("30"));      // the key is kept
    QCOMPARE(lotes.linhaAtual(), 0);
    lotes.carregaJson(antigos);                          // back: it shows again
    QCOMPARE(c.texto(), QStringLiteral("L-C"));
    QCOMPARE(lotes.linhaAtual(), 2);

    // Rows appended to an empty list do not make a choice either.
    lotes.fecha();
    lotes.abre();
    // limpa is called on a reopened empty list; the row appended next, with key 50, does not
    // become the choice.
    c.limpa();
    adicionaLinha(lotes, {50, QStringLiteral("L-E"), QVariant(), QString(), QVariant()});
    QCOMPARE(c.count(), 1);
    QCOMPARE(c.currentIndex(), -1);

    // The list's source re-pointed at another table.
    TabelaMemoria lotes2;
    preparaLotes(lotes2);
    FonteDados ds2(&lotes2);
    // Key 10 is set before the source changes; with only the source given, the key and display
    // fields already set are still used, so the new list shows L-A.
    c.defineValorChave(10);
    c.defineLista(&ds2);
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.texto(), QStringLiteral("L-A"));
}

// With EnterComoTab on the window, Up/Down and Enter inside an open drop-down choose a lot, while
// Enter on the closed combo moves the focus to the next control.
void TstWidgetsLookupTeclado::lookupEnterSoAndaFechado() {
    TabelaMemoria lotes;
    preparaLotes(lotes);
    FonteDados dsLotes(&lotes);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* antes = new EditTexto;
    auto* c = new ComboLookup;
    auto* depois = new EditTexto;
    caixa->addWidget(antes);
    caixa->addWidget(c);
    caixa->addWidget(depois);
    c->defineLista(&dsLotes, QStringLiteral("T05_NumLote"), QStringLiteral("T05_Lote"));
    // Installed once the three controls are in the window's layout.
    EnterComoTab::instala(&janela);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));

    c->setFocus();
    QTest::keyClick(c, Qt::Key_Down);                    // arrows choose in a lookup: no move
    QCOMPARE(janela.focusWidget(), c);
    QCOMPARE(c->textoChave(), QStringLiteral("10"));
    c->showPopup();
    QVERIFY(c->view()->isVisible());
    // The popup's current row is set to row 2, key 30, before Enter is sent to the view.
    c->view()->setCurrentIndex(c->view()->model()->index(2, 0));
    QTest::keyClick(c->view(), Qt::Key_Return);          // open: Enter chooses, focus stays
    // QTRY polls because the popup may close only once events are processed.
    QTRY_VERIFY(!c->view()->isVisible());
    QCOMPARE(c->textoChave(), QStringLiteral("30"));
    QCOMPARE(janela.focusWidget(), c);
    QTest::keyClick(c, Qt::Key_Return);                  // closed: Enter moves on
    QCOMPARE(janela.focusWidget(), depois);
}

// A combo of fixed texts bound to a text field picks the item equal to the field's value, the
// empty item for null, and no item for a value not in the list.
void TstWidgetsLookupTeclado::comboDeTextosFixos() {
    TabelaMemoria t;
    t.defineCampos({{QStringLiteral("T08_Estado"), TipoCampo::Texto, 2, {}, {}, {}}});
    t.abre();
    adicionaLinha(t, {QStringLiteral("MG")});
    adicionaLinha(t, {QVariant()});
    adicionaLinha(t, {QStringLiteral("XX")});
    t.primeiro();
    FonteDados fonte(&t);
    ComboDados c;
    c.vincula(&fonte, QStringLiteral("T08_Estado"));
    c.addItems({QString(), QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("RJ")});   // items after binding
    // The first row holds "MG", which is item 2 of the items added after binding.
    QCOMPARE(c.currentText(), QStringLiteral("MG"));
    t.proximo();
    QCOMPARE(c.currentIndex(), 0);                       // null: the empty item
    t.proximo();
    QCOMPARE(c.currentIndex(), -1);                      // a text not in the list: no choice
    c.setFocus();
    // Home picks item 0, the empty text, and the pick is written into the field.
    QTest::keyClick(&c, Qt::Key_Home);                   // the user picks: written through
    QCOMPARE(c.currentIndex(), 0);
    QCOMPARE(t.comoTexto(u"T08_Estado"), QString());
    QTest::keyClick(&c, Qt::Key_Down);
    QCOMPARE(t.comoTexto(u"T08_Estado"), QStringLiteral("SP"));
    // Cancelling drops the written "SP"; the row's own "XX" is back and matches no item, so the
    // index is -1 again.
    t.cancela();
    QCOMPARE(c.currentIndex(), -1);
}

// Enter and the arrow keys walk the tab order of the window, skipping disabled and click-only
// controls, while grids, multi-line texts, flagged controls, modified keys and buttons keep their
// own handling of the keys.
void TstWidgetsLookupTeclado::enterComoTabOrdemEIsencoes() {
    TabelaMemoria t;
    preparaLotes(t);
    FonteDados ds(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e1 = new EditTexto;
    auto* desabilitado = new QLineEdit;
    desabilitado->setEnabled(false);
    auto* soClique = new QLineEdit;                      // skipped by Tab
    soClique->setFocusPolicy(Qt::ClickFocus);
    auto* e2 = new EditNumero;
    auto* marca = new QCheckBox(QStringLiteral("Desativado"));
    auto* grade = new GradeDados;
    grade->defineFonte(&ds);
    auto* texto = new QPlainTextEdit;
    auto* isento = new QLineEdit;
    // A control with this property set to true is left out by EnterComoTab: Enter stays with it.
    isento->setProperty("semEnterComoTab", true);
    auto* data = new EditData;
    auto* botao = new QPushButton(QStringLiteral("OK"));
    // The casts give the initializer list a single element type so one loop can lay out all ten
    // controls.
    for (QWidget* w : {static_cast<QWidget*>(e1), static_cast<QWidget*>(desabilitado), static_cast<QWidget*>(soClique),
                       static_cast<QWidget*>(e2), static_cast<QWidget*>(marca), static_cast<QWidget*>(grade),
                       static_cast<QWidget*>(texto), static_cast<QWidget*>(isento), static_cast<QWidget*>(data),
                       static_cast<QWidget*>(botao)})
        caixa->addWidget(w);
    // A tab order that differs from the order of creation is followed.
    QWidget::setTabOrder(e1, e2);
    QWidget::setTabOrder(e2, data);
    QWidget::setTabOrder(data, marca);
    QWidget::setTabOrder(marca, grade);
    QWidget::setTabOrder(grade, texto);
    QWidget::setTabOrder(texto, isento);
    QWidget::setTabOrder(isento, botao);
    // Installed after the tab order is set; the walk below follows e1, e2, data, marca, grade,
    // texto, isento, botao rather than the layout order.
    EnterComoTab::instala(&janela);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QSignalSpy clicado(botao, &QPushButton::clicked);

    e1->setFocus();
    QTest::keyClick(e1, Qt::Key_Return);
    QCOMPARE(janela.focusWidget(), e2);                  // disabled and click-only skipped
    // The keypad Enter, which carries the keypad modifier, moves on just as Return does.
    QTest::keyClick(e2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(janela.focusWidget(), data);
    QTest::keyClick(data, Qt::Key_Up);                   // Up goes back
    QCOMPARE(janela.focusWidget(), e2);
    QTest::keyClick(e2, Qt::Key_Down);                   // Down moves on
    QCOMPARE(janela.focusWidget(), data);
    QTest::keyClick(data, Qt::Key_Return);
    QCOMPARE(janela.focusWidget(), marca);
    QTest::keyClick(marca, Qt::Key_Return);              // a check box is left, not ticked
    QVERIFY(!marca->isChecked());
    QCOMPARE(janela.focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Return);              // grids are exempt
    QCOMPARE(janela.focusWidget(), grade);
    // Down inside the grid moves the table cursor from row 0 to row 1 and the focus stays on the
    // grid.
    QTest::keyClick(grade, Qt::Key_Down);
    QCOMPARE(janela.focusWidget(), grade);
    QCOMPARE(t.linhaAtual(), 1);
    texto->setFocus();
    QTest::keyClick(texto, Qt::Key_Return);              // multi-line text keeps its Enter
    QCOMPARE(janela.focusWidget(), texto);
    // The Enter went to the text edit, which inserted a line break.
    QCOMPARE(texto->toPlainText(), QStringLiteral("\n"));
    isento->setFocus();
    QTest::keyClick(isento, Qt::Key_Return);
    QCOMPARE(janela.focusWidget(), isento);
    QTest::keyClick(isento, Qt::Key_Return, Qt::ShiftModifier);   // with modifiers: untouched
    QCOMPARE(janela.focusWidget(), isento);
    botao->setFocus();
    QTest::keyClick(botao, Qt::Key_Return);              // Enter on a button presses it
    QCOMPARE(clicado.count(), 1);

    // Arrows can be switched off; Enter still moves.
    EnterComoTab::instala(&janela, false);
    e1->setFocus();
    QTest::keyClick(e1, Qt::Key_Down);
    QCOMPARE(janela.focusWidget(), e1);
    QTest::keyClick(e1, Qt::Key_Return);
    QCOMPARE(janela.focusWidget(), e2);
    // Installing again on the same window reconfigures it: the window still holds a single
    // EnterComoTab object.
    QCOMPARE(janela.findChildren<EnterComoTab*>().size(), 1);

    // Controls placed later are covered; another window's controls are not.
    auto* tardio = new QLineEdit;
    caixa->addWidget(tardio);
    QWidget::setTabOrder(botao, tardio);
    // QTRY waits for the layout to show the new edit before it takes the focus.
    QTRY_VERIFY(tardio->isVisible());
    tardio->setFocus();
    QTest::keyClick(tardio, Qt::Key_Up);                 // arrows are off: stays
    QCOMPARE(janela.focusWidget(), tardio);
    // A control added after installation also moves on with Enter.
    QTest::keyClick(tardio, Qt::Key_Return);
    QVERIFY(janela.focusWidget() != tardio);
    // A separate window with no installation: Enter leaves its focus in place.
    QWidget outra;
    auto* o1 = new QLineEdit(&outra);
    o1->setFocus();
    QTest::keyClick(o1, Qt::Key_Return);
    QCOMPARE(outra.focusWidget(), o1);
}

// In a dialog with a default button, Enter on an ordinary field moves the focus instead of
// pressing the default button, while Enter on a grid accepts the dialog.
void TstWidgetsLookupTeclado::enterNoDialogoNaoAcionaPadraoMasNaGradeSim() {
    TabelaMemoria t;
    preparaLotes(t);
    FonteDados ds(&t);
    QDialog dialogo;
    auto* caixa = new QVBoxLayout(&dialogo);
    auto* filtro = new EditTexto;
    auto* grade = new GradeDados;
    grade->defineFonte(&ds);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // The default button would normally take Return from other controls in a QDialog; the first
    // check shows that on the filter it does not.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    caixa->addWidget(filtro);
    caixa->addWidget(grade);
    caixa->addWidget(ok);
    EnterComoTab::instala(&dialogo);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    QSignalSpy aceito(&dialogo, &QDialog::accepted);
    filtro->setFocus();
    QTest::keyClick(filtro, Qt::Key_Return);             // the filter moves on, the dialog stays
    QCOMPARE(aceito.count(), 0);
    QCOMPARE(dialogo.focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Return);              // on the grid Enter is the default button
    QCOMPARE(aceito.count(), 1);
}

// The password style answers '#' as the masking character, both when asked directly and once
// installed for the whole application.
void TstWidgetsLookupTeclado::caractereSenha() {
    // Built over the named Fusion style, which supplies every other look and hint.
    EstiloSenha estilo(QStringLiteral("Fusion"));
    QCOMPARE(estilo.styleHint(QStyle::SH_LineEdit_PasswordCharacter), int('#'));
    EstiloSenha::instalaNaAplicacao();
    QLineEdit senha;
    senha.setEchoMode(QLineEdit::Password);
    QCOMPARE(senha.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &senha), int('#'));
    QTest::keyClicks(&senha, QStringLiteral("abc"));
    QCOMPARE(senha.displayText(), QStringLiteral("###"));
    EstiloSenha::instalaNaAplicacao();                   // once only
    QVERIFY(qobject_cast<EstiloSenha*>(QApplication::style()));
    // The installed style's base is not another EstiloSenha, so the second install did not stack
    // one proxy over another.
    QVERIFY(!qobject_cast<EstiloSenha*>(static_cast<QProxyStyle*>(QApplication::style())->baseStyle()));
}

// executaGuardado runs the given step and catches what it throws, hands the message and the owner
// window to the exhibitor, moves the focus to the widget given (if any), and returns false on
// failure and true on success.
void TstWidgetsLookupTeclado::guardaMostraEFoca() {
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    caixa->addWidget(a);
    caixa->addWidget(b);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QWidget* dono = nullptr;
    QStringList vistos;
    // The exhibitor is swapped for a lambda that records each text and its owner, so no dialog
    // opens during the test.
    Guarda::defineExibidor([&](const QString& t, QWidget* d) { vistos << t; dono = d; });
    a->setFocus();

    // The ErroVorrelo text is shown unchanged and the focus goes to b, even though a held it
    // before.
    QVERIFY(!Guarda::executaGuardado(&janela, b, [] { throw ErroVorrelo(QStringLiteral("É necessário informar o nome do grupo.")); }));
    QCOMPARE(vistos, QStringList{QStringLiteral("É necessário informar o nome do grupo.")});
    QCOMPARE(dono, &janela);
    QCOMPARE(janela.focusWidget(), b);

    QString depois;
    // A std::runtime_error's text is also handed to the callback given last; the exhibitor still
    // receives it, which is why four texts are counted further down.
    QVERIFY(!Guarda::executaGuardado(&janela, [] { throw std::runtime_error("falhou"); },
                                     [&](const QString& t) { depois = t; }));
    QCOMPARE(depois, QStringLiteral("falhou"));
    // A thrown value that is not an exception gets the fixed generic text; a null widget means the
    // focus is not moved.
    QVERIFY(!Guarda::executaGuardado(&janela, nullptr, [] { throw 42; }));
    QCOMPARE(vistos.last(), QStringLiteral("Ocorreu um erro inesperado."));
    // "\r" is kept in the text handed on (the dialog shows it as a line break).
    Guarda::executaGuardado(&janela, nullptr, [] { throw ErroVorrelo(QStringLiteral("linha 1\rlinha 2")); });
    QCOMPARE(vistos.last(), QStringLiteral("linha 1\rlinha 2"));

    int passos = 0;
    // A step that throws nothing runs once, returns true and shows no message, so the count stays
    // at the four failures above.
    QVERIFY(Guarda::executaGuardado(&janela, b, [&] { ++passos; }));
    QCOMPARE(passos, 1);
    QCOMPARE(vistos.size(), 4);
    // A failure of the exhibitor itself does not escape either.
    Guarda::defineExibidor([](const QString&, QWidget*) { throw std::runtime_error("x"); });
    // The exhibitor itself throws here; executaGuardado still returns false and nothing leaves it.
    QVERIFY(!Guarda::executaGuardado(&janela, b, [] { throw ErroVorrelo(QStringLiteral("y")); }));
}

QTEST_MAIN(TstWidgetsLookupTeclado)
#include "tst_widgets_lookup_teclado.moc"

// Bound edits: what they show for each kind of field and for nulls, write-through on typing
// (auto-edit), cancel, following the cursor and a re-pointed data source, and the date edit.
#include "Apoio.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/TextoNumero.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Each slot builds its own table, data source and widgets on the stack, so no state carries from
// one slot to the next. Each `_data` slot feeds rows to the slot of the same name, which reads
// them with QFETCH. Slots that show a window do so because focus, caret and clipboard behaviour
// only take effect in an active window.
class TstWidgetsEdits : public QObject {
    Q_OBJECT
private slots:
    void exibicaoPorTipoENulo_data();
    void exibicaoPorTipoENulo();
    void textoEscreveNaLinhaECancelaRestaura();
    void textoMaiusculasELimiteDoCampo();
    void numeroDigitadoAoModoBrasileiro();
    void numeroSemFocoUsaFormatoEVazioENulo();
    void cliqueNumValorPropostoSubstitui();
    void numeroCabeInteiroENuncaPassaDoLimite_data();
    void numeroCabeInteiroENuncaPassaDoLimite();
    void numeroColado_data();
    void numeroColado();
    void marcacaoEscreveFlagEInteiro();
    void editsSeguemCursorEFonteReapontada();
    void semEdicaoPossivelNadaEscreve();
    void zerosEsquerda();
    void totalPorAgregado();
    void dataVaziaLeEspacos();
    void leituraDeDatas_data();
    void leituraDeDatas();
    void dataInvalidaVoltaEAvisa();
    void dataDigitadaEscreveNoCampo();
    void calendarioEscolheData();
};

namespace {
// Text a bound control shows for the current row.
QString mostrado(QWidget* w) {
    // EditData is tried first because its shown text comes from texto(), which is the blank mask "
    // /  /    " for a null date, not a plain line text. A widget that is neither an EditData nor a
    // QCheckBox is taken to be a QLineEdit with a static_cast. So any new widget kind returned by
    // criaVinculado needs its own branch here.
    if (auto* d = qobject_cast<EditData*>(w))
        return d->texto();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("marcado") : QStringLiteral("desmarcado");
    return static_cast<QLineEdit*>(w)->text();
}

// Any `tipo` other than the four names falls through to a CaixaMarcacao, so the "marcacao" rows
// reach it by default, and so would a misspelt name. Each branch binds before returning, so the
// widget already shows row 0 when the caller gets it. The unique_ptr to the derived type converts
// to unique_ptr<QWidget> on return.
std::unique_ptr<QWidget> criaVinculado(const QString& tipo, FonteDados* fonte, const QString& campo) {
    if (tipo == QLatin1String("texto")) {
        auto e = std::make_unique<EditTexto>();
        e->vincula(fonte, campo);
        return e;
    }
    if (tipo == QLatin1String("numero")) {
        auto e = std::make_unique<EditNumero>();
        e->vincula(fonte, campo);
        return e;
    }
    if (tipo == QLatin1String("zeros")) {
        auto e = std::make_unique<EditNumeroZeros>();
        e->vincula(fonte, campo);
        return e;
    }
    if (tipo == QLatin1String("data")) {
        auto e = std::make_unique<EditData>();
        e->vincula(fonte, campo);
        return e;
    }
    auto e = std::make_unique<CaixaMarcacao>();
    e->vincula(fonte, campo);
    return e;
}
} // namespace

// linha0 is what row 0 of preparaTabelaExemplo shows, and linha1 is what the all-null row 1 shows.
// The same integer gives different texts by widget. In an EditNumero, T_Cod 7 with no format shows
// "7,00". In an EditNumeroZeros it shows "000007", and T_Num 42 with format "000000" shows
// "000042" in either widget.
void TstWidgetsEdits::exibicaoPorTipoENulo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("linha0");
    QTest::addColumn<QString>("linha1");   // the row of nulls
    QTest::newRow("texto") << "texto" << "T_Nome" << "ALFA" << "";
    QTest::newRow("decimal ,0.00") << "numero" << "T_Qtd" << "1.234,50" << "";
    QTest::newRow("float ,0.###") << "numero" << "T_Valor" << "1.234,5" << "";
    QTest::newRow("inteiro 000000 em edit numero") << "numero" << "T_Num" << "000042" << "";
    QTest::newRow("inteiro sem formato") << "numero" << "T_Cod" << "7,00" << "";
    QTest::newRow("zeros") << "zeros" << "T_Num" << "000042" << "";
    QTest::newRow("zeros de inteiro simples") << "zeros" << "T_Cod" << "000007" << "";
    QTest::newRow("data") << "data" << "T_Data" << "12/03/2024" << "  /  /    ";
    QTest::newRow("flag") << "marcacao" << "T_Ativo" << "marcado" << "desmarcado";
}

// The cursor goes to the null row and back, then the table is closed. The expected text after
// closing is linha1, so a closed table must show exactly what a null value shows.
void TstWidgetsEdits::exibicaoPorTipoENulo() {
    QFETCH(QString, tipo);
    QFETCH(QString, campo);
    QFETCH(QString, linha0);
    QFETCH(QString, linha1);
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    auto w = criaVinculado(tipo, &fonte, campo);
    QCOMPARE(mostrado(w.get()), linha0);
    t.proximo();
    QCOMPARE(mostrado(w.get()), linha1);
    t.primeiro();
    QCOMPARE(mostrado(w.get()), linha0);
    t.fecha();   // a closed table shows nothing and takes nothing
    QCOMPARE(mostrado(w.get()), linha1);
    // Only line edits are checked for read-only; the check box in the flag row has no such
    // property.
    if (auto* e = qobject_cast<QLineEdit*>(w.get()))
        QVERIFY(e->isReadOnly());
}

// Mensagens stands in for the failure dialog, so the last check proves no guarded handler failed
// during typing or cancel. `espelho` is a second edit on the same field, and it must follow every
// write at once without being touched.
void TstWidgetsEdits::textoEscreveNaLinhaECancelaRestaura() {
    Mensagens msgs;
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    // With upper case and 0 as the second argument, the bound field's own size (10) limits the
    // length, as textoMaiusculasELimiteDoCampo checks.
    EditTexto e(EditTexto::Caixa::Maiusculas, 0);
    e.vincula(&fonte, QStringLiteral("T_Nome"));
    EditTexto espelho;   // a second edit on the same field follows at once
    espelho.vincula(&fonte, QStringLiteral("T_Nome"));
    QVERIFY(!e.isReadOnly());

    e.selectAll();
    // The table starts in browse state. The first typed key must switch it to Edicao by itself
    // (auto-edit), and every key is written through already upper-cased. Lowercase "beta"
    // therefore reaches the row as "BETA".
    QTest::keyClicks(&e, QStringLiteral("beta"));
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Edicao);   // auto-edit
    QCOMPARE(t.comoTexto(u"T_Nome"), QStringLiteral("BETA"));
    QCOMPARE(e.text(), QStringLiteral("BETA"));
    QCOMPARE(espelho.text(), QStringLiteral("BETA"));

    // Cancel puts "ALFA" back in the row, and both bound edits must repaint from it.
    t.cancela();
    QCOMPARE(t.comoTexto(u"T_Nome"), QStringLiteral("ALFA"));
    QCOMPARE(e.text(), QStringLiteral("ALFA"));
    QCOMPARE(espelho.text(), QStringLiteral("ALFA"));

    // Erasing everything leaves an empty text in the row; post keeps it.
    e.selectAll();
    // Backspace over the whole selection writes an empty text, which the test reads back as an
    // empty QString. After grava the table is back in Navegacao and the edit stays empty.
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(t.comoTexto(u"T_Nome"), QString());
    t.grava();
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
    QCOMPARE(e.text(), QString());
    QVERIFY(msgs.textos.isEmpty());
}

// maxLength is the smaller of the field's size and the limit set with defineMaximoCaracteres. A
// limit of 4 beats the field's 10, and a limit of 30 loses to it.
void TstWidgetsEdits::textoMaiusculasELimiteDoCampo() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    EditTexto e(EditTexto::Caixa::Maiusculas, 0);
    e.vincula(&fonte, QStringLiteral("T_Nome"));
    QCOMPARE(e.maxLength(), 10);   // the field's size
    e.defineMaximoCaracteres(4);
    QCOMPARE(e.maxLength(), 4);    // the smaller one
    e.defineMaximoCaracteres(30);
    QCOMPARE(e.maxLength(), 10);
    e.clear();
    // digita is used because the text has non-ASCII letters. The 15 typed characters are
    // upper-cased and cut at the field's 10, so "ação de café ok" becomes "AÇÃO DE CA".
    digita(&e, QStringLiteral("ação de café ok"));
    QCOMPARE(t.comoTexto(u"T_Nome"), QStringLiteral("AÇÃO DE CA"));

    // An unbound edit keeps the maximum given to its constructor (20) and, with Caixa::Normal, the
    // case as typed.
    EditTexto normal(EditTexto::Caixa::Normal, 20);   // unbound, as free filters are
    QTest::keyClicks(&normal, QStringLiteral("Mixed Case"));
    QCOMPARE(normal.text(), QStringLiteral("Mixed Case"));
    QCOMPARE(normal.maxLength(), 20);
    EditTexto minusculas(EditTexto::Caixa::Minusculas, 0);
    QTest::keyClicks(&minusculas, QStringLiteral("ABC"));
    QCOMPARE(minusculas.text(), QStringLiteral("abc"));
}

// A second QLineEdit sits in the window so focus can leave the number box, which makes it switch
// from the plain editing form back to the field's display format.
void TstWidgetsEdits::numeroDigitadoAoModoBrasileiro() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditNumero;
    auto* outro = new QLineEdit;
    caixa->addWidget(e);
    caixa->addWidget(outro);
    e->defineCasasDecimais(2);
    e->vincula(&fonte, QStringLiteral("T_Qtd"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));

    e->setFocus();
    // On focus the box shows the plain form, with no thousands dots: 1234.5 under ",0.00" becomes
    // "1234,50".
    QCOMPARE(e->text(), QStringLiteral("1234,50"));   // plain form while editing
    e->selectAll();
    // The typed "." is taken as the decimal comma, so "12.5" becomes "12,5". Each key is written
    // through, so the row already holds 12.5.
    QTest::keyClicks(e, QStringLiteral("12.5"));        // "." typed is the decimal comma
    QCOMPARE(e->text(), QStringLiteral("12,5"));
    QCOMPARE(t.comoDecimal(u"T_Qtd"), Decimal::deDouble(12.5));
    // With 2 decimal places, the first 7 is taken ("12,57") and the second 7 is refused.
    QTest::keyClicks(e, QStringLiteral("77"));          // a third decimal is refused
    QCOMPARE(e->text(), QStringLiteral("12,57"));
    QCOMPARE(t.comoDecimal(u"T_Qtd"), Decimal::deDouble(12.57));
    e->selectAll();
    // x, a and b are dropped, leaving "1,", which is read as the whole number 1.
    QTest::keyClicks(e, QStringLiteral("x1a,b"));       // letters are refused
    QCOMPARE(e->text(), QStringLiteral("1,"));
    QCOMPARE(t.comoDecimal(u"T_Qtd"), Decimal::deInteiro(1));
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("-1234567"));
    QCOMPARE(t.comoDecimal(u"T_Qtd"), Decimal::deInteiro(-1234567));
    outro->setFocus();
    // Leaving the box shows the field's ",0.00" format again: -1234567 becomes "-1.234.567,00".
    QCOMPARE(e->text(), QStringLiteral("-1.234.567,00"));   // the field's display format again

    // Above the maximum is refused while typing.
    e->defineMaximo(999);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("9999"));
    QCOMPARE(e->text(), QStringLiteral("999"));

    // Whole numbers only: no comma.
    e->defineCasasDecimais(0);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("12,5"));
    QCOMPARE(e->text(), QStringLiteral("125"));

    // Negative numbers can be refused.
    e->definePermiteNegativo(false);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("-3"));
    QCOMPARE(e->text(), QStringLiteral("3"));
}

// No window is shown, so the box never has focus and always shows its display format.
void TstWidgetsEdits::numeroSemFocoUsaFormatoEVazioENulo() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    EditNumero e;
    e.vincula(&fonte, QStringLiteral("T_Valor"));
    // A format set on the box overrides the field's own format. ",0.00" shows 1234.5 as
    // "1.234,50". An empty format falls back to the field's ",0.###", which gives "1.234,5".
    e.defineFormato(QStringLiteral(",0.00"));           // the window's format wins over the field's
    QCOMPARE(e.text(), QStringLiteral("1.234,50"));
    e.defineFormato(QString());
    QCOMPARE(e.text(), QStringLiteral("1.234,5"));
    QCOMPARE(e.valor(), 1234.5);

    e.selectAll();
    // Emptying the box writes null, not zero. valor() still reads 0.0, so vazio() is the way to
    // tell null from 0.
    QTest::keyClick(&e, Qt::Key_Backspace);             // emptied: the field becomes null
    QVERIFY(t.nulo(u"T_Valor"));
    QVERIFY(e.vazio());
    QCOMPARE(e.valor(), 0.0);

    // A value set by code is written through just as typing is, and limpa() nulls the field.
    e.defineValor(Decimal::deDouble(2.25));             // by code, written through as well
    QCOMPARE(t.comoFloat(u"T_Valor"), 2.25);
    e.limpa();
    QVERIFY(t.nulo(u"T_Valor"));

    // Unbound with the configured places, as the quantity boxes of the panels.
    EditNumero livre;
    livre.defineCasasDecimais(3);
    QSignalSpy mudou(&livre, &EditNumero::valorAlterado);
    livre.defineValor(1234.5);
    QCOMPARE(livre.formatoEfetivo(), QStringLiteral(",0.000"));
    QCOMPARE(livre.text(), QStringLiteral("1.234,500"));
    QCOMPARE(mudou.count(), 1);
    livre.limpa();
    QCOMPARE(livre.text(), QString());
    QVERIFY(livre.vazio());
}

// A figure the program put into the box (an average cost proposed as the unit value) is replaced by
// what is typed after the click that enters the box, as after Tab; a further click places the caret,
// and a figure the clerk typed keeps the caret where the click lands. The same for a bound box whose
// row brings another figure.
void TstWidgetsEdits::cliqueNumValorPropostoSubstitui() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditNumero;
    auto* vinculado = new EditNumero;
    auto* outro = new QLineEdit;
    caixa->addWidget(e);
    caixa->addWidget(vinculado);
    caixa->addWidget(outro);
    e->defineCasasDecimais(5);
    vinculado->vincula(&fonte, QStringLiteral("T_Qtd"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // `inicio` clicks 3 px from the left edge, before the first digit, so a click there that only
    // places the caret leaves it at position 0.
    const auto meio = [](QWidget* w) { return QPoint(w->width() / 2, w->height() / 2); };
    const auto inicio = [](QWidget* w) { return QPoint(3, w->height() / 2); };   // left of the figure

    // Focus is moved away before each click so that the click is the one that enters the box.
    outro->setFocus();
    // A value set by code counts as proposed. The entering click selects all of "100,43329", and
    // the 5 replaces it.
    e->defineValor(Decimal::deTexto(u"100.43329"));
    QTest::mouseClick(e, Qt::LeftButton, {}, meio(e));
    QCOMPARE(e->selectedText(), QStringLiteral("100,43329"));
    QTest::keyClick(e, Qt::Key_5);
    QCOMPARE(e->text(), QStringLiteral("5"));
    QCOMPARE(e->valorDecimal(), Decimal::deInteiro(5));

    // Typed by the clerk: a click into it places the caret.
    outro->setFocus();
    // After typing, the figure belongs to the clerk. The entering click at `inicio` only places
    // the caret at 0, so "1" before "5" gives 15.
    QTest::mouseClick(e, Qt::LeftButton, {}, inicio(e));
    QVERIFY(!e->hasSelectedText());
    QTest::keyClick(e, Qt::Key_1);
    QCOMPARE(e->valorDecimal(), Decimal::deInteiro(15));

    // Proposed again: the entering click selects, a second click places the caret.
    outro->setFocus();
    e->defineValor(Decimal::deTexto(u"100.43329"));
    QTest::mouseClick(e, Qt::LeftButton, {}, meio(e));
    QVERIFY(e->hasSelectedText());
    // Once the box has focus, a second click places the caret even on a proposed figure, so "1" is
    // inserted in front: "1100,43329".
    QTest::mouseClick(e, Qt::LeftButton, {}, inicio(e));
    QVERIFY(!e->hasSelectedText());
    QTest::keyClick(e, Qt::Key_1);
    QCOMPARE(e->text(), QStringLiteral("1100,43329"));

    // Tab still selects the whole figure.
    outro->setFocus();
    e->defineValor(Decimal::deTexto(u"100.43329"));
    // The layout order is e, vinculado, outro, so two Backtabs from `outro` reach e. Entering by
    // keyboard selects the whole figure.
    QTest::keyClick(&janela, Qt::Key_Backtab);
    QCOMPARE(janela.focusWidget(), vinculado);
    QTest::keyClick(&janela, Qt::Key_Backtab);
    QCOMPARE(janela.focusWidget(), e);
    QCOMPARE(e->selectedText(), QStringLiteral("100,43329"));

    // A double-click on the decimals chooses the whole figure, so a typed 5 is 5, not 100,5.
    outro->setFocus();
    e->defineValor(Decimal::deTexto(u"100.43329"));
    // The point 12 px from the right edge lands on the decimals. A double-click there must select
    // the whole figure rather than one word. The test checks this for a proposed figure and again
    // for "5,25", which the clerk typed.
    const QPoint decimais(e->width() - 12, e->height() / 2);
    QTest::mouseDClick(e, Qt::LeftButton, {}, decimais);
    QCOMPARE(e->selectedText(), QStringLiteral("100,43329"));
    QTest::keyClick(e, Qt::Key_5);
    QCOMPARE(e->text(), QStringLiteral("5"));
    QTest::keyClicks(e, QStringLiteral(",25"));   // also in a figure typed by the clerk
    QTest::mouseDClick(e, Qt::LeftButton, {}, decimais);
    QCOMPARE(e->selectedText(), QStringLiteral("5,25"));

    // Bound: the figure of the row is proposed; what the clerk typed stays his.
    outro->setFocus();
    // A bound box treats the row's value as proposed and shows it in editing form ("1234,50").
    // Typing 7 replaces it and writes 7 to T_Qtd.
    QTest::mouseClick(vinculado, Qt::LeftButton, {}, meio(vinculado));
    QCOMPARE(vinculado->selectedText(), QStringLiteral("1234,50"));
    QTest::keyClicks(vinculado, QStringLiteral("7"));
    QCOMPARE(t.comoDecimal(u"T_Qtd"), Decimal::deInteiro(7));
    outro->setFocus();
    QTest::mouseClick(vinculado, Qt::LeftButton, {}, inicio(vinculado));
    QVERIFY(!vinculado->hasSelectedText());
    outro->setFocus();
    // A value written to the row by the program makes the figure proposed again, so the next
    // entering click selects "8,00" instead of placing the caret.
    t.defineValor(u"T_Qtd", QVariant::fromValue(Decimal::deInteiro(8)));   // written by the program
    QTest::mouseClick(vinculado, Qt::LeftButton, {}, inicio(vinculado));
    QCOMPARE(vinculado->selectedText(), QStringLiteral("8,00"));
}

void TstWidgetsEdits::numeroCabeInteiroENuncaPassaDoLimite_data() {
    QTest::addColumn<int>("casas");
    QTest::addColumn<bool>("negativo");
    // The length of `maior` is what maximoCaracteres must return. For example, "-999999999,00000"
    // is 16 characters: a sign, 9 digits, a comma and 5 places.
    QTest::addColumn<QString>("maior");        // the largest figure the box takes, in full
    QTest::addColumn<QString>("real");         // a figure of real size, whole
    QTest::newRow("inteiros") << 0 << false << QStringLiteral("999999999") << QStringLiteral("987654321");
    QTest::newRow("2 casas") << 2 << false << QStringLiteral("999999999,00") << QStringLiteral("9876543,21");
    QTest::newRow("5 casas") << 5 << false << QStringLiteral("999999999,00000") << QStringLiteral("9876543,21098");
    QTest::newRow("5 casas, com sinal") << 5 << true << QStringLiteral("-999999999,00000") << QStringLiteral("-9876543,21098");
}

// The box takes as many characters as its maximum has with the decimal places in force, so every
// figure up to it is typed whole; no keystroke or paste, wherever the caret, takes it past its
// maximum or its length.
void TstWidgetsEdits::numeroCabeInteiroENuncaPassaDoLimite() {
    QFETCH(int, casas);
    QFETCH(bool, negativo);
    QFETCH(QString, maior);
    QFETCH(QString, real);
    EditNumero e;
    e.defineMaximo(999999999);
    e.definePermiteNegativo(negativo);
    e.defineCasasDecimais(casas);
    e.show();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    // For the "2 casas" row, "999999999,00" gives 12.
    QCOMPARE(e.maximoCaracteres(), maior.size());
    // Both figures are typed from scratch. Each must come out whole and be read back by
    // TextoNumero::le to the same Decimal that the box holds.
    for (const QString& figura : {real, maior}) {
        e.selectAll();
        QTest::keyClicks(&e, figura);
        QCOMPARE(e.text(), figura);
        Decimal v;
        QVERIFY(TextoNumero::le(figura, &v));
        QCOMPARE(e.valorDecimal(), v);
    }
    // A digit anywhere in the largest figure, or the figure pasted after it, is refused.
    for (int posicao = 0; posicao <= maior.size(); ++posicao) {
        e.setCursorPosition(posicao);
        QTest::keyClick(&e, Qt::Key_9);
        QCOMPARE(e.text(), maior);
    }
    QApplication::clipboard()->setText(QStringLiteral("12"));
    // The paste goes after the sign when there is one, so "12" lands in front of the digits and
    // would push the value past the maximum.
    e.setCursorPosition(negativo ? 1 : 0);
    e.paste();
    QCOMPARE(e.text(), maior);
    // A real-size figure keeps no digit typed before its comma past the maximum.
    e.selectAll();
    // "999771051" is 9 characters, within the length. A 5 inserted at position 3 gives 9995771051,
    // which is over 999999999. The refusal shows the maximum is checked on the value, not only on
    // the length.
    QTest::keyClicks(&e, QStringLiteral("999771051"));
    e.setCursorPosition(3);
    QTest::keyClick(&e, Qt::Key_5);
    QCOMPARE(e.text(), QStringLiteral("999771051"));
}

void TstWidgetsEdits::numeroColado_data() {
    QTest::addColumn<QString>("via");        // how the text is pasted
    QTest::addColumn<int>("casas");
    QTest::addColumn<bool>("negativo");
    QTest::addColumn<QString>("antes");      // the box's plain text; "|" is the caret (else all of it is chosen)
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("depois");     // the box's text after the paste
    QTest::addColumn<QString>("mensagem");   // why the paste was refused ("" = taken)
    const QString ctrlV = QStringLiteral("ctrl+v"), menu = QStringLiteral("menu"), soltar = QStringLiteral("soltar"),
                  shiftInsert = QStringLiteral("shift+insert");
    // Builds the refusal text for a figure the box cannot read, quoting the figure as it was
    // pasted.
    const auto invalido = [](const char* t) {
        return QStringLiteral("'%1' não é um valor válido. Cole o número como a tela o mostra, por exemplo 1.234,56.")
            .arg(QString::fromUtf8(t));
    };
    // Figures as the boxes show them.
    QTest::newRow("milhar") << ctrlV << 5 << true << QString() << "1.500" << "1500" << QString();
    QTest::newRow("milhar pelo menu") << menu << 5 << true << "12,5" << "1.500" << "1500" << QString();
    QTest::newRow("milhar e decimais") << ctrlV << 5 << true << QString() << "1.500,43329" << "1500,43329" << QString();
    QTest::newRow("célula de planilha") << ctrlV << 2 << true << QString() << "259,53\n" << "259,53" << QString();
    QTest::newRow("célula de planilha do Windows") << shiftInsert << 2 << true << QString() << "259,53\r\n" << "259,53"
                                                   << QString();
    QTest::newRow("brancos e tabulações") << ctrlV << 2 << true << QString() << " \t1.234.567,5 \r\n" << "1234567,5"
                                          << QString();
    QTest::newRow("solto na caixa") << soltar << 2 << true << QString() << "  1.234,5\n" << "1234,5" << QString();
    QTest::newRow("sem milhar") << ctrlV << 2 << true << QString() << "1500,5" << "1500,5" << QString();
    QTest::newRow("negativo") << ctrlV << 2 << true << QString() << "-1.234,56" << "-1234,56" << QString();
    // Trailing zeros beyond the places are dropped ("1.500,4300" becomes "1500,43"). A nonzero
    // third place, as in the "casas demais" row, is refused instead.
    QTest::newRow("zeros além das casas") << ctrlV << 2 << true << QString() << "1.500,4300" << "1500,43" << QString();
    QTest::newRow("sobre a figura escolhida") << ctrlV << 5 << true << "100,43329" << "7" << "7" << QString();
    // The "|" marks a caret after "100", so ",5" is inserted there rather than replacing the text.
    QTest::newRow("no lugar do cursor") << ctrlV << 2 << true << "100|" << ",5" << "100,5" << QString();
    // Refused with the reason; the box keeps its figure.
    QTest::newRow("ponto decimal") << ctrlV << 2 << true << "12,5" << "1500.5" << "12,5" << invalido("1500.5");
    // A thousands group of two digits ("1.50") is refused rather than read as 1.5.
    QTest::newRow("milhar torto") << ctrlV << 5 << true << "12,5" << "1.50" << "12,5" << invalido("1.50");
    QTest::newRow("letras") << menu << 2 << true << "12,5" << "doze" << "12,5" << invalido("doze");
    QTest::newRow("moeda") << ctrlV << 2 << true << "12,5" << "R$ 1.500,00" << "12,5" << invalido("R$ 1.500,00");
    // The two lines pasted are quoted in the message as "1 2", on one line.
    QTest::newRow("duas células") << ctrlV << 2 << true << "12,5" << "1\n2\n" << "12,5" << invalido("1 2");
    QTest::newRow("casas demais") << ctrlV << 2 << true << "12,5" << "1.500,433" << "12,5"
                                  << QStringLiteral("'1.500,433' tem 3 casas decimais; este campo aceita até 2.");
    QTest::newRow("casas num inteiro") << ctrlV << 0 << true << "12" << "1,5" << "12"
                                       << QStringLiteral("'1,5' tem casas decimais; este campo aceita apenas números inteiros.");
    // The message shows the maximum in the box's display form with its 2 places: "999.999.999,00".
    QTest::newRow("acima do máximo") << ctrlV << 2 << true << "12,5" << "1.000.000.000" << "12,5"
                                     << QStringLiteral("'1.000.000.000' passa do valor máximo aceito neste campo, 999.999.999,00.");
    QTest::newRow("negativo recusado") << ctrlV << 2 << false << "12,5" << "-5" << "12,5"
                                       << QStringLiteral("'-5' é negativo; este campo não aceita valores negativos.");
}

// A figure pasted into a number box is read as the boxes show figures, without the blanks and line
// ends around it, whichever way it is pasted; a paste the box cannot take leaves its figure and says why.
void TstWidgetsEdits::numeroColado() {
    QFETCH(QString, via);
    QFETCH(int, casas);
    QFETCH(bool, negativo);
    QFETCH(QString, antes);
    QFETCH(QString, colado);
    QFETCH(QString, depois);
    QFETCH(QString, mensagem);
    Mensagens msgs;
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditNumero;
    caixa->addWidget(e);
    e->defineMaximo(999999999);
    e->defineCasasDecimais(casas);
    e->definePermiteNegativo(negativo);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    e->setFocus();
    // The index of "|" equals the caret position in the text once "|" is removed. For "100|" that
    // is 3.
    const qsizetype cursor = antes.indexOf(QLatin1Char('|'));
    antes.remove(QLatin1Char('|'));
    if (!antes.isEmpty())
        QTest::keyClicks(e, antes);
    QCOMPARE(e->text(), antes);
    if (cursor >= 0)
        e->setCursorPosition(int(cursor));
    else
        e->selectAll();
    // The value and the spy are taken after the setup typing, so a refusal compares against the
    // typed figure and no emission from typing is counted.
    const Decimal valorAntes = e->valorDecimal();
    QSignalSpy mudou(e, &EditNumero::valorAlterado);

    // The clipboard is filled for every route. The drop route uses its own QMimeData and does not
    // read the clipboard.
    QApplication::clipboard()->setText(colado);
    if (via == QLatin1String("ctrl+v")) {
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (via == QLatin1String("shift+insert")) {
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (via == QLatin1String("menu")) {
        // The context menu event is sent synchronously. The popup it opens is found as the active
        // popup widget, and its paste action is found by the object name "edit-paste" and must be
        // enabled.
        QContextMenuEvent pedido(QContextMenuEvent::Mouse, QPoint(4, 4), e->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(e, &pedido);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(m);
        QAction* colar = nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("edit-paste"))
                colar = a;
        QVERIFY(colar && colar->isEnabled());
        colar->trigger();
        // The menu is closed after the paste so that no popup stays open.
        m->close();
    } else {
        QMimeData dados;
        dados.setText(colado);
        const QPointF onde(e->width() - 4, e->height() / 2);
        // A drag must enter before it can drop, so the enter event goes first. Both use a point 4
        // px inside the right edge.
        QDragEnterEvent entra(onde.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, {});
        QApplication::sendEvent(e, &entra);
        QDropEvent solta(onde, Qt::CopyAction, &dados, Qt::LeftButton, {});
        QApplication::sendEvent(e, &solta);
    }
    QCOMPARE(e->text(), depois);
    // A taken paste must show no message, hold the value read from `depois`, and emit
    // valorAlterado at least once. A refused paste must show exactly its one message, keep the
    // earlier value, and emit nothing.
    if (mensagem.isEmpty()) {
        QCOMPARE(msgs.textos, QStringList());
        Decimal esperado;
        QVERIFY(TextoNumero::le(depois, &esperado));
        QCOMPARE(e->valorDecimal(), esperado);
        QVERIFY(mudou.count() >= 1);
        QVERIFY(!e->proposto());   // the clerk's figure: a later click places the caret
    } else {
        QCOMPARE(msgs.textos, QStringList{mensagem});
        QCOMPARE(e->valorDecimal(), valorAntes);
        QCOMPARE(mudou.count(), 0);
    }
}

// T_Ativo is a flag and T_Cod an integer holding 7. A nonzero integer reads as ticked. Clicks
// write 0 and then 1, never the old 7, and cancel restores both the flag and the 7.
void TstWidgetsEdits::marcacaoEscreveFlagEInteiro() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    CaixaMarcacao flag(QStringLiteral("Desativado"));
    flag.vincula(&fonte, QStringLiteral("T_Ativo"));
    CaixaMarcacao inteiro;
    inteiro.vincula(&fonte, QStringLiteral("T_Cod"));
    QVERIFY(flag.isChecked());
    QVERIFY(inteiro.isChecked());   // 7 reads as true

    flag.click();
    QCOMPARE(t.valor(u"T_Ativo"), QVariant(false));
    QVERIFY(!flag.isChecked());
    inteiro.click();
    QCOMPARE(t.comoInteiro(u"T_Cod"), 0);
    inteiro.click();
    QCOMPARE(t.comoInteiro(u"T_Cod"), 1);
    t.cancela();
    QVERIFY(flag.isChecked());
    QCOMPARE(t.comoInteiro(u"T_Cod"), 7);

    // Row 1 is all null. A null flag shows unticked, and a click writes true.
    t.proximo();                    // null flag: unticked; a click sets it
    QVERIFY(!flag.isChecked());
    flag.click();
    QCOMPARE(t.valor(u"T_Ativo"), QVariant(true));
}

void TstWidgetsEdits::editsSeguemCursorEFonteReapontada() {
    TabelaMemoria a, b;
    preparaTabelaExemplo(a);
    b.defineCampos({{QStringLiteral("T_Nome"), TipoCampo::Texto, 5, {}, {}, {}},
                    {QStringLiteral("T_Data"), TipoCampo::Data, 0, {}, {}, {}}});
    b.abre();
    adicionaLinha(b, {QStringLiteral("OUTRA"), QDate(2020, 1, 2)});
    // While the source has no table, bound edits show nothing and are read-only.
    FonteDados fonte;   // a source without a table, as an edit panel's before it is bound
    EditTexto nome;
    nome.vincula(&fonte, QStringLiteral("T_Nome"));
    EditData data;
    data.vincula(&fonte, QStringLiteral("T_Data"));
    QCOMPARE(nome.text(), QString());
    QVERIFY(nome.isReadOnly());

    // Pointing the source at a table refreshes every bound control to the current row and makes
    // them writable.
    fonte.defineTabela(&a);
    QCOMPARE(nome.text(), QStringLiteral("ALFA"));
    QCOMPARE(data.texto(), QStringLiteral("12/03/2024"));
    QVERIFY(!nome.isReadOnly());

    // A row from adiciona shows the text edit empty and the date edit as its blank mask. The typed
    // "NOVO" goes into that row, so after grava there are 3 rows: 2 from the fixture plus this
    // one.
    a.adiciona();                   // a new blank row shows blank
    QCOMPARE(nome.text(), QString());
    QCOMPARE(data.texto(), EditData::TextoVazio);
    QTest::keyClicks(&nome, QStringLiteral("NOVO"));
    a.grava();
    QCOMPARE(a.contaRegistros(), 3);
    a.primeiro();
    QCOMPARE(nome.text(), QStringLiteral("ALFA"));
    a.ultimo();
    QCOMPARE(nome.text(), QStringLiteral("NOVO"));

    // Re-pointing the source re-reads the field's size as well, so maxLength becomes b's 5.
    fonte.defineTabela(&b);         // re-pointed: the other table's row and field size
    QCOMPARE(nome.text(), QStringLiteral("OUTRA"));
    QCOMPARE(nome.maxLength(), 5);
    QCOMPARE(data.texto(), QStringLiteral("02/01/2020"));

    // A filter to one key and its edit state, as the edit panels use the browse list.
    fonte.defineTabela(&a);
    a.defineFiltroChave(u"T_Nome", QStringLiteral("NOVO"));
    a.defineFiltrado(true);
    a.edita();
    QCOMPARE(nome.text(), QStringLiteral("NOVO"));
    nome.selectAll();
    QTest::keyClicks(&nome, QStringLiteral("MUDADO"));
    a.cancela();
    a.defineFiltrado(false);
    QCOMPARE(a.contaRegistros(), 3);
    QVERIFY(a.localiza(QStringLiteral("T_Nome"), QStringLiteral("NOVO")));
    QCOMPARE(nome.text(), QStringLiteral("NOVO"));

    // The table goes away: nothing left to show, nothing crashes.
    {
        TabelaMemoria efemera;
        efemera.defineCampos({{QStringLiteral("T_Nome"), TipoCampo::Texto, 5, {}, {}, {}}});
        efemera.abre();
        adicionaLinha(efemera, {QStringLiteral("X")});
        fonte.defineTabela(&efemera);
        QCOMPARE(nome.text(), QStringLiteral("X"));
    }
    QCOMPARE(fonte.tabela(), nullptr);
    QCOMPARE(nome.text(), QString());
}

// With auto-edit off and the table in browse state, none of typing, clicking or defineValor may
// start an edit or change a value. The decimal T_Qtd still reads 1234.5.
void TstWidgetsEdits::semEdicaoPossivelNadaEscreve() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    fonte.defineAutoEdicao(false);
    EditTexto nome;
    nome.vincula(&fonte, QStringLiteral("T_Nome"));
    EditNumero qtd;
    qtd.vincula(&fonte, QStringLiteral("T_Qtd"));
    CaixaMarcacao flag;
    flag.vincula(&fonte, QStringLiteral("T_Ativo"));
    QVERIFY(nome.isReadOnly());
    QTest::keyClicks(&nome, QStringLiteral("X"));
    flag.click();
    qtd.defineValor(5.0);
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Navegacao);
    QCOMPARE(t.comoTexto(u"T_Nome"), QStringLiteral("ALFA"));
    QVERIFY(flag.isChecked());
    QCOMPARE(t.comoFloat(u"T_Qtd"), 1234.5);

    // In edit state the edit is writable. The text is cleared and "Y" is typed, so the row holds
    // exactly "Y".
    t.edita();                      // in edit state the link can edit without auto-edit
    QVERIFY(!nome.isReadOnly());
    nome.setText(QString());
    QTest::keyClicks(&nome, QStringLiteral("Y"));
    QCOMPARE(t.comoTexto(u"T_Nome"), QStringLiteral("Y"));

    // Read-only set on the edit itself wins even while the table is in edit state.
    nome.defineSomenteLeitura(true);   // the window's own read-only wins
    QVERIFY(nome.isReadOnly());
}

// A bound EditNumeroZeros is read-only. With 8 digits, 42 shows as "00000042". After 1234567 is
// written, setting 6 digits shows all 7 digits, because a wider number is not cut.
void TstWidgetsEdits::zerosEsquerda() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    EditNumeroZeros e;
    e.vincula(&fonte, QStringLiteral("T_Num"));
    QVERIFY(e.isReadOnly());
    QCOMPARE(e.text(), QStringLiteral("000042"));
    QCOMPARE(e.valor(), 42);
    e.defineDigitos(8);
    QCOMPARE(e.text(), QStringLiteral("00000042"));
    e.defineValor(1234567);
    QCOMPARE(t.comoInteiro(u"T_Num"), 1234567);
    QCOMPARE(e.text(), QStringLiteral("01234567"));
    e.defineDigitos(6);
    QCOMPARE(e.text(), QStringLiteral("1234567"));   // wider numbers are not cut

    // An unbound EditNumeroZeros must be made writable before typing. The letter in "12a3" is
    // dropped, giving 123. With the default width, 5 shows as "000005".
    EditNumeroZeros livre;          // typed, unbound
    livre.defineSomenteLeitura(false);
    QTest::keyClicks(&livre, QStringLiteral("12a3"));
    QCOMPARE(livre.valor(), 123);
    livre.defineValor(5);
    QCOMPARE(livre.text(), QStringLiteral("000005"));
}

// The aggregate is declared before the structure and is bound like a field. Its box is read-only,
// and with no rows it is null and shows empty.
void TstWidgetsEdits::totalPorAgregado() {
    TabelaMemoria itens;
    itens.adicionaAgregado(QStringLiteral("TotalNota"), QStringLiteral("Sum(T13_Total)"));   // before the structure
    itens.defineCampos({{QStringLiteral("T13_Total"), TipoCampo::Float, 0, {}, {}, {}}});
    itens.abre();
    FonteDados fonte(&itens);
    EditNumero total;
    total.defineFormato(QStringLiteral(",0.00"));
    total.vincula(&fonte, QStringLiteral("TotalNota"));
    EditTexto comoTexto;
    comoTexto.vincula(&fonte, QStringLiteral("TotalNota"));
    QVERIFY(total.isReadOnly());
    QCOMPARE(total.text(), QString());               // no rows: null
    adicionaLinha(itens, {1000.25});
    adicionaLinha(itens, {234.25});
    // 1000.25 + 234.25 = 1234.5, shown with ",0.00" as "1.234,50". Deleting the first row leaves
    // 234.25.
    QCOMPARE(total.text(), QStringLiteral("1.234,50"));
    QCOMPARE(total.valor(), 1234.5);
    QVERIFY(!comoTexto.text().isEmpty());
    itens.primeiro();
    itens.exclui();
    QCOMPARE(total.text(), QStringLiteral("234,25"));
    // An aggregate is computed, never written, so defineValor leaves "234,25".
    total.defineValor(9.0);                          // an aggregate is never written
    QCOMPARE(total.text(), QStringLiteral("234,25"));
    // Kept across a full load of the items.
    TabelaMemoria outra;
    outra.defineCampos({{QStringLiteral("T13_Total"), TipoCampo::Float, 0, {}, {}, {}}});
    outra.abre();
    adicionaLinha(outra, {5.0});
    adicionaLinha(outra, {6.0});
    // Loading a whole dataset replaces the rows but keeps the aggregate: 5 + 6 shows "11,00".
    itens.carregaJson(outra.paraJson());
    QCOMPARE(total.text(), QStringLiteral("11,00"));
}

// An empty date edit shows the blank mask and holds an invalid QDate. defineData and limpa each
// emit dataAlterada once, and the second emission carries the invalid QDate.
void TstWidgetsEdits::dataVaziaLeEspacos() {
    EditData e;
    QCOMPARE(e.texto(), QStringLiteral("  /  /    "));
    QCOMPARE(e.displayText(), EditData::TextoVazio);
    QVERIFY(e.vazia());
    QVERIFY(!e.data().isValid());
    QSignalSpy mudou(&e, &EditData::dataAlterada);
    e.defineData(QDate(2024, 2, 29));
    QCOMPARE(e.texto(), QStringLiteral("29/02/2024"));
    QCOMPARE(e.data(), QDate(2024, 2, 29));
    QVERIFY(!e.vazia());
    e.limpa();
    QCOMPARE(e.texto(), EditData::TextoVazio);
    QVERIFY(!e.data().isValid());
    QCOMPARE(mudou.count(), 2);
    QCOMPARE(mudou.at(1).at(0).toDate(), QDate());
}

void TstWidgetsEdits::leituraDeDatas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("data");
    // Two-digit years are placed in the current century. If the current year is 2024, `seculo` is
    // 2000 and "24" reads as 2024.
    const int seculo = (QDate::currentDate().year() / 100) * 100;
    QTest::newRow("comum") << "12/03/2024" << QDate(2024, 3, 12);
    QTest::newRow("29 de fevereiro bissexto") << "29/02/2024" << QDate(2024, 2, 29);
    // Day and month must form a real calendar date: 29/02 only in a leap year, no 31 April, no
    // month 13, no day 0.
    QTest::newRow("29 de fevereiro comum") << "29/02/2023" << QDate();
    QTest::newRow("31 de abril") << "31/04/2024" << QDate();
    QTest::newRow("mes 13") << "12/13/2024" << QDate();
    QTest::newRow("dia zero") << "00/01/2024" << QDate();
    QTest::newRow("vazia") << "  /  /    " << QDate();
    // A mask only partly filled, or a year of 3 digits, reads as an invalid QDate. A part of one
    // digit padded by a blank is accepted.
    QTest::newRow("pela metade") << "12/03/    " << QDate();
    QTest::newRow("ano de 3 algarismos") << "01/03/202 " << QDate();
    QTest::newRow("ano de 2 algarismos") << "01/03/24  " << QDate(seculo + 24, 3, 1);
    QTest::newRow("partes de um algarismo") << "1 /3 /2024" << QDate(2024, 3, 1);
}

void TstWidgetsEdits::leituraDeDatas() {
    QFETCH(QString, texto);
    QFETCH(QDate, data);
    // leTexto is called without a widget, so each row checks only the text-to-date reading.
    QCOMPARE(EditData::leTexto(texto), data);
}

void TstWidgetsEdits::dataInvalidaVoltaEAvisa() {
    Mensagens msgs;
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditData;
    auto* outro = new QLineEdit;
    caixa->addWidget(e);
    caixa->addWidget(outro);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    e->defineData(QDate(2024, 1, 10));
    QSignalSpy invalida(e, &EditData::dataInvalida);

    // The 8 digits fill the mask, giving "31/02/2024". While typing, data() is an invalid QDate,
    // but the text is kept.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("31022024"));
    QCOMPARE(e->texto(), QStringLiteral("31/02/2024"));
    QVERIFY(!e->data().isValid());
    QCOMPARE(e->data(), QDate());
    // Leaving the edit with an impossible date emits dataInvalida once with the text, shows one
    // message, restores the last good date and then gives focus back. Focus returns later, which
    // is why QTRY_COMPARE waits for it.
    outro->setFocus(Qt::TabFocusReason);                 // leaving it
    QCOMPARE(invalida.count(), 1);
    QCOMPARE(invalida.at(0).at(0).toString(), QStringLiteral("31/02/2024"));
    QCOMPARE(msgs.textos, QStringList{QStringLiteral("'31/02/2024' não é uma data válida.")});
    QCOMPARE(e->texto(), QStringLiteral("10/01/2024"));  // the last good date again
    QCOMPARE(e->data(), QDate(2024, 1, 10));
    QTRY_COMPARE(janela.focusWidget(), e);               // back to the date to type it again

    // Half typed is refused the same way; an emptied edit is a valid empty date.
    e->selectAll();
    // "1203" fills only day and month. It is refused on leaving just like an impossible date, so
    // the count rises to 2.
    QTest::keyClicks(e, QStringLiteral("1203"));
    outro->setFocus(Qt::TabFocusReason);
    QCOMPARE(invalida.count(), 2);
    QCOMPARE(e->data(), QDate(2024, 1, 10));
    QTRY_COMPARE(janela.focusWidget(), e);
    e->selectAll();
    // An emptied edit is a valid empty date: no new dataInvalida, and the blank mask stays.
    QTest::keyClick(e, Qt::Key_Delete);
    outro->setFocus(Qt::TabFocusReason);
    QCOMPARE(invalida.count(), 2);
    QCOMPARE(e->texto(), EditData::TextoVazio);
    QVERIFY(!e->data().isValid());
}

void TstWidgetsEdits::dataDigitadaEscreveNoCampo() {
    Mensagens msgs;
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditData;
    auto* outro = new QLineEdit;
    caixa->addWidget(e);
    caixa->addWidget(outro);
    e->vincula(&fonte, QStringLiteral("T_Data"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    e->setFocus();
    e->selectAll();
    // "0102" leaves the year blank, so nothing is written yet and the row keeps 12/03/2024. Once
    // "2025" completes it, 01/02/2025 is written and the table is in edit state.
    QTest::keyClicks(e, QStringLiteral("0102"));
    QCOMPARE(t.comoData(u"T_Data"), QDate(2024, 3, 12));   // nothing taken until it is a date
    QTest::keyClicks(e, QStringLiteral("2025"));
    QCOMPARE(t.comoData(u"T_Data"), QDate(2025, 2, 1));
    QCOMPARE(t.estado(), TabelaMemoria::Estado::Edicao);

    e->selectAll();
    // An incomplete date left behind gives one message, and the edit shows again what the row
    // holds.
    QTest::keyClicks(e, QStringLiteral("3102"));
    outro->setFocus(Qt::TabFocusReason);
    QCOMPARE(msgs.textos.size(), 1);
    QCOMPARE(e->texto(), QStringLiteral("01/02/2025"));     // what the row holds
    QCOMPARE(t.comoData(u"T_Data"), QDate(2025, 2, 1));

    e->selectAll();
    // Deleting the date writes null. Cancel brings back the row's 12/03/2024, and the null row 1
    // shows the blank mask.
    QTest::keyClick(e, Qt::Key_Delete);
    QVERIFY(t.nulo(u"T_Data"));
    t.cancela();
    QCOMPARE(e->texto(), QStringLiteral("12/03/2024"));
    t.proximo();
    QCOMPARE(e->texto(), EditData::TextoVazio);
}

void TstWidgetsEdits::calendarioEscolheData() {
    TabelaMemoria t;
    preparaTabelaExemplo(t);
    FonteDados fonte(&t);
    QWidget janela;
    auto* caixa = new QVBoxLayout(&janela);
    auto* e = new EditData;
    caixa->addWidget(e);
    e->vincula(&fonte, QStringLiteral("T_Data"));
    janela.show();
    // Only exposure is awaited here. The calendar is driven by key and signal, not by focus moving
    // between widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    e->setFocus();
    // Alt+Down opens the calendar on the edit's current date.
    QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(e->calendarioAberto());
    QCOMPARE(e->calendario()->selectedDate(), QDate(2024, 3, 12));   // opens on the edit's date
    e->calendario()->setSelectedDate(QDate(2024, 3, 20));
    // activated is emitted by hand in place of a click on a day. It must close the calendar and
    // write the chosen date to both the edit and the row.
    emit e->calendario()->activated(e->calendario()->selectedDate());
    QVERIFY(!e->calendarioAberto());
    QCOMPARE(e->texto(), QStringLiteral("20/03/2024"));
    QCOMPARE(t.comoData(u"T_Data"), QDate(2024, 3, 20));

    // An empty unbound edit opens its calendar on today's date.
    EditData livre;                 // an empty edit opens on today
    livre.abreCalendario();
    QCOMPARE(livre.calendario()->selectedDate(), QDate::currentDate());
}

// QTEST_MAIN creates a full QApplication, which the widgets, focus and clipboard in these slots
// need.
QTEST_MAIN(TstWidgetsEdits)
#include "tst_widgets_edits.moc"

// Texts longer than their box: a text edit without the focus and a lookup combo show the beginning
// of the text ended by "…" — drawn pixel for pixel as a box holding just that shortened text —
// whether the program filled the box or the user typed into it and left, enabled or not; the value
// stays whole, the whole text is the tooltip, and the focused edit shows what is being typed.
#include "Apoio.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolTip>

namespace {

const QString kLongo = QStringLiteral("DISTRIBUIDORA BRASILEIRA DE MATERIAIS HOSPITALARES LTDA");

// A lookup whose drawing the test can ask about.
class Combo : public ComboLookup {
public:
    using ComboLookup::ComboLookup;
    // The width Qt's label drawing gives the text: the edit field less a pixel on each side.
    int larguraTexto() const
    {
        QStyleOptionComboBox o;
        initStyleOption(&o);
        return style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this).width() - 2;
    }
};

QImage imagem(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The longest beginning of `texto` ended by "…" that a plain line edit (Qt's own drawing, which
// scrolls to its cursor) shows whole: with the cursor at its end, nothing scrolls out.
QString cabeNoEdit(QLineEdit& e, const QString& texto)
{
    for (qsizetype k = texto.size() - 1; k > 0; --k) {
        const QString r = texto.left(k) + QStringLiteral("…");
        e.setText(r);
        e.setCursorPosition(0);
        const QImage inicio = imagem(&e);
        e.setCursorPosition(int(r.size()));
        if (imagem(&e) == inicio)
            return r;
    }
    return {};
}

QString dica(QWidget* w)
{
    QHelpEvent ev(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w, &ev);
    return ev.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TstWidgetsTextoLongo : public QObject {
    Q_OBJECT
private slots:
    void edit_data();
    void edit();
    void lookup_data();
    void lookup();
};

void TstWidgetsTextoLongo::edit_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("preenchido pelo programa") << "programa";
    QTest::newRow("digitado e deixado") << "digitado";
    QTest::newRow("desabilitado") << "desabilitado";
}

void TstWidgetsTextoLongo::edit()
{
    QFETCH(QString, como);
    QWidget janela;
    auto* h = new QHBoxLayout(&janela);
    auto* e = new EditTexto(EditTexto::Caixa::Maiusculas, 60);
    auto* referencia = new QLineEdit;
    auto* outro = new EditTexto;
    for (QLineEdit* w : {static_cast<QLineEdit*>(e), referencia, static_cast<QLineEdit*>(outro)}) {
        w->setFixedWidth(220);
        h->addWidget(w);
    }
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    outro->setFocus();   // the user is in another box
    const QString curto = cabeNoEdit(*referencia, kLongo);
    QVERIFY(!curto.isEmpty() && curto.size() < kLongo.size());
    referencia->setCursorPosition(0);

    if (como == QLatin1String("digitado")) {
        e->setFocus();
        QTest::keyClicks(e, kLongo.toLower());
        QVERIFY(imagem(e) != imagem(referencia));   // while typing, its end shows
        outro->setFocus();
    } else {
        e->setText(kLongo);
        e->setEnabled(como != QLatin1String("desabilitado"));
        referencia->setEnabled(e->isEnabled());
    }
    QCOMPARE(e->text(), kLongo);
    QCOMPARE(imagem(e), imagem(referencia));
    QCOMPARE(dica(e), kLongo);
    QCOMPARE(dica(referencia), QString());   // a text that fits has no tooltip of its own
}

void TstWidgetsTextoLongo::lookup_data()
{
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("habilitado") << true;
    QTest::newRow("desabilitado") << false;
}

void TstWidgetsTextoLongo::lookup()
{
    QFETCH(bool, habilitado);
    TabelaMemoria lista;
    lista.defineCampos({{QStringLiteral("T08_NumFornec"), TipoCampo::Inteiro, 0, {}, {}, {}},
                        {QStringLiteral("T08_Fornecedor"), TipoCampo::Texto, 60, {}, {}, {}}});
    lista.abre();
    adicionaLinha(lista, {1, kLongo});
    adicionaLinha(lista, {2, QString()});
    FonteDados fonte(&lista);
    QWidget janela;
    auto* h = new QHBoxLayout(&janela);
    auto* c = new Combo;
    auto* referencia = new Combo;
    for (Combo* w : {c, referencia}) {
        w->defineLista(&fonte, QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"));
        w->setFixedWidth(240);
        w->setEnabled(habilitado);
        h->addWidget(w);
    }
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    c->defineValorChave(1);
    // The reference shows the shortened text itself (as the second row's name), which fits.
    const QString curto = c->fontMetrics().elidedText(kLongo, Qt::ElideRight, c->larguraTexto());
    QVERIFY(curto.endsWith(QStringLiteral("…")) && curto.size() < kLongo.size());
    lista.vaiPara(1);
    lista.edita();
    lista.defineValor(QStringLiteral("T08_Fornecedor"), curto);
    lista.grava();
    referencia->defineValorChave(2);
    QCOMPARE(referencia->currentText(), curto);

    QCOMPARE(c->currentText(), kLongo);
    QCOMPARE(imagem(c), imagem(referencia));
    QCOMPARE(dica(c), kLongo);
    QCOMPARE(dica(referencia), QString());
}

QTEST_MAIN(TstWidgetsTextoLongo)
#include "tst_widgets_texto_longo.moc"

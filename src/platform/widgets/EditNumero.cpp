#include "EditNumero.h"
#include "TextoNumero.h"

#include "Guarda.h"

#include "platform/dataset/ErroVorrelo.h"

#include <cmath>
#include <utility>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRegularExpressionValidator>
#include <QValidator>

class ValidadorNumero : public QValidator {
public:
    explicit ValidadorNumero(EditNumero* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& texto, int&) const override {
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        if (texto.size() > m_edit->maximoCaracteres())
            return Invalid;
        int i = 0;
        if (texto.startsWith(QLatin1Char('-'))) {
            if (!m_edit->m_negativo)
                return Invalid;
            i = 1;
        }
        int virgula = -1, decimais = 0;
        for (; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c == QLatin1Char(',')) {
                if (virgula >= 0 || m_edit->m_casas == 0)
                    return Invalid;
                virgula = i;
            } else if (c.isDigit()) {
                if (virgula >= 0 && ++decimais > m_edit->m_casas)
                    return Invalid;
            } else {
                return Invalid;
            }
        }
        Decimal v;
        bool vazio = false;
        if (!TextoNumero::le(texto, &v, &vazio))
            return vazio ? Intermediate : Invalid;
        const double d = v.paraDouble();
        if (d > m_edit->m_maximo || d < -m_edit->m_maximo)
            return Invalid;
        return Acceptable;
    }
private:
    EditNumero* m_edit;
};

EditNumero::EditNumero(QWidget* pai) : QLineEdit(pai), m_vinculo(new VinculoCampo(this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new ValidadorNumero(this));
    connect(m_vinculo, &VinculoCampo::atualizar, this, &EditNumero::atualiza);
    connect(this, &QLineEdit::textEdited, this, &EditNumero::aoEditar);
    atualiza();
}

void EditNumero::defineCasasDecimais(int casas) {
    m_casas = qBound(0, casas, Decimal::Casas);
    mostra();
}

void EditNumero::defineFormato(const QString& formato) {
    m_formato = formato;
    mostra();
}

QString EditNumero::formatoEfetivo() const {
    if (!m_formato.isEmpty())
        return m_formato;
    if (const DefCampo* d = m_vinculo->defCampo(); d && !d->formato.isEmpty())
        return d->formato;
    return Formatos::formatoCasas(m_casas);
}

void EditNumero::defineMaximo(double maximo) {
    m_maximo = maximo;
    remede();
}

void EditNumero::definePermiteNegativo(bool permite) {
    m_negativo = permite;
    remede();
}

int EditNumero::maximoCaracteres() const {
    // The whole digits of the maximum, the comma and the places, the sign.
    const double inteiro = std::floor(std::fabs(m_maximo));
    const int digitos = inteiro < 1e18 ? int(QString::number(qint64(inteiro)).size()) : 18;
    return digitos + (m_casas > 0 ? 1 + m_casas : 0) + (m_negativo ? 1 : 0);
}

void EditNumero::defineSomenteLeitura(bool somenteLeitura) {
    m_somenteLeitura = somenteLeitura;
    atualiza();
}

double EditNumero::valor() const {
    if (!m_temValor)
        return 0.0;
    return m_ehReal ? m_real : m_valor.paraDouble();
}

Decimal EditNumero::valorDecimal() const { return m_temValor ? m_valor : Decimal(); }

bool EditNumero::vazio() const { return !m_temValor; }

namespace {
// Whole parts the exact decimal holds, with a margin for its rounding.
bool cabeNoDecimal(double v) { return std::isfinite(v) && std::fabs(v) < 9.2e12; }
}

void EditNumero::defineValor(double valor) {
    if (!cabeNoDecimal(valor) && std::isfinite(valor) && !m_vinculo->vinculado()) {
        m_real = valor;
        m_ehReal = true;
        m_valor = Decimal();
        m_temValor = true;
        m_proposto = true;
        mostra();
        emit valorAlterado();
        return;
    }
    defineValor(Decimal::deDouble(valor));
}

void EditNumero::defineValor(const Decimal& valor) {
    m_proposto = true;
    if (m_vinculo->vinculado()) {
        if (const DefCampo* d = m_vinculo->defCampo(); d && m_vinculo->grava(TextoNumero::paraCampo(valor, d->tipo)))
            atualiza();
        return;
    }
    m_valor = valor;
    m_temValor = true;
    m_ehReal = false;
    mostra();
    emit valorAlterado();
}

void EditNumero::propoeValor(double valor) {
    if (!std::isfinite(valor) || !cabeNoDecimal(valor)) {
        defineValor(valor);
        return;
    }
    defineValor(Decimal::deDouble(valor).arredondado(m_casas));
}

void EditNumero::limpa() {
    m_proposto = true;
    if (m_vinculo->vinculado()) {
        if (m_vinculo->grava(QVariant()))
            atualiza();
        return;
    }
    m_temValor = false;
    m_ehReal = false;
    m_valor = Decimal();
    mostra();
    emit valorAlterado();
}

void EditNumero::atualiza() {
    const bool tinha = m_temValor, eraReal = m_ehReal;
    const Decimal antes = m_valor;
    const double realAntes = m_real;
    if (m_vinculo->vinculado()) {
        setReadOnly(m_somenteLeitura || !m_vinculo->podeEditar());
        const QVariant v = m_vinculo->valor();
        const int tipo = v.metaType().id();
        Decimal d;
        m_ehReal = false;
        if ((tipo == QMetaType::Double || tipo == QMetaType::Float) && !v.isNull() && std::isfinite(v.toDouble())) {
            // A Float (a total) is shown as the grids and reports show it, whatever its size.
            m_real = v.toDouble();
            m_ehReal = true;
            m_temValor = true;
            m_valor = cabeNoDecimal(m_real) ? Decimal::deDouble(m_real) : Decimal();
        } else {
            try {
                m_temValor = TextoNumero::deCampo(v, &d);
            } catch (const ErroVorrelo&) {
                m_temValor = false;
            }
            m_valor = m_temValor ? d : Decimal();
        }
    } else {
        setReadOnly(m_somenteLeitura);
    }
    // A figure that came from the row (another row, a value the program wrote) is a proposed one;
    // the row showing back what was typed leaves the box as the clerk's.
    if (tinha != m_temValor || eraReal != m_ehReal || antes != m_valor || (m_ehReal && realAntes != m_real))
        m_proposto = true;
    mostra();
}

void EditNumero::mostra() {
    m_exibindo = !(hasFocus() && !isReadOnly());
    QString texto;
    if (m_temValor && m_ehReal && !(hasFocus() && !isReadOnly()))
        texto = Formatos::formataNumero(m_real, formatoEfetivo());
    else if (m_temValor)
        texto = hasFocus() && !isReadOnly() ? TextoNumero::paraEdicao(m_valor, m_casas)
                                            : Formatos::formataNumero(m_valor, formatoEfetivo());
    if (texto != text())
        setText(texto);
    remede();
}

QString EditNumero::textoMaisLargo() const {
    const QString f = formatoEfetivo();
    const QString maior = Formatos::formataNumero(m_maximo, f);
    if (!m_negativo)
        return maior;
    const QString menor = Formatos::formataNumero(-m_maximo, f);
    return fontMetrics().horizontalAdvance(menor) > fontMetrics().horizontalAdvance(maior) ? menor : maior;
}

int EditNumero::larguraPara(const QString& texto) const {
    // As QLineEdit measures itself, with the text in place of its usual 17 "x": the text, the
    // margins the edit keeps on either side (2 each), its text and contents margins, the cursor,
    // and what the style adds around them (frame and padding).
    const QFontMetrics fm = fontMetrics();
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    const int w = fm.horizontalAdvance(texto) + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right() + 1;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, fm.height()), this).width();
}

int EditNumero::larguraPedida() const {
    return qMax(larguraPara(textoMaisLargo()), larguraPara(text()));
}

void EditNumero::remede() {
    // The layout is told only when the width asked for changes (another format, maximum or sign, the
    // field's format with a new table, a figure wider than the widest shown), not at every row.
    const int largura = larguraPedida();
    if (largura != m_larguraPedida) {
        m_larguraPedida = largura;
        updateGeometry();
    }
}

QSize EditNumero::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    s.setWidth(larguraPedida());
    return s;
}

QSize EditNumero::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(qMax(s.width(), sizeHint().width()));
    return s;
}

void EditNumero::aoEditar(const QString& texto) {
    Decimal v;
    bool vazio = false;
    if (TextoNumero::le(texto, &v, &vazio)) {
        m_valor = v;
        m_temValor = true;
        m_ehReal = false;
    } else if (vazio) {
        m_ehReal = false;
        m_valor = Decimal();
        m_temValor = false;
    } else {
        return;
    }
    m_proposto = false;
    m_exibindo = false;
    if (m_vinculo->vinculado()) {
        const DefCampo* d = m_vinculo->defCampo();
        m_vinculo->grava(m_temValor && d ? TextoNumero::paraCampo(m_valor, d->tipo) : QVariant());
    }
    emit valorAlterado();
}

void EditNumero::focusInEvent(QFocusEvent* evento) {
    // Back from a popup of its own (the context menu) the box was never left: its text and the
    // part chosen in it stay.
    if (evento->reason() == Qt::PopupFocusReason && !m_exibindo) {
        QLineEdit::focusInEvent(evento);
        return;
    }
    if (!isReadOnly())
        m_exibindo = false;
    if (!isReadOnly() && m_temValor) {
        // The plain form replaces the display form; a text chosen whole (a grid's editor) stays so.
        const bool tudo = hasSelectedText() && selectedText() == text();
        setText(TextoNumero::paraEdicao(m_valor, m_casas));
        if (tudo)
            selectAll();
    }
    m_entrouPorClique = evento->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(evento);
}

void EditNumero::focusOutEvent(QFocusEvent* evento) {
    m_entrouPorClique = false;
    QLineEdit::focusOutEvent(evento);
    if (evento->reason() != Qt::PopupFocusReason)
        mostra();
}

void EditNumero::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The desktop's selection pasted with the middle button, at the caret the press placed.
        if (!isReadOnly()) {
            deselect();
            cola(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        m_entrouPorClique = false;
        return;
    }
    QLineEdit::mouseReleaseEvent(evento);
    const bool entrada = std::exchange(m_entrouPorClique, false);
    // A click places the caret where it lands; in a box that holds zero (or nothing), or in a
    // figure the program proposed (an average cost as the unit value), that would mix what is typed
    // into it (5 -> 50,00, 1500,43329): the click that enters the box selects the whole text
    // instead, as Tab does, so that what is typed replaces it. In a zero every click does; in a
    // proposed figure a further click places the caret. A drag that chose a part keeps it.
    if (evento->button() == Qt::LeftButton && !isReadOnly() && !hasSelectedText()
        && (!m_temValor || (m_ehReal ? m_real == 0 : m_valor == Decimal()) || (entrada && m_proposto)))
        selectAll();
}

void EditNumero::mouseDoubleClickEvent(QMouseEvent* evento) {
    // A figure is one thing: the double-click chooses all of it (not the digits on one side of the
    // comma, which a typed 5 would turn 100,43329 into 100,5).
    QLineEdit::mouseDoubleClickEvent(evento);
    if (evento->button() == Qt::LeftButton)
        selectAll();
}

namespace {
// The pasted text as a message quotes it: on one line, at most 40 characters.
QString citacao(const QString& texto) {
    QString t = texto.simplified();
    if (t.size() > 40)
        t = t.left(39) + QChar(0x2026);
    return t;
}
}

void EditNumero::cola(const QString& colado) {
    if (isReadOnly())
        return;
    // A spreadsheet cell comes with its line end; blanks and tabs around a figure are not part of it.
    const QString limpo = colado.trimmed();
    if (limpo.isEmpty() && !hasSelectedText())
        return;
    // The figure the box would hold: what stands before and after the caret (or the chosen text)
    // with the paste between them, read as the boxes show figures. The display form (the box without
    // the focus) is replaced whole.
    QString antes, depois;
    if (!m_exibindo) {
        const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
        const int fim = hasSelectedText() ? selectionEnd() : inicio;
        antes = text().left(inicio);
        depois = text().mid(fim);
    }
    const QString citado = citacao(colado);
    QString plano, motivo;
    int decimais = 0;
    switch (TextoNumero::leExibido(antes + limpo + depois, m_casas, &plano, &decimais)) {
    case TextoNumero::Leitura::NaoFigura:
        motivo = QStringLiteral("'%1' não é um valor válido. Cole o número como a tela o mostra, por exemplo 1.234,56.")
                     .arg(citado);
        break;
    case TextoNumero::Leitura::CasasDemais:
        motivo = m_casas == 0
                     ? QStringLiteral("'%1' tem casas decimais; este campo aceita apenas números inteiros.").arg(citado)
                     : QStringLiteral("'%1' tem %2 casas decimais; este campo aceita até %3.")
                           .arg(citado, QString::number(decimais), QString::number(m_casas));
        break;
    case TextoNumero::Leitura::Figura: {
        Decimal v;
        TextoNumero::le(plano, &v);
        int posicao = 0;
        QString validado = plano;
        if (v < Decimal() && !m_negativo)
            motivo = QStringLiteral("'%1' é negativo; este campo não aceita valores negativos.").arg(citado);
        else if (v.paraDouble() > m_maximo || v.paraDouble() < -m_maximo)
            motivo = QStringLiteral("'%1' passa do valor máximo aceito neste campo, %2.")
                         .arg(citado, Formatos::formataNumero(m_maximo, Formatos::formatoCasas(m_casas)));
        else if (validator()->validate(validado, posicao) == QValidator::Invalid)
            motivo = QStringLiteral("'%1' não cabe neste campo.").arg(citado);
        break;
    }
    }
    if (!motivo.isEmpty()) {
        Guarda::exibe(motivo, this);
        return;
    }
    // As typed: through the validator, one step to undo, the field written (textEdited).
    selectAll();
    insert(plano);
    setCursorPosition(qMax(0, int(text().size() - depois.size())));
}

void EditNumero::keyPressEvent(QKeyEvent* evento) {
    if (evento->matches(QKeySequence::Paste) && !isReadOnly()) {
        cola(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

void EditNumero::contextMenuEvent(QContextMenuEvent* evento) {
    // The line edit's own menu, its "paste" reading the figure as a typed paste does.
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // The entry is known by its text (the line edit's own, in the language in use).
    const QString colar = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* acao : menu->actions()) {
        if (acao->objectName() == QLatin1String("edit-paste") || acao->text().section(QLatin1Char('\t'), 0, 0) == colar) {
            acao->setObjectName(QStringLiteral("edit-paste"));
            disconnect(acao, &QAction::triggered, nullptr, nullptr);
            connect(acao, &QAction::triggered, this,
                    [this] { cola(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->globalPos());
}

void EditNumero::dropEvent(QDropEvent* evento) {
    // Digits dragged inside the box move as the line edit moves them; a text dropped from elsewhere
    // is a paste at the place it is dropped.
    if (isReadOnly() || evento->source() == this || !evento->mimeData()->hasText()) {
        QLineEdit::dropEvent(evento);
        return;
    }
    const QString texto = evento->mimeData()->text();
    evento->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
    deselect();
    setCursorPosition(cursorPositionAt(evento->position().toPoint()));
    cola(texto);
}

// ---------------------------------------------------------------------------------------------

EditNumeroZeros::EditNumeroZeros(QWidget* pai) : QLineEdit(pai), m_vinculo(new VinculoCampo(this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), this));
    connect(m_vinculo, &VinculoCampo::atualizar, this, &EditNumeroZeros::atualiza);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        bool ok = false;
        const qint64 v = texto.toLongLong(&ok);
        m_temValor = ok;
        m_valor = ok ? v : 0;
        if (m_vinculo->vinculado())
            m_vinculo->grava(ok ? QVariant::fromValue(v) : QVariant());
    });
    connect(this, &QLineEdit::editingFinished, this, &EditNumeroZeros::mostra);
    atualiza();
}

void EditNumeroZeros::defineDigitos(int digitos) {
    m_digitos = qMax(0, digitos);
    mostra();
}

void EditNumeroZeros::defineSomenteLeitura(bool somenteLeitura) {
    m_somenteLeitura = somenteLeitura;
    atualiza();
}

void EditNumeroZeros::defineValor(qint64 valor) {
    if (m_vinculo->vinculado()) {
        if (m_vinculo->grava(QVariant::fromValue(valor)))
            atualiza();
        return;
    }
    m_valor = valor;
    m_temValor = true;
    mostra();
}

void EditNumeroZeros::limpa() {
    if (m_vinculo->vinculado()) {
        if (m_vinculo->grava(QVariant()))
            atualiza();
        return;
    }
    m_temValor = false;
    m_valor = 0;
    mostra();
}

void EditNumeroZeros::atualiza() {
    if (m_vinculo->vinculado()) {
        setReadOnly(m_somenteLeitura || !m_vinculo->podeEditar());
        Decimal d;
        m_temValor = TextoNumero::deCampo(m_vinculo->valor(), &d);
        m_valor = m_temValor ? TextoNumero::paraCampo(d, TipoCampo::Inteiro).toLongLong() : 0;
    } else {
        setReadOnly(m_somenteLeitura);
    }
    mostra();
}

void EditNumeroZeros::mostra() {
    QString texto;
    if (m_temValor)
        texto = m_digitos > 0 ? Formatos::formataNumero(double(m_valor), QString(m_digitos, QLatin1Char('0')))
                              : QString::number(m_valor);
    if (texto != text())
        setText(texto);
}

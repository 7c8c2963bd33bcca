/*
 * Keeps a line edit in step with a field through VinculoCampo: its atualizar signal calls
 * atualiza, which reapplies the length limit and the read-only state and reloads the text from the
 * row, while each edit made by the user is written back into the row at once. A validator rewrites
 * the case of whatever enters the box. m_digitando is raised only while keys or input-method
 * events are being handled, so a change the program makes can be told from one being typed.
 * Painting and tooltips go to TextoLongo first and fall back to QLineEdit when it declines.
 */
#include "EditTexto.h"
#include "TextoLongo.h"
#include "platform/dataset/Formatos.h"

#include <QEvent>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {
// Turns the letters of whatever is typed or pasted into capitals or small letters.
class ValidadorCaixa : public QValidator {
public:
    ValidadorCaixa(EditTexto::Caixa caixa, QObject* pai) : QValidator(pai), m_caixa(caixa) {}
    // Always answers Acceptable: it never refuses input, it only rewrites the text in place.
    State validate(QString& texto, int&) const override {
        if (m_caixa == EditTexto::Caixa::Maiusculas)
            texto = texto.toUpper();
        else if (m_caixa == EditTexto::Caixa::Minusculas)
            texto = texto.toLower();
        return Acceptable;
    }
private:
    EditTexto::Caixa m_caixa;
};
} // namespace

EditTexto::EditTexto(QWidget* pai) : QLineEdit(pai), m_vinculo(new VinculoCampo(this)) {
    connect(m_vinculo, &VinculoCampo::atualizar, this, &EditTexto::atualiza);
    // textEdited comes only from the user, so the setText in atualiza does not write the same
    // value back into the field.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (m_vinculo->vinculado())
            m_vinculo->grava(texto);
    });
    // A text put in by the program (a name found, the current row's value) is read from its
    // beginning: a long one that does not fit would otherwise show its end.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!hasFocus() && !m_digitando)
            setCursorPosition(0);
    });
    atualiza();
}

EditTexto::EditTexto(Caixa caixa, int maximoCaracteres, QWidget* pai) : EditTexto(pai) {
    defineCaixa(caixa);
    defineMaximoCaracteres(maximoCaracteres);
}

bool EditTexto::event(QEvent* evento) {
    if (evento->type() == QEvent::ToolTip) {
        QStyleOptionFrame opcao;
        initStyleOption(&opcao);
        if (TextoLongo::mostraDica(this, evento, text(), TextoLongo::editCorta(this, opcao)))
            return true;
    }
    return QLineEdit::event(evento);
}

void EditTexto::paintEvent(QPaintEvent* evento) {
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    if (!TextoLongo::pintaEdit(this, opcao))
        QLineEdit::paintEvent(evento);
}

void EditTexto::keyPressEvent(QKeyEvent* evento) {
    // The flag is up only while the base class handles the key, so the textChanged it emits sees a
    // typed change and leaves the caret where it is.
    m_digitando = true;
    QLineEdit::keyPressEvent(evento);
    m_digitando = false;
}

void EditTexto::inputMethodEvent(QInputMethodEvent* evento) {
    m_digitando = true;
    QLineEdit::inputMethodEvent(evento);
    m_digitando = false;
}

void EditTexto::defineCaixa(Caixa caixa) {
    m_caixa = caixa;
    // The previous validator is deleted here before the new one is set, so switching the case many
    // times does not pile up validators.
    delete validator();
    setValidator(caixa == Caixa::Normal ? nullptr : new ValidadorCaixa(caixa, this));
}

void EditTexto::defineMaximoCaracteres(int maximo) {
    m_maximo = qMax(0, maximo);
    aplicaLimite();
}

void EditTexto::defineSomenteLeitura(bool somenteLeitura) {
    m_somenteLeitura = somenteLeitura;
    atualiza();
}

void EditTexto::aplicaLimite() {
    int limite = m_maximo;
    // The field's size bounds the limit: maximum 50 with a field of 30 gives 30, and maximum 0
    // with a field of 30 gives 30.
    if (const DefCampo* d = m_vinculo->defCampo(); d && d->tipo == TipoCampo::Texto && d->tamanho > 0)
        limite = limite > 0 ? qMin(limite, d->tamanho) : d->tamanho;
    // With no limit left, the length returns to QLineEdit's default of 32767, so the size of a
    // former field does not linger.
    if (limite > 0)
        setMaxLength(limite);
    else if (m_vinculo->vinculado() || m_maximo == 0)
        setMaxLength(32767);
}

void EditTexto::atualiza() {
    aplicaLimite();
    if (!m_vinculo->vinculado()) {
        setReadOnly(m_somenteLeitura);
        return;
    }
    setReadOnly(m_somenteLeitura || !m_vinculo->podeEditar());
    const QVariant v = m_vinculo->valor();
    QString texto;
    if (v.isValid() && !v.isNull()) {
        try {
            // Aggregate values are formatted from the variant itself, other values use the table's
            // text for the field; a throw leaves the box empty.
            texto = m_vinculo->ehAgregado() ? Formatos::formataValor(v) : m_vinculo->tabela()->comoTexto(m_vinculo->campo());
        } catch (...) {
        }
    }
    // Writing only when the text differs keeps the caret and the undo history, as after the user's
    // own edit comes back from the row.
    if (texto != text())
        setText(texto);
}

#include "EditNumero.h"
#include "TextoNumero.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

class ValidadorNumero : public QValidator {
public:
    explicit ValidadorNumero(EditNumero* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& texto, int&) const override {
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        if (m_edit->m_maxCaracteres > 0 && texto.size() > m_edit->m_maxCaracteres)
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

void EditNumero::defineMaximo(double maximo) { m_maximo = maximo; }

void EditNumero::definePermiteNegativo(bool permite) { m_negativo = permite; }

void EditNumero::defineSomenteLeitura(bool somenteLeitura) {
    m_somenteLeitura = somenteLeitura;
    atualiza();
}

double EditNumero::valor() const { return m_temValor ? m_valor.paraDouble() : 0.0; }

Decimal EditNumero::valorDecimal() const { return m_temValor ? m_valor : Decimal(); }

bool EditNumero::vazio() const { return !m_temValor; }

void EditNumero::defineValor(double valor) { defineValor(Decimal::deDouble(valor)); }

void EditNumero::defineValor(const Decimal& valor) {
    if (m_vinculo->vinculado()) {
        if (const DefCampo* d = m_vinculo->defCampo(); d && m_vinculo->grava(TextoNumero::paraCampo(valor, d->tipo)))
            atualiza();
        return;
    }
    m_valor = valor;
    m_temValor = true;
    mostra();
    emit valorAlterado();
}

void EditNumero::limpa() {
    if (m_vinculo->vinculado()) {
        if (m_vinculo->grava(QVariant()))
            atualiza();
        return;
    }
    m_temValor = false;
    m_valor = Decimal();
    mostra();
    emit valorAlterado();
}

void EditNumero::atualiza() {
    if (m_vinculo->vinculado()) {
        setReadOnly(m_somenteLeitura || !m_vinculo->podeEditar());
        Decimal v;
        m_temValor = TextoNumero::deCampo(m_vinculo->valor(), &v);
        m_valor = m_temValor ? v : Decimal();
    } else {
        setReadOnly(m_somenteLeitura);
    }
    mostra();
}

void EditNumero::mostra() {
    QString texto;
    if (m_temValor)
        texto = hasFocus() && !isReadOnly() ? TextoNumero::paraEdicao(m_valor, m_casas)
                                            : Formatos::formataNumero(m_valor, formatoEfetivo());
    if (texto != text())
        setText(texto);
}

void EditNumero::aoEditar(const QString& texto) {
    Decimal v;
    bool vazio = false;
    if (TextoNumero::le(texto, &v, &vazio)) {
        m_valor = v;
        m_temValor = true;
    } else if (vazio) {
        m_valor = Decimal();
        m_temValor = false;
    } else {
        return;
    }
    if (m_vinculo->vinculado()) {
        const DefCampo* d = m_vinculo->defCampo();
        m_vinculo->grava(m_temValor && d ? TextoNumero::paraCampo(m_valor, d->tipo) : QVariant());
    }
    emit valorAlterado();
}

void EditNumero::focusInEvent(QFocusEvent* evento) {
    if (!isReadOnly() && m_temValor)
        setText(TextoNumero::paraEdicao(m_valor, m_casas));
    QLineEdit::focusInEvent(evento);
}

void EditNumero::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    mostra();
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

/*
 * Turns fields of the client's current row into typed values, refusing malformed data with Recusa,
 * and collects the checks that save and delete handlers share: document dates, the value limit,
 * list filters, SQL value binding, and CPF/CNPJ and e-mail checks. inteiro, decimal and data first
 * call vazio, so an absent, null or blank field means "no value" before any conversion is tried.
 * chave, textoLimitado and dataDocumento build on those readers. Each refusal carries the field
 * name or a fixed message.
 */
#include "server/eventos/Apoio.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace servidor::apoio {

namespace {

// Being noreturn lets inteiro and decimal end with this call instead of a return.
[[noreturn]] void dadosInvalidos(QStringView campo)
{
    throw Recusa(QStringLiteral("Dados inválidos: %1.").arg(campo.toString()));
}

// Decimal is a registered custom type, so it is recognised by its metatype id rather than a
// QMetaType constant.
bool ehDecimal(const QVariant& v) { return v.userType() == qMetaTypeId<Decimal>(); }

} // namespace

bool temCampo(const TabelaMemoria& t, QStringView campo)
{
    return t.temCampo(campo);
}

bool vazio(const TabelaMemoria& t, QStringView campo)
{
    if (!t.temCampo(campo) || t.nulo(campo))
        return true;
    const QVariant v = t.valor(campo);
    // Only text can be blank; a numeric 0 is not empty.
    if (v.userType() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

QString texto(const TabelaMemoria& t, QStringView campo)
{
    if (!t.temCampo(campo) || t.nulo(campo))
        return QString();
    const QVariant v = t.valor(campo);
    if (ehDecimal(v))
        return v.value<Decimal>().paraTexto();
    if (v.userType() == QMetaType::QString)
        return v.toString();
    // Types other than text and Decimal use the table's own text conversion.
    return t.comoTexto(campo);
}

std::optional<qint64> inteiro(const TabelaMemoria& t, QStringView campo)
{
    if (vazio(t, campo))
        return std::nullopt;
    const QVariant v = t.valor(campo);
    switch (v.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Only whole doubles up to 9e15, below 2^53, are accepted, so the cast is exact: 12.0
        // gives 12, while 12.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            dadosInvalidos(campo);
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding blanks are ignored: " 42 " gives 42, and "4.2" is refused.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            dadosInvalidos(campo);
        return n;
    }
    default:
        break;
    }
    if (ehDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        // A Decimal of 3 has escalado 3×Escala and yields 3; 3.5 leaves a remainder and is
        // refused.
        if (d.escalado() % Decimal::Escala != 0)
            dadosInvalidos(campo);
        return d.escalado() / Decimal::Escala;
    }
    dadosInvalidos(campo);
}

std::optional<Decimal> decimal(const TabelaMemoria& t, QStringView campo)
{
    if (vazio(t, campo))
        return std::nullopt;
    const QVariant v = t.valor(campo);
    if (ehDecimal(v))
        return v.value<Decimal>();
    switch (v.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 n = v.toLongLong();
        if (n > 9'000'000'000'000LL || n < -9'000'000'000'000LL)
            dadosInvalidos(campo);
        return Decimal::deInteiro(n);
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.0e11)
            dadosInvalidos(campo);
        return Decimal::deDouble(d);
    }
    case QMetaType::QString:
        try {
            const Decimal d = Decimal::deTexto(v.toString().trimmed());
            return d;
        } catch (const ErroVorrelo&) {
            // dadosInvalidos never returns, so a parse failure cannot fall through into default.
            dadosInvalidos(campo);
        }
    default:
        break;
    }
    dadosInvalidos(campo);
}

bool flag(const TabelaMemoria& t, QStringView campo)
{
    if (!t.temCampo(campo) || t.nulo(campo))
        return false;
    const QVariant v = t.valor(campo);
    if (v.userType() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        // Any other text, "N" included, reads as false; non-text values use the table's boolean
        // conversion.
        return s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("-1")
            || s == QLatin1String("T") || s == QLatin1String("S");
    }
    return t.comoBooleano(campo);
}

QDate data(const TabelaMemoria& t, QStringView campo)
{
    if (vazio(t, campo))
        return QDate();
    const QVariant v = t.valor(campo);
    QDate d;
    if (v.userType() == QMetaType::QDate)
        d = v.toDate();
    else if (v.userType() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.userType() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // ISO is tried first, then day/month/year, then the first 10 characters of a longer ISO
        // date-time such as "yyyy-MM-ddThh:mm:ss"; any other type leaves d invalid and is refused.
        d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid() && s.size() > 10)   // "yyyy-mm-ddThh:mm:ss"
            d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw Recusa(QStringLiteral("Data inválida."));
    return d;
}

std::optional<qint64> chave(const TabelaMemoria& t, QStringView campo)
{
    const auto n = inteiro(t, campo);
    // Both an empty field and 0 mean a record not yet saved.
    if (!n || *n == 0)
        return std::nullopt;
    return n;
}

QString textoLimitado(const TabelaMemoria& t, QStringView campo, int n, const QString& rotulo)
{
    const QString s = texto(t, campo);
    // The check either refuses or lets the text through; s is returned unchanged.
    limitaTamanho(s, n, rotulo);
    return s;
}

void registroNaoEncontrado()
{
    throw Recusa(QStringLiteral("Registro não encontrado."));
}

bool acimaDoLimite(const Decimal& d)
{
    // The comparison is strict, so exactly 999999999 is accepted.
    return d > Decimal::deInteiro(limiteValor);
}

QDate dataDocumento(const Contexto& ctx, const TabelaMemoria& t, QStringView campo)
{
    const QDate d = data(t, campo);
    if (!d.isValid())
        throw Recusa(QStringLiteral("A data precisa ser informada."));
    // Today plus 30 days is still accepted, and "today" comes from the context.
    if (d > ctx.hoje().addDays(30))
        throw Recusa(QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
    // The movement reports count nothing before this day, so stock dated earlier would be in the lots
    // and missing from every report.
    if (d < QDate(2001, 1, 1))
        throw Recusa(QStringLiteral("A data informada não pode ser anterior a 01/01/2001."));
    return d;
}

QString seisDigitos(qint64 numero)
{
    // The width is a minimum: 42 gives "000042", while 1234567 keeps all seven digits.
    return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

int casasQuantidade(Conexao& c)
{
    // When the query yields no value, quantities default to 2 places.
    return int(c.inteiro("SELECT T03_CasasDecQ FROM T03_CONF WHERE T03_Id = 1").value_or(2));
}

void ligaTodos(Comando& c, const std::vector<Valor>& valores)
{
    int i = 0;
    for (const Valor& v : valores) {
        ++i;
        // Parameters are numbered from 1 in list order; std::visit hands each alternative to the
        // matching liga overload.
        std::visit([&](const auto& x) { c.liga(i, x); }, v);
    }
}

qint64 numeroDeDigitos(const QString& texto)
{
    const QString s = texto.trimmed();
    // Up to 10 digits always fit qint64, so the bound below is the real check: "9999999999"
    // exceeds 2147483647 and gives -1.
    if (!somenteDigitos(s) || s.size() > 10)
        return -1;
    const qint64 n = s.toLongLong();
    return n > std::numeric_limits<qint32>::max() ? -1 : n;
}

FiltroLista leFiltroLista(const QString& filtro)
{
    FiltroLista f;
    const QString s = filtro.trimmed();
    if (s.isEmpty())
        return f;
    f.vazio = false;
    // A digits-only filter searches by number and never by name, even when the number is too large
    // and gives -1.
    if (somenteDigitos(s)) {
        f.numero = true;
        f.valorNumero = numeroDeDigitos(s);
    } else {
        f.padrao = padraoPrefixo(s);
    }
    return f;
}

bool booleanoDeTexto(const QString& texto)
{
    const QString s = texto.trimmed().toUpper();
    if (s.isEmpty() || s == QLatin1String("FALSE") || s == QLatin1String("0") || s == QLatin1String("F")
        || s == QLatin1String("N"))
        return false;
    if (s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("-1") || s == QLatin1String("T")
        || s == QLatin1String("S"))
        return true;
    // Unknown text is refused with FalhaRelatada, not Recusa.
    throw FalhaRelatada(QStringLiteral("Parâmetro inválido: Desativados."));
}

void preambuloExclusao(Contexto& ctx, int numeroTabela, const QString& direito)
{
    // The table number is checked first, then the acting user, and only then the right.
    if (ctx.inteiro(u"Flag") != numeroTabela)
        throw Recusa(QStringLiteral("Operação inválida."));
    if (ctx.inteiro(u"NumUsuario") != ctx.numUsuario())
        throw Recusa(QStringLiteral("Usuário inválido."));
    ctx.exigeDireito(direito);
}

// ---- tax numbers and e-mail ----

namespace {

QString digitos(const QString& s)
{
    QString r;
    // Only ASCII digits are kept, so punctuation such as "." "/" "-" is dropped.
    for (QChar ch : s)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            r += ch;
    return r;
}

int digitoVerificador(const QString& d, const std::vector<int>& pesos)
{
    int soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i)
        soma += (d[int(i)].unicode() - '0') * pesos[i];
    const int r = soma % 11;
    // With digits 111444777 and weights 10..2 the sum is 162, remainder 8, digit 3; adding that 3
    // with weights 11..2 gives 224, remainder 4, digit 7, so 111.444.777-37 passes.
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool validaCNPJ(const QString& texto)
{
    const QString d = digitos(texto);
    if (d.size() != 14)
        return d.isEmpty();
    const int d1 = digitoVerificador(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    // The second check digit weighs 13 digits, the first check digit at index 12 included.
    const int d2 = digitoVerificador(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d1 == d[12].unicode() - '0' && d2 == d[13].unicode() - '0';
}

bool validaCPF(const QString& texto)
{
    const QString d = digitos(texto);
    if (d.size() != 11)
        return d.isEmpty();
    const int d1 = digitoVerificador(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = digitoVerificador(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d1 == d[9].unicode() - '0' && d2 == d[10].unicode() - '0';
}

bool validaCPFCNPJ(const QString& texto)
{
    // Fourteen digits go to the CNPJ check; every other count goes to CPF, which accepts 11 digits
    // or none.
    return digitos(texto).size() == 14 ? validaCNPJ(texto) : validaCPF(texto);
}

bool validaEmail(const QString& texto)
{
    const QString s = texto.toUpper().trimmed();
    const int arroba = s.indexOf(QLatin1Char('@'));
    if (arroba <= 0)
        return false;
    const QString resto = s.mid(arroba + 1);
    if (resto.isEmpty())
        return false;
    const int ponto = resto.indexOf(QLatin1Char('.'));
    return ponto >= 2;
}

} // namespace servidor::apoio

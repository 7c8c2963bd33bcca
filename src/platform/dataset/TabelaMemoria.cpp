/*
 * Keeps a table in memory: typed fields, rows of QVariant values, a current-row cursor, an edit
 * buffer, a filter, sort orders, aggregates and JSON load and save. Impl::linhas owns the rows in
 * stored order with pos equal to each row's index, while Impl::visiveis holds pointers to the rows
 * that pass the filter, sorted by the active order; the cursor and every public row number index
 * that view. Values enter through converteValor or the typed JSON reader. View changes go through
 * Impl::reconstroi or the step-by-step paths of grava, cancela and exclui. Signals are held back
 * during iniciaAtualizacao/terminaAtualizacao batches, whose end emits a full reset.
 */
#include "TabelaMemoria.h"
#include "Formatos.h"
#include "JsonDataset_p.h"
#include "LinhaTabela_p.h"

#include "Colacao_p.h"
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Metatype id of Decimal, fetched once and compared with QVariant::metaType().id() to recognise
// Decimal values.
const int idDecimal = qMetaTypeId<Decimal>();

// Portuguese type names for conversion error messages, separate from the English wire names of
// JsonDataset::nomeTipo.
QString nomeTipoPt(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Inteiro: return QStringLiteral("inteiro");
    case TipoCampo::Texto: return QStringLiteral("texto");
    case TipoCampo::Decimal: return QStringLiteral("decimal");
    case TipoCampo::Float: return QStringLiteral("número");
    case TipoCampo::Booleano: return QStringLiteral("lógico");
    case TipoCampo::Data: return QStringLiteral("data");
    case TipoCampo::DataHora: return QStringLiteral("data e hora");
    }
    return {};
}

// Qt's integral metatypes, all of which are accepted wherever an integer is and widened to
// qlonglong.
bool ehInteiroQt(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Rounds half away from zero: 2.5 gives floor(3.0) = 3, -2.5 gives ceil(-3.0) = -3, and -2.4 gives
// ceil(-2.9) = -2.
qint64 arredondaInteiro(double d)
{
    return qint64(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

// Null when the value is null or an empty text; throws when the value does not convert to the field's type.
QVariant converteValor(const QVariant& valor, const DefCampo& campo)
{
    if (!valor.isValid() || valor.isNull()) return {};
    const int id = valor.metaType().id();
    // recusa throws and never returns; it is typed to return QVariant only so that "return
    // recusa();" fits every branch. The message shows the value through Formatos::formataValor.
    auto recusa = [&]() -> QVariant {
        throw ErroVorrelo(QStringLiteral("\"%1\" não é um valor válido para o campo %2 (%3).")
                              .arg(Formatos::formataValor(valor), campo.nome, nomeTipoPt(campo.tipo)));
    };
    // QString, QByteArray and QChar inputs are handled as their trimmed text; a blank text is null
    // for every field type except text, which keeps it as given.
    const bool ehTexto = (id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar);
    const QString texto = ehTexto ? valor.toString() : QString();
    const QString aparado = texto.trimmed();
    if (ehTexto && campo.tipo != TipoCampo::Texto && aparado.isEmpty()) return {};

    switch (campo.tipo) {
    case TipoCampo::Texto:
        // A Decimal keeps its own paraTexto form; doubles, dates, datetimes and booleans are
        // stored as the text Formatos::formataValor shows for them, so a text field holds what the
        // user would see.
        if (id == idDecimal) return QVariant(valor.value<Decimal>().paraTexto());
        if (id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::QDate || id == QMetaType::QDateTime
            || id == QMetaType::Bool)
            return QVariant(Formatos::formataValor(valor));
        if (!valor.canConvert<QString>()) return recusa();
        return QVariant(valor.toString());

    case TipoCampo::Inteiro: {
        // Integral kinds widen to qlonglong, booleans become 1 or 0, and Decimals go through
        // QVariant::toLongLong.
        if (ehInteiroQt(id)) return QVariant(qlonglong(valor.toLongLong()));
        if (id == QMetaType::Bool) return QVariant(qlonglong(valor.toBool() ? 1 : 0));
        if (id == idDecimal) return QVariant(qlonglong(valor.toLongLong()));
        // Doubles must be finite and below 9.2e18 in magnitude, just under the qint64 limit of
        // about 9.22e18, and are then rounded half away from zero, so 2.5 stores 3.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = valor.toDouble();
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return recusa();
            return QVariant(qlonglong(arredondaInteiro(d)));
        }
        // Texts are tried as a plain integer first, then read with Formatos::leNumero and kept
        // only when whole, so a text with a fraction is refused instead of rounded as a double
        // would be.
        if (ehTexto) {
            bool ok = false;
            const qlonglong v = aparado.toLongLong(&ok);
            if (ok) return QVariant(v);
            const double d = Formatos::leNumero(aparado, &ok);
            if (ok && d == std::trunc(d) && std::fabs(d) < 9.2e18) return QVariant(qlonglong(d));
        }
        return recusa();
    }

    case TipoCampo::Decimal: {
        // Any ErroVorrelo thrown by the Decimal conversions is swallowed here so recusa reports it
        // with the field's name and type.
        try {
            if (id == idDecimal) return valor;
            if (ehInteiroQt(id) || id == QMetaType::Double || id == QMetaType::Float)
                return QVariant::fromValue(Decimal::deVariant(valor));
            if (id == QMetaType::Bool) return QVariant::fromValue(Decimal::deInteiro(valor.toBool() ? 1 : 0));
            if (ehTexto) {
                // As the figure is shown and typed ("1.234,5"; "72.982" is 72982), as a number box reads it.
                Decimal d;
                if (Formatos::leFigura(aparado, &d)) return QVariant::fromValue(d);
            }
        } catch (const ErroVorrelo&) {
        }
        return recusa();
    }

    case TipoCampo::Float: {
        if (id == QMetaType::Double || id == QMetaType::Float || ehInteiroQt(id) || id == idDecimal) {
            const double d = valor.toDouble();
            return QVariant(d);
        }
        if (id == QMetaType::Bool) return QVariant(valor.toBool() ? 1.0 : 0.0);
        if (ehTexto) {
            bool ok = false;
            const double d = Formatos::leNumero(aparado, &ok);
            if (ok) return QVariant(d);
        }
        return recusa();
    }

    case TipoCampo::Booleano: {
        if (id == QMetaType::Bool) return valor;
        if (ehInteiroQt(id)) return QVariant(valor.toLongLong() != 0);
        // Texts are compared trimmed and lowered, so " Sim " is true and "NÃO" is false; a word
        // outside both lists is refused.
        if (ehTexto) {
            const QString t = aparado.toLower();
            if (t == u"true" || t == u"t" || t == u"1" || t == u"s" || t == u"sim") return QVariant(true);
            if (t == u"false" || t == u"f" || t == u"0" || t == u"n" || t == u"não" || t == u"nao") return QVariant(false);
        }
        return recusa();
    }

    case TipoCampo::Data: {
        // An invalid QDate or QDateTime becomes null rather than being refused; a datetime keeps
        // only its date.
        if (id == QMetaType::QDate) return valor.toDate().isValid() ? valor : QVariant();
        if (id == QMetaType::QDateTime) {
            const QDateTime dh = valor.toDateTime();
            return dh.isValid() ? QVariant(dh.date()) : QVariant();
        }
        if (ehTexto) {
            // A text of only spaces and two slashes, as an empty date mask shows, is null.
            // Otherwise Formatos::leData is tried first and ISO yyyy-mm-dd on the first ten
            // characters second, so ISO text with a time part still gives its date.
            if (QString(aparado).remove(u' ') == u"//") return {};
            QDate d = Formatos::leData(texto);
            if (!d.isValid()) d = QDate::fromString(texto.trimmed().left(10), Qt::ISODate);
            if (d.isValid()) return QVariant(d);
        }
        return recusa();
    }

    case TipoCampo::DataHora: {
        if (id == QMetaType::QDateTime) return valor.toDateTime().isValid() ? valor : QVariant();
        if (id == QMetaType::QDate) {
            const QDate d = valor.toDate();
            return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
        }
        if (ehTexto) {
            const QString t = texto.trimmed();
            // Formats are tried in order: ISO, yyyy-MM-dd HH:mm:ss, dd/MM/yyyy with and then
            // without seconds, and finally a date alone at midnight; the first valid result wins.
            QDateTime dh = QDateTime::fromString(t, Qt::ISODate);
            if (!dh.isValid()) dh = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dh.isValid()) dh = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!dh.isValid()) dh = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
            if (!dh.isValid()) {
                const QDate d = Formatos::leData(t);
                if (d.isValid()) dh = QDateTime(d, QTime(0, 0));
            }
            if (dh.isValid()) return QVariant(dh);
        }
        return recusa();
    }
    }
    // Reached only for a tipo outside the enum.
    return recusa();
}

// Typed comparison of two stored values of one field (nulls first).
int comparaValores(const QVariant& a, const QVariant& b, TipoCampo tipo, const Colacao* colacao)
{
    // Returns -1, 0 or 1, and two nulls are equal. Dates compare by Julian day and datetimes by
    // milliseconds since the epoch. Texts use the given collation, or QString's code-unit order
    // when there is none, where "a" sorts after "B".
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (tipo) {
    case TipoCampo::Inteiro: return cmp(a.toLongLong(), b.toLongLong());
    case TipoCampo::Decimal: return cmp(a.value<Decimal>(), b.value<Decimal>());
    case TipoCampo::Float: return cmp(a.toDouble(), b.toDouble());
    case TipoCampo::Booleano: return cmp(int(a.toBool()), int(b.toBool()));
    case TipoCampo::Data: return cmp(a.toDate().toJulianDay(), b.toDate().toJulianDay());
    case TipoCampo::DataHora: return cmp(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    case TipoCampo::Texto: {
        if (!colacao) return a.toString() == b.toString() ? 0 : (a.toString() < b.toString() ? -1 : 1);
        return colacao->compara(a.toString(), b.toString());
    }
    }
    return 0;
}

// One resolved sort key: the field index, ":N" for semCaixa and ":D" for descendente; campo stays
// -1 until resolved.
struct ChaveOrdem {
    int campo = -1;
    bool semCaixa = false;
    bool descendente = false;
};

} // namespace

struct TabelaMemoria::Impl {
    // Back pointer used to emit the table's signals and to reach public look-ups such as
    // indiceCampo.
    TabelaMemoria* q;
    QList<DefCampo> campos;
    // Must be rebuilt by refazMapa after every change to campos; indiceCampo falls back on it for
    // names typed in another letter case.
    QHash<QString, int> mapa;   // lower-case name -> index
    bool aberta = false;
    Estado estado = Estado::Inativo;

    // linhas owns every row and keeps pos equal to its index; visiveis only points into it, so a
    // row must leave visiveis before it is erased from linhas. The cursor indexes visiveis and is
    // -1 when that is empty.
    std::vector<std::unique_ptr<LinhaTabela>> linhas;   // stored order
    std::vector<LinhaTabela*> visiveis;                 // filter and sort applied
    int cursor = -1;
    bool eof = true, bof = true;

    // emEdicao points into linhas. copiaEdicao holds the row's values from edita, restored by
    // cancela and used by grava to see whether sort keys changed; it stays empty for insertions.
    // antesDaInsercao is the row to return to when an insertion is cancelled.
    LinhaTabela* emEdicao = nullptr;
    std::vector<QVariant> copiaEdicao;
    LinhaTabela* antesDaInsercao = nullptr;
    bool modificado = false;

    // The predicate receives the table and a stored row index, readable through valorInterno;
    // filtrado switches it on and off without discarding it.
    std::function<bool(const TabelaMemoria&, int)> filtro;
    bool filtrado = false;

    // indiceCampos is a ';'-separated field list with optional :N and :D options; a non-empty
    // indiceAtual names an entry of indices and takes precedence. chaves is what reconstroi last
    // resolved from them.
    QString indiceCampos;
    struct Indice { QString nome, campos; bool descendente = false; };
    QList<Indice> indices;
    QString indiceAtual;
    std::vector<ChaveOrdem> chaves;   // resolved keys of the active order; empty = stored order

    struct Agregado { QString nome, funcao, campo; };
    QList<Agregado> agregados;
    // Filled on demand by agregado(); mutable so the const getter can fill it, and any change that
    // may alter the values clears agregadosValidos.
    mutable QHash<QString, QVariant> valoresAgregados;
    mutable bool agregadosValidos = false;

    // Nesting depth of iniciaAtualizacao; while it is above zero emite() is false and signals are
    // held back.
    int atualizacao = 0;
    bool estruturaPendente = false;   // the fields changed during a batch
    // Built on first use, one collation that respects case and one that ignores it, then reused by
    // every sort and aggregate.
    mutable std::unique_ptr<Colacao> colacao, colacaoSemCaixa;

    explicit Impl(TabelaMemoria* t) : q(t) {}

    bool emite() const { return atualizacao == 0; }

    const Colacao* colador(bool semCaixa) const
    {
        auto& c = semCaixa ? colacaoSemCaixa : colacao;
        if (!c) c = std::make_unique<Colacao>(semCaixa);
        return c.get();
    }

    QString nomeTabela() const
    {
        // Name used in error messages, "MemTable" when the object has none.
        return q->objectName().isEmpty() ? QStringLiteral("MemTable") : q->objectName();
    }

    void exigeAberta() const
    {
        if (!aberta) throw ErroVorrelo(QStringLiteral("A tabela %1 está fechada.").arg(nomeTabela()));
    }

    // Like indiceCampo, but throws for an unknown name instead of returning -1.
    int indiceObrigatorio(QStringView nome) const
    {
        const int i = q->indiceCampo(nome);
        if (i < 0)
            throw ErroVorrelo(QStringLiteral("Campo \"%1\" não encontrado na tabela %2.").arg(nome.toString(), nomeTabela()));
        return i;
    }

    void refazMapa()
    {
        mapa.clear();
        for (int i = 0; i < campos.size(); ++i) mapa.insert(campos[i].nome.toLower(), i);
    }

    LinhaTabela* atual() const
    {
        return (cursor >= 0 && cursor < int(visiveis.size())) ? visiveis[size_t(cursor)] : nullptr;
    }

    // Restores pos == index from desde onward after a row is inserted or erased there;
    // comparaLinhas, filters and removeLinhaArmazenada rely on it.
    void renumera(size_t desde)
    {
        for (size_t i = desde; i < linhas.size(); ++i) linhas[i]->pos = int(i);
    }

    // Emits only on an actual change, and not during a batch.
    void mudaEstado(Estado e)
    {
        if (estado == e) return;
        estado = e;
        if (emite()) emit q->estadoAlterado(e);
    }

    void avisaCursor()
    {
        if (emite()) emit q->linhaAtualAlterada(cursor);
    }

    // Aggregates are recomputed lazily, so only the flag is cleared; the signal is skipped when
    // none are defined.
    void sujaAgregados()
    {
        agregadosValidos = false;
        if (!agregados.isEmpty() && emite()) emit q->agregadosAlterados();
    }

    // A column's kind and every row's value in it (valores in the order of `linhas`).
    void trocaColuna(int f, TipoCampo tipo, std::vector<QVariant>&& valores)
    {
        // valores must hold one value per stored row, in stored order, and they are moved in. A
        // rebuild runs only when the field is a sort key or a filter is active; it keeps the
        // current row when still visible, puts back its eof and bof flags, and stays silent
        // because the notices below cover it. A new type is a structure change; the same type is
        // only a data reset.
        const bool outroTipo = campos[f].tipo != tipo;
        for (size_t i = 0; i < linhas.size(); ++i) linhas[i]->v[size_t(f)] = std::move(valores[i]);
        campos[f].tipo = tipo;
        // The rows keep their places unless the field orders or may filter them.
        if (std::any_of(chaves.begin(), chaves.end(), [&](const ChaveOrdem& c) { return c.campo == f; })
            || (filtrado && filtro)) {
            const bool fim = eof, inicio = bof;
            reconstroi(atual(), false);
            if (atual()) { eof = fim; bof = inicio; }
        }
        if (outroTipo) {
            avisaEstruturaNova();
        } else {
            if (emite()) emit q->dadosReiniciados();
            sujaAgregados();
        }
    }

    // The fields and rows were replaced: the views hear it now, or when the batch ends.
    void avisaEstruturaNova()
    {
        // Inside a batch the structure notice is kept in estruturaPendente for terminaAtualizacao;
        // outside one the views get the whole sequence at once.
        estruturaPendente = !emite();
        if (emite()) {
            emit q->estruturaAlterada();
            emit q->dadosReiniciados();
            emit q->linhaAtualAlterada(cursor);
            emit q->estadoAlterado(estado);
        }
        sujaAgregados();
    }

    // ---- order ----
    QString especificacaoOrdem() const
    {
        // A current index wins when set, and its parts each get ":D" when it is descending, so
        // "A;B" becomes "A:D;B:D". A current name that matches no index gives no order at all.
        if (!indiceAtual.isEmpty()) {
            for (const Indice& i : indices)
                if (i.nome.compare(indiceAtual, Qt::CaseInsensitive) == 0) {
                    QStringList partes = i.campos.split(u';', Qt::SkipEmptyParts);
                    if (i.descendente)
                        for (QString& p : partes) p += QStringLiteral(":D");
                    return partes.join(u';');
                }
            return {};
        }
        return indiceCampos;
    }

    // Keys of a field list; missing fields make the whole order inactive (it comes back when they exist).
    std::vector<ChaveOrdem> resolveChaves(const QString& lista, QString* faltando = nullptr) const
    {
        // Each part is "Name" or "Name:opts", with options read ignoring case, so "cliente:d;
        // valor" gives cliente descending then valor ascending. Empty parts are skipped, and one
        // unknown field drops every key, reporting its name through faltando when asked.
        std::vector<ChaveOrdem> r;
        for (const QString& parte : lista.split(u';', Qt::SkipEmptyParts)) {
            QString nome = parte.trimmed();
            ChaveOrdem c;
            const int dp = nome.indexOf(u':');
            if (dp >= 0) {
                const QString opcoes = nome.mid(dp + 1).toUpper();
                nome = nome.left(dp).trimmed();
                c.semCaixa = opcoes.contains(u'N');
                c.descendente = opcoes.contains(u'D');
            }
            if (nome.isEmpty()) continue;
            c.campo = q->indiceCampo(nome);
            if (c.campo < 0) {
                if (faltando) *faltando = nome;
                return {};
            }
            r.push_back(c);
        }
        return r;
    }

    // Falling back on pos makes this a total order with no ties; grava's lower_bound relies on
    // visiveis being sorted by exactly this rule.
    int comparaLinhas(const LinhaTabela* a, const LinhaTabela* b) const
    {
        for (const ChaveOrdem& c : chaves) {
            const TipoCampo tipo = campos[c.campo].tipo;
            int r = comparaValores(a->v[size_t(c.campo)], b->v[size_t(c.campo)], tipo,
                                   tipo == TipoCampo::Texto ? colador(c.semCaixa) : nullptr);
            if (r) return c.descendente ? -r : r;
        }
        return a->pos < b->pos ? -1 : (a->pos > b->pos ? 1 : 0);
    }

    // Sorts the visible rows by the active keys (ties keep the stored order).
    void ordenaVisiveis()
    {
        // Without keys the stored order is restored by pos; with keys, fewer than two rows need no
        // sorting.
        if (chaves.empty() || visiveis.size() < 2) {
            if (chaves.empty())
                std::sort(visiveis.begin(), visiveis.end(), [](auto a, auto b) { return a->pos < b->pos; });
            return;
        }
        const size_t n = visiveis.size();
        // Every key becomes a number per row: texts get their collation rank, so the sort compares integers.
        struct Coluna {
            // w holds the 128-bit value Decimal::bruto returns; i holds integers, booleans, Julian
            // days, epoch milliseconds or text ranks. One vector is filled per key, chosen by real
            // and largo, and nulo marks nulls whatever the type.
            std::vector<qint64> i; std::vector<double> d; std::vector<__int128> w; std::vector<char> nulo;
            bool real = false, largo = false, desc = false;
        };
        std::vector<Coluna> cols(chaves.size());
        for (size_t k = 0; k < chaves.size(); ++k) {
            const ChaveOrdem& ch = chaves[k];
            Coluna& col = cols[k];
            col.desc = ch.descendente;
            col.nulo.resize(n);
            const TipoCampo tipo = campos[ch.campo].tipo;
            const size_t f = size_t(ch.campo);
            if (tipo == TipoCampo::Float) {
                col.real = true;
                col.d.resize(n);
                for (size_t r = 0; r < n; ++r) {
                    const QVariant& v = visiveis[r]->v[f];
                    col.nulo[r] = !v.isValid();
                    col.d[r] = col.nulo[r] ? 0.0 : v.toDouble();
                }
                continue;
            }
            if (tipo == TipoCampo::Decimal) {
                col.largo = true;
                col.w.resize(n);
                for (size_t r = 0; r < n; ++r) {
                    const QVariant& v = visiveis[r]->v[f];
                    col.nulo[r] = !v.isValid();
                    col.w[r] = col.nulo[r] ? 0 : v.value<Decimal>().bruto();
                }
                continue;
            }
            col.i.resize(n);
            if (tipo == TipoCampo::Texto) {
                // Texts -> collation ranks. A column with few distinct texts (groups, units) is reduced to
                // them first; a column of mostly distinct texts (names) is ranked row by row, which is cheaper
                // than hashing them.
                std::vector<int> idTexto(n, -1);
                QList<QString> textos;
                QHash<QString, int> distintos;
                bool reduzido = true;
                for (size_t r = 0; r < n; ++r) {
                    const QVariant& v = visiveis[r]->v[f];
                    col.nulo[r] = !v.isValid();
                    if (col.nulo[r]) continue;
                    if (reduzido) {
                        const QString s = v.toString();
                        auto it = distintos.find(s);
                        if (it == distintos.end()) {
                            it = distintos.insert(s, int(textos.size()));
                            textos.append(s);
                            // Switching needs more than 256 distinct texts and more than a quarter
                            // of the rows seen so far being distinct. At row 1000 with 257
                            // distinct texts, 257 × 4 = 1028 > 1000 and ranking goes row by row;
                            // at row 2000 the same 257 give 1028 < 2000 and hashing goes on.
                            if (textos.size() > 256 && size_t(textos.size()) * 4 > r) {
                                // Mostly distinct: rank every row instead.
                                reduzido = false;
                                distintos.clear();
                                textos.clear();
                                textos.reserve(qsizetype(n));
                                // After the switch each earlier non-null row gets its own entry in
                                // row order, then the current row; later rows continue in the else
                                // branch.
                                for (size_t q = 0; q < r; ++q) {
                                    if (col.nulo[q]) continue;
                                    idTexto[q] = int(textos.size());
                                    textos.append(visiveis[q]->v[f].toString());
                                }
                                idTexto[r] = int(textos.size());
                                textos.append(s);
                                continue;
                            }
                        }
                        idTexto[r] = *it;
                    } else {
                        idTexto[r] = int(textos.size());
                        textos.append(v.toString());
                    }
                }
                // One rank per entry of textos, reached through idTexto; null rows get 0 but are
                // kept apart by nulo.
                const std::vector<qint64> rank = colador(ch.semCaixa)->ranqueia(textos);
                for (size_t r = 0; r < n; ++r) col.i[r] = col.nulo[r] ? 0 : rank[size_t(idTexto[r])];
                continue;
            }
            for (size_t r = 0; r < n; ++r) {
                const QVariant& v = visiveis[r]->v[f];
                col.nulo[r] = !v.isValid();
                if (col.nulo[r]) { col.i[r] = 0; continue; }
                switch (tipo) {
                case TipoCampo::Inteiro: col.i[r] = v.toLongLong(); break;
                case TipoCampo::Booleano: col.i[r] = v.toBool() ? 1 : 0; break;
                case TipoCampo::Data: col.i[r] = v.toDate().toJulianDay(); break;
                case TipoCampo::DataHora: col.i[r] = v.toDateTime().toMSecsSinceEpoch(); break;
                default: col.i[r] = 0;
                }
            }
        }
        // Sorting a permutation lets the comparator read plain vectors by index instead of
        // QVariants; the last tie-break on pos gives the same result as a stable sort in stored
        // order.
        std::vector<int> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        std::vector<int> posicao(n);
        for (size_t r = 0; r < n; ++r) posicao[r] = visiveis[r]->pos;
        std::sort(perm.begin(), perm.end(), [&](int a, int b) {
            for (const Coluna& col : cols) {
                int r = 0;
                const bool na = col.nulo[size_t(a)], nb = col.nulo[size_t(b)];
                if (na || nb) r = (na == nb) ? 0 : (na ? -1 : 1);
                else if (col.real) r = col.d[size_t(a)] < col.d[size_t(b)] ? -1 : (col.d[size_t(b)] < col.d[size_t(a)] ? 1 : 0);
                else if (col.largo) r = col.w[size_t(a)] < col.w[size_t(b)] ? -1 : (col.w[size_t(b)] < col.w[size_t(a)] ? 1 : 0);
                else r = col.i[size_t(a)] < col.i[size_t(b)] ? -1 : (col.i[size_t(b)] < col.i[size_t(a)] ? 1 : 0);
                // A descending key reverses the whole comparison, null cases included, so nulls
                // come last there, as in comparaLinhas.
                if (r) return col.desc ? r > 0 : r < 0;
            }
            return posicao[size_t(a)] < posicao[size_t(b)];
        });
        std::vector<LinhaTabela*> novo(n);
        for (size_t r = 0; r < n; ++r) novo[r] = visiveis[size_t(perm[r])];
        visiveis.swap(novo);
    }

    bool passaFiltro(const LinhaTabela* l) const
    {
        // The predicate gets the row's stored index, pos, not its place in the view.
        if (!filtrado || !filtro) return true;
        return filtro(*q, l->pos);
    }

    // Rebuilds the visible rows; the cursor goes to `manter` when it is still visible, else to the first row.
    void reconstroi(LinhaTabela* manter, bool avisar = true)
    {
        // Keys are resolved again on every rebuild, so an order naming a missing field comes back
        // once that field exists.
        chaves = resolveChaves(especificacaoOrdem());
        visiveis.clear();
        visiveis.reserve(linhas.size());
        for (auto& l : linhas)
            if (passaFiltro(l.get())) visiveis.push_back(l.get());
        ordenaVisiveis();
        // The cursor goes to the first row with bof set; if manter is still visible it goes there
        // with bof and eof cleared.
        cursor = visiveis.empty() ? -1 : 0;
        bof = true;
        eof = visiveis.empty();
        if (manter) {
            auto it = std::find(visiveis.begin(), visiveis.end(), manter);
            if (it != visiveis.end()) {
                cursor = int(it - visiveis.begin());
                bof = eof = false;
            }
        }
        agregadosValidos = false;
        if (avisar && emite()) {
            emit q->dadosReiniciados();
            emit q->linhaAtualAlterada(cursor);
            if (!agregados.isEmpty()) emit q->agregadosAlterados();
        }
    }

    // Each field's valorPadrao is converted to the field's type; a default that cannot be
    // converted leaves the value null without any error.
    std::unique_ptr<LinhaTabela> novaLinha() const
    {
        auto l = std::make_unique<LinhaTabela>();
        l->v.resize(size_t(campos.size()));
        for (int i = 0; i < campos.size(); ++i) {
            if (campos[i].valorPadrao.isValid()) {
                try { l->v[size_t(i)] = converteValor(campos[i].valorPadrao, campos[i]); } catch (const ErroVorrelo&) {}
            }
        }
        return l;
    }

    // Erases by pos, which must equal the row's index, then renumbers the rows after it; l is
    // destroyed here, so callers drop it from visiveis first.
    void removeLinhaArmazenada(LinhaTabela* l)
    {
        const size_t p = size_t(l->pos);
        linhas.erase(linhas.begin() + qsizetype(p));
        renumera(p);
    }

    // Whether the row holds, in every field of the active order, the values of `antes` (its values
    // before the edit). Without an order the place is the stored one, which an edit never changes.
    bool chavesIguais(const LinhaTabela& l, const std::vector<QVariant>& antes) const
    {
        // A size mismatch, as with the empty copy kept for an insertion, counts as changed keys.
        if (antes.size() != l.v.size()) return false;
        for (const ChaveOrdem& c : chaves)
            if (!(l.v[size_t(c.campo)] == antes[size_t(c.campo)])) return false;
        return true;
    }

    void descartaEdicao()
    {
        emEdicao = nullptr;
        antesDaInsercao = nullptr;
        copiaEdicao.clear();
        modificado = false;
    }

    // Computed over visible rows only, skipping nulls; an unknown field or a closed table gives
    // null, and count returns the number of non-null values.
    QVariant calculaAgregado(const Agregado& a) const
    {
        const int f = q->indiceCampo(a.campo);
        if (f < 0 || !aberta) return {};
        const TipoCampo tipo = campos[f].tipo;
        const QString fn = a.funcao;
        qint64 conta = 0;
        if (fn == u"count") {
            for (const LinhaTabela* l : visiveis) if (l->v[size_t(f)].isValid()) ++conta;
            return QVariant(qlonglong(conta));
        }
        if (fn == u"min" || fn == u"max") {
            const QVariant* melhor = nullptr;
            // Texts compare with the collation that respects case, and the stored value itself is
            // returned.
            const Colacao* cl = tipo == TipoCampo::Texto ? colador(false) : nullptr;
            for (const LinhaTabela* l : visiveis) {
                const QVariant& v = l->v[size_t(f)];
                if (!v.isValid()) continue;
                if (!melhor) { melhor = &v; continue; }
                const int c = comparaValores(v, *melhor, tipo, cl);
                if ((fn == u"min" && c < 0) || (fn == u"max" && c > 0)) melhor = &v;
            }
            return melhor ? *melhor : QVariant();
        }
        // sum / avg
        Decimal somaDec;
        // sum keeps the field's precision: Decimal in Decimal, integers in qint64, every other
        // type in double. avg is always a double, so integers 1 and 2 give 3 / 2 = 1.5. With no
        // non-null value both give null, not zero.
        qint64 somaInt = 0;
        double somaReal = 0;
        for (const LinhaTabela* l : visiveis) {
            const QVariant& v = l->v[size_t(f)];
            if (!v.isValid()) continue;
            ++conta;
            switch (tipo) {
            case TipoCampo::Decimal: somaDec += v.value<Decimal>(); break;
            case TipoCampo::Inteiro: somaInt += v.toLongLong(); break;
            default: somaReal += v.toDouble(); break;
            }
        }
        if (conta == 0) return {};
        if (fn == u"avg") {
            double s = tipo == TipoCampo::Decimal ? somaDec.paraDouble() : (tipo == TipoCampo::Inteiro ? double(somaInt) : somaReal);
            return QVariant(s / double(conta));
        }
        switch (tipo) {
        case TipoCampo::Decimal: return QVariant::fromValue(somaDec);
        case TipoCampo::Inteiro: return QVariant(qlonglong(somaInt));
        default: return QVariant(somaReal);
        }
    }
};

// ================================================================ structure

TabelaMemoria::TabelaMemoria(QObject* pai) : QObject(pai), d(std::make_unique<Impl>(this))
{
    Decimal::registraConversoes();
}

TabelaMemoria::TabelaMemoria(const QString& nome, QObject* pai) : TabelaMemoria(pai)
{
    setObjectName(nome);
}

TabelaMemoria::~TabelaMemoria() = default;

// Every name is checked before anything changes, so a throw leaves the table as it was. Then all
// rows are dropped, an open table returns to browsing, and the view is rebuilt silently before the
// single structure notice.
void TabelaMemoria::defineCampos(const QList<DefCampo>& campos)
{
    QHash<QString, int> nomes;
    for (const DefCampo& c : campos) {
        const QString k = c.nome.toLower();
        if (c.nome.trimmed().isEmpty()) throw ErroVorrelo(QStringLiteral("Há um campo sem nome na tabela %1.").arg(d->nomeTabela()));
        if (nomes.contains(k)) throw ErroVorrelo(QStringLiteral("O campo \"%1\" aparece duas vezes.").arg(c.nome));
        nomes.insert(k, 0);
    }
    d->descartaEdicao();
    d->campos = campos;
    d->refazMapa();
    d->linhas.clear();
    if (d->aberta) d->estado = Estado::Navegacao;
    d->reconstroi(nullptr, false);
    d->avisaEstruturaNova();
}

// Allowed only while an open table has no rows; the checks here make the error name the new field,
// and defineCampos does the work.
void TabelaMemoria::adicionaCampo(const DefCampo& campo)
{
    if (d->aberta && !d->linhas.empty())
        throw ErroVorrelo(QStringLiteral("Não é possível acrescentar o campo \"%1\" a uma tabela com registros.").arg(campo.nome));
    if (campo.nome.trimmed().isEmpty()) throw ErroVorrelo(QStringLiteral("Há um campo sem nome na tabela %1.").arg(d->nomeTabela()));
    if (temCampo(campo.nome)) throw ErroVorrelo(QStringLiteral("O campo \"%1\" aparece duas vezes.").arg(campo.nome));
    QList<DefCampo> c = d->campos;
    c.append(campo);
    defineCampos(c);
}

// A pending edit is posted or cancelled first. Every stored value is converted before any is
// replaced, so one value that does not fit throws and leaves the column as it was: text "12"
// becomes integer 12, but "abc" refuses the whole change.
void TabelaMemoria::defineTipoCampo(QStringView nome, TipoCampo tipo)
{
    const int f = d->indiceObrigatorio(nome);
    if (d->campos[f].tipo == tipo) return;
    verificaModoNavegacao();
    DefCampo novo = d->campos[f];
    novo.tipo = tipo;
    std::vector<QVariant> convertidos;
    convertidos.reserve(d->linhas.size());
    for (const auto& l : d->linhas) convertidos.push_back(converteValor(l->v[size_t(f)], novo));
    d->trocaColuna(f, tipo, std::move(convertidos));
}

const QList<DefCampo>& TabelaMemoria::campos() const { return d->campos; }
int TabelaMemoria::contaCampos() const { return int(d->campos.size()); }

// Falls back on the lower-case map for other letter cases and returns -1 for an unknown name.
int TabelaMemoria::indiceCampo(QStringView nome) const
{
    // Most look-ups already come in the stored letter case.
    for (int i = 0; i < d->campos.size(); ++i)
        if (d->campos[i].nome.size() == nome.size() && d->campos[i].nome == nome) return i;
    return d->mapa.value(nome.toString().toLower(), -1);
}

const DefCampo& TabelaMemoria::campo(QStringView nome) const { return d->campos[d->indiceObrigatorio(nome)]; }
DefCampo& TabelaMemoria::campo(QStringView nome) { return d->campos[d->indiceObrigatorio(nome)]; }

// Only the display form changes, so the views are asked to redraw through a data reset.
void TabelaMemoria::defineFormato(QStringView nome, const QString& formato)
{
    d->campos[d->indiceObrigatorio(nome)].formato = formato;
    if (d->emite()) emit dadosReiniciados();
}

// ================================================================ open / closed

void TabelaMemoria::abre()
{
    // Idempotent; the table starts browsing with the cursor on the first visible row.
    if (d->aberta) return;
    d->aberta = true;
    d->descartaEdicao();
    d->estado = Estado::Navegacao;
    d->reconstroi(nullptr);
    if (d->emite()) emit estadoAlterado(d->estado);
}

// Drops every row and any pending edit but keeps the fields, filter, orders, indices and aggregate
// definitions.
void TabelaMemoria::fecha()
{
    if (!d->aberta) return;
    d->descartaEdicao();
    d->linhas.clear();
    d->visiveis.clear();
    d->aberta = false;
    d->cursor = -1;
    d->eof = d->bof = true;
    d->estado = Estado::Inativo;
    d->agregadosValidos = false;
    if (d->emite()) {
        emit dadosReiniciados();
        emit linhaAtualAlterada(-1);
        emit estadoAlterado(d->estado);
        if (!d->agregados.isEmpty()) emit agregadosAlterados();
    }
}

bool TabelaMemoria::aberta() const { return d->aberta; }
TabelaMemoria::Estado TabelaMemoria::estado() const { return d->estado; }

// ================================================================ cursor

int TabelaMemoria::contaRegistros() const { return d->aberta ? int(d->visiveis.size()) : 0; }
bool TabelaMemoria::vazia() const { return contaRegistros() == 0; }
int TabelaMemoria::linhaAtual() const { return d->aberta ? d->cursor : -1; }

// Like every navigation call, posts a modified edit or cancels an unmodified one first; an empty
// view leaves the cursor at -1 with both flags set.
void TabelaMemoria::primeiro()
{
    d->exigeAberta();
    verificaModoNavegacao();
    d->cursor = d->visiveis.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visiveis.empty();
    d->avisaCursor();
}

// The cursor lands on the last row with eof already set.
void TabelaMemoria::ultimo()
{
    d->exigeAberta();
    verificaModoNavegacao();
    d->cursor = int(d->visiveis.size()) - 1;
    d->eof = true;
    d->bof = d->visiveis.empty();
    d->avisaCursor();
}

// At the last row the cursor stays put and only eof is set, with no signal.
void TabelaMemoria::proximo()
{
    d->exigeAberta();
    verificaModoNavegacao();
    if (d->cursor + 1 < int(d->visiveis.size())) {
        ++d->cursor;
        d->eof = d->bof = false;
        d->avisaCursor();
    } else {
        d->eof = true;
    }
}

void TabelaMemoria::anterior()
{
    d->exigeAberta();
    verificaModoNavegacao();
    if (d->cursor > 0) {
        --d->cursor;
        d->eof = d->bof = false;
        d->avisaCursor();
    } else {
        d->bof = true;
    }
}

// Row numbers are clamped to the view: on 10 rows, -5 goes to 0 and 99 to 9. Both flags are
// cleared even when the cursor does not move.
void TabelaMemoria::vaiPara(int linha)
{
    d->exigeAberta();
    verificaModoNavegacao();
    if (d->visiveis.empty()) return;
    const int nova = std::clamp(linha, 0, int(d->visiveis.size()) - 1);
    d->eof = d->bof = false;
    if (nova != d->cursor) {
        d->cursor = nova;
        d->avisaCursor();
    }
}

// A closed table reports both eof and bof.
bool TabelaMemoria::eof() const { return !d->aberta || d->eof; }
bool TabelaMemoria::bof() const { return !d->aberta || d->bof; }

// ================================================================ values

QVariant TabelaMemoria::valor(QStringView campo) const
{
    // Throws for a closed table or an unknown field; with no current row the result is null.
    d->exigeAberta();
    const int i = d->indiceObrigatorio(campo);
    const LinhaTabela* l = d->atual();
    return l ? l->v[size_t(i)] : QVariant();
}

bool TabelaMemoria::nulo(QStringView campo) const { return !valor(campo).isValid(); }

// Decimals use Formatos::formataNumero with an empty format; null gives an empty string.
QString TabelaMemoria::comoTexto(QStringView campo) const
{
    const QVariant v = valor(campo);
    if (!v.isValid()) return {};
    if (v.metaType().id() == idDecimal) return Formatos::formataNumero(v.value<Decimal>(), QString());
    return Formatos::formataValor(v);
}

// Null reads as 0 and doubles are rounded half away from zero. Texts are read as an integer, then
// as a rounded number, else refused; other types go through toLongLong.
qint64 TabelaMemoria::comoInteiro(QStringView campo) const
{
    const QVariant v = valor(campo);
    if (!v.isValid()) return 0;
    const int id = v.metaType().id();
    if (id == QMetaType::Double) return arredondaInteiro(v.toDouble());
    if (id == QMetaType::QString) {
        bool ok = false;
        qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (ok) return r;
        const double x = Formatos::leNumero(v.toString(), &ok);
        if (ok) return arredondaInteiro(x);
        throw ErroVorrelo(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(v.toString()));
    }
    return v.toLongLong();
}

namespace {

// A value as a number (comoFloat): null is 0, a text is read as a number or refused.
double numeroDe(const QVariant& v)
{
    if (!v.isValid()) return 0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double x = Formatos::leNumero(v.toString(), &ok);
        if (ok) return x;
        throw ErroVorrelo(QStringLiteral("\"%1\" não é um número válido.").arg(v.toString()));
    }
    return v.toDouble();
}

}  // namespace

double TabelaMemoria::comoFloat(QStringView campo) const { return numeroDe(valor(campo)); }

double TabelaMemoria::comoFloatEm(int linha, int indiceCampo) const { return numeroDe(valorEm(linha, indiceCampo)); }

namespace {

// Decimal, double and qint64 values convert directly; anything else goes through converteValor
// with a temporary decimal field carrying the name, so a refusal names the field.
Decimal decimalDe(const QVariant& v, QStringView campo)
{
    if (!v.isValid()) return {};
    const int id = v.metaType().id();
    if (id == idDecimal) return v.value<Decimal>();
    if (id == QMetaType::Double) return Decimal::deDouble(v.toDouble());
    if (id == QMetaType::LongLong) return Decimal::deInteiro(v.toLongLong());
    DefCampo dec;
    dec.nome = campo.toString();
    dec.tipo = TipoCampo::Decimal;
    return converteValor(v, dec).value<Decimal>();
}

}  // namespace

Decimal TabelaMemoria::comoDecimal(QStringView campo) const { return decimalDe(valor(campo), campo); }

Decimal TabelaMemoria::comoDecimalEm(int linha, int indiceCampo) const
{
    return decimalDe(valorEm(linha, indiceCampo), indiceCampo >= 0 && indiceCampo < d->campos.size() ? d->campos[indiceCampo].nome : QString());
}

// Each stored row's field c becomes the Decimal product of its fields a and b, and the column is
// typed Decimal whatever it was. The products are computed before anything changes, so a factor
// that cannot be converted throws with the table intact. The cursor ends on the first row.
void TabelaMemoria::defineProduto(QStringView campo, QStringView fatorA, QStringView fatorB)
{
    d->exigeAberta();
    const int c = d->indiceObrigatorio(campo), a = d->indiceObrigatorio(fatorA), b = d->indiceObrigatorio(fatorB);
    verificaModoNavegacao();
    // Every row's product of its own two figures. The column's old values are replaced unread: they need not
    // be figures of 6 places (the server answers a line total as the float of its product).
    std::vector<QVariant> produtos;
    produtos.reserve(d->linhas.size());
    for (const auto& l : d->linhas)
        produtos.push_back(QVariant::fromValue(decimalDe(l->v[size_t(a)], d->campos[a].nome)
                                               * decimalDe(l->v[size_t(b)], d->campos[b].nome)));
    const EmLote lote(*this);
    d->trocaColuna(c, TipoCampo::Decimal, std::move(produtos));
    if (!vazia()) primeiro();
}

// Booleans return directly; anything else follows converteValor's boolean rules, so the text "sim"
// reads true and an unknown word throws.
bool TabelaMemoria::comoBooleano(QStringView campo) const
{
    const QVariant v = valor(campo);
    if (!v.isValid()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    DefCampo b;
    b.nome = campo.toString();
    b.tipo = TipoCampo::Booleano;
    return converteValor(v, b).toBool();
}

// Datetimes give their date; other values go through converteValor's date rules.
QDate TabelaMemoria::comoData(QStringView campo) const
{
    const QVariant v = valor(campo);
    if (!v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    DefCampo c;
    c.nome = campo.toString();
    c.tipo = TipoCampo::Data;
    return converteValor(v, c).toDate();
}

QDateTime TabelaMemoria::comoDataHora(QStringView campo) const
{
    const QVariant v = valor(campo);
    if (!v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    DefCampo c;
    c.nome = campo.toString();
    c.tipo = TipoCampo::DataHora;
    return converteValor(v, c).toDateTime();
}

// valor has already thrown for an unknown field, so the index used for the format is valid.
QString TabelaMemoria::textoExibicao(QStringView campo) const
{
    const QVariant v = valor(campo);
    return Formatos::formataValor(v, d->campos[indiceCampo(campo)].formato);
}

// The value is converted before any state changes, so a refusal leaves the table as it was. In
// browsing state an edit starts on the current row, or a new row on an empty table. The row only
// moves to its sorted place when grava runs.
void TabelaMemoria::defineValor(QStringView campo, const QVariant& valor)
{
    d->exigeAberta();
    const int i = d->indiceObrigatorio(campo);
    const QVariant convertido = converteValor(valor, d->campos[i]);
    if (d->estado == Estado::Navegacao) edita();
    LinhaTabela* l = d->emEdicao;
    if (!l) return;
    l->v[size_t(i)] = convertido;
    d->modificado = true;
    if (d->emite()) emit linhaAlterada(d->cursor);
}

QVariant TabelaMemoria::convertido(QStringView campo, const QVariant& valor) const
{
    return converteValor(valor, d->campos[d->indiceObrigatorio(campo)]);
}

void TabelaMemoria::limpa(QStringView campo) { defineValor(campo, QVariant()); }

// linha is a row number in the view. When the field is a sort key or a filter is active, the
// change goes through the cursor, defineValor and grava so the row moves to its place or leaves
// the view; otherwise the value is written in place without touching the cursor or state.
void TabelaMemoria::defineValorEm(int linha, int indiceCampo, const QVariant& valor)
{
    d->exigeAberta();
    verificaModoNavegacao();
    if (linha < 0 || linha >= int(d->visiveis.size()) || indiceCampo < 0 || indiceCampo >= d->campos.size())
        throw ErroVorrelo(QStringLiteral("Linha %1 ou campo %2 inexistente na tabela %3.").arg(linha).arg(indiceCampo).arg(d->nomeTabela()));
    QVariant convertido = converteValor(valor, d->campos[indiceCampo]);
    const bool chave = std::any_of(d->chaves.begin(), d->chaves.end(), [&](const ChaveOrdem& c) { return c.campo == indiceCampo; });
    if (chave || (d->filtrado && d->filtro)) {
        vaiPara(linha);
        defineValor(d->campos[indiceCampo].nome, convertido);
        grava();
        return;
    }
    d->visiveis[size_t(linha)]->v[size_t(indiceCampo)] = std::move(convertido);
    if (d->emite()) emit linhaAlterada(linha);
    d->sujaAgregados();
}

// Out of range or a closed table gives null rather than throwing.
QVariant TabelaMemoria::valorEm(int linha, int indiceCampo) const
{
    if (!d->aberta || linha < 0 || linha >= int(d->visiveis.size()) || indiceCampo < 0 || indiceCampo >= d->campos.size())
        return {};
    return d->visiveis[size_t(linha)]->v[size_t(indiceCampo)];
}

QVariant TabelaMemoria::valorEm(int linha, QStringView campo) const
{
    return valorEm(linha, d->indiceObrigatorio(campo));
}

QString TabelaMemoria::textoExibicaoEm(int linha, int indiceCampo) const
{
    if (indiceCampo < 0 || indiceCampo >= d->campos.size()) return {};
    return Formatos::formataValor(valorEm(linha, indiceCampo), d->campos[indiceCampo].formato);
}

// Counts stored rows, including those the filter hides; valorInterno reads them by the same stored
// index a filter predicate receives.
int TabelaMemoria::contaLinhasInternas() const { return int(d->linhas.size()); }

QVariant TabelaMemoria::valorInterno(int linhaInterna, int indiceCampo) const
{
    if (linhaInterna < 0 || linhaInterna >= int(d->linhas.size()) || indiceCampo < 0 || indiceCampo >= d->campos.size())
        return {};
    return d->linhas[size_t(linhaInterna)]->v[size_t(indiceCampo)];
}

QVariant TabelaMemoria::valorInterno(int linhaInterna, QStringView campo) const
{
    return valorInterno(linhaInterna, d->indiceObrigatorio(campo));
}

// ================================================================ editing

void TabelaMemoria::edita()
{
    // A second call during an edit or insertion does nothing; the snapshot in copiaEdicao is what
    // cancela restores.
    d->exigeAberta();
    if (d->estado == Estado::Edicao || d->estado == Estado::Insercao) return;
    LinhaTabela* l = d->atual();
    if (!l) { adiciona(); return; }   // editing an empty table starts a new row
    d->emEdicao = l;
    d->copiaEdicao = l->v;
    d->modificado = false;
    d->mudaEstado(Estado::Edicao);
}

// The new row goes to the end of both lists and stays last in the view, even under an order or
// filter, until grava places it. antesDaInsercao remembers the current row for cancela.
void TabelaMemoria::adiciona()
{
    d->exigeAberta();
    verificaModoNavegacao();
    auto nova = d->novaLinha();
    LinhaTabela* l = nova.get();
    d->antesDaInsercao = d->atual();
    l->pos = int(d->linhas.size());
    d->linhas.push_back(std::move(nova));
    d->visiveis.push_back(l);
    d->cursor = int(d->visiveis.size()) - 1;
    d->eof = d->bof = false;
    d->emEdicao = l;
    d->modificado = false;
    if (d->emite()) emit linhaInserida(d->cursor);
    d->mudaEstado(Estado::Insercao);
    d->avisaCursor();
}

// The new row goes just before the current row in both stored and visible order, or at the end
// when there is none, and the rows after it are renumbered; grava later gives it its final place.
void TabelaMemoria::insere()
{
    d->exigeAberta();
    verificaModoNavegacao();
    auto nova = d->novaLinha();
    LinhaTabela* l = nova.get();
    LinhaTabela* atual = d->atual();
    d->antesDaInsercao = atual;
    const size_t pos = atual ? size_t(atual->pos) : d->linhas.size();
    d->linhas.insert(d->linhas.begin() + qsizetype(pos), std::move(nova));
    d->renumera(pos);
    const int vis = atual ? d->cursor : int(d->visiveis.size());
    d->visiveis.insert(d->visiveis.begin() + vis, l);
    d->cursor = vis;
    d->eof = d->bof = false;
    d->emEdicao = l;
    d->modificado = false;
    if (d->emite()) emit linhaInserida(d->cursor);
    d->mudaEstado(Estado::Insercao);
    d->avisaCursor();
}

// Posts the row under edit or insertion; in any other state it does nothing.
void TabelaMemoria::grava()
{
    d->exigeAberta();
    if (d->estado != Estado::Edicao && d->estado != Estado::Insercao) return;
    LinhaTabela* l = d->emEdicao;
    // An edited row whose sort keys kept their values keeps its place (the visible rows stay in order).
    const bool mesmoLugar = d->estado == Estado::Edicao && l && d->chavesIguais(*l, d->copiaEdicao);
    // Edit state is cleared before any signal, so listeners already see browsing state.
    d->descartaEdicao();
    d->mudaEstado(Estado::Navegacao);
    if (!l) return;
    const int antes = d->cursor;
    // The row stays where it is only for an edit whose key values are unchanged and which still
    // passes the filter.
    if (mesmoLugar && d->passaFiltro(l)) {
        if (d->emite()) emit linhaAlterada(antes);
        d->sujaAgregados();
        return;
    }
    // The posted row takes its place under the active filter and order.
    d->visiveis.erase(d->visiveis.begin() + antes);
    if (!d->passaFiltro(l)) {
        if (d->emite()) emit linhaRemovida(antes);
        // A row the filter now hides disappears and the cursor keeps its index, or goes to the new
        // last row: hiding row 4 of 5 leaves min(4, 3) = 3.
        d->cursor = std::min(antes, int(d->visiveis.size()) - 1);
        d->eof = d->visiveis.empty();
        d->bof = d->visiveis.empty();
        d->sujaAgregados();
        d->avisaCursor();
        return;
    }
    int novo = antes;
    // With an order the search uses comparaLinhas; without one it uses pos, which puts a row from
    // insere back before the row it was inserted at. Ordered by A, a row whose A goes from 5 to 1
    // is reinserted ahead of rows with larger A, and views get a removal and an insertion.
    if (!d->chaves.empty()) {
        auto it = std::lower_bound(d->visiveis.begin(), d->visiveis.end(), l,
                                   [this](const LinhaTabela* a, const LinhaTabela* b) { return d->comparaLinhas(a, b) < 0; });
        novo = int(it - d->visiveis.begin());
    } else {
        auto it = std::lower_bound(d->visiveis.begin(), d->visiveis.end(), l,
                                   [](const LinhaTabela* a, const LinhaTabela* b) { return a->pos < b->pos; });
        novo = int(it - d->visiveis.begin());
    }
    d->visiveis.insert(d->visiveis.begin() + novo, l);
    d->cursor = novo;
    if (d->emite()) {
        if (novo != antes) {
            emit linhaRemovida(antes);
            emit linhaInserida(novo);
        } else {
            emit linhaAlterada(novo);
        }
    }
    d->sujaAgregados();
    if (novo != antes) d->avisaCursor();
}

// Cancelling an edit puts the saved values back in place. Cancelling an insertion removes the new
// row from both lists and returns to the row that was current before, or to the same index clamped
// to the end.
void TabelaMemoria::cancela()
{
    if (!d->aberta) return;
    if (d->estado == Estado::Edicao) {
        LinhaTabela* l = d->emEdicao;
        if (l) l->v = d->copiaEdicao;
        d->descartaEdicao();
        d->mudaEstado(Estado::Navegacao);
        if (l && d->emite()) emit linhaAlterada(d->cursor);
        return;
    }
    if (d->estado != Estado::Insercao) return;
    LinhaTabela* l = d->emEdicao;
    LinhaTabela* voltar = d->antesDaInsercao;
    d->descartaEdicao();
    const int antes = d->cursor;
    d->visiveis.erase(d->visiveis.begin() + antes);
    d->removeLinhaArmazenada(l);
    d->estado = Estado::Navegacao;
    if (d->emite()) emit linhaRemovida(antes);
    auto it = std::find(d->visiveis.begin(), d->visiveis.end(), voltar);
    d->cursor = it != d->visiveis.end() ? int(it - d->visiveis.begin()) : std::min(antes, int(d->visiveis.size()) - 1);
    d->eof = d->bof = d->visiveis.empty();
    if (d->emite()) emit estadoAlterado(d->estado);
    d->avisaCursor();
}

// During an insertion this only cancels it; an edit is cancelled and its row then deleted. With no
// current row it throws. Afterwards the cursor keeps its index, moves to the new last row with eof
// set when the last row went, or becomes -1 on an empty view.
void TabelaMemoria::exclui()
{
    d->exigeAberta();
    if (d->estado == Estado::Insercao) { cancela(); return; }
    if (d->estado == Estado::Edicao) cancela();
    LinhaTabela* l = d->atual();
    if (!l) throw ErroVorrelo(QStringLiteral("Não há registro para excluir."));
    const int antes = d->cursor;
    d->visiveis.erase(d->visiveis.begin() + antes);
    d->removeLinhaArmazenada(l);
    const int n = int(d->visiveis.size());
    if (n == 0) {
        d->cursor = -1;
        d->eof = d->bof = true;
    } else if (antes >= n) {
        d->cursor = n - 1;   // the last row went: the cursor stays at the end
        d->eof = true;
        d->bof = false;
    } else {
        d->cursor = antes;
        d->eof = d->bof = false;
    }
    if (d->emite()) emit linhaRemovida(antes);
    d->sujaAgregados();
    d->avisaCursor();
}

// apaga is asked about each visible row by its visible index before anything is removed, so it
// sees a stable view; hidden rows are never offered. Marks are kept by stored index, both lists
// are compacted in order, the cursor goes to the first row, and the number removed is returned.
int TabelaMemoria::excluiSe(const std::function<bool(int linha)>& apaga)
{
    d->exigeAberta();
    verificaModoNavegacao();
    std::vector<char> sai(d->linhas.size(), 0);
    int n = 0;
    for (int r = 0; r < int(d->visiveis.size()); ++r) {
        if (apaga(r)) {
            sai[size_t(d->visiveis[size_t(r)]->pos)] = 1;
            ++n;
        }
    }
    if (n == 0) return 0;
    d->visiveis.erase(std::remove_if(d->visiveis.begin(), d->visiveis.end(),
                                     [&](const LinhaTabela* l) { return sai[size_t(l->pos)] != 0; }),
                      d->visiveis.end());
    size_t fica = 0;
    for (size_t i = 0; i < d->linhas.size(); ++i)
        if (!sai[i]) d->linhas[fica++] = std::move(d->linhas[i]);
    d->linhas.resize(fica);
    d->renumera(0);
    d->cursor = d->visiveis.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visiveis.empty();
    d->agregadosValidos = false;
    if (d->emite()) {
        emit dadosReiniciados();
        emit linhaAtualAlterada(d->cursor);
        if (!d->agregados.isEmpty()) emit agregadosAlterados();
    }
    return n;
}

bool TabelaMemoria::modificado() const { return d->modificado; }

// Posts an edit or insertion that has changes and cancels one that has none, so an untouched new
// row disappears.
void TabelaMemoria::verificaModoNavegacao()
{
    if (d->estado != Estado::Edicao && d->estado != Estado::Insercao) return;
    if (d->modificado) grava();
    else cancela();
}

// ================================================================ filter

void TabelaMemoria::defineFiltroChave(QStringView campo, const QVariant& valor)
{
    // The key is converted once; if it cannot be, the filter matches nothing. The predicate finds
    // the field by name on each call and matches nothing once the field is gone or of another
    // type. A null key matches only nulls, texts compare exactly with case, other types by value.
    const QString nome = campo.toString();
    QVariant chave = valor;
    const int i = indiceCampo(campo);
    bool valida = true;
    if (i >= 0) {
        try { chave = converteValor(valor, d->campos[i]); } catch (const ErroVorrelo&) { valida = false; }
    }
    const TipoCampo tipo = i >= 0 ? d->campos[i].tipo : TipoCampo::Texto;
    defineFiltro([nome, chave, valida, tipo](const TabelaMemoria& t, int linhaInterna) {
        if (!valida) return false;
        const int f = t.indiceCampo(nome);
        if (f < 0 || t.campos()[f].tipo != tipo) return false;
        const QVariant v = t.valorInterno(linhaInterna, f);
        if (!chave.isValid() || !v.isValid()) return !chave.isValid() && !v.isValid();
        if (tipo == TipoCampo::Texto) return v.toString() == chave.toString();
        return comparaValores(v, chave, tipo, nullptr) == 0;
    });
}

// An empty function switches filtering off too; the view is rebuilt with the cursor on the first
// row.
void TabelaMemoria::defineFiltro(std::function<bool(const TabelaMemoria&, int)> predicado)
{
    if (d->aberta) verificaModoNavegacao();
    d->filtro = std::move(predicado);
    d->filtrado = bool(d->filtro);
    if (d->aberta) d->reconstroi(nullptr);
}

// Turns the stored predicate on or off without discarding it; the cursor goes to the first row.
void TabelaMemoria::defineFiltrado(bool ativo)
{
    if (d->filtrado == ativo) return;
    if (d->aberta) verificaModoNavegacao();
    d->filtrado = ativo;
    if (d->aberta) d->reconstroi(nullptr);
}

bool TabelaMemoria::filtrado() const { return d->filtrado; }

// Unlike the other filter calls, this keeps the current row.
void TabelaMemoria::limpaFiltro()
{
    if (d->aberta) verificaModoNavegacao();
    const bool estava = d->filtrado;
    d->filtro = nullptr;
    d->filtrado = false;
    if (d->aberta && estava) d->reconstroi(d->atual());
}

// ================================================================ sort

void TabelaMemoria::defineIndiceCampos(const QString& lista)
{
    // Clears indiceAtual so the list becomes the active order; the current row is kept.
    if (d->aberta) verificaModoNavegacao();
    d->indiceCampos = lista.trimmed();
    d->indiceAtual.clear();
    if (d->aberta) d->reconstroi(d->atual());
}

QString TabelaMemoria::indiceCampos() const { return d->indiceCampos; }

// Names match ignoring case. Redefining the current index rebuilds the view at once; a new index
// takes effect only through defineIndiceAtual.
void TabelaMemoria::adicionaIndice(const QString& nome, const QString& campo, bool descendente)
{
    for (Impl::Indice& i : d->indices)
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            i.campos = campo;
            i.descendente = descendente;
            if (d->indiceAtual.compare(nome, Qt::CaseInsensitive) == 0 && d->aberta) d->reconstroi(d->atual());
            return;
        }
    d->indices.append({nome, campo, descendente});
}

// An unknown name throws before anything changes, and an empty name goes back to the field list.
// Choosing a named index clears that list, so leaving it later gives the stored order.
void TabelaMemoria::defineIndiceAtual(const QString& nome)
{
    if (!nome.isEmpty() && !temIndice(nome))
        throw ErroVorrelo(QStringLiteral("Índice \"%1\" não encontrado na tabela %2.").arg(nome, d->nomeTabela()));
    if (d->aberta) verificaModoNavegacao();
    d->indiceAtual = nome;
    if (!nome.isEmpty()) d->indiceCampos.clear();
    if (d->aberta) d->reconstroi(d->atual());
}

QString TabelaMemoria::indiceAtual() const { return d->indiceAtual; }

// Removing the current index falls back on the field list order; an unknown name is ignored.
void TabelaMemoria::removeIndice(const QString& nome)
{
    for (int i = 0; i < d->indices.size(); ++i)
        if (d->indices[i].nome.compare(nome, Qt::CaseInsensitive) == 0) {
            d->indices.removeAt(i);
            if (d->indiceAtual.compare(nome, Qt::CaseInsensitive) == 0) {
                d->indiceAtual.clear();
                if (d->aberta) {
                    verificaModoNavegacao();
                    d->reconstroi(d->atual());
                }
            }
            return;
        }
}

bool TabelaMemoria::temIndice(const QString& nome) const
{
    for (const Impl::Indice& i : d->indices)
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ================================================================ locate

bool TabelaMemoria::localiza(const QString& campos, const QVariantList& valores, OpcoesLocate opcoes)
{
    // Field names are ';'-separated with one value each. Text keys compare as strings, ignoring
    // case or as a prefix when the options ask; other keys are converted to their field's type,
    // and one that cannot be converted means no match. The scan starts at the first visible row
    // and moves the cursor to the first match; without one the cursor stays.
    d->exigeAberta();
    const QStringList nomes = campos.split(u';', Qt::SkipEmptyParts);
    if (nomes.size() != valores.size())
        throw ErroVorrelo(QStringLiteral("A busca em %1 recebeu %2 valores para %3 campos.")
                              .arg(d->nomeTabela()).arg(valores.size()).arg(nomes.size()));
    std::vector<int> indices;
    std::vector<QVariant> chaves;
    for (int k = 0; k < nomes.size(); ++k) {
        const int i = d->indiceObrigatorio(nomes[k].trimmed());
        indices.push_back(i);
        QVariant c;
        if (d->campos[i].tipo == TipoCampo::Texto) {
            c = valores[k].isValid() && !valores[k].isNull() ? QVariant(valores[k].toString()) : QVariant();
        } else {
            try { c = converteValor(valores[k], d->campos[i]); } catch (const ErroVorrelo&) { return false; }
        }
        chaves.push_back(c);
    }
    // Pending edits are settled only after every key converted, and before the scan, so the scan
    // sees posted values.
    verificaModoNavegacao();
    const Qt::CaseSensitivity cs = opcoes.semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(d->visiveis.size()); ++r) {
        const LinhaTabela* l = d->visiveis[size_t(r)];
        bool igual = true;
        for (size_t k = 0; k < indices.size() && igual; ++k) {
            const QVariant& v = l->v[size_t(indices[k])];
            const QVariant& c = chaves[k];
            if (!c.isValid() || !v.isValid()) { igual = !c.isValid() && !v.isValid(); continue; }
            const TipoCampo tipo = d->campos[indices[k]].tipo;
            if (tipo == TipoCampo::Texto) {
                const QString sv = v.toString(), sc = c.toString();
                igual = opcoes.parcial ? sv.startsWith(sc, cs) : sv.compare(sc, cs) == 0;
            } else {
                igual = comparaValores(v, c, tipo, nullptr) == 0;
            }
        }
        if (igual) {
            d->cursor = r;
            d->eof = d->bof = false;
            d->avisaCursor();
            return true;
        }
    }
    return false;
}

// ================================================================ aggregates

void TabelaMemoria::adicionaAgregado(const QString& nome, const QString& expressao)
{
    // The expression must be function(field) ending in ')': "SUM( Total )" gives sum and "Total",
    // while "sum(x)+1" is refused. The field is not checked here; an unknown one yields null when
    // computed. An existing name, matched ignoring case, is redefined.
    const QString e = expressao.trimmed();
    const int ab = e.indexOf(u'('), fe = e.lastIndexOf(u')');
    const QString funcao = ab > 0 ? e.left(ab).trimmed().toLower() : QString();
    const QString campo = (ab > 0 && fe > ab) ? e.mid(ab + 1, fe - ab - 1).trimmed() : QString();
    static const QStringList funcoes = {QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"),
                                        QStringLiteral("max"), QStringLiteral("avg")};
    if (!funcoes.contains(funcao) || campo.isEmpty() || fe != e.size() - 1)
        throw ErroVorrelo(QStringLiteral("Expressão de agregado inválida: \"%1\".").arg(expressao));
    for (Impl::Agregado& a : d->agregados)
        if (a.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            a.funcao = funcao;
            a.campo = campo;
            d->sujaAgregados();
            return;
        }
    d->agregados.append({nome, funcao, campo});
    d->sujaAgregados();
}

// All aggregates are recomputed together on the first read after a change; names match ignoring
// case, and an unknown name gives null.
QVariant TabelaMemoria::agregado(const QString& nome) const
{
    if (!d->agregadosValidos) {
        d->valoresAgregados.clear();
        for (const Impl::Agregado& a : d->agregados) d->valoresAgregados.insert(a.nome.toLower(), d->calculaAgregado(a));
        d->agregadosValidos = true;
    }
    return d->valoresAgregados.value(nome.toLower());
}

void TabelaMemoria::removeAgregados()
{
    d->agregados.clear();
    d->valoresAgregados.clear();
    d->agregadosValidos = false;
    if (d->emite()) emit agregadosAlterados();
}

// ================================================================ copies

void TabelaMemoria::copiaDe(const TabelaMemoria& origem)
{
    // Each row becomes a new LinhaTabela copied from the source's. Fields, order settings and
    // indices are taken over, the filter is not, and this table's own aggregate definitions stay.
    // The table ends open and browsing with the cursor on the first row.
    if (&origem == this) return;
    d->descartaEdicao();
    d->campos = origem.d->campos;
    d->refazMapa();
    d->linhas.clear();
    d->linhas.reserve(origem.d->linhas.size());
    for (const auto& l : origem.d->linhas) {
        auto c = std::make_unique<LinhaTabela>(*l);
        d->linhas.push_back(std::move(c));
    }
    d->indiceCampos = origem.d->indiceCampos;
    d->indices = origem.d->indices;
    d->indiceAtual = origem.d->indiceAtual;
    d->filtro = nullptr;
    d->filtrado = false;
    d->aberta = true;
    d->estado = Estado::Navegacao;
    d->reconstroi(nullptr, false);
    d->avisaEstruturaNova();
}

// Takes only the field list, through defineCampos, which drops this table's rows.
void TabelaMemoria::copiaEstruturaDe(const TabelaMemoria& origem)
{
    if (&origem == this) return;
    defineCampos(origem.d->campos);
}

// Appends the source's current row as a new posted row: each field takes the value of the source
// field with the same name, matched ignoring case, and fields the source lacks keep their
// defaults.
void TabelaMemoria::copiaRegistroDe(const TabelaMemoria& origem)
{
    d->exigeAberta();
    origem.d->exigeAberta();
    const LinhaTabela* fonte = origem.d->atual();
    if (!fonte) return;
    // Convert every value first, so that a value that does not fit leaves this table untouched.
    std::vector<std::pair<int, QVariant>> valores;
    for (int i = 0; i < d->campos.size(); ++i) {
        const int j = origem.indiceCampo(d->campos[i].nome);
        if (j < 0) continue;
        valores.emplace_back(i, converteValor(fonte->v[size_t(j)], d->campos[i]));
    }
    adiciona();
    for (auto& [i, v] : valores) d->emEdicao->v[size_t(i)] = v;
    d->modificado = true;
    grava();
}

// ================================================================ JSON dataset text

QJsonObject TabelaMemoria::paraJsonObjeto(const QString& nome) const
{
    // Builds the same shape as JsonDataset::escreve through QJsonObject, with visible rows only
    // and none when closed; Decimals are written through paraDouble and datetimes to the second.
    QJsonObject o;
    o.insert(QStringLiteral("name"), nome);
    QJsonArray campos;
    for (const DefCampo& c : d->campos) {
        QJsonObject f;
        f.insert(QStringLiteral("name"), c.nome);
        f.insert(QStringLiteral("type"), QString::fromLatin1(JsonDataset::nomeTipo(c.tipo)));
        if (c.tipo == TipoCampo::Texto && c.tamanho > 0) f.insert(QStringLiteral("size"), c.tamanho);
        campos.append(f);
    }
    o.insert(QStringLiteral("fields"), campos);
    QJsonArray linhas;
    if (d->aberta) {
        for (const LinhaTabela* l : d->visiveis) {
            QJsonArray r;
            for (int i = 0; i < d->campos.size(); ++i) {
                const QVariant& v = l->v[size_t(i)];
                if (!v.isValid()) { r.append(QJsonValue::Null); continue; }
                switch (d->campos[i].tipo) {
                case TipoCampo::Inteiro: r.append(qint64(v.toLongLong())); break;
                case TipoCampo::Texto: r.append(v.toString()); break;
                case TipoCampo::Decimal: r.append(v.value<Decimal>().paraDouble()); break;
                case TipoCampo::Float: {
                    const double x = v.toDouble();
                    if (std::isfinite(x)) r.append(x); else r.append(QJsonValue::Null);
                    break;
                }
                case TipoCampo::Booleano: r.append(v.toBool()); break;
                case TipoCampo::Data: r.append(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); break;
                case TipoCampo::DataHora: r.append(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))); break;
                }
            }
            linhas.append(r);
        }
    }
    o.insert(QStringLiteral("rows"), linhas);
    return o;
}

// A closed table still writes its fields, with an empty row list.
QByteArray TabelaMemoria::paraJson(const QString& nome) const
{
    static const std::vector<LinhaTabela*> nenhuma;
    return JsonDataset::escreve(nome, d->campos, d->aberta ? d->visiveis : nenhuma);
}

void TabelaMemoria::carregaJsonObjeto(const QJsonObject& objeto)
{
    // One reader for both forms: the object's compact text holds every number in its shortest exact form.
    carregaJson(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

// Loading opens a closed table, discards any pending edit, and applies the current filter and
// order to the new rows.
void TabelaMemoria::carregaJson(const QByteArray& texto)
{
    JsonDataset::Conteudo c = JsonDataset::le(texto);   // throws before anything changes
    // Display settings of a field that comes back with the same name and type are kept.
    for (DefCampo& novo : c.campos) {
        const int i = indiceCampo(novo.nome);
        if (i < 0 || d->campos[i].tipo != novo.tipo) continue;
        novo.formato = d->campos[i].formato;
        novo.titulo = d->campos[i].titulo;
        novo.valorPadrao = d->campos[i].valorPadrao;
    }
    // The structure counts as changed when the number, order, names, types or sizes of fields
    // differ; only then do views get estruturaAlterada.
    const bool estruturaMudou = [&] {
        if (c.campos.size() != d->campos.size()) return true;
        for (int i = 0; i < c.campos.size(); ++i)
            if (c.campos[i].nome != d->campos[i].nome || c.campos[i].tipo != d->campos[i].tipo
                || c.campos[i].tamanho != d->campos[i].tamanho)
                return true;
        return false;
    }();
    d->descartaEdicao();
    d->campos = std::move(c.campos);
    d->refazMapa();
    // The loaded rows replace the old ones with pos already in load order.
    d->linhas = std::move(c.linhas);
    const bool estavaAberta = d->aberta;
    d->aberta = true;
    d->estado = Estado::Navegacao;
    d->reconstroi(nullptr, false);
    // Inside a batch the structure change is left for terminaAtualizacao to announce.
    if (estruturaMudou && !d->emite()) d->estruturaPendente = true;
    if (d->emite()) {
        if (estruturaMudou) emit estruturaAlterada();
        emit dadosReiniciados();
        emit linhaAtualAlterada(d->cursor);
        if (!estavaAberta) emit estadoAlterado(d->estado);
    }
    d->sujaAgregados();
}

// ================================================================ batching

void TabelaMemoria::iniciaAtualizacao() { ++d->atualizacao; }

// An unmatched end is ignored. Only the call that brings the depth back to zero emits, and it
// always sends the full set of reset signals, whatever happened during the batch.
void TabelaMemoria::terminaAtualizacao()
{
    if (d->atualizacao == 0) return;
    if (--d->atualizacao > 0) return;
    d->agregadosValidos = false;
    if (d->estruturaPendente) {
        d->estruturaPendente = false;
        emit estruturaAlterada();
    }
    emit dadosReiniciados();
    emit linhaAtualAlterada(linhaAtual());
    emit estadoAlterado(d->estado);
    if (!d->agregados.isEmpty()) emit agregadosAlterados();
}

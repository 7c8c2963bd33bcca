/*
 * Presents the table behind a FonteDados to Qt views as a flat grid, with one column per defined
 * ColunaGrade or, without definitions, one per table field. defineFonte watches the source for a
 * table swap, and religa then subscribes to the current table's signals. Structural changes and
 * resets rebuild the model through reinicia, while single-row inserts, removals and edits are
 * passed on as row signals. m_linhas is the row count the views were last told, and data shifts
 * row numbers while an insert or removal is being announced. In-place edits go through setData,
 * which parses the typed text and writes it into the table, with failures reported through Guarda.
 */
#include "ModeloTabela.h"
#include "Guarda.h"
#include "TextoNumero.h"

#include <QApplication>

const QColor ModeloTabela::CorListra(220, 230, 220);

namespace {
// The stripe colours in use, shared by every model and read by data on each call; no signal is
// sent when they change.
QColor g_listraFundo(220, 230, 220);
QColor g_listraTexto;
}

void ModeloTabela::DefineCoresListra(const QColor& fundo, const QColor& texto)
{
    // An invalid ground colour falls back to CorListra, while the text colour is kept as given,
    // even when invalid.
    g_listraFundo = fundo.isValid() ? fundo : CorListra;
    g_listraTexto = texto;
}

namespace {
bool ehNumero(TipoCampo t) {
    return t == TipoCampo::Inteiro || t == TipoCampo::Decimal || t == TipoCampo::Float;
}
} // namespace

ModeloTabela::ModeloTabela(QObject* pai) : QAbstractTableModel(pai) {}

ModeloTabela::ModeloTabela(FonteDados* fonte, QObject* pai) : QAbstractTableModel(pai) { defineFonte(fonte); }

TabelaMemoria* ModeloTabela::tabela() const { return m_fonte ? m_fonte->tabela() : nullptr; }

void ModeloTabela::defineFonte(FonteDados* fonte) {
    // The same source needs no reset.
    if (m_fonte == fonte)
        return;
    // Drops every connection from the old source to this model, lambdas included.
    if (m_fonte)
        disconnect(m_fonte, nullptr, this, nullptr);
    m_fonte = fonte;
    if (fonte) {
        // A new table, or the source's destruction (after which the QPointer reads null), both
        // re-subscribe and reset.
        connect(fonte, &FonteDados::tabelaAlterada, this, [this] { religa(); reinicia(); });
        connect(fonte, &QObject::destroyed, this, [this] { religa(); reinicia(); });
    }
    // The new table's signals are wired before the reset, so no change is missed between the two
    // steps.
    religa();
    reinicia();
}

void ModeloTabela::religa() {
    // Only the table connections made here are broken; those to the source stay.
    for (const auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    TabelaMemoria* t = tabela();
    m_tabelaLigada = t;
    if (!t)
        return;
    m_conexoes << connect(t, &TabelaMemoria::estruturaAlterada, this, [this] { reinicia(); })
               << connect(t, &TabelaMemoria::dadosReiniciados, this, [this] { reinicia(); })
               << connect(t, &TabelaMemoria::linhaInserida, this, [this](int linha) {
                      // The insert is trusted only when the row lies in 0..m_linhas and the table
                      // holds exactly one more row than the views know; anything else falls back
                      // to a full reset.
                      if (linha < 0 || linha > m_linhas || contaTabela() != m_linhas + 1) {
                          reinicia();
                          return;
                      }
                      ++m_atualizando;
                      // Between beginInsertRows and the count update, views may read old rows
                      // while the table already holds the new one, so rows from linha on read one
                      // further. Example: an insert at 2 of 4 rows makes view rows 2 and 3 read
                      // table rows 3 and 4.
                      m_desvioInicio = linha;
                      m_desvio = 1;
                      beginInsertRows({}, linha, linha);
                      m_desvioInicio = -1;
                      m_desvio = 0;
                      // The count is raised before endInsertRows so rowCount matches the table
                      // when the views re-query.
                      ++m_linhas;
                      endInsertRows();
                      --m_atualizando;
                      // stripes below the new row swap
                      if (m_listras && linha + 1 < m_linhas)
                          emit dataChanged(index(linha + 1, 0), index(m_linhas - 1, columnCount() - 1), {Qt::BackgroundRole});
                  })
               << connect(t, &TabelaMemoria::linhaRemovida, this, [this](int linha) {
                      if (linha < 0 || linha >= m_linhas || contaTabela() != m_linhas - 1) {
                          reinicia();
                          return;
                      }
                      ++m_atualizando;
                      // The table has already lost row linha, so view rows after it read one row
                      // earlier (view row 4 reads table row 3), and the vanished row itself
                      // answers nothing.
                      m_desvioInicio = linha + 1;
                      m_desvio = -1;
                      m_linhaSumida = linha;
                      beginRemoveRows({}, linha, linha);
                      m_desvioInicio = m_linhaSumida = -1;
                      m_desvio = 0;
                      --m_linhas;
                      endRemoveRows();
                      --m_atualizando;
                      if (m_listras && linha < m_linhas)
                          emit dataChanged(index(linha, 0), index(m_linhas - 1, columnCount() - 1), {Qt::BackgroundRole});
                  })
               << connect(t, &TabelaMemoria::linhaAlterada, this, [this](int linha) {
                      // An edit never changes the count, so a mismatch means the model is out of
                      // step with the table and resets.
                      if (contaTabela() != m_linhas) {
                          reinicia();
                          return;
                      }
                      if (linha >= 0 && linha < m_linhas && columnCount() > 0)
                          emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
                  })
               << connect(t, &TabelaMemoria::estadoAlterado, this, [this] { confere(); });
}

int ModeloTabela::contaTabela() const {
    const TabelaMemoria* t = tabela();
    // A closed table counts as empty, so no rows are read from it.
    return t && t->aberta() ? t->contaRegistros() : 0;
}

void ModeloTabela::confere() {
    if (contaTabela() != m_linhas)
        reinicia();
}

void ModeloTabela::reinicia() {
    // The counter makes atualizando() true for anything reacting to the reset signals; it is a
    // counter because the row handlers raise it the same way.
    ++m_atualizando;
    beginResetModel();
    m_indices.clear();
    const TabelaMemoria* t = tabela();
    if (t) {
        // Without definitions, every field is shown in table order. With them, each column maps to
        // its field's index, which is -1 for a name the table lacks, so defCampo answers null and
        // that column shows empty.
        if (m_colunas.isEmpty()) {
            for (int i = 0; i < t->contaCampos(); ++i)
                m_indices << i;
        } else {
            for (const auto& c : m_colunas)
                m_indices << t->indiceCampo(c.campo);
        }
    }
    // The count is taken inside the reset, so views see only the new value.
    m_linhas = contaTabela();
    endResetModel();
    --m_atualizando;
}

void ModeloTabela::defineColunas(const QList<ColunaGrade>& colunas) {
    m_colunas = colunas;
    reinicia();
}

void ModeloTabela::defineListras(bool ativas) {
    if (m_listras == ativas)
        return;
    m_listras = ativas;
    // Only the background role changes, and there is nothing to announce for an empty grid.
    if (m_linhas > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_linhas - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int ModeloTabela::indiceCampo(int coluna) const {
    return coluna >= 0 && coluna < m_indices.size() ? m_indices.at(coluna) : -1;
}

const DefCampo* ModeloTabela::defCampo(int coluna) const {
    const TabelaMemoria* t = tabela();
    const int i = indiceCampo(coluna);
    // Null for a column out of range, an unmatched field or no table.
    if (!t || i < 0 || i >= t->contaCampos())
        return nullptr;
    return &t->campos().at(i);
}

ColunaGrade ModeloTabela::coluna(int indice) const {
    ColunaGrade c;
    // With definitions, an index beyond them yields a default ColunaGrade with an empty field.
    if (!m_colunas.isEmpty()) {
        if (indice >= 0 && indice < m_colunas.size())
            c = m_colunas.at(indice);
    } else if (const DefCampo* d = defCampo(indice)) {
        c.campo = d->nome;
    }
    // The title falls back from the column's title, to the field's title, to the column's field
    // name.
    if (c.titulo.isEmpty()) {
        const DefCampo* d = defCampo(indice);
        c.titulo = d && !d->titulo.isEmpty() ? d->titulo : c.campo;
    }
    return c;
}

QString ModeloTabela::campoDaColuna(int indice) const {
    if (!m_colunas.isEmpty())
        return indice >= 0 && indice < m_colunas.size() ? m_colunas.at(indice).campo : QString();
    const DefCampo* d = defCampo(indice);
    return d ? d->nome : QString();
}

int ModeloTabela::colunaDoCampo(const QString& campo) const {
    // Case-insensitive linear search: when a field is shown twice, the first match wins.
    for (int c = 0; c < columnCount(); ++c)
        if (campoDaColuna(c).compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int ModeloTabela::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : m_linhas; }

int ModeloTabela::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_indices.size()); }

QVariant ModeloTabela::data(const QModelIndex& indice, int papel) const {
    // Rows at or beyond m_linhas answer nothing.
    if (!indice.isValid() || indice.row() >= m_linhas)
        return {};
    const int col = indice.column();
    int linha = indice.row();
    if (linha == m_linhaSumida)
        return {};
    // The stripe follows the view row before the shift, so it matches the row the view paints.
    const bool listrada = (linha % 2) == 1;
    if (m_desvioInicio >= 0 && linha >= m_desvioInicio)
        linha += m_desvio;
    switch (papel) {
    case Qt::BackgroundRole:
        if (m_listras && listrada)
            return g_listraFundo;
        return {};
    case Qt::ForegroundRole:
        if (m_listras && listrada && g_listraTexto.isValid())
            return g_listraTexto;
        return {};
    case Qt::TextAlignmentRole: {
        // A column's own alignment wins; otherwise numbers align right, flags centred and the rest
        // left.
        const Qt::Alignment a = col < m_colunas.size() ? m_colunas.at(col).alinhamento : Qt::Alignment();
        if (a)
            return QVariant::fromValue(a);
        const DefCampo* d = defCampo(col);
        if (d && ehNumero(d->tipo))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (d && d->tipo == TipoCampo::Booleano)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole:
        break;
    default:
        return {};
    }
    const DefCampo* d = defCampo(col);
    const TabelaMemoria* t = tabela();
    if (!d || !t)
        return {};
    const int ic = indiceCampo(col);
    try {
        // Flags answer only as a check state, with null or invalid as unchecked; other types never
        // answer a check state.
        if (d->tipo == TipoCampo::Booleano) {
            if (papel != Qt::CheckStateRole)
                return {};
            const QVariant v = t->valorEm(linha, ic);
            return (v.isValid() && !v.isNull() && v.toBool()) ? Qt::Checked : Qt::Unchecked;
        }
        if (papel == Qt::CheckStateRole)
            return {};
        // The edit role gives the plain form: an empty string for null, numbers without thousands
        // separators (integers without decimals, others with every place they hold), and dates in
        // the date format.
        if (papel == Qt::EditRole) {
            const QVariant v = t->valorEm(linha, ic);
            if (!v.isValid() || v.isNull())
                return QString();
            Decimal dec;
            if (ehNumero(d->tipo) && TextoNumero::deCampo(v, &dec))
                return TextoNumero::paraEdicao(dec, d->tipo == TipoCampo::Inteiro ? 0 : -1);
            if (d->tipo == TipoCampo::Data)
                return Formatos::formataData(v.toDate());
            return v.toString();
        }
        // The column's format wins over the table's own display text.
        const QString formato = col < m_colunas.size() ? m_colunas.at(col).formato : QString();
        if (!formato.isEmpty())
            return Formatos::formataValor(t->valorEm(linha, ic), formato);
        return t->textoExibicaoEm(linha, ic);
    } catch (...) {
        // A failed read leaves the cell empty instead of letting the exception reach the view.
        return {};
    }
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal)
        return {};
    if (papel == Qt::DisplayRole)
        return coluna(secao).titulo;
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(coluna(secao).alinhamentoTitulo);
    return {};
}

Qt::ItemFlags ModeloTabela::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int col = indice.column();
    // Only defined columns marked editavel can be edited, and never for flag or date-time fields.
    if (col < m_colunas.size() && m_colunas.at(col).editavel) {
        const DefCampo* d = defCampo(col);
        if (d && d->tipo != TipoCampo::Booleano && d->tipo != TipoCampo::DataHora)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ModeloTabela::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    // Reuses flags, so only cells the grid marks editable are written.
    if (papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    TabelaMemoria* t = tabela();
    const DefCampo* d = defCampo(indice.column());
    if (!t || !d || indice.row() >= m_linhas)
        return false;
    const QString campo = d->nome;
    const TipoCampo tipo = d->tipo;
    const QString texto = valor.toString();
    const ColunaGrade col = coluna(indice.column());
    QWidget* dono = QApplication::activeWindow();
    // Any throw is shown over the active window and makes setData answer false; the empty failure
    // handler moves no focus.
    return Guarda::executaGuardado(dono, [&] {
        QVariant novo;
        if (tipo == TipoCampo::Texto) {
            novo = texto;
        } else if (tipo == TipoCampo::Data) {
            // A blank date or the bare mask "/  /" leaves novo invalid, which clears the field
            // below.
            if (!texto.trimmed().isEmpty() && texto.trimmed() != QLatin1String("/  /")) {
                const QDate dt = Formatos::leData(texto.trimmed());
                if (!dt.isValid())
                    throw ErroVorrelo(QStringLiteral("'%1' não é uma data válida.").arg(texto.trimmed()));
                novo = dt;
            }
        } else {
            Decimal dec;
            bool vazio = false;
            // An empty number clears the field, unreadable text throws, and a value below the
            // column's minimum throws textoMinimo. Example: with a minimum of 0, a typed "-5" is
            // refused.
            if (TextoNumero::le(texto, &dec, &vazio)) {
                if (col.minimo && dec < *col.minimo)
                    throw ErroVorrelo(col.textoMinimo);
                novo = TextoNumero::paraCampo(dec, tipo);
            } else if (!vazio)
                throw ErroVorrelo(QStringLiteral("'%1' não é um valor válido.").arg(texto.trimmed()));
        }
        // The value is written at the table's current row, so the table moves to the edited row
        // first when needed.
        if (t->linhaAtual() != indice.row())
            t->vaiPara(indice.row());
        if (novo.isValid())
            t->defineValor(campo, novo);
        else
            t->limpa(campo);
    }, [](const QString&) {});
}

#pragma once
// The in-memory table every window, report and server-call routine works on.
// It has dataset semantics: open/closed distinct from empty, a cursor with eof/bof,
// edit/append/insert/post/cancel/delete, a key filter, index field lists, locate,
// sum aggregates, whole-table copy, JSON dataset text in and out, and change signals.
#include "Decimal.h"
#include "ErroVorrelo.h"

#include <QObject>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QList>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <functional>
#include <memory>

enum class TipoCampo { Inteiro, Texto, Decimal, Float, Booleano, Data, DataHora };

namespace JsonDataset {
// The type's name in the JSON dataset text ("integer", "text", "decimal", "float", "boolean", "date",
// "datetime"): the client's tables and the server's answers write the same names.
const char* nomeTipo(TipoCampo tipo);
}

struct DefCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;            // Texto: maximum characters (0 = unlimited)
    QVariant valorPadrao;       // value given to the field of a new row (append/insert)
    QString formato;            // display format (",0.00", "000000", ...); empty = plain
    QString titulo;             // display label (grid title); empty = the name
};

// Options of TabelaMemoria::localiza: case-insensitive texts; texts that start with the value.
struct OpcoesLocateTabela { bool semCaixa = false; bool parcial = false; };

class TabelaMemoria : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegacao, Edicao, Insercao };
    // Defined outside the class: GCC rejects "= {}" defaults of a nested struct with member initializers.
    using OpcoesLocate = OpcoesLocateTabela;

    explicit TabelaMemoria(QObject* pai = nullptr);
    explicit TabelaMemoria(const QString& nome, QObject* pai = nullptr);
    ~TabelaMemoria() override;

    // ---- structure ----
    void defineCampos(const QList<DefCampo>& campos);   // replaces fields; drops rows; keeps open state
    void adicionaCampo(const DefCampo& campo);            // only while closed or empty
    const QList<DefCampo>& campos() const;
    int contaCampos() const;
    int indiceCampo(QStringView nome) const;              // -1 when missing; case-insensitive
    bool temCampo(QStringView nome) const { return indiceCampo(nome) >= 0; }
    const DefCampo& campo(QStringView nome) const;        // throws ErroVorrelo when missing
    DefCampo& campo(QStringView nome);                    // change formato/titulo/valorPadrao/tamanho only
    void defineFormato(QStringView nome, const QString& formato);
    // Changes the kind of a field, its stored values converted as defineValor converts (a column that a report
    // fills with exact figures although its query answered it as a float). A pending edit is settled first; a
    // value that does not convert throws and changes nothing. The cursor stays on its row.
    void defineTipoCampo(QStringView nome, TipoCampo tipo);

    // ---- open / closed ----
    void abre();              // open (empty when it had no rows); keeps fields
    void fecha();             // drops rows, cancels edits; keeps fields, filter, sort and aggregates
    bool aberta() const;
    Estado estado() const;

    // ---- cursor (over the visible rows: filter and sort applied) ----
    int contaRegistros() const;   // visible rows
    bool vazia() const;           // no visible row (also true when closed)
    int linhaAtual() const;       // 0-based visible position; -1 when there is none
    // Navigation posts a modified pending edit and cancels an unmodified one first; on a closed table it throws.
    void primeiro();              // sets bof
    void ultimo();                // sets eof (as the classic dataset does)
    void proximo();               // on the last row sets eof and stays there
    void anterior();              // on the first row sets bof and stays there
    void vaiPara(int linha);      // clamped to the visible rows; clears eof and bof
    bool eof() const;
    bool bof() const;

    // ---- values of the current row ----
    // Reading a field of a closed table or a field the table lacks throws ErroVorrelo; an open table without
    // rows reads null.
    // valor(): Inteiro -> qlonglong, Texto -> QString, Decimal -> Decimal, Float -> double, Booleano -> bool,
    // Data -> QDate, DataHora -> QDateTime (local time); null -> invalid QVariant.
    QVariant valor(QStringView campo) const;
    bool nulo(QStringView campo) const;
    // Plain text as users read it: numbers with "," ("1234,5", no thousands), dates "dd/mm/yyyy",
    // datetimes "dd/mm/yyyy hh:mm:ss", booleans "True"/"False"; null -> "".
    QString comoTexto(QStringView campo) const;
    qint64 comoInteiro(QStringView campo) const;    // null -> 0
    double comoFloat(QStringView campo) const;      // null -> 0
    Decimal comoDecimal(QStringView campo) const;   // null -> 0
    bool comoBooleano(QStringView campo) const;     // null -> false
    QDate comoData(QStringView campo) const;        // null -> invalid
    QDateTime comoDataHora(QStringView campo) const;
    QString textoExibicao(QStringView campo) const; // with the field's display format
    // Sets a field of the current row; outside edit/insert it starts an edit (auto-edit; on an empty table a new row).
    // The value is converted to the field's type; a value that cannot be converted throws and changes nothing.
    // Texts accepted: numbers plain ("1234.5") or Brazilian ("1.234,5"), dates "dd/mm/yyyy" or "yyyy-mm-dd";
    // an empty text (or the empty date "  /  /    ") is null for every type but Texto. A text's `tamanho` is
    // the edit limit of the widgets; longer texts are kept whole here.
    void defineValor(QStringView campo, const QVariant& valor);
    void limpa(QStringView campo);                  // sets null
    // `valor` as the field would store it (defineValor's conversion) without touching any row; null stays null.
    QVariant convertido(QStringView campo, const QVariant& valor) const;

    // ---- values by visible row (grids, reports) ----
    // Sets a field of the visible row `linha` without moving the cursor (computations over many rows): the value is
    // converted as by defineValor, a pending edit is posted first. The row keeps its place; when the field is a key of
    // the active order, or a filter is on, the row goes through edit and post instead (and may move or leave the view).
    void defineValorEm(int linha, int indiceCampo, const QVariant& valor);
    QVariant valorEm(int linha, int indiceCampo) const;
    QVariant valorEm(int linha, QStringView campo) const;
    double comoFloatEm(int linha, int indiceCampo) const;   // as comoFloat: null -> 0
    Decimal comoDecimalEm(int linha, int indiceCampo) const;  // as comoDecimal: null -> 0
    QString textoExibicaoEm(int linha, int indiceCampo) const;

    // Line totals: on every visible row `campo` := `fatorA` x `fatorB`, exactly (a null factor counts as 0). A
    // column of another kind (a query's "0.00000 as qTotal" arrives as a float) becomes a Decimal first.
    // Change signals are held until the end; the cursor goes to the first row.
    void defineProduto(QStringView campo, QStringView fatorA, QStringView fatorB);

    // ---- values by stored row (load order, filter and sort ignored; the filter predicate gets this index) ----
    int contaLinhasInternas() const;
    QVariant valorInterno(int linhaInterna, int indiceCampo) const;
    QVariant valorInterno(int linhaInterna, QStringView campo) const;

    // ---- editing ----
    void edita();
    void adiciona();           // new row at the end, insert state
    void insere();             // new row before the current one, insert state
    void grava();              // post; with a sort active the row takes its sorted place (the cursor follows it);
                               // a row the filter no longer accepts leaves the visible rows; outside edit: nothing
    void cancela();            // insert: drops the row; edit: restores it
    void exclui();             // deletes the current row; the cursor goes to the row that takes its place
    // Deletes in one sweep every visible row for which apaga(its visible position) answers true; apaga reads
    // the rows with valorEm and runs before anything is deleted. A pending edit is posted first; the cursor
    // goes to the first row. Answers how many rows went.
    int excluiSe(const std::function<bool(int linha)>& apaga);
    bool modificado() const;   // the pending edit/insert changed a value
    // Posts a modified pending edit and cancels an unmodified one (navigation, filter, sort, locate, close do this).
    void verificaModoNavegacao();

    // ---- filter ----
    // Both set the filter AND switch it on; the cursor goes to the first row. The filter stays across close and
    // load. A key that does not convert to the field's type, or a field the table lacks, shows no row.
    void defineFiltroChave(QStringView campo, const QVariant& valor);   // "campo = valor"
    void defineFiltro(std::function<bool(const TabelaMemoria&, int linhaInterna)> predicado);   // see valorInterno
    void defineFiltrado(bool ativo);
    bool filtrado() const;
    void limpaFiltro();

    // ---- sort ----
    // ";"-separated keys; ":N" compares without letter case; ":D" descending; "" clears.
    // Text compares in Portuguese collation (accents with their base letter); stable; nulls first.
    // The order survives close and load; while a listed field is missing the table shows its stored order.
    // Changing the order keeps the cursor on the same row.
    void defineIndiceCampos(const QString& lista);
    QString indiceCampos() const;
    // Named indexes (title-click sorting).
    void adicionaIndice(const QString& nome, const QString& campo, bool descendente);
    void defineIndiceAtual(const QString& nome);   // "" = none
    QString indiceAtual() const;
    void removeIndice(const QString& nome);
    bool temIndice(const QString& nome) const;

    // ---- locate ----
    // One or more fields ("A;B"), exact (or case-insensitive / prefix); over the visible rows in order.
    // Moves the cursor on success; leaves it on failure.
    bool localiza(const QString& campos, const QVariantList& valores, OpcoesLocate opcoes = {});
    bool localiza(const QString& campo, const QVariant& valor, OpcoesLocate opcoes = {}) {
        return localiza(campo, QVariantList{valor}, opcoes);
    }

    // ---- aggregates ----
    // "Sum(campo)" over the visible rows; null when there is no row; kept across loads.
    // Also "Count", "Min", "Max", "Avg". Sum of a Decimal field is an exact Decimal, of an Inteiro a qlonglong, else double.
    // An unknown expression throws; a field the table lacks gives null.
    void adicionaAgregado(const QString& nome, const QString& expressao);
    QVariant agregado(const QString& nome) const;
    void removeAgregados();

    // ---- copies ----
    void copiaDe(const TabelaMemoria& origem);        // structure, rows (all), filter off, same sort; open
    void copiaEstruturaDe(const TabelaMemoria& origem);
    void copiaRegistroDe(const TabelaMemoria& origem); // appends and posts origem's current row, fields matched by name

    // ---- JSON dataset text (wire form) ----
    // The visible rows (filter respected) under a name ("MemTable", "MemTableDet").
    QJsonObject paraJsonObjeto(const QString& nome = QStringLiteral("MemTable")) const;
    QByteArray paraJson(const QString& nome = QStringLiteral("MemTable")) const;
    // Full mode: fields and rows replaced, the table open afterwards, cursor on the first row. Malformed text
    // throws ErroVorrelo ("Texto de tabela inválido: ...") and leaves the table as it was. A field that comes back
    // with the same name and type keeps its display format, title and default value.
    // The QJsonObject form is slower (it goes through Qt's JSON writer); decimals in it pass through double.
    void carregaJsonObjeto(const QJsonObject& objeto);
    void carregaJson(const QByteArray& texto);

    // ---- batching ----
    void iniciaAtualizacao();    // suspends change signals
    void terminaAtualizacao();   // resumes and emits dadosReiniciados()

    // Suspends the change signals for as long as it lives (a loop over many rows), then emits as terminaAtualizacao.
    class EmLote {
    public:
        explicit EmLote(TabelaMemoria& t) : m_t(t) { m_t.iniciaAtualizacao(); }
        ~EmLote() { m_t.terminaAtualizacao(); }
        EmLote(const EmLote&) = delete;
        EmLote& operator=(const EmLote&) = delete;
    private:
        TabelaMemoria& m_t;
    };

    QString nome() const { return objectName(); }

signals:
    void estruturaAlterada();
    void dadosReiniciados();
    void linhaInserida(int linha);
    void linhaRemovida(int linha);
    void linhaAlterada(int linha);
    void linhaAtualAlterada(int linha);
    void estadoAlterado(TabelaMemoria::Estado estado);
    void agregadosAlterados();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

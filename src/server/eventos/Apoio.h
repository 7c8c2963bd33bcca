#pragma once
// Helpers shared by the handlers of the registers and of the movement documents:
//  - reading the row a client sent (fields matched by name without regard to letter case; an absent
//    field and a null one read alike, so edit panels may send back whatever columns a list carried);
//  - the checks every save repeats (sizes, ranges, document dates);
//  - list queries built from fixed SQL fragments with every value bound;
//  - the preamble of every "Exclui" (table number, acting user, right).
#include "server/Contexto.h"
#include "platform/dataset/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace servidor::apoio {

// ---- reading the current row of a table sent by the client ----

bool temCampo(const TabelaMemoria& t, QStringView campo);
// Absent, null, or a text made only of blanks.
bool vazio(const TabelaMemoria& t, QStringView campo);
// The value as text (numbers in plain form); absent or null -> null QString.
QString texto(const TabelaMemoria& t, QStringView campo);
// A whole number: absent, null or blank -> nullopt; anything that is not a whole number ->
// Recusa("Dados inválidos: <campo>.").
std::optional<qint64> inteiro(const TabelaMemoria& t, QStringView campo);
// A decimal rounded half away from zero to 6 fraction digits; absent, null or blank -> nullopt;
// not a number -> Recusa("Dados inválidos: <campo>.").
std::optional<Decimal> decimal(const TabelaMemoria& t, QStringView campo);
// A flag: absent or null -> false.
bool flag(const TabelaMemoria& t, QStringView campo);
// A date (a dataset date, "yyyy-mm-dd" or "dd/mm/yyyy"): absent, null or blank -> invalid QDate;
// anything else -> Recusa("Data inválida.").
QDate data(const TabelaMemoria& t, QStringView campo);

// The key of a saved row: nullopt for a new record (empty, null or 0).
std::optional<qint64> chave(const TabelaMemoria& t, QStringView campo);

// A text that must fit its column: Recusa("O campo <rotulo> aceita no máximo <n> caracteres.").
QString textoLimitado(const TabelaMemoria& t, QStringView campo, int n, const QString& rotulo);

// The refusal of a save whose number names no live record.
[[noreturn]] void registroNaoEncontrado();

// Quantities and values travel with up to 6 fraction digits; the edits of the client stop at 999999999.
inline constexpr qint64 limiteValor = 999999999;
bool acimaDoLimite(const Decimal& d);

// A document date: Recusa("A data precisa ser informada.") when empty and
// Recusa("A data informada não pode ser com mais de 30 dias à frente.") when later than today + 30;
// Recusa("A data informada não pode ser anterior a 01/01/2001.") when earlier than that day.
QDate dataDocumento(const Contexto& ctx, const TabelaMemoria& t, QStringView campo);

// "000042"
QString seisDigitos(qint64 numero);
// The decimal places of quantities in the settings (T03_CasasDecQ).
int casasQuantidade(Conexao& c);

// ---- SQL built from fixed fragments, values bound in order ----
using Valor = std::variant<std::nullptr_t, qint64, double, QString, QDate>;
struct Sql {
    std::string texto;
    std::vector<Valor> valores;
    Sql& operator<<(const char* fragmento) { texto += fragmento; return *this; }
    Sql& liga(Valor v) { valores.push_back(std::move(v)); return *this; }
};
void ligaTodos(Comando& c, const std::vector<Valor>& valores);

// The "Filtro" of a document list: only digits = the document number; otherwise the beginning of the
// party's name (LIKE pattern of padraoPrefixo); empty = everything.
struct FiltroLista {
    bool vazio = true;
    bool numero = false;
    qint64 valorNumero = 0;    // -1 when the digits do not fit a key (matches nothing)
    QString padrao;            // for the name
};
FiltroLista leFiltroLista(const QString& filtro);
// A material number or any other key that travels as text: digits only, or -1 (matches nothing).
qint64 numeroDeDigitos(const QString& texto);

// The "Desativados" that travels as text ("ConsultaLookLote2"): true/false, 1/0/-1, T/F, S/N, any
// case; empty = false; anything else -> FalhaRelatada("Parâmetro inválido: Desativados.").
bool booleanoDeTexto(const QString& texto);

// Every "Exclui": "Flag" must be the object's table number ("Operação inválida."), "NumUsuario" the
// acting user ("Usuário inválido."), and the acting user must have the right of that caption.
void preambuloExclusao(Contexto& ctx, int numeroTabela, const QString& direito);

// Brazilian tax number and e-mail checks of the suppliers register.
bool validaCPFCNPJ(const QString& texto);
bool validaCNPJ(const QString& texto);
bool validaCPF(const QString& texto);
bool validaEmail(const QString& texto);

} // namespace servidor::apoio

#pragma once
// A scanner of JSON text that builds nothing: it checks the text and tells where each member's value
// stands, so a large value (a table's JSON dataset text) can be handed on as the bytes it came in.
//
// Grammar: RFC 8259, strictly (no control character inside a text, only the escapes the RFC lists,
// numbers as the RFC writes them), texts in valid UTF-8 (no overlong form, no encoded surrogate, nothing
// above U+10FFFF). Blanks are space, tab, line feed and carriage return. A UTF-8 byte-order mark at the
// very start is skipped. Nesting goes up to 1024 levels. "\u" escapes are not checked for surrogate
// pairs (Qt's reader takes a lone one too).
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <vector>

namespace JsonBruto {

enum class Tipo : quint8 { Objeto, Lista, Texto, Numero, Logico, Nulo };

struct Membro {
    QString nome;           // decoded
    QByteArrayView valor;   // the value's text exactly as it stands, without the blanks around it
    Tipo tipo = Tipo::Nulo;
};

enum class Leitura { Valida, Invalida, NaoObjeto };

// Whether `texto` is exactly one JSON value (blanks around it allowed); its kind in `tipo`.
bool valida(QByteArrayView texto, Tipo* tipo = nullptr);
// Whether `texto` is exactly one JSON object (blanks around it allowed).
bool objetoValido(QByteArrayView texto);

// Reads a text that must be one JSON object: checks all of it and lists its members in order (a name
// that repeats is listed each time; busca() takes the last, as Qt's reader keeps the last). When
// `interno` is given, the members of the object value of the member named `nomeInterno` are listed
// there in the same pass (those of its last occurrence whose value is an object).
// Answers Invalida for a text that is not JSON (also a bare text, number, true/false/null at the top,
// which Qt's reader refuses too), NaoObjeto for valid JSON whose top is a list.
// The spans point into `texto`: keep it alive while they are used.
Leitura membros(QByteArrayView texto, std::vector<Membro>& saida, QStringView nomeInterno = {},
                std::vector<Membro>* interno = nullptr);

// The last member of that exact name; nullptr when none.
const Membro* busca(const std::vector<Membro>& membros, QStringView nome);

// A value's text decoded by Qt (for small values: texts, numbers, true/false/null). Undefined when Qt
// does not read it (a number beyond a double's range, say).
QJsonValue decodifica(QByteArrayView valor);

} // namespace JsonBruto

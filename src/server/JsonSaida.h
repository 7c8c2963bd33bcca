#pragma once
// Fast JSON writing for answers: a string builder with correct escaping (invalid UTF-8 becomes
// U+FFFD, so an answer always parses) and the JSON dataset writer that streams rows straight from
// an SQLite statement in the wire form:
//   {"name":"Tabela","fields":[{"name":..,"type":..,"size":..}...],"rows":[[...],...]}
#include "platform/dataset/TabelaMemoria.h"   // TipoCampo

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace servidor {

class Comando;

class EscritorJson {
public:
    std::string& texto() { return m_s; }
    void bruto(std::string_view s) { m_s.append(s); }
    void caractere(char c) { m_s.push_back(c); }
    void texto(std::string_view utf8);        // a JSON string with quotes
    void texto(const QString& s);
    void inteiro(int64_t v);
    void real(double v, int casas = -1);      // casas >= 0: rounded to that many fraction digits, shortest form
    void booleano(bool v) { m_s.append(v ? "true" : "false"); }
    void nulo() { m_s.append("null"); }
private:
    std::string m_s;
};

// Escapes a UTF-8 text into a JSON string (with quotes), replacing invalid sequences by U+FFFD.
void escreveTextoJson(std::string& destino, std::string_view utf8);
// Number of characters (code points) of a UTF-8 text.
int contaCaracteres(std::string_view utf8);

// One field of a server-built answer.
struct CampoSaida {
    const char* nome;
    TipoCampo tipo;
    int tamanho = 0;   // Texto: size in characters (0 = none)
};

// Writes a dataset named "Tabela" whose rows are those of `comando` (stepped to the end): column i of
// the statement is field i. Values: integer/decimal/float as numbers (decimals rounded to 6 fraction
// digits, shortest form), boolean from 0/1, date as stored 'yyyy-mm-dd', datetime 'yyyy-mm-dd hh:mm:ss'
// written 'yyyy-mm-ddThh:mm:ss', NULL as null. Throws ErroBanco.
std::string tabelaDeComando(Comando& comando, const std::vector<CampoSaida>& campos);
// A dataset with the given fields and no row.
std::string tabelaVazia(const std::vector<CampoSaida>& campos);

// The dynamic query's dataset: field types from the declared column types, else from the values of
// the whole column (the wire protocol's rules). Stops with ErroLimite when the text passes `limiteBytes`,
// and with ErroSemLugar when `cabe`, asked about the memory the text takes each time it has grown by
// 1 MB, says there is no room for it.
struct ErroLimite : std::exception {
    const char* what() const noexcept override { return "limite"; }
};
struct ErroSemLugar : std::exception {
    const char* what() const noexcept override { return "sem lugar"; }
};
std::string tabelaDinamica(Comando& comando, size_t limiteBytes, const std::function<bool(size_t)>& cabe = {});

} // namespace servidor

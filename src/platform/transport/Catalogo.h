#pragma once
// The event catalogue: every server-event object, its events and their parameters in declared order.
// Client and server both read it: the client to build parameter lists, the server to route and check types.
#include <QString>
#include <QStringView>
#include <vector>

enum class Direcao { Entrada, Saida, EntradaSaida };          // IN, OUT, INOUT
// Texto that carries a table ("Tabela", "TabelaDet") travels as a JSON dataset object: TipoParam::Tabela.
enum class TipoParam { Texto, Tabela, Inteiro, Booleano, DataHora };

struct DefParametro {
    QString nome;
    Direcao direcao;
    TipoParam tipo;
    // Declared OUT, yet the client fills it and it travels in the request (users' "Exclui" NumFunc).
    bool preenchidoPeloCliente = false;

    // Travels in the request body: every IN and INOUT parameter, and the OUT ones the client fills.
    bool vaiNoPedido() const { return direcao != Direcao::Saida || preenchidoPeloCliente; }
    // Travels in the answer's "params": every OUT and INOUT parameter.
    bool vemNaResposta() const { return direcao != Direcao::Entrada; }
};

struct DefEvento {
    QString nome;
    std::vector<DefParametro> parametros;
    const DefParametro* parametro(QStringView nome) const;   // case-insensitive; nullptr when missing
};

struct DefObjetoEventos {
    QString componente;   // "DWClientEventsT04_MATE"
    QString objeto;       // "TDM.DWServerEventsT04_MATE"
    std::vector<DefEvento> eventos;
    const DefEvento* evento(QStringView nome) const;          // exact name; nullptr when missing
};

namespace Catalogo {
const std::vector<DefObjetoEventos>& objetos();
const DefObjetoEventos* porComponente(QStringView componente);   // "DWClientEventsT04_MATE"
const DefObjetoEventos* porObjeto(QStringView objeto);           // "TDM.DWServerEventsT04_MATE"
const DefEvento* evento(QStringView objeto, QStringView evento);
}

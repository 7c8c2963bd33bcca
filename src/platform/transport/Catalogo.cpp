// The event catalogue as data: 14 server-event objects, every event and its parameters in declared order.
#include "Catalogo.h"

namespace {

// Short aliases so that each parameter in the table below fits on one line; they only rename the
// enum values declared in Catalogo.h.
constexpr Direcao IN = Direcao::Entrada;
constexpr Direcao OUT = Direcao::Saida;
constexpr Direcao INOUT = Direcao::EntradaSaida;
constexpr TipoParam TXT = TipoParam::Texto;
constexpr TipoParam TAB = TipoParam::Tabela;
constexpr TipoParam INT = TipoParam::Inteiro;
constexpr TipoParam BOOL = TipoParam::Booleano;
constexpr TipoParam DH = TipoParam::DataHora;

// Names are read as Latin-1, so every name in this table stays plain ASCII; preenchidoPeloCliente
// is set to true only for the users' "Exclui" NumFunc.
DefParametro p(const char* nome, Direcao d, TipoParam t, bool preenchidoPeloCliente = false)
{
    DefParametro def{QString::fromLatin1(nome), d, t};
    def.preenchidoPeloCliente = preenchidoPeloCliente;
    return def;
}

DefEvento ev(const char* nome, std::vector<DefParametro> params)
{
    return DefEvento{QString::fromLatin1(nome), std::move(params)};
}

// One suffix yields both names: "T04_MATE" becomes component "DWClientEventsT04_MATE" and object
// "TDM.DWServerEventsT04_MATE", which porComponente and porObjeto later compare exactly.
DefObjetoEventos obj(const char* sufixo, std::vector<DefEvento> eventos)
{
    const QString s = QString::fromLatin1(sufixo);
    return DefObjetoEventos{QStringLiteral("DWClientEvents") + s, QStringLiteral("TDM.DWServerEvents") + s,
                            std::move(eventos)};
}

// Groups, cost centres, suppliers and sectors share one shape; only the key of "Exclui" differs.
DefObjetoEventos cadastro(const char* sufixo, const char* chave)
{
    // Parameter order matters: the client's ParametrosEvento is built in this order, and the
    // request is written from it.
    return obj(sufixo, {
        ev("Consulta", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB), p("Desativados", IN, BOOL)}),
        ev("Grava", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
        ev("Exclui", {p("Flag", IN, INT), p(chave, IN, INT), p("NumUsuario", IN, INT), p("Resposta", OUT, TXT)}),
    });
}

// Purchase orders, entries, requisitions, exits and losses share one shape; only the key of "Exclui" differs.
DefObjetoEventos movimento(const char* sufixo, const char* chave, std::vector<DefEvento> mais = {})
{
    // The five shared events always come first, in this order, for every movement object.
    DefObjetoEventos o = obj(sufixo, {
        ev("Consulta", {p("Filtro", IN, TXT), p("Data1", IN, TXT), p("Data2", IN, TXT), p("Tabela", OUT, TAB)}),
        ev("Grava", {p("Tabela", IN, TAB), p("TabelaDet", IN, TAB), p("Resposta", OUT, TXT)}),
        ev("Exclui", {p("Flag", IN, INT), p(chave, IN, INT), p("NumUsuario", IN, INT), p("Resposta", OUT, TXT)}),
        ev("ConsultaMaster", {p("Filtro", IN, TXT), p("Data1", IN, TXT), p("Data2", IN, TXT), p("Tabela", OUT, TAB)}),
        ev("ConsultaDetail", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB)}),
    });
    // Extra events are appended after ConsultaDetail, so T16_SAID's CalculaCusto becomes its sixth
    // event.
    for (auto& e : mais)
        o.eventos.push_back(std::move(e));
    return o;
}

// Objects are pushed in this order, and every lookup below scans them in this order, so the first
// match wins.
std::vector<DefObjetoEventos> montaCatalogo()
{
    std::vector<DefObjetoEventos> c;
    // The users' object declares NumUsuario as text in ConsultaAcessos and NovaSenha but as
    // integer in Exclui; Parametro converts by the declared type of each.
    c.push_back(obj("T01_USUA", {
        ev("ValidaUsuario", {p("Usuario", IN, TXT), p("Senha", IN, TXT), p("Resposta", OUT, TXT)}),
        ev("ConsultaAcessos", {p("Tabela", OUT, TAB), p("NumUsuario", IN, TXT)}),
        ev("Consulta", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB)}),
        // NumFunc is declared OUT, yet the client fills it with the user to delete and it travels.
        ev("Exclui", {p("Flag", IN, INT), p("NumUsuario", IN, INT), p("NumFunc", OUT, INT, true),
                      p("Resposta", OUT, TXT)}),
        ev("Grava", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
        ev("NovaSenha", {p("NumUsuario", IN, TXT), p("Senha1", IN, TXT), p("Senha2", IN, TXT),
                         p("Resposta", OUT, TXT)}),
        ev("GravaAcessos", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
    }));
    c.push_back(obj("T03_CONF", {
        ev("ServerTime", {p("Resultado", OUT, DH)}),
        ev("Consulta", {p("Tabela", OUT, TAB)}),
        ev("Grava", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
    }));
    c.push_back(obj("T04_MATE", {
        ev("Consulta", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB), p("Desativados", IN, BOOL)}),
        ev("Grava", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
        ev("Exclui", {p("Flag", IN, INT), p("NumMaterial", IN, INT), p("NumUsuario", IN, INT),
                      p("Resposta", OUT, TXT)}),
        ev("Consulta2", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB), p("Desativados", IN, BOOL)}),
    }));
    c.push_back(obj("T05_LOTE", {
        ev("Consulta", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB), p("Desativados", IN, BOOL)}),
        ev("Grava", {p("Tabela", IN, TAB), p("Resposta", OUT, TXT)}),
        ev("Exclui", {p("Flag", IN, INT), p("NumLote", IN, INT), p("NumUsuario", IN, INT),
                      p("Resposta", OUT, TXT)}),
        ev("ConsultaLookupLote", {p("Filtro", IN, TXT), p("Tabela", OUT, TAB), p("Desativados", IN, BOOL)}),
        ev("ConsultaLoteMaterial", {p("Lote", IN, TXT), p("NumMaterial", IN, TXT), p("Tabela", OUT, TAB)}),
        ev("ConsultaPrimeiroLote", {p("NumLote", IN, TXT), p("Tabela", OUT, TAB)}),
        // Unlike its sister events: Tabela INOUT and Desativados as text.
        ev("ConsultaLookLote2", {p("Filtro", IN, TXT), p("Tabela", INOUT, TAB), p("Desativados", IN, TXT)}),
    }));
    // The four register objects differ only in the second parameter of "Exclui": T06_GRUP deletes
    // by NumGrupo, and T07_CENC deletes by NumCC.
    c.push_back(cadastro("T06_GRUP", "NumGrupo"));
    c.push_back(cadastro("T07_CENC", "NumCC"));
    c.push_back(cadastro("T08_FORN", "NumFornec"));
    c.push_back(cadastro("T09_SETO", "NumSetor"));
    c.push_back(movimento("T10_PEDI", "NumPedido"));
    c.push_back(movimento("T12_ENTR", "NumEntrada"));
    c.push_back(movimento("T14_REQU", "NumRequis"));
    c.push_back(movimento("T16_SAID", "NumSaida", {
        ev("CalculaCusto", {p("NumMaterial", IN, TXT), p("Data", IN, TXT), p("Tabela", OUT, TAB)}),
    }));
    c.push_back(movimento("T18_PERD", "NumPerda"));
    // The tools object is the only one whose event names do not repeat the Consulta/Grava/Exclui
    // shape.
    c.push_back(obj("Ferramentas", {
        ev("Reordena", {p("Resposta", OUT, TXT)}),
        ev("Backup", {p("Destino1", IN, TXT), p("Destino2", IN, TXT), p("Resposta", OUT, TXT)}),
        ev("Restore", {p("Origem", IN, TXT), p("Resposta", OUT, TXT)}),
        ev("QueryDinamica", {p("SQL", IN, TXT), p("Tabela", OUT, TAB)}),
        ev("ListaArquivosBackups", {p("Tabela", INOUT, TAB)}),
        ev("AtualizaServidor", {p("Resposta", OUT, TXT)}),
        ev("Sobre", {p("Resposta", OUT, TXT)}),
    }));
    return c;
}

} // namespace

// Linear case-insensitive scan that returns a pointer into parametros; "NUMUSUARIO" finds
// "NumUsuario". The pointer lives as long as the catalogue vector does.
const DefParametro* DefEvento::parametro(QStringView nome) const
{
    for (const auto& p : parametros)
        if (QStringView(p.nome).compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Unlike parametro, event names compare exactly: "consulta" does not find "Consulta".
const DefEvento* DefObjetoEventos::evento(QStringView nome) const
{
    for (const auto& e : eventos)
        if (QStringView(e.nome) == nome)
            return &e;
    return nullptr;
}

namespace Catalogo {

const std::vector<DefObjetoEventos>& objetos()
{
    // Function-local static: it is built on the first call, and C++11 makes that initialisation
    // thread-safe. Later calls return the same vector, so the pointers the lookups hand out stay
    // valid.
    static const std::vector<DefObjetoEventos> catalogo = montaCatalogo();
    return catalogo;
}

// Exact match on the client component name, for example "DWClientEventsT06_GRUP"; returns null
// when no object has it.
const DefObjetoEventos* porComponente(QStringView componente)
{
    for (const auto& o : objetos())
        if (QStringView(o.componente) == componente)
            return &o;
    return nullptr;
}

const DefObjetoEventos* porObjeto(QStringView objeto)
{
    for (const auto& o : objetos())
        if (QStringView(o.objeto) == objeto)
            return &o;
    return nullptr;
}

// Expects the server object name ("TDM.DWServerEvents…"), not the client component; returns null
// when either the object or the event is unknown.
const DefEvento* evento(QStringView objeto, QStringView evento)
{
    const DefObjetoEventos* o = porObjeto(objeto);
    return o ? o->evento(evento) : nullptr;
}

} // namespace Catalogo

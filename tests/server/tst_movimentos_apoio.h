/*
 * Builds JSON datasets (a name, typed fields and positional rows) to send as event parameters, and
 * turns answered datasets back into rows keyed by field name. Cliente keeps one configured REST
 * transport and creates one event client per server object on first use. Every event call goes
 * through envia, which returns the reported error or the non-input parameters. Estoque holds a
 * reference to a Cliente, so that Cliente must outlive it. It composes master/detail datasets for
 * registers, entries, exits and losses, and checks each save answer through numero.
 */
#pragma once
// What the register, lot and movement tests share: a logged-in client of a real server module, the
// dataset texts they send and read, and a small stock scenario builder.
#include "platform/transport/ClienteEventos.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <QVariant>
#include <map>
#include <memory>

namespace teste {

using Linha = QVariantMap;
using Linhas = QList<QVariantMap>;

// ---- dataset texts ----

// A field list as pairs (name, type): "integer", "text", "decimal", "float", "boolean", "date".
using Campos = QList<QPair<QString, QString>>;

// A null or invalid variant becomes JSON null, so a blank cell travels empty rather than as 0 or
// "". A QDate is written as ISO text, e.g. 2024-03-01 becomes "2024-03-01". Every other type goes
// through QJsonValue::fromVariant.
inline QJsonValue valorJson(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return QJsonValue::fromVariant(v);
}

// Rows are positional: the value at index i of a row belongs to the field at index i. tabela does
// not compare row length with field count, so callers must keep the two lists in the same order.
inline QJsonObject tabela(const QString& nome, const Campos& campos, const QList<QVariantList>& linhas)
{
    QJsonArray cs, rs;
    for (const auto& c : campos)
        cs.append(QJsonObject{{QStringLiteral("name"), c.first}, {QStringLiteral("type"), c.second}});
    for (const auto& l : linhas) {
        QJsonArray r;
        for (const auto& v : l)
            r.append(valorJson(v));
        rs.append(r);
    }
    return QJsonObject{{QStringLiteral("name"), nome}, {QStringLiteral("fields"), cs}, {QStringLiteral("rows"), rs}};
}
// A master dataset always carries exactly one row, under the table name "MemTable".
inline QJsonObject mestre(const Campos& campos, const QVariantList& linha)
{
    return tabela(QStringLiteral("MemTable"), campos, {linha});
}
// Detail rows go under the table name "MemTableDet". Any number of rows is allowed, including
// none.
inline QJsonObject itens(const Campos& campos, const QList<QVariantList>& linhas)
{
    return tabela(QStringLiteral("MemTableDet"), campos, linhas);
}

// Rows of an answered dataset, by field name (as the server spells it).
inline Linhas linhasDe(const QJsonObject& ds)
{
    // Each row value is paired with the field name at the same index. A dataset without "fields"
    // or "rows" gives an empty list. If two fields share a name, the later value overwrites the
    // earlier in the map.
    Linhas r;
    const QJsonArray campos = ds.value(QStringLiteral("fields")).toArray();
    for (const QJsonValue& linha : ds.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray valores = linha.toArray();
        Linha l;
        for (int i = 0; i < campos.size(); ++i)
            l.insert(campos[i].toObject().value(QStringLiteral("name")).toString(), valores[i].toVariant());
        r.append(l);
    }
    return r;
}
// Field names in server order. A query that matches no rows still answers its fields, which lets a
// test tell "ran, no rows" from "did not run".
inline QStringList nomesCampos(const QJsonObject& ds)
{
    QStringList r;
    for (const QJsonValue& c : ds.value(QStringLiteral("fields")).toArray())
        r << c.toObject().value(QStringLiteral("name")).toString();
    return r;
}

// ---- a logged-in client ----

struct Resultado {
    QString erro;          // a reported failure ({"ok":false})
    QJsonObject params;    // OUT and INOUT parameters when the event ran
};

// All event clients share m_rest, so the connection is configured once in the constructor. Each
// event client is then cached per server object name.
class Cliente {
public:
    explicit Cliente(const ConfigTransporte& config) { m_rest.configura(config); }

    // Logs in; answers the user's number ("0" or a refusal otherwise).
    QString entra(const QString& usuario = QStringLiteral("ADMIN"), const QString& senha = QStringLiteral("ADMIN"))
    {
        // When the event reports a failure, params stays empty, so this returns "" instead of a
        // number.
        const Resultado r = envia(QStringLiteral("T01_USUA"), QStringLiteral("ValidaUsuario"),
                                  {{QStringLiteral("Usuario"), usuario}, {QStringLiteral("Senha"), senha}});
        return r.params.value(QStringLiteral("Resposta")).toString();
    }

    // Sends one event of "TDM.DWServerEvents<objeto>" with the given IN parameters (the others travel
    // empty). A transport failure throws ErroVorrelo.
    Resultado envia(const QString& objeto, const QString& evento, const QJsonObject& entrada)
    {
        // The parameter set comes from the event client for that event. Each key of entrada then
        // sets the parameter of the same name from its JSON value.
        ClienteEventos& c = cliente(objeto);
        ParametrosEvento p = c.criaParametros(evento);
        for (auto it = entrada.begin(); it != entrada.end(); ++it)
            p[it.key()].defineValorJson(it.value());
        Resultado r;
        // A reported failure fills r.erro and leaves r.params empty. Callers therefore read "" or
        // an empty object rather than stale values.
        c.enviaEvento(evento, p, r.erro);
        // Only after success, every parameter whose direction is not input is copied by name into
        // params. This covers both OUT and INOUT.
        if (r.erro.isEmpty())
            for (const Parametro& x : p.todos())
                if (x.direcao() != Direcao::Entrada)
                    r.params.insert(x.nome(), x.valorJson());
        return r;
    }

    // "Grava": the answer in "Resposta".
    QString grava(const QString& objeto, const QJsonObject& mestre, const QJsonObject& itens = {})
    {
        // The detail dataset is added only when given, so a register saved without items sends
        // only "Tabela".
        QJsonObject e{{QStringLiteral("Tabela"), mestre}};
        if (!itens.isEmpty())
            e.insert(QStringLiteral("TabelaDet"), itens);
        const Resultado r = envia(objeto, QStringLiteral("Grava"), e);
        // On failure the text is prefixed with "FALHA: ", so it never parses as a number.
        // Estoque::numero then fails the test and shows the server's error text.
        return r.erro.isEmpty() ? r.params.value(QStringLiteral("Resposta")).toString() : QStringLiteral("FALHA: ") + r.erro;
    }

    // "Exclui" with the table number, the key parameter and the acting user.
    QString exclui(const QString& objeto, int flag, const QString& chave, qint64 numero, qint64 usuario)
    {
        // The key parameter's name varies by object, so the record number travels under the name
        // passed in chave.
        const Resultado r = envia(objeto, QStringLiteral("Exclui"),
                                  {{QStringLiteral("Flag"), flag}, {chave, numero}, {QStringLiteral("NumUsuario"), usuario}});
        return r.erro.isEmpty() ? r.params.value(QStringLiteral("Resposta")).toString() : QStringLiteral("FALHA: ") + r.erro;
    }

    // A query event: the rows of "Tabela" (an empty list on a reported failure, whose text goes to erro).
    Linhas consulta(const QString& objeto, const QString& evento, const QJsonObject& entrada, QString* erro = nullptr,
                    QJsonObject* dataset = nullptr)
    {
        // The dataset is read from the "Tabela" OUT parameter. After a failure that parameter is
        // absent, so ds is empty and linhasDe answers no rows.
        const Resultado r = envia(objeto, evento, entrada);
        if (erro)
            *erro = r.erro;
        const QJsonObject ds = r.params.value(QStringLiteral("Tabela")).toObject();
        // The raw dataset lets a caller check field names even when zero rows come back.
        if (dataset)
            *dataset = ds;
        return linhasDe(ds);
    }

    // "QueryDinamica".
    Linhas sql(const QString& select, QString* erro = nullptr, QJsonObject* dataset = nullptr)
    {
        // Runs any select text through the Ferramentas object's QueryDinamica event. The answer
        // arrives in the same "Tabela" parameter that consulta reads.
        return consulta(QStringLiteral("Ferramentas"), QStringLiteral("QueryDinamica"), {{QStringLiteral("SQL"), select}},
                        erro, dataset);
    }

private:
    // On first use, std::map::operator[] inserts a null pointer, which is then filled with a
    // client for "DWClientEvents" plus the object name. Returned references stay valid because map
    // nodes never move.
    ClienteEventos& cliente(const QString& objeto)
    {
        auto& c = m_clientes[objeto];
        if (!c)
            c = std::make_unique<ClienteEventos>(m_rest, QStringLiteral("DWClientEvents") + objeto);
        return *c;
    }

    ClienteREST m_rest;
    std::map<QString, std::unique_ptr<ClienteEventos>> m_clientes;
};

// ---- stock scenarios ----

inline QString num(qint64 n) { return QString::number(n); }

// Builds registers and documents through the events, as the windows send them.
class Estoque {
public:
    // Keeps only a reference, so every call goes through the same logged-in Cliente.
    explicit Estoque(Cliente& c) : m(c) {}
    Cliente& cliente() { return m; }

    // The key field is sent null so that the server assigns the number; the "Grava" answer is that
    // new number. The deactivated flag is also sent null.
    qint64 grupo(const QString& nome)
    {
        return numero(m.grava(QStringLiteral("T06_GRUP"),
                              mestre({{"T06_NumGrupo", "integer"}, {"T06_Grupo", "text"}, {"T06_Desativado", "boolean"}},
                                     {QVariant(), nome, QVariant()})));
    }
    qint64 centro(const QString& nome)
    {
        return numero(m.grava(QStringLiteral("T07_CENC"),
                              mestre({{"T07_NumCC", "integer"}, {"T07_CentroCusto", "text"}, {"T07_Desativado", "boolean"}},
                                     {QVariant(), nome, QVariant()})));
    }
    // Only a key and a name are sent. As with the other registers, a null key asks the server for
    // a new number.
    qint64 fornecedor(const QString& nome)
    {
        return numero(m.grava(QStringLiteral("T08_FORN"),
                              mestre({{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}}, {QVariant(), nome})));
    }
    // An empty barcode is sent as null rather than as an empty text. Minimum stock, ideal stock
    // and weight are all sent as 0.
    qint64 material(const QString& nome, qint64 grupo, const QString& codBarra = {})
    {
        return numero(m.grava(QStringLiteral("T04_MATE"),
                              mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                                      {"T04_CodBarra", "text"}, {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"},
                                      {"T04_Peso", "decimal"}, {"T04_Desativado", "boolean"}},
                                     {QVariant(), nome, grupo, codBarra.isEmpty() ? QVariant() : QVariant(codBarra), 0, 0, 0,
                                      QVariant()})));
    }

    // validade is sent as null when it is empty. The defaults give each item a validity and a
    // location, so callers only fill in material, quantity, value and lot code.
    struct ItemEntrada {
        qint64 material;
        double qtd;
        double valor;
        QString lote;
        QString validade = QStringLiteral("2030-12-31");
        QString local = QStringLiteral("A1");
    };
    // A zero numero is sent as null, which asks for a new entry number. A zero pedido is also sent
    // as null, meaning the entry is linked to no order. Both observations travel as empty text.
    static QJsonObject mestreEntrada(qint64 numero, qint64 fornecedor, const QString& data, const QString& nf,
                                     qint64 pedido = 0)
    {
        return mestre({{"T12_NumEntrada", "integer"}, {"T12_NumFornec", "integer"}, {"T12_Data", "date"},
                       {"T12_NF", "text"}, {"T12_Obs1", "text"}, {"T12_Obs2", "text"}, {"T12_NumPedido", "integer"}},
                      {numero ? QVariant(numero) : QVariant(), fornecedor, data, nf, QString(), QString(),
                       pedido ? QVariant(pedido) : QVariant()});
    }
    // Lots are identified here by their code (T05_Lote), not by number. The row total is qtd ×
    // valor, e.g. 10 × 2 = 20.
    static QJsonObject itensEntrada(const QList<ItemEntrada>& lista)
    {
        QList<QVariantList> linhas;
        for (const auto& i : lista)
            linhas.append({i.material, QStringLiteral("X"), i.qtd, i.valor, i.lote, i.local,
                           i.validade.isEmpty() ? QVariant() : QVariant(i.validade), i.qtd * i.valor});
        return itens({{"T05_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T13_Qtd", "decimal"},
                      {"T13_Valor", "decimal"}, {"T05_Lote", "text"}, {"T05_Local", "text"}, {"T05_Validade", "date"},
                      {"T13_Total", "float"}},
                     linhas);
    }
    QString gravaEntrada(qint64 numero, qint64 fornecedor, const QString& data, const QList<ItemEntrada>& lista,
                         const QString& nf = QStringLiteral("NF1"), qint64 pedido = 0)
    {
        return m.grava(QStringLiteral("T12_ENTR"), mestreEntrada(numero, fornecedor, data, nf, pedido), itensEntrada(lista));
    }

    // lote is a lot number (T05_NumLote), as answered by lote(). It is not the lot's code.
    struct ItemBaixa {
        qint64 material;
        double qtd;
        qint64 lote;
    };
    // The prefix picks the detail columns: "T17" gives T17_Qtd and T17_NumLote for exits, and
    // "T19" gives T19_Qtd and T19_NumLote for losses. Every other column is the same for both.
    static QJsonObject itensBaixa(const QString& prefixo, const QList<ItemBaixa>& lista)
    {
        QList<QVariantList> linhas;
        for (const auto& i : lista)
            linhas.append({i.material, QStringLiteral("X"), i.qtd, i.lote, QStringLiteral("L")});
        return itens({{"T05_NumMaterial", "integer"}, {"T04_Material", "text"}, {prefixo + "_Qtd", "decimal"},
                      {prefixo + "_NumLote", "integer"}, {"T05_Lote", "text"}},
                     linhas);
    }
    // Only numero turns 0 into null. requisicao and usuario are sent as they are, so 0 means no
    // requisition, and the user defaults to number 1.
    static QJsonObject mestreSaida(qint64 numero, qint64 centro, const QString& data, qint64 requisicao = 0,
                                   qint64 usuario = 1)
    {
        return mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "date"}, {"T16_NF", "text"},
                       {"T16_Obs1", "text"}, {"T16_Obs2", "text"}, {"T16_NumRequis", "integer"}, {"T16_NumUsuario", "integer"}},
                      {numero ? QVariant(numero) : QVariant(), centro, data, QString(), QString(), QString(), requisicao,
                       usuario});
    }
    QString gravaSaida(qint64 numero, qint64 centro, const QString& data, const QList<ItemBaixa>& lista,
                       qint64 requisicao = 0)
    {
        return m.grava(QStringLiteral("T16_SAID"), mestreSaida(numero, centro, data, requisicao),
                       itensBaixa(QStringLiteral("T17"), lista));
    }
    // The loss cause travels in T18_Obs1 and defaults to "QUEBRA".
    static QJsonObject mestrePerda(qint64 numero, const QString& data, const QVariant& causa = QStringLiteral("QUEBRA"))
    {
        return mestre({{"T18_NumPerda", "integer"}, {"T18_Obs1", "text"}, {"T18_Obs2", "text"}, {"T18_Data", "date"}},
                      {numero ? QVariant(numero) : QVariant(), causa, QString(), data});
    }
    QString gravaPerda(qint64 numero, const QString& data, const QList<ItemBaixa>& lista)
    {
        return m.grava(QStringLiteral("T18_PERD"), mestrePerda(numero, data), itensBaixa(QStringLiteral("T19"), lista));
    }

    // The live lots of a material (deactivated included), as the lot lists answer them.
    Linhas lotes(qint64 material)
    {
        // Filters by the material number as text, and asks for deactivated lots too.
        return m.consulta(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaLookupLote"),
                          {{QStringLiteral("Filtro"), num(material)}, {QStringLiteral("Desativados"), true}});
    }
    // The lot of (material, code): its row, or an empty map.
    Linha lote(qint64 material, const QString& codigo)
    {
        // Looks a lot up by code within one material. If nothing matches, the answer is an empty
        // map, so reading T05_NumLote from it gives 0.
        const Linhas r = m.consulta(QStringLiteral("T05_LOTE"), QStringLiteral("ConsultaLoteMaterial"),
                                    {{QStringLiteral("Lote"), codigo}, {QStringLiteral("NumMaterial"), num(material)}});
        return r.isEmpty() ? Linha() : r.first();
    }
    // The material's row of the materials list (balance and average cost).
    Linha materialLinha(qint64 material)
    {
        // The answer is scanned for the row whose number equals material exactly. An empty map
        // comes back when no row matches.
        const Linhas r = m.consulta(QStringLiteral("T04_MATE"), QStringLiteral("Consulta"),
                                    {{QStringLiteral("Filtro"), num(material)}, {QStringLiteral("Desativados"), true}});
        for (const Linha& l : r)
            if (l.value(QStringLiteral("T04_NumMaterial")).toLongLong() == material)
                return l;
        return {};
    }
    double custoEm(qint64 material, const QString& data)
    {
        // -1 means the event answered no row, which keeps it apart from a real cost of 0.
        const Linhas r = m.consulta(QStringLiteral("T16_SAID"), QStringLiteral("CalculaCusto"),
                                    {{QStringLiteral("NumMaterial"), num(material)}, {QStringLiteral("Data"), data}});
        return r.isEmpty() ? -1 : r.first().value(QStringLiteral("qCustoMedio")).toDouble();
    }

    // Every stored row of the tables a save can touch, as text: what "nothing changed" is compared on.
    QString retrato()
    {
        // Each table is ordered by its first column, so two snapshots of unchanged data give
        // identical text.
        static const char* const consultas[] = {
            "Select * From T04_MATE Order by 1", "Select * From T05_LOTE Order by 1", "Select * From T10_PED1 Order by 1",
            "Select * From T11_PED2 Order by 1", "Select * From T12_ENT1 Order by 1", "Select * From T13_ENT2 Order by 1",
            "Select * From T14_REQ1 Order by 1", "Select * From T15_REQ2 Order by 1", "Select * From T16_SAI1 Order by 1",
            "Select * From T17_SAI2 Order by 1", "Select * From T18_PER1 Order by 1", "Select * From T19_PER2 Order by 1",
            "Select * From T06_GRUP Order by 1", "Select * From T07_CENC Order by 1", "Select * From T08_FORN Order by 1",
        };
        QString r;
        for (const char* c : consultas) {
            QString erro;
            QJsonObject ds;
            // A failing query marks the test failed but does not stop the loop. The error text is
            // also written into the snapshot, so the comparison differs as well.
            m.sql(QString::fromLatin1(c), &erro, &ds);
            if (!erro.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("retrato: ") + erro), __FILE__, __LINE__);
            r += QString::fromLatin1(c) + QStringLiteral(" -> ") + erro
                 + QString::fromUtf8(QJsonDocument(ds.value(QStringLiteral("rows")).toArray()).toJson(QJsonDocument::Compact))
                 + QLatin1Char('\n');
        }
        return r;
    }

    // Examples: "12" gives 12. "FALHA: …" fails the test and gives 0. "0" or "-3" also fail the
    // test, but since the text parsed, that parsed value is what comes back.
    static qint64 numero(const QString& resposta)
    {
        bool ok = false;
        const qint64 n = resposta.toLongLong(&ok);
        if (!ok || n <= 0)
            QTest::qFail(qPrintable(QStringLiteral("Gravação recusada: ") + resposta), __FILE__, __LINE__);
        return ok ? n : 0;
    }

private:
    Cliente& m;
};

} // namespace teste

// The server-call units of the movement documents and lots against the real server module: the
// save checks of every kind in order, with their messages and vCampoErro; each kind's save, list,
// items, note rows and delete with the answers the windows rely on; server refusals raised with the
// server's text; lots created by an entry, looked up, changed and deleted; the first entry of a lot;
// the average cost at a day; a server that cannot be reached; and every list the server sorts by
// name (registers, lots) in the Brazilian order of the reports.
#include "ApoioMovimentos.h"

#include "movements/FuncTAB_ENTR.h"
#include "movements/FuncTAB_LOTE.h"
#include "movements/FuncTAB_PEDI.h"
#include "movements/FuncTAB_PERD.h"
#include "movements/FuncTAB_REQU.h"
#include "movements/FuncTAB_SAID.h"
#include "registers/FuncTAB_CENC.h"
#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/FuncTAB_MATE.h"
#include "shell/FuncTAB_USUA.h"

#include <QtTest>

using namespace movtest;

namespace {

// The tests treat this text as what mensagemDe answers when the call raises nothing, so every
// passing case compares against it rather than against an empty string.
const QString kSemErro = QStringLiteral("(nenhuma exceção)");
// The date messages are shared by every kind, so one constant serves all rows of valida_data.
const QString kData = QStringLiteral("A data precisa ser informada.");
// Raised for a date more than 30 days ahead; today plus 30 still passes, so the limit is
// inclusive.
const QString kData30 = QStringLiteral("A data informada não pode ser com mais de 30 dias à frente.");

// One kind of document as its include panel holds it: the master's fields with valid values, the
// items' fields with one valid row, and the kind's validation routine with its vCampoErro.
struct Tipo {
    // Field definitions of the master, in the column order that valores follows.
    QList<DefCampo> mestre;
    // One master row matched to mestre by position; the key is left null, as for a new document.
    QVariantList valores;
    // Field definitions of the items, in the column order that item follows.
    QList<DefCampo> itens;
    // One item row matched to itens by position, with a total equal to quantity times value (2 × 3
    // = 6.0).
    QVariantList item;
    // The kind's static check; it takes the master and the items and raises the first failure it
    // finds.
    std::function<void(const TabelaMemoria&, const TabelaMemoria&)> valida;
    // Points at the kind's static vCampoErro so valida() can preset and read it without knowing
    // the kind.
    int* campoErro;
};

// Each helper below turns a Latin-1 name into a campo definition of one type; only texto carries a
// size.
DefCampo inteiro(const char* n) { return campo(QString::fromLatin1(n), TipoCampo::Inteiro); }
DefCampo texto(const char* n, int t) { return campo(QString::fromLatin1(n), TipoCampo::Texto, t); }
DefCampo data(const char* n) { return campo(QString::fromLatin1(n), TipoCampo::Data); }
DefCampo decimal(const char* n) { return campo(QString::fromLatin1(n), TipoCampo::Decimal); }
DefCampo flutuante(const char* n) { return campo(QString::fromLatin1(n), TipoCampo::Float); }

// Builds the definition of one kind with values that pass its checks: today's date, a party number
// and a one-row item table. Any key other than the four named ones falls through to the loss
// definition.
Tipo tipo(const QString& k)
{
    const QDate d = hoje();
    // Purchase order: supplier 3 and no notes; the item is 2 × 3 = 6.0.
    if (k == u"PEDI")
        return {{inteiro("T10_NumPedido"), inteiro("T10_NumFornec"), data("T10_Data"), texto("T10_Obs1", 60),
                 texto("T10_Obs2", 60)},
                {QVariant(), 3, d, QString(), QString()},
                {inteiro("T11_NumMaterial"), texto("T04_Material", 60), decimal("T11_Qtd"), decimal("T11_Valor"),
                 flutuante("T11_Total")},
                {1, QStringLiteral("X"), 2, 3, 6.0},
                FuncTAB_PEDI::Valida_PEDI, &FuncTAB_PEDI::vCampoErro};
    // Entry: the document "NF1" fills the check that only entries have, and the order number stays
    // null.
    if (k == u"ENTR")
        return {{inteiro("T12_NumEntrada"), inteiro("T12_NumFornec"), data("T12_Data"), texto("T12_NF", 10),
                 texto("T12_Obs1", 60), texto("T12_Obs2", 60), inteiro("T12_NumPedido")},
                {QVariant(), 3, d, QStringLiteral("NF1"), QString(), QString(), QVariant()},
                {inteiro("T05_NumMaterial"), texto("T04_Material", 60), decimal("T13_Qtd"), decimal("T13_Valor"),
                 texto("T05_Lote", 20), texto("T05_Local", 20), data("T05_Validade"), flutuante("T13_Total")},
                {1, QStringLiteral("X"), 2, 3, QStringLiteral("L1"), QStringLiteral("A"), d, 6.0},
                FuncTAB_ENTR::Valida_ENTR, &FuncTAB_ENTR::vCampoErro};
    // Requisition: requester 1; its items carry a quantity but no value or total.
    if (k == u"REQU")
        return {{inteiro("T14_NumRequis"), inteiro("T14_NumUsuario"), data("T14_Data"), texto("T14_Obs1", 60),
                 texto("T14_Obs2", 60)},
                {QVariant(), 1, d, QString(), QString()},
                {inteiro("T15_NumMaterial"), texto("T04_Material", 60), decimal("T15_Qtd")},
                {1, QStringLiteral("X"), 2},
                FuncTAB_REQU::Valida_REQU, &FuncTAB_REQU::vCampoErro};
    // Exit: cost center 2, requisition 0 and user 1; its item names lot 1 by number and code.
    if (k == u"SAID")
        return {{inteiro("T16_NumSaida"), inteiro("T16_NumCC"), data("T16_Data"), texto("T16_NF", 10),
                 texto("T16_Obs1", 60), texto("T16_Obs2", 60), inteiro("T16_NumRequis"), inteiro("T16_NumUsuario")},
                {QVariant(), 2, d, QString(), QString(), QString(), 0, 1},
                {inteiro("T05_NumMaterial"), texto("T04_Material", 60), decimal("T17_Qtd"), inteiro("T17_NumLote"),
                 texto("T05_Lote", 20)},
                {1, QStringLiteral("X"), 2, 1, QStringLiteral("L1")},
                FuncTAB_SAID::Valida_SAID, &FuncTAB_SAID::vCampoErro};
    // Loss: the cause sits in T18_Obs1 and the date is the last master field, so its columns
    // differ in order from the other kinds.
    return {{inteiro("T18_NumPerda"), texto("T18_Obs1", 60), texto("T18_Obs2", 60), data("T18_Data")},
            {QVariant(), QStringLiteral("QUEBRA"), QString(), d},
            {inteiro("T05_NumMaterial"), texto("T04_Material", 60), decimal("T19_Qtd"), inteiro("T19_NumLote"),
             texto("T05_Lote", 20)},
            {1, QStringLiteral("X"), 2, 1, QStringLiteral("L1")},
            FuncTAB_PERD::Valida_PERD, &FuncTAB_PERD::vCampoErro};
}

// Defines the fields, reopens the table and adds one posted record per row, assigning each value
// to the field at the same position. A row shorter than the fields leaves the rest unassigned.
// Tests call it again on a table they already filled to load a second document.
void preenche(TabelaMemoria& t, const QList<DefCampo>& campos, const QList<QVariantList>& linhas)
{
    // The fields are set before reopening, so the table opens on the new definitions.
    t.defineCampos(campos);
    t.fecha();
    t.abre();
    for (const QVariantList& l : linhas) {
        t.adiciona();
        for (int i = 0; i < l.size(); ++i)
            t.defineValor(campos.at(i).nome, l.at(i));
        t.grava();
    }
}

// The master of a new entry as the include panel posts it.
void mestreEntrada(TabelaMemoria& t, qint64 fornecedor, const QDate& data, const QString& nf)
{
    // Uses the entry kind's master fields, so the row below must follow their column order.
    const Tipo k = tipo(QStringLiteral("ENTR"));
    // Columns: null number, supplier, date, document, "obs 1", empty second note, null order.
    preenche(t, k.mestre, {{QVariant(), fornecedor, data, nf, QStringLiteral("obs 1"), QString(), QVariant()}});
}

// One entry item as tests write it. The members run in a different order from the item columns;
// itensEntrada does the reordering.
struct ItemEntrada {
    qint64 material;
    QString nome;
    double qtd, valor;
    QString lote;
    QDate validade;
    QString local;
};

// Loads the entry items in the column order material, name, quantity, value, lot, place, validity,
// total. The total is computed here, so 10 × 2.5 gives the 25.0 that entrada_ciclo reads back.
void itensEntrada(TabelaMemoria& t, const QList<ItemEntrada>& itens)
{
    // Builds all rows first, because preenche reopens the table and would drop rows added by an
    // earlier call.
    QList<QVariantList> linhas;
    for (const ItemEntrada& i : itens)
        linhas.append({i.material, i.nome, i.qtd, i.valor, i.lote, i.local, i.validade, i.qtd * i.valor});
    preenche(t, tipo(QStringLiteral("ENTR")).itens, linhas);
}

}

// Each slot runs against the one environment started in initTestCase, so records accumulate across
// slots. Checks that count rows rely on earlier slots having deleted what they saved, or on
// filters that skip other records.
class TstMovimentosFuncoes : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Ids of the group, supplier and cost center registered once and reused by every slot.
    qint64 m_grupo = 0, m_fornec = 0, m_centro = 0;

private slots:
    // Starts the environment and registers the base records. The slots cannot run without positive
    // ids.
    void initTestCase()
    {
        // On failure the environment's own error text is printed.
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        auto& e = m_amb.estoque();
        m_grupo = e.grupo(QStringLiteral("GERAL"));
        m_fornec = e.fornecedor(QStringLiteral("ACME"));
        m_centro = e.centro(QStringLiteral("MANUTENCAO"));
        QVERIFY(m_grupo > 0 && m_fornec > 0 && m_centro > 0);
    }

    // Shuts down what initTestCase started.
    void cleanupTestCase() { m_amb.encerra(); }

    // ---- save checks, in order ----

    void valida_data()
    {
        // Kind key as accepted by tipo().
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("campo");     // the master field changed; "-itens" empties the items,
        QTest::addColumn<QVariant>("valor");    // "-fechada" leaves the item table closed, "" nothing
        QTest::addColumn<QString>("mensagem");
        // The value vCampoErro must hold afterwards. A passing row expects the number of the last
        // check (the items), since every check ran.
        QTest::addColumn<int>("numero");

        // Dates are relative to today, so the 30-day limit holds on any run.
        const QDate d = hoje();
        // An empty campo leaves the valid document unchanged.
        const QString nenhum;
        // Per kind: the party field, the date field, the text raised when there are no items, and
        // the number of the items check. For an entry that is 4, since the document check comes
        // third.
        struct Parte { const char* kind; const char* campo; const char* data; QString semItens; int nItens; };
        // PERD is left out here because its checks run in another order; it gets its own rows
        // below.
        const Parte partes[] = {
            {"PEDI", "T10_NumFornec", "T10_Data", QStringLiteral("É necessário informar pelo menos um item para gravar o pedido."), 3},
            {"ENTR", "T12_NumFornec", "T12_Data", QStringLiteral("É necessário informar pelo menos um item para gravar a entrada de materiais."), 4},
            {"REQU", "T14_NumUsuario", "T14_Data", QStringLiteral("É necessário informar pelo menos um item para gravar a requisição."), 3},
            {"SAID", "T16_NumCC", "T16_Data", QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."), 3},
        };
        // Indexed in step with partes; orders and entries share the supplier text.
        const QString partesMsg[] = {QStringLiteral("O fornecedor precisa ser informado."),
                                     QStringLiteral("O fornecedor precisa ser informado."),
                                     QStringLiteral("O nome do requisitante precisa ser informado."),
                                     QStringLiteral("O nome do centro de custo precisa ser informado.")};
        // Nine rows per kind, named "KIND case"; the four kinds give 36 rows.
        for (int i = 0; i < 4; ++i) {
            const Parte& p = partes[i];
            // Returns a pointer so each row can be fed with *linha(...) << ...; p is captured by
            // reference and stays valid within this iteration.
            auto linha = [&](const char* caso) {
                return &QTest::newRow(qPrintable(QString::fromLatin1(p.kind) + QLatin1Char(' ') + QString::fromLatin1(caso)));
            };
            *linha("completo") << p.kind << nenhum << QVariant() << kSemErro << p.nItens;
            *linha("sem parte") << p.kind << p.campo << QVariant() << partesMsg[i] << 1;
            *linha("parte zero passa") << p.kind << p.campo << QVariant(0) << kSemErro << p.nItens;
            *linha("sem data") << p.kind << p.data << QVariant() << kData << 2;
            *linha("hoje + 30 passa") << p.kind << p.data << QVariant(d.addDays(30)) << kSemErro << p.nItens;
            *linha("hoje + 31") << p.kind << p.data << QVariant(d.addDays(31)) << kData30 << 2;
            *linha("data antiga passa") << p.kind << p.data << QVariant(QDate(2001, 1, 1)) << kSemErro << p.nItens;
            *linha("sem itens") << p.kind << QStringLiteral("-itens") << QVariant() << p.semItens << p.nItens;
            *linha("itens fechados") << p.kind << QStringLiteral("-fechada") << QVariant() << p.semItens << p.nItens;
        }
        // An entry's document is trimmed before the check, so an empty string and blanks both fail
        // at number 3.
        QTest::newRow("ENTR documento vazio") << "ENTR" << "T12_NF" << QVariant(QString()) << QStringLiteral("O documento de entrada precisa ser informado.") << 3;
        QTest::newRow("ENTR documento em branco") << "ENTR" << "T12_NF" << QVariant(QStringLiteral("   ")) << QStringLiteral("O documento de entrada precisa ser informado.") << 3;
        // Losses: the date first, then the cause (blanks pass), then the items with the exit's text.
        QTest::newRow("PERD completo") << "PERD" << nenhum << QVariant() << kSemErro << 3;
        // A loss checks the date first, so here the date's number is 1, not 2.
        QTest::newRow("PERD sem data") << "PERD" << "T18_Data" << QVariant() << kData << 1;
        QTest::newRow("PERD hoje + 31") << "PERD" << "T18_Data" << QVariant(d.addDays(31)) << kData30 << 1;
        QTest::newRow("PERD hoje + 30 passa") << "PERD" << "T18_Data" << QVariant(d.addDays(30)) << kSemErro << 3;
        // The cause is checked second; a null value fails, while the next row shows that blanks
        // pass.
        QTest::newRow("PERD sem causa") << "PERD" << "T18_Obs1" << QVariant() << QStringLiteral("É necessário informar o que ocasionou esta perda.") << 2;
        QTest::newRow("PERD causa em branco passa") << "PERD" << "T18_Obs1" << QVariant(QStringLiteral(" ")) << kSemErro << 3;
        // A loss without items raises the exit's text, and 3 is also what the complete loss
        // expects.
        QTest::newRow("PERD sem itens") << "PERD" << "-itens" << QVariant() << QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída.") << 3;
    }

    // Builds one valid document of the kind, breaks it as the row says, runs the check and
    // compares both the message and vCampoErro.
    void valida()
    {
        QFETCH(QString, kind);
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(int, numero);
        const Tipo k = tipo(kind);
        TabelaMemoria mestre, itens;
        // Each table gets exactly one row, so "-itens" below leaves an open but empty item table.
        preenche(mestre, k.mestre, {k.valores});
        preenche(itens, k.itens, {k.item});
        // With the only item deleted, the table stays open and empty.
        if (campo == u"-itens") {
            itens.primeiro();
            itens.exclui();
        } else if (campo == u"-fechada") {
            // A closed item table must be refused with the same text as an empty one.
            itens.fecha();
        } else if (!campo.isEmpty()) {
            // The change is posted so the check reads the new value.
            mestre.defineValor(campo, valor);
            mestre.grava();
        }
        *k.campoErro = 99;
        QCOMPARE(mensagemDe([&] { k.valida(mestre, itens); }), mensagem);
        QCOMPARE(*k.campoErro, numero);
    }

    // Several failures at once: the first check in order wins.
    void valida_ordem()
    {
        // Every master field is null, so the supplier, date and document checks all fail together.
        const Tipo k = tipo(QStringLiteral("ENTR"));
        TabelaMemoria mestre, itens;
        preenche(mestre, k.mestre, {{QVariant(), QVariant(), QVariant(), QString(), QString(), QString(), QVariant()}});
        // The items are defined but never opened; the master failures must win before the items
        // are reached.
        itens.defineCampos(k.itens);
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Valida_ENTR(mestre, itens); }),
                 QStringLiteral("O fornecedor precisa ser informado."));
        // Each step fills the field that failed last, so the next check in line surfaces.
        mestre.defineValor(u"T12_NumFornec", 1);
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Valida_ENTR(mestre, itens); }), kData);
        mestre.defineValor(u"T12_Data", hoje());
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Valida_ENTR(mestre, itens); }),
                 QStringLiteral("O documento de entrada precisa ser informado."));
        // The document check is the third, so its number is 3.
        QCOMPARE(FuncTAB_ENTR::vCampoErro, 3);
    }

    void validaLote_data()
    {
        // Lot code and validity; the lot number is always 1.
        QTest::addColumn<QVariant>("lote");
        QTest::addColumn<QVariant>("validade");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("numero");
        // A validity 400 days past still passes, so the lot check has no date limit; 2 means both
        // checks ran.
        QTest::newRow("completo") << QVariant(QStringLiteral("L1")) << QVariant(hoje().addDays(-400)) << kSemErro << 2;
        QTest::newRow("sem lote") << QVariant() << QVariant(hoje()) << QStringLiteral("É necessário informar o lote.") << 1;
        // A blank code is refused like a missing one; the null validity is never reached, since
        // the code is checked first.
        QTest::newRow("lote em branco") << QVariant(QStringLiteral("  ")) << QVariant() << QStringLiteral("É necessário informar o lote.") << 1;
        QTest::newRow("sem validade") << QVariant(QStringLiteral("L1")) << QVariant() << QStringLiteral("É necessário informar a validade do lote.") << 2;
    }

    // Runs the lot check on a one-row table built from the row's values.
    void validaLote()
    {
        QFETCH(QVariant, lote);
        QFETCH(QVariant, validade);
        QFETCH(QString, mensagem);
        QFETCH(int, numero);
        TabelaMemoria t;
        preenche(t, {inteiro("T05_NumLote"), texto("T05_Lote", 20), data("T05_Validade")}, {{1, lote, validade}});
        QCOMPARE(mensagemDe([&] { FuncTAB_LOTE::Valida_LOTE(t); }), mensagem);
        QCOMPARE(FuncTAB_LOTE::vCampoErro, numero);
    }

    // ---- entries and their lots, end to end ----

    void entrada_ciclo()
    {
        auto& e = m_amb.estoque();
        // Two materials in the group from initTestCase; their ids are used as item numbers.
        const qint64 parafuso = e.material(QStringLiteral("PARAFUSO"), m_grupo);
        const qint64 porca = e.material(QStringLiteral("PORCA"), m_grupo);
        // One validity for every lot, so the lot lookups can compare it exactly.
        const QDate validade = hoje().addMonths(12);

        TabelaMemoria mestre, itens;
        // The entry is dated today, which the first-entry check below depends on.
        mestreEntrada(mestre, m_fornec, hoje(), QStringLiteral("NF-100"));
        // Two items: 10 × 2.5 = 25.0 into lot P1 and 4 × 1.25 = 5.0 into lot Q1.
        itensEntrada(itens, {{parafuso, QStringLiteral("PARAFUSO"), 10, 2.5, QStringLiteral("P1"), validade, QStringLiteral("A1")},
                             {porca, QStringLiteral("PORCA"), 4, 1.25, QStringLiteral("Q1"), validade, QStringLiteral("B2")}});
        // Run as the window would before saving; a complete entry must raise nothing.
        FuncTAB_ENTR::Valida_ENTR(mestre, itens);
        // Grava_ENTR answers the new entry's number as text.
        const QString resposta = FuncTAB_ENTR::Grava_ENTR(mestre, itens);
        bool ok = false;
        // The answer must parse as a positive number; otherwise the answer itself is printed as
        // the failure.
        const qint64 numero = resposta.toLongLong(&ok);
        QVERIFY2(ok && numero > 0, qPrintable(resposta));
        // A successful save leaves no server error behind.
        QVERIFY(FuncTAB_ENTR::vErroServidor.isEmpty());

        // The list by number, and by the supplier's initials within the period.
        TabelaMemoria lista;
        // The braced argument is the target table followed by three filter texts; a number in the
        // first selects that one entry.
        FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QString::number(numero), QString(), QString()});
        QCOMPARE(lista.contaRegistros(), 1);
        // The columns the entry windows read from the list.
        for (const char* c : {"T12_NumEntrada", "T12_Data", "T08_Fornecedor", "T12_NumFornec", "T12_NF", "T12_Obs1",
                              "T12_Obs2", "T12_TotalSaidas"})
            QVERIFY2(lista.temCampo(QString::fromLatin1(c)), c);
        QCOMPARE(lista.comoTexto(u"T08_Fornecedor"), QStringLiteral("ACME"));
        // No exit has drawn from the lots yet, so the total of exits is zero.
        QCOMPARE(lista.comoDecimal(u"T12_TotalSaidas"), Decimal());
        // The period runs from 30 days ago up to today, in dd/MM/yyyy as typed in the windows.
        const QString d1 = hoje().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
        const QString d2 = hoje().toString(QStringLiteral("dd/MM/yyyy"));
        // "AC" are the first letters of ACME, so the entry of today falls within the filter.
        FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QStringLiteral("AC"), d1, d2});
        QVERIFY(linhaDe(lista, QStringLiteral("T12_NumEntrada"), QString::number(numero)) >= 0);
        // The start is today's day and month in 2023 and the end is 30 days ago, so the period
        // ends before today and must not contain the entry.
        FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QString(), d2.left(6) + QStringLiteral("2023"), d1});
        QCOMPARE(linhaDe(lista, QStringLiteral("T12_NumEntrada"), QString::number(numero)), -1);

        // The items, with what the grids show.
        TabelaMemoria det;
        // Items come back in the order saved, P1 then Q1; the value reads below apply to the
        // current row, P1.
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(numero), QString(), QString()});
        QCOMPARE(coluna(det, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("P1"), QStringLiteral("Q1")}));
        QCOMPARE(det.comoDecimal(u"T13_Qtd"), Decimal::deInteiro(10));
        // The stored total of the first item, 10 × 2.5.
        QCOMPARE(det.comoFloat(u"T13_Total"), 25.0);
        QCOMPARE(det.comoData(u"T05_Validade"), validade);
        QCOMPARE(det.comoTexto(u"T05_Local"), QStringLiteral("A1"));

        // The lots the entry created.
        TabelaMemoria lote;
        // The blanks around "P1" are ignored, so the lookup still finds the lot; its balance
        // equals the 10 received.
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("  P1 "), QString::number(parafuso));
        QCOMPARE(lote.contaRegistros(), 1);
        QCOMPARE(lote.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(10));
        QCOMPARE(lote.comoData(u"T05_Validade"), validade);
        // This lot number is used below for the first-entry lookup and for the exit.
        const qint64 numLote = lote.comoInteiro(u"T05_NumLote");
        // A lot belongs to one material: the same code looked up under the nut finds nothing.
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("P1"), QString::number(porca));
        QCOMPARE(lote.contaRegistros(), 0);
        // The lot's first entry is the entry saved today.
        QCOMPARE(FuncTAB_LOTE::ConsultaPrimeiroLote_LOTE(lote, QString::number(numLote)), hoje());

        // A second entry into the same lot code adds to it; deleting it takes the quantity back.
        mestreEntrada(mestre, m_fornec, hoje().addDays(-2), QStringLiteral("NF-101"));
        // Five more into P1 under the same material adds to the existing lot instead of creating
        // one.
        itensEntrada(itens, {{parafuso, QStringLiteral("PARAFUSO"), 5, 3.0, QStringLiteral("P1"), validade, QStringLiteral("A1")}});
        // The answer is not checked here; a failed save would show up in the balance below.
        const qint64 segunda = FuncTAB_ENTR::Grava_ENTR(mestre, itens).toLongLong();
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("P1"), QString::number(parafuso));
        // 10 + 5 = 15.
        QCOMPARE(lote.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(15));
        // The first entry is the earliest entry date, two days ago, even though that entry was
        // saved later.
        QCOMPARE(FuncTAB_LOTE::ConsultaPrimeiroLote_LOTE(lote, QString::number(numLote)), hoje().addDays(-2));
        // Deleting the second entry takes its 5 back out: 15 − 5 = 10.
        FuncTAB_ENTR::Exclui_ENTR(segunda);
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("P1"), QString::number(parafuso));
        QCOMPARE(lote.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(10));

        // After an exit drew from its lot the entry cannot be deleted: the server's text is raised.
        QVERIFY(e.gravaSaida(0, m_centro, hoje().toString(Qt::ISODate), {{parafuso, 3, numLote}}).toLongLong() > 0);
        FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QString::number(numero), QString(), QString()});
        // The entry's list now shows the 3 drawn from its lots.
        QCOMPARE(lista.comoDecimal(u"T12_TotalSaidas"), Decimal::deInteiro(3));
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Exclui_ENTR(numero); }),
                 QStringLiteral("Já ocorreram saídas nos lotes que compõem esta entrada.\r"
                                "Sendo assim ela não poderá ser mais excluída."));
        // A deleted (or unknown) entry: the delete is refused with the server's text.
        const QString desconhecida = mensagemDe([&] { FuncTAB_ENTR::Exclui_ENTR(segunda); });
        QVERIFY2(desconhecida != kSemErro && !desconhecida.isEmpty(), qPrintable(desconhecida));
    }

    // Refusals of a save come back as the server's text; nothing is saved.
    void entrada_recusada()
    {
        // A material used only here, so its stock snapshot is not affected by other slots.
        auto& e = m_amb.estoque();
        const qint64 mat = e.material(QStringLiteral("ARRUELA"), m_grupo);
        TabelaMemoria mestre, itens;
        // Supplier 99999 is not registered, so the server refuses the entry.
        mestreEntrada(mestre, 99999, hoje(), QStringLiteral("NF-X"));
        itensEntrada(itens, {{mat, QStringLiteral("ARRUELA"), 1, 1, QStringLiteral("A"), hoje(), QString()}});
        // A picture of the stock taken before both refusals; it must be unchanged at the end.
        const QString antes = e.retrato();
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Grava_ENTR(mestre, itens); }), QStringLiteral("Fornecedor não cadastrado."));
        // The same lot code twice once trimmed: refused as the panel's duplicate.
        mestreEntrada(mestre, m_fornec, hoje(), QStringLiteral("NF-X"));
        // "A" and "A " are one code once trimmed, so the second line repeats the first.
        itensEntrada(itens, {{mat, QStringLiteral("ARRUELA"), 1, 1, QStringLiteral("A"), hoje(), QString()},
                             {mat, QStringLiteral("ARRUELA"), 1, 1, QStringLiteral("A "), hoje(), QString()}});
        QCOMPARE(mensagemDe([&] { FuncTAB_ENTR::Grava_ENTR(mestre, itens); }),
                 QStringLiteral("Este item/lote já foi incluído nesta nota de entrada."));
        // Neither refusal left anything saved.
        QCOMPARE(e.retrato(), antes);
    }

    // ---- the other kinds: save, list, items, note rows, delete ----

    void outrosTipos()
    {
        // One entry of 20 gloves at 4.0 into lot LV1 gives the exit and the loss a lot to draw
        // from.
        auto& e = m_amb.estoque();
        const qint64 mat = e.material(QStringLiteral("LUVA"), m_grupo);
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().toString(Qt::ISODate),
                               {{mat, 20, 4.0, QStringLiteral("LV1")}}).toLongLong() > 0);
        // The lot's number is taken from the support lookup and used in the item rows below.
        const qint64 lote = e.lote(mat, QStringLiteral("LV1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(lote > 0);
        const QString numMat = QString::number(mat);

        // Purchase order: Grava_PEDI answers the number as an integer.
        {
            const Tipo k = tipo(QStringLiteral("PEDI"));
            TabelaMemoria m, i;
            // Purchase order with note "urgente"; its item is 3 × 4.5 = 13.5.
            preenche(m, k.mestre, {{QVariant(), m_fornec, hoje(), QStringLiteral("urgente"), QString()}});
            preenche(i, k.itens, {{mat, QStringLiteral("LUVA"), 3, 4.5, 13.5}});
            // Unlike the entry, Grava_PEDI answers the number as an integer.
            const qint64 n = FuncTAB_PEDI::Grava_PEDI(m, i);
            QVERIFY(n > 0);
            TabelaMemoria l;
            FuncTAB_PEDI::ConsultaMaster_PEDI({&l, QString::number(n), QString(), QString()});
            QCOMPARE(coluna(l, QStringLiteral("T08_Fornecedor")), QStringList{QStringLiteral("ACME")});
            // The same table is reloaded with the items of that order.
            FuncTAB_PEDI::ConsultaDetail_PEDI({&l, QString::number(n), QString(), QString()});
            QCOMPARE(coluna(l, QStringLiteral("T11_NumMaterial")), QStringList{numMat});
            QCOMPARE(l.comoFloat(u"T11_Total"), 13.5);
            FuncTAB_PEDI::Exclui_PEDI(n);
            // Listing the deleted number gives no rows.
            FuncTAB_PEDI::ConsultaMaster_PEDI({&l, QString::number(n), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 0);
        }
        // Requisition: saved (no result), its note rows, deleted.
        {
            const Tipo k = tipo(QStringLiteral("REQU"));
            TabelaMemoria m, i;
            preenche(m, k.mestre, {{QVariant(), 1, hoje(), QString(), QString()}});
            preenche(i, k.itens, {{mat, QStringLiteral("LUVA"), 2}});
            // No number is answered, so it is read back from the list.
            FuncTAB_REQU::Grava_REQU(m, i);
            TabelaMemoria l;
            // With no filter the list must hold exactly one requisition, so no earlier slot may
            // leave one behind.
            FuncTAB_REQU::ConsultaMaster_REQU({&l, QString(), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 1);
            const qint64 n = l.comoInteiro(u"T14_NumRequis");
            QVERIFY(l.temCampo(u"T01_Usuario"));
            FuncTAB_REQU::ConsultaDetail_REQU({&l, QString::number(n), QString(), QString()});
            // The quantity column reads back as the text "2".
            QCOMPARE(coluna(l, QStringLiteral("T15_Qtd")), QStringList{QStringLiteral("2")});
            // One row per item: the single item gives one row.
            FuncTAB_REQU::Consulta_REQU({&l, QString::number(n), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 1);
            FuncTAB_REQU::Exclui_REQU(n);
        }
        // Exit: Grava_SAID answers the text; the lot's balance drops; its note rows.
        {
            const Tipo k = tipo(QStringLiteral("SAID"));
            TabelaMemoria m, i;
            // Exit to the cost center with document "R-1", requisition 0 and user 1.
            preenche(m, k.mestre, {{QVariant(), m_centro, hoje(), QStringLiteral("R-1"), QString(), QString(), 0, 1}});
            preenche(i, k.itens, {{mat, QStringLiteral("LUVA"), 5, lote, QStringLiteral("LV1")}});
            // Grava_SAID answers text; it must parse as a positive number.
            const QString r = FuncTAB_SAID::Grava_SAID(m, i);
            const qint64 n = r.toLongLong();
            QVERIFY2(n > 0, qPrintable(r));
            TabelaMemoria l;
            FuncTAB_SAID::ConsultaMaster_SAID({&l, QString::number(n), QString(), QString()});
            QCOMPARE(coluna(l, QStringLiteral("T07_CentroCusto")), QStringList{QStringLiteral("MANUTENCAO")});
            FuncTAB_SAID::ConsultaDetail_SAID({&l, QString::number(n), QString(), QString()});
            QCOMPARE(coluna(l, QStringLiteral("T17_NumLote")), QStringList{QString::number(lote)});
            FuncTAB_SAID::Consulta_SAID({&l, QString::number(n), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 1);
            // The exit of 5 leaves the lot at 20 − 5 = 15.
            QCOMPARE(e.lote(mat, QStringLiteral("LV1")).value(QStringLiteral("T05_Saldo")).toDouble(), 15.0);
            // More than the lot holds: the server's refusal is raised; then deleted, the stock returns.
            preenche(i, k.itens, {{mat, QStringLiteral("LUVA"), 50, lote, QStringLiteral("LV1")}});
            const QString recusa = mensagemDe([&] { FuncTAB_SAID::Grava_SAID(m, i); });
            QVERIFY2(recusa != kSemErro && !recusa.isEmpty(), qPrintable(recusa));
            FuncTAB_SAID::Exclui_SAID(n);
            // Deleting the exit returns its 5: the balance is back to 20.
            QCOMPARE(e.lote(mat, QStringLiteral("LV1")).value(QStringLiteral("T05_Saldo")).toDouble(), 20.0);
        }
        // Loss: saved (no result), listed with the material, deleted.
        {
            const Tipo k = tipo(QStringLiteral("PERD"));
            TabelaMemoria m, i;
            // A loss with cause "QUEBRA"; the date is the last column.
            preenche(m, k.mestre, {{QVariant(), QStringLiteral("QUEBRA"), QString(), hoje()}});
            // One glove lost from lot LV1.
            preenche(i, k.itens, {{mat, QStringLiteral("LUVA"), 1, lote, QStringLiteral("LV1")}});
            FuncTAB_PERD::Grava_PERD(m, i);
            TabelaMemoria l;
            // Unfiltered, the list must hold this loss only; its row names the material.
            FuncTAB_PERD::ConsultaMaster_PERD({&l, QString(), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 1);
            QCOMPARE(l.comoTexto(u"T04_Material"), QStringLiteral("LUVA"));
            const qint64 n = l.comoInteiro(u"T18_NumPerda");
            FuncTAB_PERD::ConsultaDetail_PERD({&l, QString::number(n), QString(), QString()});
            QCOMPARE(coluna(l, QStringLiteral("T19_NumLote")), QStringList{QString::number(lote)});
            FuncTAB_PERD::Consulta_PERD({&l, QString::number(n), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 1);
            FuncTAB_PERD::Exclui_PERD(n);
            // After the delete no loss is left.
            FuncTAB_PERD::ConsultaMaster_PERD({&l, QString(), QString(), QString()});
            QCOMPARE(l.contaRegistros(), 0);
        }
    }

    // ---- lots ----

    void lotes()
    {
        auto& e = m_amb.estoque();
        // Two materials, so the lookups can show they filter by material.
        const qint64 mat = e.material(QStringLiteral("FITA"), m_grupo);
        const qint64 outro = e.material(QStringLiteral("COLA"), m_grupo);
        const QString iso = hoje().toString(Qt::ISODate);
        // FITA gets lots FT-A (8 at 2.0) and FT-B (4 at 3.0); COLA gets CL-A.
        QVERIFY(e.gravaEntrada(0, m_fornec, iso, {{mat, 8, 2.0, QStringLiteral("FT-A")}, {mat, 4, 3.0, QStringLiteral("FT-B")},
                                                  {outro, 1, 1.0, QStringLiteral("CL-A")}}).toLongLong() > 0);
        TabelaMemoria t;
        // With false the lookup leaves out deactivated lots; both FITA lots are active here.
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(t, QString::number(mat), false);
        QCOMPARE(t.contaRegistros(), 2);
        for (const char* c : {"T05_NumLote", "T05_Lote", "T05_Validade", "T05_Local", "T05_Saldo", "T05_Entradas",
                              "T05_Saidas", "T05_Custo", "T04_Material", "T05_NumMaterial", "T05_Desativado"})
            QVERIFY2(t.temCampo(QString::fromLatin1(c)), c);
        // An empty material lists lots of every material: at least these three, plus any from
        // earlier slots.
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(t, QString(), false);
        QVERIFY(t.contaRegistros() >= 3);
        FuncTAB_LOTE::ConsultaLookLote2_LOTE(t, QString::number(mat), false);
        QCOMPARE(t.contaRegistros(), 2);

        // The browse's query: by the code's initials, as typed.
        FuncTAB_LOTE::Consulta_LOTE(t, QStringLiteral("FT"), true);
        QCOMPARE(t.contaRegistros(), 2);
        // Moves to FT-B; the changes below apply to that lot.
        QVERIFY(t.localiza(QStringLiteral("T05_Lote"), QStringLiteral("FT-B")));

        // Changing a lot: code, validity, place and deactivation; the balance is the server's.
        t.defineFiltroChave(u"T05_NumLote", t.comoInteiro(u"T05_NumLote"));   // as the browse does
        // Every field of FT-B is changed, including its balance, which the server must ignore.
        t.edita();
        t.defineValor(u"T05_Lote", QStringLiteral("FT-C"));
        t.defineValor(u"T05_Validade", hoje().addDays(90));
        t.defineValor(u"T05_Local", QStringLiteral("Prateleira 3"));
        t.defineValor(u"T05_Desativado", true);
        t.defineValor(u"T05_Saldo", 999);   // shown only: never taken
        t.grava();
        // The checks run before saving, in the order the browse uses.
        FuncTAB_LOTE::Valida_LOTE(t);
        FuncTAB_LOTE::Grava_LOTE(t);
        // The lot keeps its number, as the lookup below confirms.
        const qint64 numC = t.comoInteiro(u"T05_NumLote");
        TabelaMemoria c;
        // The new code "FT-C" finds the same lot, so the code was changed in place rather than
        // creating a new lot.
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(c, QStringLiteral("FT-C"), QString::number(mat));
        QCOMPARE(c.comoInteiro(u"T05_NumLote"), numC);
        QCOMPARE(c.comoTexto(u"T05_Local"), QStringLiteral("Prateleira 3"));
        // The balance is still the 4 received, not the 999 sent.
        QCOMPARE(c.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(4));
        // Deactivated: out of the lists that leave them out, in those that include them.
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(c, QString::number(mat), false);
        QCOMPARE(c.contaRegistros(), 1);
        // With true both lots come back.
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(c, QString::number(mat), true);
        QCOMPARE(c.contaRegistros(), 2);
        // A code the material already has: refused by the server with its text.
        t.edita();
        // FT-A already belongs to this material, so the save must be refused.
        t.defineValor(u"T05_Lote", QStringLiteral("FT-A"));
        t.grava();
        QCOMPARE(mensagemDe([&] { FuncTAB_LOTE::Grava_LOTE(t); }),
                 QStringLiteral("Já existe outro lote com este código para este material."));

        // A lot with movements cannot be deleted.
        QVERIFY(mensagemDe([&] { FuncTAB_LOTE::Exclui_LOTE(numC); }) != kSemErro);
        // The first entry of a lot the server does not know.
        QCOMPARE(mensagemDe([&] { FuncTAB_LOTE::ConsultaPrimeiroLote_LOTE(c, QStringLiteral("987654")); }),
                 QStringLiteral("Erro no acesso à consulta da primeira entrada desse lote."));
        // After the failed lookup the table must not hold stale rows: it is either closed or
        // empty.
        QVERIFY(!c.aberta() || c.vazia());
    }

    // ---- average cost at a day ----

    void calculaCusto()
    {
        auto& e = m_amb.estoque();
        const qint64 mat = e.material(QStringLiteral("TINTA"), m_grupo);
        const qint64 sem = e.material(QStringLiteral("PINCEL"), m_grupo);
        // Ten litres at 2.0 ten days ago.
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-10).toString(Qt::ISODate),
                               {{mat, 10, 2.0, QStringLiteral("T1")}}).toLongLong() > 0);
        // Ten more at 4.0 five days ago.
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-5).toString(Qt::ISODate),
                               {{mat, 10, 4.0, QStringLiteral("T2")}}).toLongLong() > 0);
        // Formats a day relative to today as dd/MM/yyyy, the form CalculaCusto_SAID takes.
        const auto dia = [](int n) { return hoje().addDays(n).toString(QStringLiteral("dd/MM/yyyy")); };
        // Seven days ago only the first entry exists: the cost is 2.0.
        QCOMPARE(FuncTAB_SAID::CalculaCusto_SAID(QString::number(mat), dia(-7)), 2.0);
        // Today both count: (10 × 2.0 + 10 × 4.0) / 20 = 60 / 20 = 3.0.
        QCOMPARE(FuncTAB_SAID::CalculaCusto_SAID(QString::number(mat), dia(0)), 3.0);
        // A material with no entries costs 0.0.
        QCOMPARE(FuncTAB_SAID::CalculaCusto_SAID(QString::number(sem), dia(0)), 0.0);
    }

    // ---- names in the Brazilian order ----

    // Every list that comes sorted by name puts an accented letter with its base letter and ignores
    // the letter case, as the reports do: not "EDITORA, MATERIAL..., ZETA, ÁLCOOL..., ÉDEN, ábaco".
    void listasEmOrdemBrasileira_data()
    {
        // One row per list; the row name is also the key listasEmOrdemBrasileira branches on.
        QTest::addColumn<QString>("lista");
        for (const char* l : {"grupos", "centros de custo", "fornecedores", "usuarios", "materiais", "lotes",
                              "lotes dos materiais", "codigos de lote"})
            QTest::newRow(l) << QString::fromUtf8(l);
    }
    // Saves six names in a scrambled order into the chosen list, reloads it sorted by the server
    // and keeps only those six names. They must come back in the expected order, each exactly
    // once.
    void listasEmOrdemBrasileira()
    {
        QFETCH(QString, lista);
        // The order expected: accents ignored ("ÉDEN" before "EDITORA", since "ede" < "edi") and
        // case ignored ("ábaco" before "ÁLCOOL", since "ab" < "al").
        const QStringList ordem{QStringLiteral("ábaco"), QStringLiteral("ÁLCOOL ETÍLICO"), QStringLiteral("ÉDEN"),
                                QStringLiteral("EDITORA"), QStringLiteral("MATERIAL DE LIMPEZA"), QStringLiteral("ZETA")};
        // Saved in neither the expected nor the code-point order, so neither the save order nor a
        // plain byte sort could pass.
        const QStringList gravacao{ordem[4], ordem[5], ordem[3], ordem[2], ordem[0], ordem[1]};
        // Each list has its own records: the lists of lots name their materials with a mark of their own.
        const QString marca = lista == u"lotes" ? QStringLiteral(" (L)") : lista == u"lotes dos materiais" ? QStringLiteral(" (M)")
                                                                                                        : QString();
        auto& e = m_amb.estoque();
        // The column that holds the name in the chosen list.
        QString campoNome;
        // The load of the chosen list, set by each branch and run once at the end.
        std::function<void(TabelaMemoria&)> consulta;
        if (lista == u"grupos") {
            for (const QString& n : gravacao)
                QVERIFY(e.grupo(n) > 0);
            campoNome = QStringLiteral("T06_Grupo");
            consulta = [](TabelaMemoria& t) { FuncTAB_GRUP::Consulta_GRUP(t, QString(), true); };
        } else if (lista == u"centros de custo") {
            for (const QString& n : gravacao)
                QVERIFY(e.centro(n) > 0);
            campoNome = QStringLiteral("T07_CentroCusto");
            consulta = [](TabelaMemoria& t) { FuncTAB_CENC::Consulta_CENC(t, QString(), true); };
        } else if (lista == u"fornecedores") {
            for (const QString& n : gravacao)
                QVERIFY(e.fornecedor(n) > 0);
            campoNome = QStringLiteral("T08_Fornecedor");
            consulta = [](TabelaMemoria& t) { FuncTAB_FORN::Consulta_FORN(t, QString(), false); };
        } else if (lista == u"usuarios") {
            // Users are saved through the raw client as one T01_USUA row; each must get a number
            // above 1.
            for (const QString& n : gravacao)
                QVERIFY(m_amb.cliente()
                            .grava(QStringLiteral("T01_USUA"),
                                   teste::mestre({{"T01_NumUsuario", "integer"}, {"T01_Usuario", "text"}, {"T01_Senha", "text"},
                                                  {"T01_Desativado", "boolean"}},
                                                 {QVariant(), n, QStringLiteral("SENHA"), false}))
                            .toLongLong()
                        > 1);
            campoNome = QStringLiteral("T01_Usuario");
            consulta = [](TabelaMemoria& t) { FuncTAB_USUA::Consulta_USUA(t, QString()); };
        } else if (lista == u"materiais") {
            for (const QString& n : gravacao)
                QVERIFY(e.material(n, m_grupo) > 0);
            campoNome = QStringLiteral("T04_Material");
            consulta = [](TabelaMemoria& t) { FuncTAB_MATE::Consulta_MATE(t, QString(), true); };
        } else if (lista == u"codigos de lote") {
            // The lots of one material by their codes (all with the same validity).
            const qint64 mat = e.material(QStringLiteral("LOTES EM ORDEM"), m_grupo);
            // One material with six lots whose codes are the six names, one unit each at 1.0.
            QList<teste::Estoque::ItemEntrada> itens;
            for (const QString& n : gravacao)
                itens.append({mat, 1, 1.0, n});
            QVERIFY(e.gravaEntrada(0, m_fornec, hoje().toString(Qt::ISODate), itens).toLongLong() > 0);
            campoNome = QStringLiteral("T05_Lote");
            // mat is captured by value because it is local to this branch, which ends before the
            // lambda runs.
            consulta = [mat](TabelaMemoria& t) { FuncTAB_LOTE::ConsultaLookLote2_LOTE(t, QString::number(mat), false); };
        } else {
            // A lot of each material.
            QList<teste::Estoque::ItemEntrada> itens;
            // Each name plus the mark becomes a material with lot L1; all six go in one entry.
            for (const QString& n : gravacao) {
                const qint64 mat = e.material(n + marca, m_grupo);
                QVERIFY(mat > 0);
                itens.append({mat, 1, 1.0, QStringLiteral("L1")});
            }
            QVERIFY(e.gravaEntrada(0, m_fornec, hoje().toString(Qt::ISODate), itens).toLongLong() > 0);
            campoNome = QStringLiteral("T04_Material");
            // "lotes" reads the browse's query with empty initials; "lotes dos materiais" reads
            // the lookup of every material.
            if (lista == u"lotes")
                consulta = [](TabelaMemoria& t) { FuncTAB_LOTE::Consulta_LOTE(t, QString(), true); };
            else
                consulta = [](TabelaMemoria& t) { FuncTAB_LOTE::ConsultaLookupLote_LOTE(t, QString(), false); };
        }
        // Loaded once, after the records exist.
        TabelaMemoria t;
        consulta(t);
        QStringList nomes;
        // Records from other rows and slots are dropped. A name must end with this row's mark and,
        // without it, be one of the six. With an empty mark every name passes the first test;
        // "ZETA (L)" then fails the second.
        for (const QString& n : movtest::coluna(t, campoNome))
            if (n.endsWith(marca) && ordem.contains(n.left(n.size() - marca.size())))
                nomes << n.left(n.size() - marca.size());
        // Same content and order; a name listed twice or missing fails.
        QCOMPARE(nomes, ordem);
    }

    // ---- the server cannot be reached ----

    void servidorInacessivel()
    {
        // The transport settings of the shared connection pool, kept so they can be put back.
        const ConfigTransporte antes = DM->RESTClientPooler1.config();
        ConfigTransporte fora = antes;
        fora.porta = 1;   // nobody listens there: the connection is refused
        // Bounds the wait for the refused connection to 2 seconds.
        fora.tempoConexaoMs = 2000;
        DM->RESTClientPooler1.configura(fora);
        TabelaMemoria lista;
        const QString texto = mensagemDe([&] {
            FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QString(), QString(), QString()});
        });
        // Restored before any check, since a failing QVERIFY returns at once and would leave the
        // pool on the dead port.
        DM->RESTClientPooler1.configura(antes);
        QVERIFY2(texto != kSemErro && !texto.isEmpty(), qPrintable(texto));
        // A failed load leaves the list closed.
        QVERIFY(!lista.aberta());
        // Back again: it loads normally.
        FuncTAB_ENTR::ConsultaMaster_ENTR({&lista, QString(), QString(), QString()});
        // With the settings back the same call opens the list and leaves no server error.
        QVERIFY(lista.aberta());
        QVERIFY(FuncTAB_ENTR::vErroServidor.isEmpty());
    }
};

// Runs every private slot in declaration order; the moc include below is needed because the
// QObject class is declared in this .cpp.
QTEST_MAIN(TstMovimentosFuncoes)
#include "tst_movimentos_funcoes.moc"

// The two conversions against the real server module, driven through the browse windows as a user
// does: an order converted into an entry (items copied with their values, lots given item by item with
// their checks, the existing-lot warning, the save checks and their focus, a refused confirmation that
// saves nothing, then the save, the entry note previewed, the order gone from the open list and from
// the order note, the lots created, a second conversion refused by the server); a requisition converted
// into an exit (cost centre, lot allotment with the split of an item over two lots, a lot used twice,
// a lot without balance, the lot removed from an item, a list of another material refused, the exit
// saved under the requester with the requisition's number, the lots drawn, the exit note previewed).
#include "ApoioDocumentos.h"

#include "movements/FuncTAB_LOTE.h"
#include "movements/T10_PEDI_Conver.h"
#include "movements/T10_PEDI_Exclui.h"
#include "movements/T10_PEDI_RelNot.h"
#include "movements/T12_ENTR_RelNot.h"
#include "movements/T14_REQU_Conver.h"
#include "movements/T14_REQU_Exclui.h"
#include "movements/T16_SAID_RelNot.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QAction>
#include <QPushButton>

using namespace doctest;

namespace {

// Puts the browse list on the row of that document number.
bool selecionaDocumento(TModeloCadastro& b, const QString& campo, qint64 numero)
{
    if (!b.MemTable1->aberta() || !b.MemTable1->localiza(campo, numero))
        return false;
    b.DBGrid1->sincronizaComTabela();
    return true;
}

// Chooses the lot of that code in the conversion's lot combo, as the user does.
bool escolheLote(TFormT14_REQU_Conver* c, const QString& codigo)
{
    TabelaMemoria* l = c->MemTableLote;
    if (!l->aberta())
        return false;
    for (int i = 0; i < l->contaRegistros(); ++i)
        if (l->valorEm(i, u"T05_Lote").toString() == codigo) {
            c->frLookupLote->escolheLinha(i);
            return c->frLookupLote->texto() == codigo;
        }
    return false;
}

// The exit items as "material qty lot" lines (quantities as text, lot code).
QStringList itensSaida(const TabelaMemoria& t)
{
    QStringList r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << t.valorEm(i, u"T04_Material").toString() + QLatin1Char(' ') + t.textoExibicaoEm(i, t.indiceCampo(u"T17_Qtd"))
                 + QLatin1Char(' ') + t.valorEm(i, u"T05_Lote").toString();
    return r;
}

}

class TstDocumentosConversoes : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    qint64 m_forn = 0, m_centro = 0, m_maria = 0;
    qint64 m_parafuso = 0, m_porca = 0, m_arruela = 0, m_cabo = 0, m_fita = 0, m_cola = 0, m_longo = 0;

    QStringList linhasDe(teste::Cliente& c, const QString& sql)
    {
        QStringList r;
        QString erro;
        for (const teste::Linha& l : c.sql(sql, &erro)) {
            QStringList campos;
            for (auto it = l.begin(); it != l.end(); ++it)
                campos << it.key() + QLatin1Char('=') + it.value().toString();
            r << campos.join(QLatin1Char(' '));
        }
        if (!erro.isEmpty())
            r << QStringLiteral("ERRO: ") + erro;
        return r;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        teste::Estoque& e = m_amb.estoque();
        teste::Cliente& c = m_amb.cliente();
        const qint64 grupo = e.grupo(QStringLiteral("GERAL"));
        m_forn = e.fornecedor(QStringLiteral("FORNECEDOR BETA"));
        m_centro = e.centro(QStringLiteral("OFICINA"));
        m_parafuso = material(c, QStringLiteral("PARAFUSO"), grupo, QStringLiteral("UN"));
        m_porca = material(c, QStringLiteral("PORCA"), grupo, QStringLiteral("UN"));
        m_arruela = material(c, QStringLiteral("ARRUELA"), grupo, QStringLiteral("PC"));
        m_cabo = material(c, QStringLiteral("CABO"), grupo, QStringLiteral("M"));
        m_fita = material(c, QStringLiteral("FITA"), grupo, QStringLiteral("RL"));
        m_cola = material(c, QStringLiteral("COLA"), grupo, QStringLiteral("UN"));
        m_maria = teste::Estoque::numero(c.grava(
            QStringLiteral("T01_USUA"),
            teste::mestre({{"T01_NumUsuario", "integer"}, {"T01_Usuario", "text"}, {"T01_Senha", "text"},
                           {"T01_Desativado", "boolean"}},
                          {QVariant(), QStringLiteral("MARIA"), QStringLiteral("SEGREDO"), false})));
        QVERIFY(m_maria > 1);
        // PORCA already has a lot "EXISTE"; CABO has a lot of 4 and one of 10; FITA a lot of 5; COLA a lot
        // whose balance went back to 0.
        QVERIFY(e.gravaEntrada(0, m_forn, QStringLiteral("2024-06-01"),
                               {{m_porca, 5, 0.10, QStringLiteral("EXISTE"), QStringLiteral("2026-05-31"),
                                 QStringLiteral("PRAT 3")},
                                {m_cabo, 4, 2, QStringLiteral("C-A"), QStringLiteral("2027-01-31"), QStringLiteral("R1")},
                                {m_cabo, 10, 3, QStringLiteral("C-B"), QStringLiteral("2027-06-30"), QStringLiteral("R2")},
                                {m_fita, 5, 1, QStringLiteral("F-1"), QStringLiteral("2026-12-31"), QStringLiteral("R3")},
                                {m_cola, 3, 4, QStringLiteral("ZERO"), QStringLiteral("2026-12-31"), QStringLiteral("R4")}})
                    .toLongLong()
                > 0);
        const qint64 loteCola = e.lote(m_cola, QStringLiteral("ZERO")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(e.gravaSaida(0, m_centro, QStringLiteral("2024-06-02"), {{m_cola, 3, loteCola}}).toLongLong() > 0);
    }

    void cleanupTestCase()
    {
        m_amb.encerra();
    }

    void init()
    {
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
    }

    void pedidoEmEntrada()
    {
        teste::Estoque& e = m_amb.estoque();
        const qint64 pedido = gravaPedido(m_amb.cliente(), m_forn, hoje().addDays(-1),
                                          {{m_parafuso, 100, 0.25}, {m_porca, 50, 0.10}, {m_arruela, 20, 0}},
                                          QStringLiteral("COMPRA MENSAL"));
        const QString numero = QString::number(pedido);

        TFormT10_PEDI_Exclui b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(b.BotaoConverte->isVisible());
        QCOMPARE(b.BotaoConverte->toolTip(), QStringLiteral("Converte Pedido em Entrada"));
        b.BotaoFiltrar->click();
        QVERIFY(selecionaDocumento(b, QStringLiteral("T10_NumPedido"), pedido));
        // The order's row as listed now: a second window will try to convert it again later.
        TabelaMemoria copiaLista;
        copiaLista.copiaDe(*b.MemTable1);
        QVERIFY(copiaLista.localiza(QStringLiteral("T10_NumPedido"), pedido));

        const QString antes = e.retrato();
        bool percorreu = false;
        qint64 entrada = 0;
        quandoModal<TFormT10_PEDI_Conver>([&](TFormT10_PEDI_Conver* c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("Conversão do Pedido em Entrada"));
            c->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(c));
            QCOMPARE(c->vNumero, numero);
            captura(c, QStringLiteral("conversao-pedido"));
            // The order's items, in the server's order, with their quantities and unit values.
            QCOMPARE(coluna(*c->MemTableDet_Ent, QStringLiteral("T05_NumMaterial")),
                     (QStringList{QString::number(m_parafuso), QString::number(m_porca), QString::number(m_arruela)}));
            QCOMPARE(coluna(*c->MemTableDet_Ent, QStringLiteral("T13_Qtd")),
                     (QStringList{QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("20")}));
            QCOMPARE(coluna(*c->MemTableDet_Ent, QStringLiteral("T13_Valor")),
                     (QStringList{QStringLiteral("0.25"), QStringLiteral("0.1"), QStringLiteral("0")}));
            QCOMPARE(c->frNumMaterial->text(), QStringLiteral("%1").arg(pedido, 6, 10, QLatin1Char('0')));
            QCOMPARE(c->frNome->text(), QStringLiteral("FORNECEDOR BETA"));
            QCOMPARE(c->frObs1->text(), QStringLiteral("COMPRA MENSAL"));
            QCOMPARE(c->frData->data(), hoje());
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frData"));

            // Save checks: the document, then the lots (the first item without one is named).
            c->BotaoOK->click();
            QCOMPARE(textosDialogos().value(0), QStringLiteral("erro: O documento de entrada precisa ser informado."));
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frNF"));
            digita(c->frNF, QStringLiteral("nf-900"));
            QCOMPARE(c->frNF->text(), QStringLiteral("NF-900"));
            GanchosTeste::limpaRegistros();
            c->BotaoOK->click();
            QCOMPARE(textosDialogos(),
                     QStringList{QStringLiteral("erro: É necessário informar o lote/validade do material \rPARAFUSO")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("DBGrid2"));

            // The item's OK: no lot, no item selected.
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos().value(0), QStringLiteral("erro: É necessário informar o lote do material."));
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLote"));
            c->frLote->setText(QStringLiteral("SOLTO"));
            c->frValidade->defineData(hoje());
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos().value(0), QStringLiteral("erro: Erro na alteração do item."));

            // First item: the validity is required and may not lie before today (today passes).
            clicaLinha(c->DBGrid2, 0);
            QCOMPARE(c->TagMaterial, m_parafuso);
            QCOMPARE(c->frMaterial->text(), QStringLiteral("PARAFUSO"));
            QCOMPARE(c->frLote->text(), QString());
            QVERIFY(c->frValidade->vazia());
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLote"));
            digita(c->frLote, QStringLiteral("pf-01"));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos().value(0), QStringLiteral("erro: É necessário informar a validade do lote."));
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frValidade"));
            c->frValidade->defineData(hoje().addDays(-1));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos().value(0),
                     QStringLiteral("erro: A data da validade não pode ser anterior à data atual."));
            c->frValidade->defineData(hoje());
            digita(c->frLocal, QStringLiteral("a1"));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QVERIFY2(textosDialogos().isEmpty(), qPrintable(textosDialogos().join('\n')));
            QCOMPARE(c->MemTableDet_Ent->valorEm(0, u"T05_Lote").toString(), QStringLiteral("PF-01"));
            QCOMPARE(c->MemTableDet_Ent->valorEm(0, u"T05_Local").toString(), QStringLiteral("A1"));
            QCOMPARE(c->MemTableDet_Ent->valorEm(0, u"T05_Validade").toDate(), hoje());

            // Second item: a lot code the material already has proposes that lot's validity and place.
            clicaLinha(c->DBGrid2, 1);
            QCOMPARE(c->TagMaterial, m_porca);
            GanchosTeste::limpaRegistros();
            digitaESai(c->frLote, QStringLiteral("EXISTE"));
            QTRY_VERIFY2(textosDialogos().size() == 1, qPrintable(textosDialogos().join(QStringLiteral(" / "))));
            QCOMPARE(textosDialogos().value(0),
                     QStringLiteral("erro: Um outro lote com esta mesma descrição já foi cadastrado anteriormente para "
                                    "este material.\rO cadastro poderá prosseguir normalmente, mas a quantidade "
                                    "informada será adicionada ao lote existente."));
            QCOMPARE(c->frValidade->data(), QDate(2026, 5, 31));
            QCOMPARE(c->frLocal->text(), QStringLiteral("PRAT 3"));
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frValidade"));
            c->BotaoInformaLote->click();

            // Third item (unit value 0: no value check here).
            clicaLinha(c->DBGrid2, 2);
            digita(c->frLote, QStringLiteral("AR-01"));
            c->frValidade->defineData(hoje().addDays(365));
            c->BotaoInformaLote->click();
            QCOMPARE(coluna(*c->MemTableDet_Ent, QStringLiteral("T05_Lote")),
                     (QStringList{QStringLiteral("PF-01"), QStringLiteral("EXISTE"), QStringLiteral("AR-01")}));

            // A conversion date after today + 30 is refused with the focus on the date.
            c->frData->defineData(hoje().addDays(31));
            GanchosTeste::limpaRegistros();
            c->BotaoOK->click();
            QCOMPARE(textosDialogos(),
                     QStringList{QStringLiteral("erro: A data informada não pode ser com mais de 30 dias à frente.")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frData"));
            c->frData->defineData(hoje());

            // No to the question: nothing is saved and the window stays.
            GanchosTeste::limpaRegistros();
            GanchosTeste::defineRespostas({QStringLiteral("7")});
            c->BotaoOK->click();
            QCOMPARE(textosDialogos(),
                     (QStringList{QStringLiteral("confirmacao: Confirma a conversão do pedido em entrada de materiais ? "),
                                  QStringLiteral("erro: A conversão não foi realizada.")}));
            QCOMPARE(nomeDoFoco(c), QStringLiteral("DBGrid2"));
            QVERIFY(c->isVisible());
            QCOMPARE(e.retrato(), antes);

            // Yes: saved, the toast, the new entry's note previewed, the window closed.
            GanchosTeste::limpaRegistros();
            GanchosTeste::defineRespostas({QStringLiteral("6")});
            m_amb.esqueceDocumento();
            bool nota = false;
            quandoModal<TFormT12_ENTR_RelNota>([&](TFormT12_ENTR_RelNota* n) {
                QTRY_VERIFY(m_amb.documento() != nullptr);
                nota = true;
                n->BotaoFechar->click();
            });
            c->BotaoOK->click();
            QVERIFY(nota);
            entrada = c->vNumero.toLongLong();
            QVERIFY(entrada > 0);
            QVERIFY(!c->isVisible());
            QVERIFY(c->Convertida());
            percorreu = true;
        });
        b.BotaoConverte->click();
        QVERIFY(percorreu);
        QCOMPARE(textosDialogos(),
                 (QStringList{QStringLiteral("confirmacao: Confirma a conversão do pedido em entrada de materiais ? "),
                              QStringLiteral("toast: Conversão realizada com sucesso.")}));
        QCOMPARE(m_amb.janelaVisualizada(), QStringLiteral("FormT12_ENTR_RelNota"));
        const QStringList nota = simplesLinhas(m_amb.textoUltimaVisualizacao(QStringLiteral("conversao-nota-entrada")));
        QVERIFY2(nota.contains(QStringLiteral("Nota de Entrada: %1 Doc. Entrada: NF-900").arg(entrada, 6, 10, QLatin1Char('0'))),
                 qPrintable(nota.join('\n')));
        QVERIFY(nota.contains(QStringLiteral("PARAFUSO %1 PF-01 100,00 25,00").arg(m_parafuso, 6, 10, QLatin1Char('0'))));

        // The list was read again: the converted order left it.
        QVERIFY(!b.MemTable1->filtrado());
        QVERIFY(!coluna(*b.MemTable1, QStringLiteral("T10_NumPedido")).contains(numero));

        // The entry carries the order's number, its items went into lots (the existing one grew).
        QCOMPARE(linhasDe(m_amb.cliente(),
                          QStringLiteral("Select T12_NumFornec, T12_NF, T12_NumPedido, T12_Data From T12_ENT1 Where "
                                         "T12_NumEntrada = %1")
                              .arg(entrada)),
                 QStringList{QStringLiteral("T12_Data=2024-06-14 T12_NF=NF-900 T12_NumFornec=%1 T12_NumPedido=%2")
                                 .arg(m_forn)
                                 .arg(pedido)});
        const teste::Linha pf = e.lote(m_parafuso, QStringLiteral("PF-01"));
        QCOMPARE(pf.value(QStringLiteral("T05_Entradas")).toDouble(), 100.0);
        QCOMPARE(pf.value(QStringLiteral("T05_Local")).toString(), QStringLiteral("A1"));
        QCOMPARE(e.lote(m_porca, QStringLiteral("EXISTE")).value(QStringLiteral("T05_Entradas")).toDouble(), 55.0);
        QCOMPARE(e.lote(m_arruela, QStringLiteral("AR-01")).value(QStringLiteral("T05_Entradas")).toDouble(), 20.0);

        // The converted order has no note any more.
        {
            TFormT10_PEDI_RelNota n;
            n.frNumNota->setText(numero);
            GanchosTeste::limpaRegistros();
            n.BotaoVisualiza->click();
            QCOMPARE(textosDialogos(),
                     QStringList{QStringLiteral("erro: Não existem registros que atendam ao filtro informado.")});
        }

        // A second conversion of the same order (from a list read before) is refused by the server and
        // leaves the window open with nothing saved.
        const QString depois = e.retrato();
        {
            TFormT10_PEDI_Conver c;
            c.vNumero = numero;
            c.DSaltera->defineTabela(&copiaLista);
            copiaLista.edita();
            bool recusou = false;
            quandoModal<TFormT10_PEDI_Conver>([&](TFormT10_PEDI_Conver* j) {
                QCOMPARE(j->MemTableDet_Ent->contaRegistros(), 3);
                for (int i = 0; i < 3; ++i) {
                    clicaLinha(j->DBGrid2, i);
                    digita(j->frLote, QStringLiteral("DUP-%1").arg(i));
                    j->frValidade->defineData(hoje().addDays(10));
                    j->BotaoInformaLote->click();
                }
                digita(j->frNF, QStringLiteral("NF-901"));
                GanchosTeste::limpaRegistros();
                GanchosTeste::defineRespostas({QStringLiteral("6")});
                j->BotaoOK->click();
                QCOMPARE(textosDialogos().value(1), QStringLiteral("erro: Este pedido já foi convertido em entrada."));
                QVERIFY(j->isVisible());
                QVERIFY(!j->Convertida());
                recusou = true;
                j->BotaoFechar->click();
            });
            c.exec();
            QVERIFY(recusou);
        }
        QCOMPARE(e.retrato(), depois);
    }

    void requisicaoEmSaida()
    {
        teste::Estoque& e = m_amb.estoque();
        // MARIA's requisition: 10 of CABO (lots of 4 and 10) and 2 of FITA (a lot of 5).
        const qint64 requisicao = gravaRequisicao(m_amb.cliente(), m_maria, hoje().addDays(-1),
                                                  {{m_cabo, 10}, {m_fita, 2}}, QStringLiteral("MANUTENCAO PREDIAL"));
        const QString numero = QString::number(requisicao);
        const qint64 loteA = e.lote(m_cabo, QStringLiteral("C-A")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 loteB = e.lote(m_cabo, QStringLiteral("C-B")).value(QStringLiteral("T05_NumLote")).toLongLong();

        TFormT14_REQU_Exclui b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(b.BotaoConverte->toolTip(), QStringLiteral("Converte Requisição em Saída"));
        b.BotaoFiltrar->click();
        QVERIFY(selecionaDocumento(b, QStringLiteral("T14_NumRequis"), requisicao));

        const QString antes = e.retrato();
        bool percorreu = false;
        qint64 saida = 0;
        quandoModal<TFormT14_REQU_Conver>([&](TFormT14_REQU_Conver* c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("Conversão da Requisição em Saída"));
            QCOMPARE(c->frNome->text(), QStringLiteral("MARIA"));
            QCOMPARE(c->frData->data(), hoje());
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLookupCenCusto"));
            QCOMPARE(itensSaida(*c->MemTableDet_Sai), (QStringList{QStringLiteral("CABO 10,00 "), QStringLiteral("FITA 2,00 ")}));

            // Without a cost centre.
            c->BotaoOK->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: O nome do centro de custo precisa ser informado.")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLookupCenCusto"));
            c->frLookupCenCusto->defineValorChave(m_centro);
            QCOMPARE(c->frLookupCenCusto->texto(), QStringLiteral("OFICINA"));

            // The item OK before an item was picked: the lot list is read for the current item.
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: É necessário informar o lote do material.")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLookupLote"));

            // CABO: lot C-A has 4 of the 10. No to the split changes nothing.
            clicaLinha(c->DBGrid2, 0);
            QCOMPARE(c->frMaterial->text(), QStringLiteral("CABO"));
            QCOMPARE(coluna(*c->MemTableLote, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("C-A"), QStringLiteral("C-B")}));
            QVERIFY(escolheLote(c, QStringLiteral("C-A")));
            QCOMPARE(c->frSaldo->valor(), 4.0);
            GanchosTeste::limpaRegistros();
            GanchosTeste::defineRespostas({QStringLiteral("7")});
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(),
                     (QStringList{QStringLiteral("confirmacao: Este lote não possui saldo suficiente. \rDeseja dividir em dois lotes ?"),
                                  QStringLiteral("erro: Este lote não possui saldo suficiente para realizar esta saída.")}));
            QCOMPARE(itensSaida(*c->MemTableDet_Sai), (QStringList{QStringLiteral("CABO 10,00 "), QStringLiteral("FITA 2,00 ")}));

            // Yes: 4 from C-A and a new item of 6 without a lot, current in the grid.
            GanchosTeste::limpaRegistros();
            GanchosTeste::defineRespostas({QStringLiteral("6")});
            c->BotaoInformaLote->click();
            QCOMPARE(itensSaida(*c->MemTableDet_Sai),
                     (QStringList{QStringLiteral("CABO 4,00 C-A"), QStringLiteral("FITA 2,00 "), QStringLiteral("CABO 6,00 ")}));
            QCOMPARE(c->MemTableDet_Sai->valorEm(0, u"T17_NumLote").toLongLong(), loteA);
            QCOMPARE(c->MemTableDet_Sai->linhaAtual(), 2);
            QCOMPARE(nomeDoFoco(c), QStringLiteral("DBGrid2"));

            // The new item may not take C-A again; C-B (10) covers its 6 without a question.
            clicaLinha(c->DBGrid2, 2);
            QVERIFY(escolheLote(c, QStringLiteral("C-A")));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: Este lote já foi utilizado. Escolha um outro.")});
            QCOMPARE(c->MemTableDet_Sai->linhaAtual(), 0);
            clicaLinha(c->DBGrid2, 2);
            QVERIFY(escolheLote(c, QStringLiteral("C-B")));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QVERIFY2(textosDialogos().isEmpty(), qPrintable(textosDialogos().join('\n')));
            QCOMPARE(c->MemTableDet_Sai->valorEm(2, u"T17_NumLote").toLongLong(), loteB);

            // An item that has its lot: the lot is removed first with the grid's menu.
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: O lote já foi informado para este material.")});
            QCOMPARE(c->BotaoPopupExcluiLote->text(), QStringLiteral("Exclui o lote do item selecionado"));
            c->BotaoPopupExcluiLote->trigger();
            QCOMPARE(itensSaida(*c->MemTableDet_Sai),
                     (QStringList{QStringLiteral("CABO 4,00 C-A"), QStringLiteral("FITA 2,00 "), QStringLiteral("CABO 6,00 ")}));
            QVERIFY(escolheLote(c, QStringLiteral("C-B")));
            c->BotaoInformaLote->click();
            QCOMPARE(c->MemTableDet_Sai->valorEm(2, u"T05_Lote").toString(), QStringLiteral("C-B"));

            // Moved to FITA with the keyboard (no click): the list still holds CABO's lots, so the
            // allotment reads FITA's lots and asks for a choice instead of giving FITA a lot of CABO.
            c->DBGrid2->setFocus();
            c->MemTableDet_Sai->vaiPara(1);
            c->DBGrid2->sincronizaComTabela();
            QVERIFY(escolheLote(c, QStringLiteral("C-B")));
            GanchosTeste::limpaRegistros();
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: É necessário informar o lote do material.")});
            QCOMPARE(coluna(*c->MemTableLote, QStringLiteral("T05_Lote")), QStringList{QStringLiteral("F-1")});
            QCOMPARE(c->frMaterial->text(), QStringLiteral("FITA"));
            QCOMPARE(c->MemTableDet_Sai->valorEm(1, u"T05_Lote").toString(), QString());

            // OK while FITA has no lot.
            GanchosTeste::limpaRegistros();
            c->BotaoOK->click();
            QCOMPARE(textosDialogos(),
                     QStringList{QStringLiteral("erro: É necessário informar o lote/validade do material \rFITA")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("DBGrid2"));
            clicaLinha(c->DBGrid2, 1);
            QVERIFY(escolheLote(c, QStringLiteral("F-1")));
            c->BotaoInformaLote->click();
            QCOMPARE(itensSaida(*c->MemTableDet_Sai),
                     (QStringList{QStringLiteral("CABO 4,00 C-A"), QStringLiteral("FITA 2,00 F-1"),
                                  QStringLiteral("CABO 6,00 C-B")}));
            captura(c, QStringLiteral("conversao-requisicao"));
            QCOMPARE(e.retrato(), antes);

            // Saved with an empty document number; the exit note is previewed and the window closes.
            GanchosTeste::limpaRegistros();
            GanchosTeste::defineRespostas({QStringLiteral("6")});
            m_amb.esqueceDocumento();
            bool nota = false;
            quandoModal<TFormT16_SAID_RelNota>([&](TFormT16_SAID_RelNota* n) {
                QTRY_VERIFY(m_amb.documento() != nullptr);
                nota = true;
                n->BotaoFechar->click();
            });
            c->BotaoOK->click();
            QVERIFY(nota);
            saida = c->vNumero.toLongLong();
            QVERIFY(saida > 0);
            QVERIFY(!c->isVisible());
            percorreu = true;
        });
        b.BotaoConverte->click();
        QVERIFY(percorreu);
        QCOMPARE(textosDialogos(),
                 (QStringList{QStringLiteral("confirmacao: Confirma a conversão da requisição em saída de materiais ? "),
                              QStringLiteral("toast: Conversão realizada com sucesso.")}));
        QCOMPARE(m_amb.janelaVisualizada(), QStringLiteral("FormT16_SAID_RelNota"));
        const QStringList nota = simplesLinhas(m_amb.textoUltimaVisualizacao(QStringLiteral("conversao-nota-saida")));
        QVERIFY2(nota.contains(QStringLiteral("Nota de Saída .: %1").arg(saida, 6, 10, QLatin1Char('0'))),
                 qPrintable(nota.join('\n')));
        QVERIFY(nota.contains(QStringLiteral("Centro de Custo: OFICINA")));

        // The requisition left the open list; the exit is MARIA's, with the requisition's number.
        QVERIFY(!coluna(*b.MemTable1, QStringLiteral("T14_NumRequis")).contains(numero));
        QCOMPARE(linhasDe(m_amb.cliente(),
                          QStringLiteral("Select T16_NumCC, T16_NumRequis, T16_NumUsuario, T16_NF From T16_SAI1 Where "
                                         "T16_NumSaida = %1")
                              .arg(saida)),
                 QStringList{QStringLiteral("T16_NF= T16_NumCC=%1 T16_NumRequis=%2 T16_NumUsuario=%3")
                                 .arg(m_centro)
                                 .arg(requisicao)
                                 .arg(m_maria)});
        // The lots were drawn: C-A emptied, 4 left in C-B, 3 in F-1.
        QCOMPARE(e.lote(m_cabo, QStringLiteral("C-A")).value(QStringLiteral("T05_Saldo")).toDouble(), 0.0);
        QCOMPARE(e.lote(m_cabo, QStringLiteral("C-B")).value(QStringLiteral("T05_Saldo")).toDouble(), 4.0);
        QCOMPARE(e.lote(m_fita, QStringLiteral("F-1")).value(QStringLiteral("T05_Saldo")).toDouble(), 3.0);
    }

    // A lot without balance is refused; closing the window saves nothing and the list is read again.
    void requisicaoLoteSemSaldo()
    {
        teste::Estoque& e = m_amb.estoque();
        const qint64 requisicao = gravaRequisicao(m_amb.cliente(), 1, hoje(), {{m_cola, 1}});
        TFormT14_REQU_Exclui b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.BotaoFiltrar->click();
        QVERIFY(selecionaDocumento(b, QStringLiteral("T14_NumRequis"), requisicao));
        const QString antes = e.retrato();
        bool percorreu = false;
        quandoModal<TFormT14_REQU_Conver>([&](TFormT14_REQU_Conver* c) {
            clicaLinha(c->DBGrid2, 0);
            QVERIFY(escolheLote(c, QStringLiteral("ZERO")));
            c->BotaoInformaLote->click();
            QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: O lote informado não possui saldo em estoque.")});
            QCOMPARE(nomeDoFoco(c), QStringLiteral("frLookupLote"));
            percorreu = true;
            QTest::keyClick(c, Qt::Key_Escape);
        });
        b.BotaoConverte->click();
        QVERIFY(percorreu);
        QCOMPARE(e.retrato(), antes);
        QVERIFY(!b.MemTable1->filtrado());
        QVERIFY(coluna(*b.MemTable1, QStringLiteral("T14_NumRequis")).contains(QString::number(requisicao)));
    }

private:
    static QStringList simplesLinhas(const QStringList& linhas)
    {
        QStringList r;
        for (const QString& l : linhas)
            r << l.simplified();
        return r;
    }

private slots:
    void nomeLongo_data()
    {
        QTest::addColumn<bool>("pedido");
        QTest::newRow("pedido em entrada") << true;
        QTest::newRow("requisição em saída") << false;
    }

    // The name of the item chosen in the grid reads from its beginning, however long.
    void nomeLongo()
    {
        QFETCH(bool, pedido);
        const QString nome = QStringLiteral("PAPEL HIGIÊNICO FOLHA DUPLA NEUTRO 30 METROS PACOTE 16 ROLOS");
        teste::Cliente& cli = m_amb.cliente();
        if (!m_longo)
            m_longo = material(cli, nome, m_amb.estoque().grupo(QStringLiteral("LIMPEZA")), QStringLiteral("PC"));
        const qint64 longo = m_longo;
        QVERIFY(longo > 0);
        EditTexto* caixa = nullptr;
        int posicao = -1;
        const auto olha = [&](QWidget* c, GradeDados* grade, EditTexto* frMaterial) {
            c->activateWindow();
            clicaLinha(grade, 0);
            caixa = frMaterial;
            QCOMPARE(frMaterial->text(), nome);
            QVERIFY(frMaterial->fontMetrics().horizontalAdvance(nome) > frMaterial->width());
            posicao = frMaterial->cursorPosition();
        };
        if (pedido) {
            const qint64 n = gravaPedido(cli, m_forn, hoje(), {{longo, 3, 1.5}});
            TFormT10_PEDI_Exclui b;
            b.show();
            b.BotaoFiltrar->click();
            QVERIFY(selecionaDocumento(b, QStringLiteral("T10_NumPedido"), n));
            quandoModal<TFormT10_PEDI_Conver>([&](TFormT10_PEDI_Conver* c) { olha(c, c->DBGrid2, c->frMaterial); });
            b.BotaoConverte->click();
        } else {
            const qint64 n = gravaRequisicao(cli, m_maria, hoje(), {{longo, 3}});
            TFormT14_REQU_Exclui b;
            b.show();
            b.BotaoFiltrar->click();
            QVERIFY(selecionaDocumento(b, QStringLiteral("T14_NumRequis"), n));
            quandoModal<TFormT14_REQU_Conver>([&](TFormT14_REQU_Conver* c) { olha(c, c->DBGrid2, c->frMaterial); });
            b.BotaoConverte->click();
        }
        QVERIFY(caixa);
        QCOMPARE(posicao, 0);
    }
};

QTEST_MAIN(TstDocumentosConversoes)
#include "tst_documentos_conversoes.moc"

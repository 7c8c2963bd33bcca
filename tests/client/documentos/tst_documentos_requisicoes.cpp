// The requisition windows driven headless against the real server module: the include panel (the
// requester is the logged-in user and cannot be changed there, the empty date, the save and add-item
// checks with their focus, no value box), the save; the owner rule on alter and delete for a user who
// is not the administrator (nothing opens, nothing is deleted); the edit panel's requester combo, open
// to the administrator only, and a requester changed by the administrator; the print button.
#include "ApoioDocumentos.h"

#include "movements/T14_REQU_Exclui.h"
#include "movements/T14_REQU_RelNot.h"

#include "registers/Frame_Material.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace doctest;

// Qt Test runs initTestCase once, init before each case, then the cases in order; all of them
// share m_amb's server and the records initTestCase creates.
class TstDocumentosRequisicoes : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Record numbers filled by initTestCase and used by every case: MARIA's user number and the
    // two materials' numbers; they stay zero until then.
    qint64 m_maria = 0, m_papel = 0, m_toner = 0;

    // Opens the requisition browser at a fixed size and waits for it to become the active window,
    // because the cases click its buttons and check which field has the focus. A window that never
    // activates only raises a warning. The caller owns the window, so it closes when the case
    // ends.
    std::unique_ptr<TFormT14_REQU_Exclui> abreNavegador()
    {
        auto b = std::make_unique<TFormT14_REQU_Exclui>();
        b->resize(1000, 760);
        b->show();
        b->activateWindow();
        if (!QTest::qWaitForWindowActive(b.get()))
            qWarning("browse window not active");
        return b;
    }

    // Reads the stored requester of one requisition by SQL, so the check does not depend on the
    // window; value(0) gives an empty row instead of failing when nothing matches.
    qint64 requisitante(qint64 requisicao)
    {
        return m_amb.cliente()
            .sql(QStringLiteral("Select T14_NumUsuario From T14_REQ1 Where T14_NumRequis = %1").arg(requisicao))
            .value(0)
            .value(QStringLiteral("T14_NumUsuario"))
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        // Sets the default locale before any window exists, so the numbers and dates the windows
        // format follow it in the comparisons below.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Turns on the dialog log, which records dialogs instead of showing them; textosDialogos
        // reads it in the cases.
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        teste::Estoque& e = m_amb.estoque();
        teste::Cliente& c = m_amb.cliente();
        // The materials need a group; the two units differ so that each material has its own unit.
        const qint64 grupo = e.grupo(QStringLiteral("INFORMATICA"));
        m_papel = material(c, QStringLiteral("PAPEL A4"), grupo, QStringLiteral("RS"));
        m_toner = material(c, QStringLiteral("TONER"), grupo, QStringLiteral("UN"));
        // QVariant() leaves the user number empty in the row sent; the number used afterwards is
        // the one Estoque::numero reads from grava's answer.
        m_maria = teste::Estoque::numero(c.grava(
            QStringLiteral("T01_USUA"),
            teste::mestre({{"T01_NumUsuario", "integer"}, {"T01_Usuario", "text"}, {"T01_Senha", "text"},
                           {"T01_Desativado", "boolean"}},
                          {QVariant(), QStringLiteral("MARIA"), QStringLiteral("SEGREDO"), false})));
    }

    void cleanupTestCase()
    {
        m_amb.encerra();
    }

    void init()
    {
        // Each case starts with an empty log, no queued answers, and user 1 logged in, whose name
        // the combo shows as ADMIN; regraDoDono switches the user to MARIA and back.
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
        DM->vNumUsuario = 1;
    }

    void inclusao()
    {
        auto b = abreNavegador();
        QCOMPARE(b->Label1->text(), QStringLiteral("e as iniciais do usuário ou o número da requisição (opcional)"));
        QCOMPARE(b->BotaoImprime->toolTip(), QStringLiteral("Imprime a nota de requisição."));
        b->BotaoInclui->click();
        // The include panel opens inside the browser; a failed cast means some other panel is
        // showing, or none at all.
        auto* p = qobject_cast<TFormT14_REQU_Inclui*>(b->PainelAtual());
        QVERIFY(p);
        ItensPedRequ* it = p->Itens;
        captura(b.get(), QStringLiteral("requisicao-inclusao"));
        // The logged-in user, in a combo that cannot be changed; no value box; the date empty.
        QVERIFY(!p->frLookupUsuario->isEnabled());
        QCOMPARE(p->frLookupUsuario->texto(), QStringLiteral("ADMIN"));
        QCOMPARE(p->MemTable1->comoInteiro(u"T14_NumUsuario"), 1);
        QVERIFY(!it->frValor);
        QVERIFY(!it->frTotalNota);
        QVERIFY(it->frData->vazia());
        // The focus starts on the date, which is the first check that saving makes.
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frData"));

        // Saving with an empty date fails, and the focus stays on the date.
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: A data precisa ser informada.")});
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frData"));
        it->frData->defineData(hoje());
        // Clears the log so that the next comparison sees only the dialog of the next save.
        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("erro: É necessário informar pelo menos um item para gravar a requisição.")});
        // With a date but no items, the refusal moves the focus to the barcode field.
        QCOMPARE(nomeDoFoco(p), QStringLiteral("frCodBarras"));

        digitaESai(it->Frame_Material1->frCodBarras, QString::number(m_papel));
        it->frQtd->defineValor(5.0);
        it->BotaoAdicionaItem->click();
        // The same material again, now with quantity 1, is refused as a duplicate and adds no row.
        digitaESai(it->Frame_Material1->frCodBarras, QString::number(m_papel));
        it->frQtd->defineValor(1.0);
        GanchosTeste::limpaRegistros();
        it->BotaoAdicionaItem->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: Este item já foi incluído nesta requisição.")});
        digitaESai(it->Frame_Material1->frCodBarras, QString::number(m_toner));
        it->frQtd->defineValor(1.0);
        it->BotaoAdicionaItem->click();
        // The detail rows hold 5 for the paper and 1 for the toner, in the order added; this shows
        // that the refused duplicate left the paper's quantity at 5.
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T15_Qtd")), (QStringList{QStringLiteral("5"), QStringLiteral("1")}));

        GanchosTeste::limpaRegistros();
        p->BotaoOK->click();
        // After the save the panel stays open for another requisition.
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Inclusão realizada com sucesso.")});
        // The next requisition again belongs to the logged-in user.
        QCOMPARE(p->MemTable1->comoInteiro(u"T14_NumUsuario"), 1);
        // Only rows that are not marked deleted are counted; exactly one must exist, with today's
        // date stored in ISO form.
        const QList<teste::Linha> r = m_amb.cliente().sql(QStringLiteral(
            "Select T14_NumRequis, T14_NumUsuario, T14_Data From T14_REQ1 Where T14_Exclusao is Null"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().value(QStringLiteral("T14_NumUsuario")).toLongLong(), 1);
        QCOMPARE(r.first().value(QStringLiteral("T14_Data")).toString(), iso(hoje()));
    }

    // A user other than the administrator may alter or delete only the requisitions they made.
    void regraDoDono()
    {
        // Both requisitions are written straight to the server, one for each owner, so the browser
        // can list them before anyone uses a window.
        const qint64 doAdmin = gravaRequisicao(m_amb.cliente(), 1, hoje(), {{m_toner, 2}});
        const qint64 daMaria = gravaRequisicao(m_amb.cliente(), m_maria, hoje(), {{m_papel, 3}});
        auto b = abreNavegador();
        // The list is loaded while the administrator is logged in; switching to MARIA afterwards
        // keeps both requisitions listed.
        b->BotaoFiltrar->click();
        DM->vNumUsuario = int(m_maria);
        // A snapshot of the stock, compared after the refused delete to show that nothing changed.
        const QString antes = m_amb.estoque().retrato();

        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), doAdmin));
        // The grid is moved to the located row so that the buttons act on that requisition.
        b->DBGrid1->sincronizaComTabela();
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        b->BotaoAltera->click();
        b->BotaoExclui->click();
        const QString dono =
            QStringLiteral("erro: Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la.");
        // Alter and delete both refuse with the same message, no split panel opens, and the stock
        // is unchanged.
        QCOMPARE(textosDialogos(), (QStringList{dono, dono}));
        QVERIFY(!b->SplitAberto());
        QCOMPARE(m_amb.estoque().retrato(), antes);

        // Her own: the edit panel opens with the requester combo closed to her.
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), daMaria));
        b->DBGrid1->sincronizaComTabela();
        GanchosTeste::limpaRegistros();
        b->BotaoAltera->click();
        auto* a = qobject_cast<TFormT14_REQU_Altera*>(b->PainelAtual());
        QVERIFY(a);
        QCOMPARE(a->frLookupUsuario->texto(), QStringLiteral("MARIA"));
        QVERIFY(!a->frLookupUsuario->isEnabled());
        QVERIFY(a->BotaoRefreshUsuario->isHidden());
        // The number shows zero-padded to six digits; requisition 12 shows as 000012.
        QCOMPARE(a->frNumMaterial->text(), QStringLiteral("%1").arg(daMaria, 6, 10, QLatin1Char('0')));
        QCOMPARE(coluna(*a->MemTableDet, QStringLiteral("T15_NumMaterial")), QStringList{QString::number(m_papel)});
        // Closes the split panel before the logged-in user changes.
        b->BotaoFecharSplit->click();

        // The administrator may alter any requisition and change its requester.
        DM->vNumUsuario = 1;
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), doAdmin));
        b->DBGrid1->sincronizaComTabela();
        b->BotaoAltera->click();
        a = qobject_cast<TFormT14_REQU_Altera*>(b->PainelAtual());
        QVERIFY(a);
        QVERIFY(a->frLookupUsuario->isEnabled());
        QVERIFY(!a->BotaoRefreshUsuario->isHidden());
        // The administrator sets MARIA as the requester by her key; after the save, the server row
        // holds her number.
        a->frLookupUsuario->defineValorChave(m_maria);
        GanchosTeste::limpaRegistros();
        a->BotaoOK->click();
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QCOMPARE(requisitante(doAdmin), m_maria);
        b->BotaoFecharSplit->click();

        // Now it is MARIA's: she may delete it (after the question).
        DM->vNumUsuario = int(m_maria);
        // Filters again after switching to MARIA, so the browser acts for her.
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), doAdmin));
        b->DBGrid1->sincronizaComTabela();
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        b->BotaoExclui->click();
        // Only the confirmation question is logged, with no owner refusal, so the owner check
        // passed for MARIA.
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("confirmacao: Confirma a exclusão da nota de requisição número %1 ?").arg(doAdmin)});
        // The requisition is still found in the browser's table after the question is answered.
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), doAdmin));

        // Printing applies no owner rule: MARIA prints the note of the administrator's requisition.
        const qint64 outra = gravaRequisicao(m_amb.cliente(), 1, hoje(), {{m_toner, 1}});
        b->BotaoFiltrar->click();
        QVERIFY(b->MemTable1->localiza(QStringLiteral("T14_NumRequis"), outra));
        b->DBGrid1->sincronizaComTabela();
        // Clears the last document produced, so the wait inside the handler sees only the one this
        // print makes.
        m_amb.esqueceDocumento();
        bool viu = false;
        // The handler runs when the report dialog opens modally. It checks that the note number is
        // already filled in, waits for a document, and then closes the dialog; viu proves that the
        // handler ran.
        quandoModal<TFormT14_REQU_RelNota>([&](TFormT14_REQU_RelNota* n) {
            QCOMPARE(n->frNumNota->text(), QString::number(outra));
            QTRY_VERIFY(m_amb.documento() != nullptr);
            viu = true;
            n->BotaoFechar->click();
        });
        b->BotaoImprime->click();
        QVERIFY(viu);
    }
};

QTEST_MAIN(TstDocumentosRequisicoes)
#include "tst_documentos_requisicoes.moc"

// The stock entry windows driven headless against the real server module: the browse window's
// period, rights and filter; an entry with two items recorded through the include panel (every
// add-item check in order with its message and focus, the lots created with their balances), the
// existing-lot warning, the save checks' focus; the edit panel (items loaded, its looser checks, a
// unit value changed in the grid); an entry whose lots had exits (restricted edit, delete refused);
// the delete question; the entry look-up; the stock menu page; and five decimal places kept end to
// end.
#include "ApoioMovimentos.h"

#include "movements/FormMenu_Estoque.h"
#include "movements/FuncTAB_ENTR.h"
#include "movements/FuncTAB_LOTE.h"
#include "movements/T05_LOTE.h"
#include "movements/T10_PEDI_Exclui.h"
#include "movements/T10_PEDI_RelNot.h"
#include "movements/T12_ENTR.h"
#include "movements/T12_ENTR_Consul.h"
#include "movements/T12_ENTR_RelNot.h"
#include "movements/T16_SAID.h"
#include "movements/T18_PERD.h"

#include "registers/Frame_Material.h"

#include "reports/FormMenu_Relatorios1.h"

#include "shell/CatalogoAcoes.h"
#include "shell/Prog000.h"

#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/TextoNumero.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace movtest;

namespace {

const QString kMsgMaterial = QStringLiteral("É necessário informar o número ou o código de barras do material.");
const QString kMsgQtd = QStringLiteral("É necessário informar a quantidade.");
const QString kMsgLote = QStringLiteral("É necessário informar o lote do material.");
const QString kMsgValidade = QStringLiteral("A data da validade não pode ser anterior à data atual.");
const QString kMsgValor = QStringLiteral("É necessário informar o valor unitário.");
const QString kMsgDuplicado = QStringLiteral("Este item/lote já foi incluído nesta nota de entrada.");
const QString kInclusao = QStringLiteral("toast: Inclusão realizada com sucesso.");
const QString kAlteracao = QStringLiteral("toast: Alteração realizada com sucesso.");
const QString kLoteExiste = QStringLiteral(
    "Um outro lote com esta mesma descrição já foi cadastrado anteriormente para este material.\r"
    "O cadastro poderá prosseguir normalmente, mas a quantidade informada será adicionada ao lote existente.");
const QString kSaidasAlterar = QStringLiteral(
    "Já ocorreram saídas nos lotes que compõem esta entrada.\rSendo assim ela não poderá ser totalmente alterada.\r"
    "Somente os valores da entrada do item poderá ser alterado.\rDeseja realizar esta alteração ?");
const QString kSaidasExcluir = QStringLiteral(
    "Já ocorreram saídas nos lotes que compõem esta entrada.\rSendo assim ela não poderá ser mais excluída.");

void escolheFornecedor(ComboLookup* combo, const QString& nome)
{
    TabelaMemoria* lista = combo->lista()->tabela();
    const int linha = linhaDe(*lista, QStringLiteral("T08_Fornecedor"), nome);
    QVERIFY2(linha >= 0, qPrintable(nome));
    combo->escolheLinha(linha);
}

// Five decimal places for quantities and values while it lives (the tests' own are 2).
struct CincoCasas {
    CincoCasas() { DM->vCasasDecQtd = DM->vCasasDecVal = 5; }
    ~CincoCasas() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
};

// The item boxes filled as a user does: the code (left with Tab, so the picker looks it up), then
// quantity, value, lot, validity and place.
void informaItem(TPainelEntrada* p, const QString& codigo, const QString& qtd, const QString& valor,
                 const QString& lote, const QDate& validade, const QString& local = QString())
{
    digitaESai(p->Frame_Material1->frCodBarras, codigo);
    digita(p->frQtd, qtd);
    if (!valor.isNull())
        digita(p->frValor, valor);
    digita(p->frLote, lote);
    p->frValidade->setFocus();   // leaving the lot box looks the lot up
    if (validade.isValid())
        p->frValidade->defineData(validade);
    digita(p->frLocal, local);
}

}

class TstMovimentosEntradas : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    QList<QPointer<QWidget>> m_janelas;
    qint64 m_grupo = 0, m_fornec = 0, m_outroFornec = 0, m_centro = 0;
    qint64 m_parafuso = 0, m_porca = 0, m_custoso = 0;
    qint64 m_entrada = 0;   // the entry recorded through the include panel

    template <class J>
    J* abre()
    {
        auto* j = new J;
        m_janelas << j;
        j->resize(1100, 780);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        return j;
    }

    void filtra(TModeloCadastro* j, const QString& texto)
    {
        digita(j->frFiltro, texto);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    void nega(const QStringList& nomesAcoes)
    {
        QStringList legendas;
        for (const QString& n : nomesAcoes)
            legendas << CatalogoAcoes::porNome(n)->legenda;
        Form000->AplicaDireitos(legendas);
    }

    // The "tipo: texto" of the dialogs since the last call, which clears them.
    QStringList dialogos()
    {
        const QStringList r = textosDialogos();
        GanchosTeste::limpaRegistros();
        return r;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        new TForm000;   // the actions that carry the rights and the tabs; never shown
        QVERIFY(Form000);
        auto& e = m_amb.estoque();
        m_grupo = e.grupo(QStringLiteral("FERRAGENS"));
        m_fornec = e.fornecedor(QStringLiteral("ACME FERRAGENS"));
        m_outroFornec = e.fornecedor(QStringLiteral("BETA"));
        m_centro = e.centro(QStringLiteral("OBRAS"));
        m_parafuso = e.material(QStringLiteral("PARAFUSO 3/8"), m_grupo);
        m_porca = e.material(QStringLiteral("PORCA 3/8"), m_grupo, QStringLiteral("7890000000017"));
        QVERIFY(m_parafuso > 0 && m_porca > 0);
    }

    void cleanupTestCase()
    {
        delete Form000;
        m_amb.encerra();
    }

    void init()
    {
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
    }

    void cleanup()
    {
        for (const QPointer<QWidget>& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    // A: the period, the focus, the closed list; B: a period the check refuses is never asked for.
    void navegador()
    {
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QCOMPARE(j->Label1->text(), QStringLiteral("e as iniciais do fornecedor ou o número da entrada (opcional)"));
        QCOMPARE(j->frData1->data(), hoje().addDays(-30));
        QCOMPARE(j->frData2->data(), hoje());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frData1"));
        QVERIFY(!j->MemTable1->aberta());
        QVERIFY(j->BotaoImprime->isVisible());
        QVERIFY(!j->BotaoConverte->isVisible());

        j->frData2->defineData(hoje().addDays(-31));
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: A data final tem que ser igual ou posterior à inicial.")});
        QVERIFY(!j->MemTable1->aberta());
        j->frData1->defineData(hoje().addDays(-400));
        j->frData2->defineData(hoje());
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: O intervalo entre as datas não pode ser superior a 1 ano.")});
        QVERIFY(!j->MemTable1->aberta());

        // Nothing recorded yet: the "not found" label.
        j->frData1->defineData(hoje().addDays(-30));
        filtra(j, QString());
        QVERIFY(j->LblPesq->isVisible());
        QVERIFY(dialogos().isEmpty());
    }

    void direitos()
    {
        nega({QStringLiteral("MOV_Entradas_Inc"), QStringLiteral("MOV_Entradas_Exc"), QStringLiteral("MOV_Entradas_Con"),
              QStringLiteral("Rel5_NotaEntrada")});
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QVERIFY(!j->BotaoInclui->isEnabled());
        QVERIFY(j->BotaoAltera->isEnabled());
        QVERIFY(!j->BotaoExclui->isEnabled());
        QVERIFY(!j->BotaoImprime->isEnabled());
        QVERIFY(j->BotaoFiltrar->isEnabled());   // whoever may change may list
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        nega({QStringLiteral("MOV_Entradas_Alt"), QStringLiteral("MOV_Entradas_Exc"), QStringLiteral("MOV_Entradas_Con")});
        auto* k = abre<TFormT12_ENTR_Exclui>();
        QVERIFY(!k->BotaoFiltrar->isEnabled());
        QVERIFY(!k->BotaoAltera->isEnabled());
        QVERIFY(k->BotaoInclui->isEnabled());
    }

    // C, H, I, J, K, L, M, N: an entry with two items through the include panel.
    void inclusao()
    {
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        QVERIFY(j->SplitAberto());
        QCOMPARE(j->TextoSplit(), QStringLiteral("Inclusão"));
        auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupFornec"));
        QCOMPARE(p->frData->data(), hoje());
        QCOMPARE(p->frValidade->data(), hoje().addMonths(12));
        QCOMPARE(p->vValidade, hoje().addMonths(12));
        QVERIFY(p->MemTableDet->aberta() && p->MemTableDet->vazia());
        QVERIFY(DM->MemFornec_Inc.aberta());
        QCOMPARE(p->BotaoAdicionaItem->toolTip(), QStringLiteral("Inclui o item informado na entrada atual."));
        // The item boxes read as they do after every item added.
        QCOMPARE(p->frQtd->text(), QStringLiteral("0,00"));
        QCOMPARE(p->frValor->text(), QStringLiteral("0,00"));

        // The add-item checks, in order; each failure puts the focus on its box.
        const auto adiciona = [&] { QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton); };
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgMaterial});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        QCOMPARE(p->Tag, 1);

        // A code that finds no material: the picker says so, and the item is refused as without one.
        const QString inexistente = QStringLiteral("erro: Código de barras/número do material inexistente ou desativado.");
        digitaESai(p->Frame_Material1->frCodBarras, QStringLiteral("999999"));
        QCOMPARE(dialogos(), QStringList{inexistente});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));
        adiciona();
        QCOMPARE(dialogos(), (QStringList{inexistente, QStringLiteral("erro: ") + kMsgMaterial}));
        QCOMPARE(p->MemTableDet->contaRegistros(), 0);

        // Found by its number: the name shows and the value box takes its average cost (0, new material).
        digitaESai(p->Frame_Material1->frCodBarras, QString::number(m_parafuso));
        QCOMPARE(p->Frame_Material1->frMaterial->text(), QStringLiteral("PARAFUSO 3/8"));
        QCOMPARE(p->frValor->valor(), 0.0);
        digita(p->frQtd, QStringLiteral("0"));
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgQtd});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frQtd"));
        digita(p->frQtd, QStringLiteral("10"));
        digita(p->frLote, QStringLiteral("   "));
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgLote});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLote"));
        digita(p->frLote, QStringLiteral("l-a"));
        QCOMPARE(p->frLote->text(), QStringLiteral("L-A"));   // capitals
        p->frValidade->defineData(hoje().addDays(-1));
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgValidade});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frValidade"));
        p->frValidade->defineData(hoje());   // today passes
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgValor});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frValor"));
        digita(p->frValor, QStringLiteral("2,5"));
        digita(p->frLocal, QStringLiteral("a1"));
        adiciona();
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(p->MemTableDet->contaRegistros(), 1);
        // The boxes are cleared for the next item, which proposes the validity just used.
        QCOMPARE(p->Frame_Material1->frCodBarras->text(), QString());
        QCOMPARE(p->Frame_Material1->frNumMaterial->value(), 0);
        QCOMPARE(p->frLote->text(), QString());
        QCOMPARE(p->frQtd->text(), QStringLiteral("0,00"));
        QCOMPARE(p->frValor->text(), QStringLiteral("0,00"));
        QCOMPARE(p->frValidade->data(), hoje());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frCodBarras"));

        // The same material and lot again: refused; another lot of it, and a material by bar code: taken.
        informaItem(p, QString::number(m_parafuso), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("L-A"), hoje());
        adiciona();
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgDuplicado});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLote"));
        digita(p->frLote, QStringLiteral("L-B"));
        adiciona();
        informaItem(p, QStringLiteral("7890000000017"), QStringLiteral("4"), QStringLiteral("1,25"), QStringLiteral("Q-1"),
                    hoje().addDays(200), QStringLiteral("B2"));
        adiciona();
        QCOMPARE(dialogos(), QStringList());
        TabelaMemoria* itens = p->MemTableDet;
        QCOMPARE(coluna(*itens, QStringLiteral("T05_NumMaterial")),
                 (QStringList{QString::number(m_parafuso), QString::number(m_parafuso), QString::number(m_porca)}));
        QCOMPARE(coluna(*itens, QStringLiteral("T05_Lote")),
                 (QStringList{QStringLiteral("L-A"), QStringLiteral("L-B"), QStringLiteral("Q-1")}));
        QCOMPARE(coluna(*itens, QStringLiteral("T05_Local")), (QStringList{QStringLiteral("A1"), QString(), QStringLiteral("B2")}));
        QCOMPARE(itens->agregado(QStringLiteral("TotalNota")).toDouble(), 10 * 2.5 + 1 * 1 + 4 * 1.25);
        QCOMPARE(p->frTotalNota->valor(), 31.0);

        // M: removing an item asks first; No keeps it.
        clicaLinha(p->DBGrid2, 1);
        GanchosTeste::defineRespostas({QStringLiteral("7"), QStringLiteral("6")});
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);
        QCOMPARE(itens->contaRegistros(), 3);
        QTest::mouseClick(p->BotaoExcluiItem, Qt::LeftButton);
        QCOMPARE(itens->contaRegistros(), 2);
        const QString pergunta = QStringLiteral("confirmacao: Confirma a exclusão do item dessa entrada ?");
        QCOMPARE(dialogos(), (QStringList{pergunta, pergunta}));
        QCOMPARE(coluna(*itens, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("L-A"), QStringLiteral("Q-1")}));
        captura(j, QStringLiteral("entrada_inclusao"));

        // N: the save checks put the focus on the failing field; the document stays for correction.
        p->MemTable1->defineValor(u"T12_NF", QString());
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: O fornecedor precisa ser informado.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupFornec"));
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        escolheFornecedor(p->frLookupFornec, QStringLiteral("ACME FERRAGENS"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: O documento de entrada precisa ser informado.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNF"));
        digita(p->frNF, QStringLiteral("nf-12345678"));
        QCOMPARE(p->frNF->text(), QStringLiteral("NF-1234567"));   // capitals, 10 characters
        p->frData->defineData(hoje().addDays(31));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: A data informada não pode ser com mais de 30 dias à frente.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frData"));
        p->frData->defineData(hoje());
        digita(p->frNome, QStringLiteral("Entrega parcial"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kInclusao});
        // I: a new document, ready for the next entry.
        QCOMPARE(p->MemTable1->estado(), TabelaMemoria::Estado::Insercao);
        QCOMPARE(p->MemTable1->comoData(u"T12_Data"), hoje());
        QVERIFY(p->MemTable1->nulo(u"T12_NumFornec"));
        QVERIFY(p->MemTableDet->vazia());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLookupFornec"));
        QCOMPARE(p->frNome->text(), QString());

        // On the server: the entry, and one lot per item with its balance.
        TabelaMemoria t;
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, QStringLiteral("L-A"), QString::number(m_parafuso));
        QCOMPARE(t.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(10));
        QCOMPARE(t.comoTexto(u"T05_Local"), QStringLiteral("A1"));
        QCOMPARE(t.comoData(u"T05_Validade"), hoje());
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, QStringLiteral("Q-1"), QString::number(m_porca));
        QCOMPARE(t.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(4));
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, QStringLiteral("L-B"), QString::number(m_parafuso));
        QCOMPARE(t.contaRegistros(), 0);   // removed before the save

        // E: back to the list, which shows the new entry only after the next filter.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(!j->SplitAberto());
        filtra(j, QStringLiteral("ACME"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QCOMPARE(j->MemTable1->comoTexto(u"T08_Fornecedor"), QStringLiteral("ACME FERRAGENS"));
        QCOMPARE(j->MemTable1->comoTexto(u"T12_Obs1"), QStringLiteral("Entrega parcial"));
        QCOMPARE(j->MemTable1->comoTexto(u"T12_NF"), QStringLiteral("NF-1234567"));
        m_entrada = j->MemTable1->comoInteiro(u"T12_NumEntrada");
        QVERIFY(m_entrada > 0);
    }

    // K: a lot code the material already has fills validity and place and warns; the item goes on.
    void loteExistente()
    {
        QVERIFY(m_entrada > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        digitaESai(p->Frame_Material1->frCodBarras, QString::number(m_parafuso));
        digita(p->frQtd, QStringLiteral("3"));
        digita(p->frValor, QStringLiteral("3"));
        digita(p->frLote, QStringLiteral(" l-a "));
        QTest::keyClick(p->frLote, Qt::Key_Tab);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kLoteExiste});
        QCOMPARE(p->frValidade->data(), hoje());
        QCOMPARE(p->frLocal->text(), QStringLiteral("A1"));
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frValidade"));
        // Another material's lot of that code is no concern of this one.
        digitaESai(p->Frame_Material1->frCodBarras, QString::number(m_porca));
        digita(p->frLote, QStringLiteral("L-A"));
        QTest::keyClick(p->frLote, Qt::Key_Tab);
        QCOMPARE(dialogos(), QStringList());
        // An empty lot box asks nothing.
        digita(p->frLote, QString());
        QTest::keyClick(p->frLote, Qt::Key_Tab);
        QCOMPARE(dialogos(), QStringList());
    }

    // Esc in an open drop-down list closes only the list; the row being typed stays.
    void escNaLista()
    {
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        QPointer<TFormT12_ENTR_Inclui> p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        digita(p->frNF, QStringLiteral("NF-77"));
        p->frLookupFornec->setFocus();
        p->frLookupFornec->showPopup();
        QWidget* lista = QApplication::activePopupWidget();
        QVERIFY(lista && p->frLookupFornec->view()->isVisible());
        QTest::keyClick(lista->windowHandle(), Qt::Key_Escape);   // as the system delivers a key
        QVERIFY(j->SplitAberto());
        QVERIFY(p && j->PainelAtual() == p);
        QVERIFY(!p->frLookupFornec->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(p->MemTable1->comoTexto(u"T12_NF"), QStringLiteral("NF-77"));
        j->activateWindow();   // the headless platform leaves the closed list's window active
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(j));
        p->frLookupFornec->setFocus();
        QTest::keyClick(p->frLookupFornec, Qt::Key_Escape);   // with no list open: the panel
        QVERIFY(!j->SplitAberto());
        QCOMPARE(dialogos(), QStringList());
    }

    // D, H, L, N of the edit panel.
    void alteracao()
    {
        QVERIFY(m_entrada > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        filtra(j, QString::number(m_entrada));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        duploCliqueLinha(j->DBGrid1, 0);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(j->TextoSplit(), QStringLiteral("Alteração"));
        auto* p = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QVERIFY(!j->FAlteracaoRestrita);
        QCOMPARE(p->vNumero, QString::number(m_entrada));
        QCOMPARE(p->frNumMaterial->text(), QStringLiteral("%1").arg(m_entrada, 6, 10, QLatin1Char('0')));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frData"));
        QCOMPARE(coluna(*p->MemTableDet, QStringLiteral("T05_Lote")), (QStringList{QStringLiteral("L-A"), QStringLiteral("Q-1")}));
        QCOMPARE(p->frTotalNota->valor(), 30.0);
        QCOMPARE(p->frLookupFornec->texto(), QStringLiteral("ACME FERRAGENS"));
        QCOMPARE(p->frNF->text(), QStringLiteral("NF-1234567"));

        // The edit panel takes a validity before today and a value of 0; its boxes are not cleared.
        informaItem(p, QString::number(m_porca), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Q-2"),
                    hoje().addDays(-5), QStringLiteral("C3"));
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(p->MemTableDet->contaRegistros(), 3);
        QCOMPARE(p->frLote->text(), QStringLiteral("Q-2"));
        // Its own duplicate check.
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kMsgDuplicado});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frLote"));

        // A unit value changed in the grid: the item's total and the note's follow.
        const QModelIndex valor = p->DBGrid2->model()->index(0, 3);
        QVERIFY(p->DBGrid2->model()->flags(valor) & Qt::ItemIsEditable);
        QVERIFY(!(p->DBGrid2->model()->flags(p->DBGrid2->model()->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(p->DBGrid2->model()->setData(valor, QStringLiteral("3,00")));
        // At once, while the grid stays on the row: the line's total and "Total da Nota" agree.
        QCOMPARE(p->DBGrid2->model()->index(0, 7).data().toString(), QStringLiteral("30,00"));
        QCOMPARE(p->frTotalNota->text(), QStringLiteral("35,00"));
        p->MemTableDet->vaiPara(0);
        QCOMPARE(p->MemTableDet->comoFloat(u"T13_Total"), 30.0);
        QCOMPARE(p->MemTableDet->agregado(QStringLiteral("TotalNota")).toDouble(), 35.0);
        // A negative one is refused at once, in the grid's own editor, with the text the server gives.
        const QString negativo = QStringLiteral("O valor unitário não pode ser negativo.");
        QCOMPARE(m_amb.estoque().gravaEntrada(0, m_fornec, hoje().toString(Qt::ISODate), {{m_porca, 1, -1.0, QStringLiteral("N-1")}}),
                 negativo);
        p->DBGrid2->setFocus();
        p->DBGrid2->setCurrentIndex(valor);
        p->DBGrid2->edit(valor);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && p->DBGrid2->isAncestorOf(editor));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("-1,00"));
        QTest::keyClick(editor, Qt::Key_Return);   // the grid takes the value right after the key
        QTRY_VERIFY(!GanchosTeste::registros().isEmpty());
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + negativo});
        p->MemTableDet->vaiPara(0);
        QCOMPARE(p->MemTableDet->comoDecimal(u"T13_Valor"), Decimal::deInteiro(3));
        QCOMPARE(p->MemTableDet->comoFloat(u"T13_Total"), 30.0);
        QCOMPARE(p->DBGrid2->model()->index(0, 7).data().toString(), QStringLiteral("30,00"));

        digita(p->frNome, QStringLiteral("Conferida"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);

        TabelaMemoria det;
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(m_entrada), QString(), QString()});
        QCOMPARE(coluna(det, QStringLiteral("T05_Lote")),
                 (QStringList{QStringLiteral("L-A"), QStringLiteral("Q-1"), QStringLiteral("Q-2")}));
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deInteiro(3));
        TabelaMemoria lote;
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("Q-2"), QString::number(m_porca));
        QCOMPARE(lote.comoData(u"T05_Validade"), hoje().addDays(-5));

        // A failed save: the message, the change undone in the row, the focus by the check.
        p->frData->defineData(QDate());
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: A data precisa ser informada.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frData"));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);

        // E: the list keeps the document's row, as saved; the grid stays on it.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(!j->MemTable1->filtrado());
        QCOMPARE(j->MemTable1->comoInteiro(u"T12_NumEntrada"), m_entrada);
        QCOMPARE(j->MemTable1->comoTexto(u"T12_Obs1"), QStringLiteral("Conferida"));
    }

    // G: the entry note opens with the entry's number (and previews it at once).
    void imprime()
    {
        QVERIFY(m_entrada > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        filtra(j, QString::number(m_entrada));
        int previas = 0;
        GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio&, Relatorios::JanelaVisualizacao&) {
            ++previas;
            return 0;
        });
        QString numero, titulo;
        QTimer::singleShot(0, [&] {
            if (auto* n = qobject_cast<TFormT12_ENTR_RelNota*>(QApplication::activeModalWidget())) {
                QTRY_COMPARE_WITH_TIMEOUT(previas, 1, 5000);
                numero = n->frNumNota->text();
                titulo = n->windowTitle();
                n->reject();
            }
        });
        QTest::mouseClick(j->BotaoImprime, Qt::LeftButton);
        GanchosRelatorio::defineVisualizacao({});
        QCOMPARE(numero, QString::number(m_entrada));
        QCOMPARE(titulo, QStringLiteral("Emissão da Nota de Entrada"));
        QCOMPARE(previas, 1);
        QCOMPARE(dialogos(), QStringList());
    }

    // After an exit drew from its lot: the edit asks first and is restricted; the delete is refused.
    void comSaidas()
    {
        QVERIFY(m_entrada > 0);
        auto& e = m_amb.estoque();
        const qint64 lote = e.lote(m_parafuso, QStringLiteral("L-A")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(e.gravaSaida(0, m_centro, hoje().toString(Qt::ISODate), {{m_parafuso, 2, lote}}).toLongLong() > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        filtra(j, QString::number(m_entrada));
        // The period changed after the filter does not hide the exits.
        j->frData1->defineData(hoje().addDays(-60));
        j->frData2->defineData(hoje().addDays(-40));

        GanchosTeste::defineRespostas({QStringLiteral("7")});
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao: ") + kSaidasAlterar});
        QVERIFY(!j->SplitAberto());
        QVERIFY(!j->MemTable1->filtrado());

        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("confirmacao: ") + kSaidasAlterar});
        auto* p = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QVERIFY(j->FAlteracaoRestrita);
        QVERIFY(p->Restrita());
        for (QWidget* w : std::initializer_list<QWidget*>{p->frLookupFornec, p->frData, p->Frame_Material1,
                                                          p->BotaoAdicionaItem, p->BotaoExcluiItem, p->GroupBox1,
                                                          p->GroupBox5, p->frNF})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!p->frTotalNota->isVisible());
        QVERIFY(!p->LabelTotal->isVisible());
        QVERIFY(p->frNome->isEnabled() && p->frObs2->isEnabled() && p->BotaoOK->isEnabled());
        // What stays open is saved: a unit value and the observations.
        QVERIFY(p->DBGrid2->model()->setData(p->DBGrid2->model()->index(1, 3), QStringLiteral("1,50")));
        digita(p->frObs2, QStringLiteral("valor corrigido"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        TabelaMemoria det;
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(m_entrada), QString(), QString()});
        QVERIFY(det.localiza(QStringLiteral("T05_Lote"), QStringLiteral("Q-1")));
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deTexto(u"1.5"));
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);

        // F: refused before any question.
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: ") + kSaidasExcluir});
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
    }

    // F: the question names the entry; deleting the only row runs the filter again.
    void exclusao()
    {
        auto& e = m_amb.estoque();
        const qint64 n = e.gravaEntrada(0, m_outroFornec, hoje().addDays(-3).toString(Qt::ISODate),
                                        {{m_porca, 6, 1.0, QStringLiteral("B-1")}}).toLongLong();
        QVERIFY(n > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        filtra(j, QStringLiteral("BETA"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        const QString pergunta = QStringLiteral("confirmacao: Confirma a exclusão da nota de entrada número %1 ?").arg(n);
        GanchosTeste::defineRespostas({QStringLiteral("7")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{pergunta});
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        GanchosTeste::defineRespostas({QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{pergunta});
        QVERIFY(j->LblPesq->isVisible());
        QVERIFY(e.lote(m_porca, QStringLiteral("B-1")).value(QStringLiteral("T05_Saldo")).toDouble() == 0.0);
        // Without a row: the template's texts.
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QTest::mouseClick(j->BotaoImprime, Qt::LeftButton);
        QCOMPARE(dialogos(), (QStringList{QStringLiteral("erro: Não há item selecionado para ser excluído."),
                                          QStringLiteral("erro: Não há item selecionado para ser alterado."),
                                          QStringLiteral("erro: Não há nota selecionada para ser impressa.")}));
    }

    // O: the look-up lists entries of any date by number or by the supplier's initials.
    void consulta()
    {
        QVERIFY(m_entrada > 0);
        TFormT12_ENTR_Consul c;
        QCOMPARE(c.windowTitle(), QStringLiteral("Consulta Notas de Entradas"));
        QCOMPARE(c.Label1->text(), QStringLiteral("Informe o número da nota  ou as iniciais do fornecedor"));
        c.show();
        digita(c.frFiltro, QString::number(m_entrada));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QCOMPARE(coluna(*c.MemTable1, QStringLiteral("T12_NumEntrada")), QStringList{QString::number(m_entrada)});
        QVERIFY(c.DBGrid1->isVisible());
        digita(c.frFiltro, QStringLiteral("acme"));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QCOMPARE(coluna(*c.MemTable1, QStringLiteral("T08_Fornecedor")), QStringList{QStringLiteral("ACME FERRAGENS")});
        digita(c.frFiltro, QStringLiteral("ZZZ"));
        QTest::mouseClick(c.BotaoFiltrar, Qt::LeftButton);
        QVERIFY(c.LblPesq->isVisible());
        c.close();
    }

    // The stock menu page.
    void menuEstoque()
    {
        TMenuEstoque menu;
        QStringList legendas;
        for (QPushButton* b : menu.catMenuItems->botoes())
            legendas << BotoesCategoria::legenda(b);
        QCOMPARE(legendas, (QStringList{QStringLiteral("Pedido de Compra"), QStringLiteral("Entradas"),
                                        QStringLiteral("Requisições"), QStringLiteral("Saídas"), QStringLiteral("Perdas"),
                                        QStringLiteral("Lotes")}));
        for (QPushButton* b : menu.catMenuItems->botoes())
            QVERIFY(b->isEnabled());
        if (!Form000->MenuAberto())
            Form000->AbreFechaMenu();
        const int abas = Form000->AdvPageControl1->count();
        menu.catMenuItems->botao(QStringLiteral("catMenuItemsCategories0Items5"))->click();
        QVERIFY(Form000->MenuAberto());   // "Lotes" leaves the side menu as it was
        QVERIFY(qobject_cast<TFormT05_LOTE_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Lotes"))));
        menu.catMenuItems->botao(QStringLiteral("catMenuItems_Entradas"))->click();
        QVERIFY(!Form000->MenuAberto());
        QWidget* entradas = Form000->JanelaDaAba(QStringLiteral("Entradas"));
        QVERIFY(qobject_cast<TFormT12_ENTR_Exclui*>(entradas));
        Form000->AbreFechaMenu();
        menu.catMenuItems->botao(QStringLiteral("catMenuItems_Entradas"))->click();
        QCOMPARE(Form000->JanelaDaAba(QStringLiteral("Entradas")), entradas);   // the same tab again
        QCOMPARE(Form000->AdvPageControl1->count(), abas + 2);
        // A user without any entry right still opens the tab; its buttons there are disabled.
        Form000->FechaAba(entradas);
        nega({QStringLiteral("MOV_Entradas_Inc"), QStringLiteral("MOV_Entradas_Alt"), QStringLiteral("MOV_Entradas_Exc"),
              QStringLiteral("MOV_Entradas_Con"), QStringLiteral("Rel5_NotaEntrada")});
        menu.catMenuItems->botao(QStringLiteral("catMenuItems_Entradas"))->click();
        auto* semDireito = qobject_cast<TFormT12_ENTR_Exclui*>(Form000->JanelaDaAba(QStringLiteral("Entradas")));
        QVERIFY(semDireito);
        Form000->FechaAba(semDireito);
        Form000->FechaAba(Form000->JanelaDaAba(QStringLiteral("Lotes")));
        // Each document kind opens its tab and closes the side menu.
        const std::pair<const char*, const char*> outros[] = {{"catMenuItems_Pedidos", "Pedidos"},
                                                              {"catMenuItems_Requisicoes", "Requisições"},
                                                              {"catMenuItems_Saidas", "Saídas"},
                                                              {"catMenuItems_Perdas", "Perdas"}};
        for (const auto& [botao, titulo] : outros) {
            Form000->AbreFechaMenu();
            QVERIFY(Form000->MenuAberto());
            menu.catMenuItems->botao(QString::fromLatin1(botao))->click();
            QVERIFY(!Form000->MenuAberto());
            QWidget* aba = Form000->JanelaDaAba(QString::fromUtf8(titulo));
            QVERIFY2(aba, titulo);
            Form000->FechaAba(aba);
        }
        // A button left without a window opens nothing but still closes the side menu.
        TMenuEstoque::DefineJanela(QStringLiteral("catMenuItems_Perdas"), {});
        const int antes = Form000->AdvPageControl1->count();
        Form000->AbreFechaMenu();
        menu.catMenuItems->botao(QStringLiteral("catMenuItems_Perdas"))->click();
        QVERIFY(!Form000->MenuAberto());
        QCOMPARE(Form000->AdvPageControl1->count(), antes);
        TMenuEstoque::DefineJanela(QStringLiteral("catMenuItems_Perdas"), [] { return new TFormT18_PERD_Exclui; });
        // The reports page opens the lots-by-material list.
        QVERIFY(TMenuRelatorios1::TemJanela(QStringLiteral("SpeedButton18")));
    }

    // With five decimal places the figures typed are the figures kept: in the boxes, the items, the
    // server and the edit panel's grid; a sixth decimal cannot be typed.
    void cincoCasas()
    {
        const CincoCasas cinco;
        const qint64 fornec = m_amb.estoque().fornecedor(QStringLiteral("DELTA DECIMAIS"));
        QVERIFY(fornec > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        p->BotaoRefreshFornecClick();
        escolheFornecedor(p->frLookupFornec, QStringLiteral("DELTA DECIMAIS"));
        digita(p->frValor, QStringLiteral("1,234567"));
        QCOMPARE(p->frValor->text(), QStringLiteral("1,23456"));   // the sixth decimal is not taken
        // A unit value of real size is taken whole, and so is the largest the server accepts.
        for (const QString& figura : {QStringLiteral("9876543,21098"), QStringLiteral("999999999,00000")}) {
            digita(p->frValor, figura);
            QCOMPARE(p->frValor->text(), figura);
            digita(p->frQtd, figura);
            QCOMPARE(p->frQtd->text(), figura);
        }
        informaItem(p, QString::number(m_parafuso), QStringLiteral("1,23456"), QStringLiteral("12,34567"),
                    QStringLiteral("D-5"), hoje());
        QCOMPARE(p->frValor->text(), QStringLiteral("12,34567"));
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(p->MemTableDet->comoDecimal(u"T13_Qtd"), Decimal::deTexto(u"1.23456"));
        QCOMPARE(p->MemTableDet->comoDecimal(u"T13_Valor"), Decimal::deTexto(u"12.34567"));
        QCOMPARE(p->DBGrid2->model()->index(0, 3).data().toString(), QStringLiteral("12,34567"));
        QCOMPARE(p->frTotalNota->text(), QStringLiteral("15,24147"));
        QCOMPARE(p->DBGrid2->model()->index(0, 7).data().toString(), p->frTotalNota->text());
        digita(p->frNF, QStringLiteral("NF-5"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kInclusao});

        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        filtra(j, QStringLiteral("DELTA"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        const qint64 numero = j->MemTable1->comoInteiro(u"T12_NumEntrada");
        TabelaMemoria det;
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(numero), QString(), QString()});
        QCOMPARE(det.comoDecimal(u"T13_Qtd"), Decimal::deTexto(u"1.23456"));
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deTexto(u"12.34567"));

        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* a = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
        QVERIFY(a);
        const QModelIndex valor = a->DBGrid2->model()->index(0, 3);
        QCOMPARE(valor.data().toString(), QStringLiteral("12,34567"));
        QVERIFY(a->DBGrid2->model()->setData(valor, QStringLiteral("7,65432")));
        QCOMPARE(a->frTotalNota->text(), QStringLiteral("9,44972"));
        QCOMPARE(a->DBGrid2->model()->index(0, 7).data().toString(), a->frTotalNota->text());
        QTest::mouseClick(a->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(numero), QString(), QString()});
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deTexto(u"7.65432"));

        // Typed in the grid's own editor: a real-size value whole, no digit past the maximum.
        a->DBGrid2->setFocus();
        a->DBGrid2->setCurrentIndex(valor);
        a->DBGrid2->edit(valor);
        auto* editor = qobject_cast<EditNumero*>(QApplication::focusWidget());
        QVERIFY(editor && a->DBGrid2->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("999771051,45176"));
        editor->setCursorPosition(3);
        QTest::keyClick(editor, Qt::Key_5);
        QCOMPARE(editor->text(), QStringLiteral("999771051,45176"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("9876543,21098"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(a->DBGrid2->model()->index(0, 3).data().toString(), QStringLiteral("9.876.543,21098"));
        QTest::mouseClick(a->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(numero), QString(), QString()});
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deTexto(u"9876543.21098"));
    }

    void valorPropostoSubstituido_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::newRow("entrada") << true;
        QTest::newRow("pedido") << false;
    }

    // The unit value proposed from the material's average cost (100,43329) is replaced by what is
    // typed after a click into it, as after Tab: a typed 5 is 5, not 1500,43329.
    void valorPropostoSubstituido()
    {
        QFETCH(bool, entrada);
        struct Restaura {
            ~Restaura() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
        } restaura;
        DM->vCasasDecVal = 5;
        if (!m_custoso) {
            m_custoso = m_amb.estoque().material(QStringLiteral("ARRUELA INOX 3/8"), m_grupo);
            QVERIFY(m_amb.estoque().gravaEntrada(0, m_fornec, hoje().addDays(-2).toString(Qt::ISODate),
                                                 {{m_custoso, 1, 100.43329, QStringLiteral("C-1")}}).toLongLong() > 0);
        }
        TModeloCadastro* j = entrada ? static_cast<TModeloCadastro*>(abre<TFormT12_ENTR_Exclui>())
                                     : static_cast<TModeloCadastro*>(abre<TFormT10_PEDI_Exclui>());
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        TFrame_Material* picker = nullptr;
        EditNumero *qtd = nullptr, *valor = nullptr;
        QPushButton* adiciona = nullptr;
        TabelaMemoria* itens = nullptr;
        if (auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual())) {
            picker = p->Frame_Material1;
            qtd = p->frQtd;
            valor = p->frValor;
            adiciona = p->BotaoAdicionaItem;
            itens = p->MemTableDet;
            digita(p->frLote, QStringLiteral("C-2"));
        } else if (auto* o = qobject_cast<TPedRequ_Inclui*>(j->PainelAtual())) {
            picker = o->Itens->Frame_Material1;
            qtd = o->Itens->frQtd;
            valor = o->Itens->frValor;
            adiciona = o->Itens->BotaoAdicionaItem;
            itens = o->MemTableDet;
        }
        QVERIFY(picker && valor && adiciona);
        digitaESai(picker->frCodBarras, QString::number(m_custoso));
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(valor->text(), QStringLiteral("100,43329"));
        QTest::mouseClick(valor, Qt::LeftButton, {}, QPoint(valor->width() / 2, valor->height() / 2));
        QTest::keyClick(valor, Qt::Key_5);
        QCOMPARE(valor->text(), QStringLiteral("5"));
        digita(qtd, QStringLiteral("2"));
        QTest::mouseClick(adiciona, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(itens->contaRegistros(), 1);
        QCOMPARE(itens->comoDecimal(entrada ? u"T13_Valor" : u"T11_Valor"), Decimal::deInteiro(5));
    }

    void valorPropostoComAsCasasDoCampo_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("valor");   // the unit value proposed, shown, saved and printed
        QTest::addColumn<QString>("total");   // 1.000,00 x that value
        QTest::newRow("entrada, 1 casa") << true << 1 << "259,5" << "259.500,0";
        QTest::newRow("entrada, 2 casas") << true << 2 << "259,53" << "259.530,00";
        QTest::newRow("entrada, 5 casas") << true << 5 << "259,53331" << "259.533,31000";
        QTest::newRow("pedido, 2 casas") << false << 2 << "259,53" << "259.530,00";
    }

    // What is shown is what is saved: the unit value proposed from an average cost of six places
    // (259,533309) is the figure the box shows, at every setting of value decimals; the item, the saved
    // document and its printed note carry that figure, and shown quantity x shown value = line total.
    void valorPropostoComAsCasasDoCampo()
    {
        QFETCH(bool, entrada);
        QFETCH(int, casas);
        QFETCH(QString, valor);
        QFETCH(QString, total);
        struct Restaura {
            ~Restaura() { DM->vCasasDecQtd = DM->vCasasDecVal = 2; }
        } restaura;
        DM->vCasasDecVal = casas;
        auto& e = m_amb.estoque();
        const QString nome = QStringLiteral("VALVULA %1 %2").arg(entrada ? QStringLiteral("E") : QStringLiteral("P")).arg(casas);
        const qint64 material = e.material(nome, m_grupo);
        QVERIFY(material > 0);
        QVERIFY(e.gravaEntrada(0, m_fornec, hoje().addDays(-3).toString(Qt::ISODate),
                               {{material, 1, 259.533309, QStringLiteral("CM-1")}}).toLongLong() > 0);
        Decimal esperado;
        QVERIFY(TextoNumero::le(valor, &esperado));

        TModeloCadastro* j = entrada ? static_cast<TModeloCadastro*>(abre<TFormT12_ENTR_Exclui>())
                                     : static_cast<TModeloCadastro*>(abre<TFormT10_PEDI_Exclui>());
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        TFrame_Material* picker = nullptr;
        EditNumero *qtd = nullptr, *caixaValor = nullptr;
        QPushButton *adiciona = nullptr, *ok = nullptr;
        TabelaMemoria* itens = nullptr;
        GradeDados* grade = nullptr;
        if (auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual())) {
            p->BotaoRefreshFornecClick();
            escolheFornecedor(p->frLookupFornec, QStringLiteral("ACME FERRAGENS"));
            digita(p->frNF, QStringLiteral("NF-CM%1").arg(casas));
            picker = p->Frame_Material1;
            qtd = p->frQtd;
            caixaValor = p->frValor;
            adiciona = p->BotaoAdicionaItem;
            ok = p->BotaoOK;
            itens = p->MemTableDet;
            grade = p->DBGrid2;
            digita(p->frLote, QStringLiteral("CM-2"));
        } else if (auto* o = qobject_cast<TFormT10_PEDI_Inclui*>(j->PainelAtual())) {
            o->frLookupFornec->defineValorChave(m_fornec);
            o->Itens->frData->defineData(hoje());
            picker = o->Itens->Frame_Material1;
            qtd = o->Itens->frQtd;
            caixaValor = o->Itens->frValor;
            adiciona = o->Itens->BotaoAdicionaItem;
            ok = o->BotaoOK;
            itens = o->MemTableDet;
            grade = o->Itens->DBGrid2;
        }
        QVERIFY(picker && caixaValor && adiciona && ok && itens && grade);
        digitaESai(picker->frCodBarras, QString::number(material));
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(caixaValor->text(), valor);
        QCOMPARE(caixaValor->valorDecimal(), esperado);   // the box holds what it shows
        digita(qtd, QStringLiteral("1000"));
        QTest::mouseClick(adiciona, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        QCOMPARE(itens->contaRegistros(), 1);
        const QString campoValor = entrada ? QStringLiteral("T13_Valor") : QStringLiteral("T11_Valor");
        const QString campoTotal = entrada ? QStringLiteral("T13_Total") : QStringLiteral("T11_Total");
        QCOMPARE(itens->valorEm(0, campoValor).value<Decimal>(), esperado);
        const int colTotal = grade->modelo()->colunaDoCampo(campoTotal);
        QCOMPARE(grade->model()->index(0, grade->modelo()->colunaDoCampo(campoValor)).data().toString(), valor);
        QCOMPARE(grade->model()->index(0, colTotal).data().toString(), total);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kInclusao});

        // Saved as shown.
        const teste::Linhas salvo = m_amb.cliente().sql(
            entrada ? QStringLiteral("SELECT T13_NumEntrada AS N, T13_Valor AS V FROM T13_ENT2 JOIN T05_LOTE ON T05_NumLote = "
                                     "T13_NumLote WHERE T05_NumMaterial = %1 AND T05_Lote = 'CM-2'")
                          .arg(material)
                    : QStringLiteral("SELECT T11_NumPedido AS N, T11_Valor AS V FROM T11_PED2 WHERE T11_NumMaterial = %1")
                          .arg(material));
        QCOMPARE(salvo.size(), 1);
        QCOMPARE(Decimal::deTexto(salvo[0].value(QStringLiteral("V")).toString()), esperado);
        const qint64 numero = salvo[0].value(QStringLiteral("N")).toLongLong();

        // Printed as shown: 1.000,00 x the value = the line total.
        std::shared_ptr<const Relatorios::Documento> doc;
        GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio& r, Relatorios::JanelaVisualizacao&) {
            doc = r.ultimoDocumento();
            return 0;
        });
        std::unique_ptr<TModeloNota> nota;
        if (entrada)
            nota = std::make_unique<TFormT12_ENTR_RelNota>();
        else
            nota = std::make_unique<TFormT10_PEDI_RelNota>();
        nota->frNumNota->setText(QString::number(numero));
        nota->BotaoVisualiza->click();
        GanchosRelatorio::defineVisualizacao({});
        QCOMPARE(dialogos(), QStringList());
        QVERIFY(doc);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("nota.pdf"));
        Relatorios::gravaPdf(*doc, pdf);
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                  QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(60000));
        const QString impresso = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
        for (const QString& figura : {QStringLiteral("1.000,00"), valor, total})
            QVERIFY2(QRegularExpression(QStringLiteral("(^| )%1( |$)").arg(QRegularExpression::escape(figura)))
                         .match(impresso).hasMatch(),
                     qPrintable(figura + QStringLiteral(" in: ") + impresso));
    }

    // Line totals of 10^14 and 10^18 and "Total da Nota" are exact, rounded once to the 5 places shown: in
    // the include panel, and in the edit panel, worked out again from the quantities and unit values kept.
    void totaisExatos()
    {
        const CincoCasas cinco;
        QVERIFY(m_amb.estoque().fornecedor(QStringLiteral("EPSILON GRANDES")) > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
        auto* p = qobject_cast<TFormT12_ENTR_Inclui*>(j->PainelAtual());
        QVERIFY(p);
        p->BotaoRefreshFornecClick();
        escolheFornecedor(p->frLookupFornec, QStringLiteral("EPSILON GRANDES"));
        informaItem(p, QString::number(m_parafuso), QStringLiteral("999999999"), QStringLiteral("123456,78901"),
                    QStringLiteral("G-1"), hoje());
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
        informaItem(p, QString::number(m_porca), QStringLiteral("999999999"), QStringLiteral("999999999"),
                    QStringLiteral("G-2"), hoje());
        QTest::mouseClick(p->BotaoAdicionaItem, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        auto confere = [](TPainelEntrada* painel) {
            QCOMPARE(painel->DBGrid2->model()->index(0, 7).data().toString(), QStringLiteral("123.456.788.886.543,21099"));
            QCOMPARE(painel->DBGrid2->model()->index(1, 7).data().toString(), QStringLiteral("999.999.998.000.000.001,00000"));
            QCOMPARE(painel->frTotalNota->text(), QStringLiteral("1.000.123.454.788.886.544,21099"));
        };
        confere(p);
        captura(j, QStringLiteral("entrada_totais_exatos"));
        digita(p->frNF, QStringLiteral("NF-G"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kInclusao});

        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        filtra(j, QStringLiteral("EPSILON"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        auto* a = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
        QVERIFY(a);
        confere(a);
    }

    // An entry whose line totals carry seven decimals and more (2,5 x 3,33333, 1,23456 x 12,34567 and
    // 1.000 x 987.654,321987), reopened with "Alterar" in the users' locale to be corrected: the panel is
    // filled, its line totals and "Total da Nota" are the exact products rounded once, and the correction
    // saves.
    void reabreFigurasLongas()
    {
        const CincoCasas cinco;
        const qint64 fornec = m_amb.estoque().fornecedor(QStringLiteral("ZETA CASAS LONGAS"));
        QVERIFY(teste::Estoque::numero(m_amb.estoque().gravaEntrada(
                    0, fornec, hoje().toString(Qt::ISODate),
                    {{m_parafuso, 2.5, 3.33333, QStringLiteral("Z-1")}, {m_porca, 1.23456, 12.34567, QStringLiteral("Z-2")},
                     {m_parafuso, 1000, 987654.321987, QStringLiteral("Z-3")}},
                    QStringLiteral("NF-Z")))
                > 0);
        auto* j = abre<TFormT12_ENTR_Exclui>();
        filtra(j, QStringLiteral("ZETA"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        const qint64 numero = j->MemTable1->comoInteiro(u"T12_NumEntrada");
        DM->MemFornec_Alt.fecha();   // read again by the panel, with the new supplier
        dialogos();
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList());
        auto* a = qobject_cast<TFormT12_ENTR_Altera*>(j->PainelAtual());
        QVERIFY(a);
        captura(j, QStringLiteral("entrada_reaberta_casas_longas"));
        QCOMPARE(a->frLookupFornec->texto(), QStringLiteral("ZETA CASAS LONGAS"));
        QCOMPARE(a->frNF->text(), QStringLiteral("NF-Z"));
        QCOMPARE(a->frData->data(), hoje());
        const QAbstractItemModel* grade = a->DBGrid2->model();
        QCOMPARE(grade->rowCount(), 3);
        QCOMPARE(grade->index(0, 7).data().toString(), QStringLiteral("8,33333"));
        QCOMPARE(grade->index(1, 7).data().toString(), QStringLiteral("15,24147"));
        QCOMPARE(grade->index(2, 7).data().toString(), QStringLiteral("987.654.321,98700"));
        QCOMPARE(a->frTotalNota->text(), QStringLiteral("987.654.345,56180"));
        // The correction: a unit value typed in the grid; its line and the note's total follow.
        QVERIFY(a->DBGrid2->model()->setData(grade->index(0, 3), QStringLiteral("3,33334")));
        QCOMPARE(grade->index(0, 7).data().toString(), QStringLiteral("8,33335"));
        QCOMPARE(a->frTotalNota->text(), QStringLiteral("987.654.345,56182"));
        QTest::mouseClick(a->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{kAlteracao});
        TabelaMemoria det;
        FuncTAB_ENTR::ConsultaDetail_ENTR({&det, QString::number(numero), QString(), QString()});
        QCOMPARE(det.comoDecimal(u"T13_Valor"), Decimal::deTexto(u"3.33334"));
    }
};

QTEST_MAIN(TstMovimentosEntradas)
#include "tst_movimentos_entradas.moc"

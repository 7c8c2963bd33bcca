/*
 * Builds and drives the shared part of the stock exit and loss panels. criaControles creates the
 * lot table, its source and the controls, and montaLayout then places them and sets the tab order,
 * so it must run second. Leaving the code box (saiCodigo) records which typed code the picker
 * really resolved, in m_codigoResolvido, and reloads the lot list. carregaLotes fills MemTableLote
 * through FuncTAB_LOTE and clears the choice, and mostraSaldo copies the chosen row's balance into
 * frSaldo. adicionaItem runs its checks in a fixed order, setting p->Tag before each group, then
 * appends a row to p->MemTableDet; excluiItem removes the current row.
 */
#include "SaidaPerda.h"

#include "FuncTAB_LOTE.h"
#include "Movimento.h"

#include "registers/Frame_Material.h"

#include "shell/DataModu.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/FormModelo_Painel.h"
#include "shell/templates/Protegido.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"
#include "platform/widgets/TextoNumero.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a parentless tool button that stays out of the tab order; the layout it is added to
// takes it over. The icon stands alone when the text is empty, otherwise the text goes under it.
QToolButton* botaoPequeno(const char* nome, const QString& icone, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(ComponentesModelo::icone(icone));
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);   // speed buttons are not in the tab order
    if (!texto.isEmpty())
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}

}

// Ties the picker's number to the code that produced it. If the picker found 42 for "000042" and
// the user then types "000043" without leaving the box, the texts differ and 0 is returned, so a
// stale number never reaches the lot list or an item. It also returns 0 for a non-positive number
// or an empty code.
qint64 TPainelBaixa::MaterialResolvido() const
{
    const qint64 numero = Frame_Material1->frNumMaterial->value();
    const QString codigo = Frame_Material1->frCodBarras->text().trimmed();
    if (numero <= 0 || codigo.isEmpty() || codigo != m_codigoResolvido)
        return 0;
    return numero;
}

void TPainelBaixa::criaControles(TModeloPainel* p, FonteDados* mestre, bool edicao, const QString& campoObs1,
                                 const QString& campoObs2, const QString& campoData)
{
    // Parented to the panel, which owns the lot table and its source.
    MemTableLote = new TabelaMemoria(QStringLiteral("MemTableLote"), p);
    DSMemTableLote = new FonteDados(MemTableLote, p);
    DSMemTableLote->setObjectName(QStringLiteral("DSMemTableLote"));
    DSMemTableLote->defineAutoEdicao(false);

    frData = new EditData;
    frData->setObjectName(QStringLiteral("frData"));
    frData->setFixedWidth(110);
    // In the include panel frData stays unbound; adicionaItem reads its date directly.
    if (edicao)
        frData->vincula(mestre, campoData);

    Frame_Material1 = new TFrame_Material;
    Frame_Material1->setMinimumWidth(560);

    frLookupLote = new ComboLookup;
    frLookupLote->setObjectName(QStringLiteral("frLookupLote"));
    frLookupLote->setMaxVisibleItems(10);
    frLookupLote->setFixedWidth(260);
    // The key is T05_NumLote; the three shown columns match the label "Lote/Validade/Local" placed
    // over the combo.
    frLookupLote->defineLista(DSMemTableLote, QStringLiteral("T05_NumLote"),
                              QStringLiteral("T05_Lote;T05_Validade;T05_Local"));
    BotaoRefreshLotes = botaoPequeno("BotaoRefreshLotes", QStringLiteral("filtrar"), QString(),
                                     QStringLiteral("Reler lista de lotes baseado no material informado."));
    frSaldo = new EditNumero;
    frSaldo->setObjectName(QStringLiteral("frSaldo"));
    frSaldo->setEnabled(false);
    frSaldo->setFocusPolicy(Qt::NoFocus);
    frSaldo->definePermiteNegativo(false);
    // The chosen lot's balance; none while no lot is chosen (the list's first row is no choice).
    QObject::connect(frLookupLote, &ComboLookup::valorChaveAlterado, frSaldo, [this] { mostraSaldo(); });
    frQtd = new EditNumero;
    frQtd->setObjectName(QStringLiteral("frQtd"));
    // Zero is rejected by adicionaItem, so a quantity must always be typed.
    frQtd->defineValor(0.0);   // 0,00 from the start, as after every item added

    BotaoAdicionaItem = ComponentesModelo::botao(nullptr, QStringLiteral("BotaoAdicionaItem"), QStringLiteral("incluir"),
                                                 QStringLiteral("Adiciona"), m_def.dicaAdiciona);
    BotaoAdicionaItem->setFixedHeight(44);

    DBGrid2 = new GradeDados;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setFocusPolicy(Qt::ClickFocus);   // not in the tab order
    DBGrid2->defineOrdenacaoPorTitulo(false);
    DBGrid2->defineFonte(p->DataSourceDet);
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    // The quantity column takes its field from m_def.campoQtd, so the same grid serves exits and
    // losses.
    DBGrid2->defineColunas({ColunaGrade(QStringLiteral("T05_NumMaterial"), QStringLiteral("Número"), esquerda, 70),
                            Movimentos::ColunaMaterial(330),
                            ColunaGrade(m_def.campoQtd, QStringLiteral("Qtd."), Qt::AlignRight | Qt::AlignVCenter, 100),
                            Movimentos::ColunaLote(150)});
    DBGrid2->setMinimumHeight(150);
    BotaoExcluiItem = botaoPequeno("BotaoExcluiItem", QStringLiteral("excluir"), QStringLiteral("Exclui"),
                                   QStringLiteral("exclui o item selecionado na grade ao lado."));

    // The template's name box becomes the first observation line, bound by field name only, while
    // frObs2 is bound to mestre explicitly.
    p->Label3->setText(m_def.rotuloObs);
    p->frNome->defineCaixa(EditTexto::Caixa::Normal);
    p->frNome->defineMaximoCaracteres(60);
    p->frNome->defineCampo(campoObs1);
    p->frNome->setFixedWidth(560);
    frObs2 = new EditTexto(EditTexto::Caixa::Normal, 60);
    frObs2->setObjectName(QStringLiteral("frObs2"));
    frObs2->setFixedWidth(560);
    frObs2->vincula(mestre, campoObs2);
}

void TPainelBaixa::montaLayout(TModeloPainel* p, const QList<QWidget*>& cabecalho, const QList<QWidget*>& ordemCabecalho)
{
    using P = TModeloPainel;
    // BlocoNome is taken out here and added back after the grid, so the observations come last.
    p->LayoutCampos()->removeWidget(p->BlocoNome);
    auto* linhaCab = new QWidget;
    auto* hc = new QHBoxLayout(linhaCab);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(12);
    for (QWidget* w : cabecalho)
        hc->addWidget(w, 0, Qt::AlignBottom);
    hc->addWidget(P::Rotulado(QStringLiteral("Data"), frData), 0, Qt::AlignBottom);
    hc->addStretch(1);
    p->AdicionaCampo(linhaCab);
    p->AdicionaCampo(Frame_Material1);

    auto* lote = new QWidget;
    auto* hl = new QHBoxLayout(lote);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(2);
    hl->addWidget(frLookupLote);
    hl->addWidget(BotaoRefreshLotes);
    QLabel* rotuloLote = nullptr;
    QWidget* blocoLote = P::Rotulado(QStringLiteral("Lote/Validade/Local"), lote, &rotuloLote);
    // Rotulado hands back its label through the pointer; the buddy lets the label's mnemonic focus
    // the combo.
    rotuloLote->setBuddy(frLookupLote);
    p->AdicionaLinha({blocoLote, P::Rotulado(QStringLiteral("Saldo"), frSaldo),
                      P::Rotulado(QStringLiteral("Quantidade"), frQtd), BotaoAdicionaItem});

    auto* grade = new QWidget;
    auto* hg = new QHBoxLayout(grade);
    hg->setContentsMargins(0, 0, 0, 0);
    hg->addWidget(DBGrid2, 1);
    hg->addWidget(BotaoExcluiItem, 0, Qt::AlignTop);
    // Inserted before the layout's last entry, with stretch 1 so the grid takes the spare height.
    p->LayoutCampos()->insertWidget(p->LayoutCampos()->count() - 1, grade, 1);
    p->AdicionaCampo(p->BlocoNome);
    p->AdicionaCampo(frObs2);

    // Chains the widgets pairwise, each one followed by the next. For a header list [A, B] the
    // order is A, B, frData, the code box, the lot combo, the quantity, Adiciona, the two
    // observations, OK. The refresh and delete buttons, the balance and the grid are left out of
    // the chain.
    QList<QWidget*> ordem = ordemCabecalho;
    ordem << frData << Frame_Material1->frCodBarras << frLookupLote << frQtd << BotaoAdicionaItem << p->frNome << frObs2
          << p->BotaoOK;
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
    p->DefineTamanhoProjeto(820, 560);
}

// Reads the balance by row index, not from the table's current row. Returns early with the box
// cleared when no lot is chosen (-1), the table is closed, or the index is past the row count, as
// after a reload with fewer rows.
void TPainelBaixa::mostraSaldo()
{
    const int linha = frLookupLote->linhaEscolhida();
    if (linha < 0 || !MemTableLote->aberta() || linha >= MemTableLote->contaRegistros()) {
        frSaldo->limpa();
        return;
    }
    Decimal saldo;
    TextoNumero::deCampo(MemTableLote->valorEm(linha, QStringLiteral("T05_Saldo")), &saldo);
    frSaldo->defineValor(saldo);
}

// Both boxes get the same maximum, the quantity decimal places from DM and the quantity format.
// Both exit and loss quantity field names are passed for the item table, so one call serves either
// kind.
void TPainelBaixa::formataQuantidades(TabelaMemoria* itens)
{
    for (EditNumero* e : {frQtd, frSaldo}) {
        e->defineMaximo(999999999);
        e->defineCasasDecimais(DM->vCasasDecQtd);
        e->defineFormato(Movimentos::FormatoQtd());
    }
    if (itens && itens->aberta())
        Movimentos::AplicaFormato(*itens, {"T17_Qtd", "T19_Qtd"}, Movimentos::FormatoQtd());
}

void TPainelBaixa::saiCodigo(bool edicao)
{
    // Taken before frCodBarrasExit runs the picker's lookup, so what is recorded is the text the
    // user left in the box.
    const QString codigo = Frame_Material1->frCodBarras->text().trimmed();
    Frame_Material1->frCodBarrasExit();
    if (!codigo.isEmpty()) {
        const TabelaMemoria& t = DM->MemTable1;
        // The code counts as resolved only when the picker holds a positive number equal to
        // T04_NumMaterial in DM->MemTable1's current row. Otherwise the record is cleared,
        // MaterialResolvido returns 0 and the lot list stays empty.
        const bool achou = Frame_Material1->frNumMaterial->value() > 0 && t.aberta() && !t.vazia()
                           && t.temCampo(u"T04_NumMaterial")
                           && t.comoInteiro(u"T04_NumMaterial") == Frame_Material1->frNumMaterial->value();
        m_codigoResolvido = achou ? codigo : QString();
    } else {
        m_codigoResolvido.clear();
    }
    carregaLotes(edicao);
}

void TPainelBaixa::carregaLotes(bool edicao)
{
    // Clearing and closing first means every early return below leaves neither lots nor a balance
    // from the previous material.
    frLookupLote->limpa();
    MemTableLote->fecha();
    mostraSaldo();
    // Only the lots of the material the picker found for the code it shows: a code it could not find
    // leaves the list (and the balance) empty.
    if (Frame_Material1->frMaterial->text().trimmed().isEmpty() || MaterialResolvido() <= 0)
        return;
    const QString material = QString::number(MaterialResolvido());
    // A new document of a kind with lookLote2NaInclusao uses the second lot query; every other
    // case uses the lookup query with the edit flag.
    if (!edicao && m_def.lookLote2NaInclusao)
        FuncTAB_LOTE::ConsultaLookLote2_LOTE(*MemTableLote, material, false);
    else
        FuncTAB_LOTE::ConsultaLookupLote_LOTE(*MemTableLote, material, edicao);
    if (MemTableLote->aberta())
        Movimentos::AplicaFormato(*MemTableLote, {"T05_Saldo"}, Movimentos::FormatoQtd());
    // Cleared again after loading, so no lot is chosen until the user picks one and the balance
    // box stays empty.
    frLookupLote->limpa();
    mostraSaldo();
}

void TPainelBaixa::adicionaItem(TModeloPainel* p, bool edicao)
{
    TabelaMemoria& itens = *p->MemTableDet;
    // Tag marks the step being checked when an error is thrown: 1 the code, 2 the quantity and
    // balance, 3 the lot, optionally 4 the first-entry date, then 3 again for the duplicate.
    p->Tag = 1;
    if (Frame_Material1->frCodBarras->text().trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o número ou o código de barras do material."));
    p->Tag = 2;
    const Decimal qtd = frQtd->valorDecimal();
    if (qtd <= Decimal())
        throw ErroVorrelo(QStringLiteral("É necessário informar a quantidade."));
    // The balance of the chosen lot's row, as the balance box shows it; 0 when the material has no
    // lot listed. With lots listed but none chosen there is no balance to compare: the lot is asked for.
    Decimal saldo;
    const bool temLista = MemTableLote->aberta() && !MemTableLote->vazia();
    const bool escolhido = temLista && frLookupLote->linhaEscolhida() >= 0;
    if (escolhido) {
        // Moves the lot table's current row to the chosen one, so the balance, number and code
        // below are all read from that row.
        if (MemTableLote->linhaAtual() != frLookupLote->linhaEscolhida())
            MemTableLote->vaiPara(frLookupLote->linhaEscolhida());
        saldo = MemTableLote->comoDecimal(u"T05_Saldo");
    }
    // The balance check runs before the lot check. With lots listed and lot 5 chosen at balance
    // 10, quantity 12 fails here. With no lots listed the balance stays 0, so any positive
    // quantity fails here too. With lots listed but none chosen this check is skipped and the lot
    // error follows.
    if ((escolhido || !temLista) && qtd > saldo)
        throw ErroVorrelo(QStringLiteral("A quantidade não pode ser superior ao saldo existente."));
    p->Tag = 3;
    if (frLookupLote->texto().trimmed().isEmpty() || !escolhido)
        throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
    const qint64 lote = MemTableLote->comoInteiro(u"T05_NumLote");
    const QString codigoLote = MemTableLote->comoTexto(u"T05_Lote");
    if (edicao && m_def.tag4NaAlteracao)
        p->Tag = 4;
    // A date earlier than the lot's first entry, or an invalid date, is refused; the message ends
    // with that first-entry date.
    const QDate primeira = FuncTAB_LOTE::ConsultaPrimeiroLote_LOTE(DM->MemTable1, QString::number(lote));
    const QDate data = frData->data();
    if (!data.isValid() || data < primeira)
        throw ErroVorrelo(m_def.textoPrimeiraEntrada + Movimentos::TextoData(primeira) + QLatin1Char('.'));
    p->Tag = 3;
    const qint64 material = MaterialResolvido();
    // Looks for the same material and lot pair already in the items, for example material 42 with
    // lot 7. A closed item table skips this check and fails on the next line instead.
    if (itens.aberta() && !itens.vazia()
        && itens.localiza(QStringLiteral("T05_NumMaterial;") + m_def.campoLote, QVariantList{material, lote}))
        throw ErroVorrelo(m_def.textoDuplicado);
    if (!itens.aberta())
        throw ErroVorrelo(QStringLiteral("Os itens deste documento não foram carregados."));
    itens.adiciona();
    // Any failure while filling or saving cancels the pending row before rethrowing, so the table
    // is not left half-inserted.
    try {
        itens.defineValor(u"T05_NumMaterial", material);
        itens.defineValor(u"T05_Lote", codigoLote);
        itens.defineValor(u"T04_Material", Frame_Material1->frMaterial->text());
        itens.defineValor(m_def.campoQtd, QVariant::fromValue(qtd));
        itens.defineValor(m_def.campoLote, lote);
        itens.grava();
    } catch (...) {
        itens.cancela();
        throw;
    }
    // In include mode the picker, the recorded code and the quantity are reset and focus returns
    // to the code box. The edit panel keeps them.
    if (!edicao) {   // NovoRegistroDetalhe: the next item; the lot list keeps its rows
        Frame_Material1->frNumMaterial->setValue(0);
        Frame_Material1->frCodBarras->clear();
        Frame_Material1->frMaterial->clear();
        m_codigoResolvido.clear();
        frQtd->defineValor(0.0);
        Protegido::foca(Frame_Material1->frCodBarras);
    }
    // Disabled after every successful add; excluiItem enables it again once the last item is gone.
    frData->setEnabled(false);   // the date of a document with items stays as it is
}

void TPainelBaixa::excluiItem(TModeloPainel* p)
{
    TabelaMemoria* itens = p->MemTableDet;
    // Does nothing silently when there is no open, non-empty item table with a current row.
    if (!itens || !itens->aberta() || itens->vazia() || itens->linhaAtual() < 0)
        return;
    Protegido::executa(p, nullptr, [&] {
        // Declining the question leaves the item in place.
        if (!Protegido::confirma(m_def.perguntaItem, p))
            return;
        itens->exclui();
        if (itens->vazia())
            frData->setEnabled(true);
    });
}

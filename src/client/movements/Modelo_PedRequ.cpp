/*
 * Builds the include, edit and browse windows for a document with a header and items, all driven
 * by a DefPedRequ that supplies field names, captions, rights and server calls. ItensPedRequ
 * places the shared controls on a panel: the party combo, the date, the material frame, quantity
 * and optional unit value, the item grid with an optional total, and two observation lines. A
 * material counts only once the code box has been left and resolved (SaiCodigo); AdicionaItem then
 * checks it, the quantity and duplicates before it appends a row to MemTableDet. OK runs the def's
 * valida and then its grava. The browse window lists documents and opens the edit panel, a printed
 * note or the conversion window for the current row.
 */
#include "Modelo_PedRequ.h"

#include "Modelo_RelNot.h"
#include "Movimento.h"

#include "registers/Frame_Material.h"

#include "shell/DataModu.h"
#include "shell/Relogio.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Thrown when the code box is empty, or when its text no longer matches the material that was
// resolved for it.
const QString kSemMaterial = QStringLiteral("É necessário informar o número ou o código de barras do material.");

// The number of decimals comes from DM, and falls back to zero while DM is null; formatoVal does
// the same for values.
QString formatoQtd()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecQtd : 0);
}

QString formatoVal()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecVal : 0);
}

// A non-negative numeric box that accepts values up to 999999999.
EditNumero* calculadora(const char* nome, QWidget* pai)
{
    auto* e = new EditNumero(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->defineMaximo(999999999);
    e->definePermiteNegativo(false);
    e->defineValor(0.0);   // 0,00 from the start, as after every item added
    return e;
}

// The button never takes the focus, so a click leaves it on the box being edited. With text, the
// caption is shown beside the icon.
QToolButton* botaoRapido(QWidget* pai, const QString& nome, const QString& icone, const QString& dica,
                         const QString& texto = {})
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setIcon(ComponentesModelo::icone(icone));
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

// The field is skipped when the table is null, when the def leaves the name empty (no value or
// total column), or when the table lacks the field. This happens with the edit panel's items
// before the server answers.
void formataCampo(TabelaMemoria* t, const QString& campo, const QString& formato)
{
    if (t && !campo.isEmpty() && t->temCampo(campo))
        t->defineFormato(campo, formato);
}

}

// ---------------------------------------------------------------------------------------------
// Controls of both panels

ItensPedRequ::ItensPedRequ(const DefPedRequ& def, TModeloPainel* painel, FonteDados* fonte, FonteDados* lista,
                           QWidget* antesDoCombo)
    : QObject(painel), m_def(def), m_painel(painel)
{
    // Controls go on Panel1 and are bound to fonte, the header's source; the combo lists lista.
    // antesDoCombo, when given, comes first on the combo row (the edit panel's number).
    QWidget* p = painel->Panel1;
    // The observations (the template's frNome) come after the items.
    painel->LayoutCampos()->removeWidget(painel->BlocoNome);

    // The combo lists lista's rows by chaveParte and shows exibicaoParte. The chosen key is
    // written into campoParte of fonte.
    frLookupParte = new ComboLookup(p);
    frLookupParte->setObjectName(m_def.nomeComboParte);
    frLookupParte->defineLista(lista, m_def.chaveParte, m_def.exibicaoParte);
    frLookupParte->setMaxVisibleItems(10);
    frLookupParte->setFixedWidth(300);
    frLookupParte->vincula(fonte, m_def.campoParte);
    BotaoRefreshParte = botaoRapido(p, m_def.nomeBotaoParte, QStringLiteral("filtrar"), m_def.dicaBotaoParte);
    auto* combo = new QWidget(p);
    auto* hc = new QHBoxLayout(combo);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(2);
    hc->addWidget(frLookupParte);
    hc->addWidget(BotaoRefreshParte);

    frData = new EditData(p);
    frData->setObjectName(QStringLiteral("frData"));
    frData->vincula(fonte, m_def.campoData);
    frData->setFixedWidth(120);

    // With antesDoCombo the row holds three captioned widgets, otherwise two.
    if (antesDoCombo)
        painel->AdicionaLinha({antesDoCombo, TModeloPainel::Rotulado(m_def.rotuloParte, combo),
                               TModeloPainel::Rotulado(m_def.rotuloData, frData)});
    else
        painel->AdicionaLinha({TModeloPainel::Rotulado(m_def.rotuloParte, combo),
                               TModeloPainel::Rotulado(m_def.rotuloData, frData)});

    Frame_Material1 = new TFrame_Material(p);
    Frame_Material1->setMinimumWidth(560);
    painel->AdicionaCampo(Frame_Material1);

    frQtd = calculadora("frQtd", p);
    BotaoAdicionaItem = ComponentesModelo::botao(p, QStringLiteral("BotaoAdicionaItem"), QStringLiteral("incluir"),
                                                 QStringLiteral("Adiciona"), m_def.dicaAdiciona);
    BotaoAdicionaItem->setFixedHeight(30);
    BotaoAdicionaItem->setAutoDefault(false);
    // The unit value box exists only when the def has a value field; later code tests frValor
    // before using it.
    if (!m_def.campoValor.isEmpty()) {
        frValor = calculadora("frValor", p);
        painel->AdicionaLinha({TModeloPainel::Rotulado(QStringLiteral("Quantidade"), frQtd),
                               TModeloPainel::Rotulado(QStringLiteral("Valor Unit."), frValor), BotaoAdicionaItem});
    } else {
        painel->AdicionaLinha({TModeloPainel::Rotulado(QStringLiteral("Quantidade"), frQtd), BotaoAdicionaItem});
    }

    // The item grid, its remove button beside it and, for orders, the total under it.
    DBGrid2 = new GradeDados(p);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->defineOrdenacaoPorTitulo(false);
    DBGrid2->defineFonte(painel->DataSourceDet);
    // The columns are number, material name and quantity, then value and total, each only when the
    // def names that field.
    QList<ColunaGrade> colunas{ColunaGrade(m_def.campoMaterial, QStringLiteral("Número")),
                               Movimentos::ColunaMaterial(),
                               ColunaGrade(m_def.campoQtd, QStringLiteral("Qtd."))};
    if (!m_def.campoValor.isEmpty())
        colunas << ColunaGrade(m_def.campoValor, QStringLiteral("Valor"));
    if (!m_def.campoTotal.isEmpty())
        colunas << ColunaGrade(m_def.campoTotal, QStringLiteral("Total"));
    DBGrid2->defineColunas(colunas);
    DBGrid2->setMinimumSize(560, 160);
    BotaoExcluiItem = botaoRapido(p, QStringLiteral("BotaoExcluiItem"), QStringLiteral("excluir"),
                                  QStringLiteral("exclui o item selecionado na grade ao lado."), QStringLiteral("Exclui"));
    auto* areaItens = new QWidget(p);
    auto* gi = new QHBoxLayout(areaItens);
    gi->setContentsMargins(0, 0, 0, 0);
    gi->setSpacing(4);
    auto* colunaGrade = new QVBoxLayout;
    colunaGrade->setSpacing(2);
    colunaGrade->addWidget(DBGrid2);
    // The read-only, disabled total shows the TotalNota field of the item source and exists only
    // when the def has a total field.
    if (!m_def.campoTotal.isEmpty()) {
        frTotalNota = new EditNumero(p);
        frTotalNota->setObjectName(QStringLiteral("frTotalNota"));
        frTotalNota->vincula(painel->DataSourceDet, QStringLiteral("TotalNota"));
        frTotalNota->defineSomenteLeitura(true);
        frTotalNota->setEnabled(false);
        frTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a total of fifteen digits; a larger one widens the box.
        frTotalNota->defineMaximo(999999999999999.0);
        frTotalNota->definePermiteNegativo(false);
        LabelTotal = new QLabel(QStringLiteral("Total da Nota"), p);
        auto* ht = new QHBoxLayout;
        ht->addStretch(1);
        ht->addWidget(LabelTotal);
        ht->addWidget(frTotalNota);
        colunaGrade->addLayout(ht);
    }
    gi->addLayout(colunaGrade, 1);   // the grid takes the panel's spare width
    auto* colunaBotao = new QVBoxLayout;
    colunaBotao->addWidget(BotaoExcluiItem);
    colunaBotao->addStretch(1);
    gi->addLayout(colunaBotao);
    // The item area is inserted before the layout's last entry with stretch 1, so it takes the
    // spare height.
    painel->LayoutCampos()->insertWidget(painel->LayoutCampos()->count() - 1, areaItens, 1);

    // The observations: the template's frNome (first line) and frObs2.
    painel->Label3->setText(m_def.rotuloObs);
    painel->frNome->defineCaixa(EditTexto::Caixa::Normal);
    painel->frNome->defineMaximoCaracteres(60);
    painel->frNome->vincula(fonte, m_def.campoObs1);
    painel->frNome->setFixedWidth(560);
    // The second observation line sits in BlocoNome under frNome. The block, taken out above, is
    // added back here after the items.
    frObs2 = new EditTexto(EditTexto::Caixa::Normal, 60, painel->BlocoNome);
    frObs2->setObjectName(QStringLiteral("frObs2"));
    frObs2->vincula(fonte, m_def.campoObs2);
    frObs2->setFixedWidth(560);
    painel->BlocoNome->layout()->addWidget(frObs2);
    painel->AdicionaCampo(painel->BlocoNome);

    // Each widget in the list is chained after the previous one. frValor joins only when it
    // exists, so the chain never holds a null.
    QList<QWidget*> ordem{frLookupParte, frData, Frame_Material1->frCodBarras, frQtd};
    if (frValor)
        ordem << frValor;
    ordem << BotaoAdicionaItem << painel->frNome << frObs2 << painel->BotaoOK;
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));

    // Tag 1 focuses the code box and Tag 2 the quantity; these are the values AdicionaItem sets
    // before each check.
    painel->DefineFocosTag({{1, Frame_Material1->frCodBarras}, {2, frQtd}});
}

// The decimals are re-read from DM on each call. The item fields are formatted only if they exist,
// so this is called again once the item table has its fields.
void ItensPedRequ::AplicaFormatos()
{
    const int casasQtd = DM ? DM->vCasasDecQtd : 0;
    const int casasVal = DM ? DM->vCasasDecVal : 0;
    frQtd->defineCasasDecimais(casasQtd);
    frQtd->defineFormato(formatoQtd());
    if (frValor) {
        frValor->defineCasasDecimais(casasVal);
        frValor->defineFormato(formatoVal());
    }
    if (frTotalNota)
        frTotalNota->defineFormato(formatoVal());
    TabelaMemoria* det = m_painel->MemTableDet;
    formataCampo(det, m_def.campoQtd, formatoQtd());
    formataCampo(det, m_def.campoValor, formatoVal());
    formataCampo(det, m_def.campoTotal, formatoVal());
}

// The resolved number is returned only while the trimmed code text equals the resolved code and
// the frame still shows the resolved number. Example: "45" resolved to 45, then "46" is typed
// without leaving the box, so the result is 0.
qint64 ItensPedRequ::MaterialResolvido() const
{
    if (m_materialResolvido <= 0 || Frame_Material1->frCodBarras->text().trimmed() != m_codigoResolvido
        || Frame_Material1->frNumMaterial->value() != m_materialResolvido)
        return 0;
    return m_materialResolvido;
}

void ItensPedRequ::SaiCodigo()
{
    // The code is read before frCodBarrasExit runs the lookup, so it can be compared with the row
    // the lookup leaves in DM->MemTable1.
    const QString codigo = Frame_Material1->frCodBarras->text().trimmed();
    Frame_Material1->frCodBarrasExit();
    // The picker answers through the scratch table: the row found for this very code (its number or
    // its bar code) is the material the code now stands for.
    const TabelaMemoria& t = DM->MemTable1;
    bool achou = false;
    if (!codigo.isEmpty() && t.aberta() && !t.vazia() && t.temCampo(u"T04_NumMaterial")) {
        const qint64 numero = t.comoInteiro(u"T04_NumMaterial");
        const bool mesmoCodigo = codigo == QString::number(numero)
                                 || (t.temCampo(u"T04_CodBarra") && t.comoTexto(u"T04_CodBarra").trimmed() == codigo);
        // A match needs the code to equal the row's number as text or its trimmed bar code, a
        // positive number, and that same number shown in the frame. Example: code "45" and a row
        // with T04_NumMaterial 45 gives a match.
        achou = mesmoCodigo && numero > 0 && numero == Frame_Material1->frNumMaterial->value();
    }
    if (achou) {
        m_codigoResolvido = codigo;
        m_materialResolvido = Frame_Material1->frNumMaterial->value();
    } else if (codigo != m_codigoResolvido) {
        m_codigoResolvido.clear();
        m_materialResolvido = 0;
    }
}

// The resolution is cleared along with the boxes, so the next item needs a fresh lookup before
// AdicionaItem accepts it.
void ItensPedRequ::LimpaItem()
{
    Frame_Material1->frNumMaterial->setValue(0);
    Frame_Material1->frCodBarras->clear();
    Frame_Material1->frMaterial->clear();
    m_codigoResolvido.clear();
    m_materialResolvido = 0;
    frQtd->defineValor(0.0);
    if (frValor)
        frValor->defineValor(0.0);
    Protegido::foca(Frame_Material1->frCodBarras);
}

void ItensPedRequ::AdicionaItem()
{
    // Tag is set before each check so that, on a throw, the caller focuses the control that
    // failed. It goes back to 1 before the duplicate check, so a duplicate focuses the code box.
    int& Tag = m_painel->Tag;
    Tag = 1;
    // A code that was not looked up (or matched nothing) is no material: the item would take the
    // number of whatever material was found before.
    if (Frame_Material1->frCodBarras->text().trimmed().isEmpty() || MaterialResolvido() <= 0)
        throw ErroVorrelo(kSemMaterial);
    Tag = 2;
    // The quantity must be greater than a default-constructed Decimal.
    if (frQtd->valorDecimal() <= Decimal())
        throw ErroVorrelo(QStringLiteral("É necessário informar a quantidade."));
    Tag = 1;
    TabelaMemoria& det = *m_painel->MemTableDet;
    const qint64 material = Frame_Material1->frNumMaterial->value();
    // The search runs only when the table is open and has the material field. A material already
    // among the items raises the def's duplicate message.
    if (det.aberta() && det.temCampo(m_def.campoMaterial) && det.localiza(m_def.campoMaterial, material))
        throw ErroVorrelo(m_def.msgDuplicado);
    det.adiciona();
    // If setting any field or posting throws, the half-built row is cancelled so the table leaves
    // insert state, and the error is rethrown for the caller to show.
    try {
        det.defineValor(m_def.campoMaterial, material);
        det.defineValor(u"T04_Material", Frame_Material1->frMaterial->text());
        det.defineValor(m_def.campoQtd, QVariant::fromValue(frQtd->valorDecimal()));
        if (frValor) {
            det.defineValor(m_def.campoValor, QVariant::fromValue(frValor->valorDecimal()));
            if (!m_def.campoTotal.isEmpty())
                det.defineValor(m_def.campoTotal, QVariant::fromValue(frQtd->valorDecimal() * frValor->valorDecimal()));
        }
        det.grava();
    } catch (...) {
        det.cancela();
        throw;
    }
}

void ItensPedRequ::ExcluiItem()
{
    TabelaMemoria* det = m_painel->MemTableDet;
    // Nothing happens without an open, non-empty table that has a current row; the confirmation
    // uses the def's question.
    if (!det || !det->aberta() || det->vazia() || det->linhaAtual() < 0)
        return;
    if (!Protegido::confirma(m_def.perguntaExcluiItem, m_painel))
        return;
    det->exclui();
}

// ---------------------------------------------------------------------------------------------
// Include panel

TPedRequ_Inclui::TPedRequ_Inclui(const DefPedRequ& def, FonteDados* lista, QWidget* pai)
    : TModelo_Inclui(pai), m_def(def)
{
    setObjectName(m_def.prefixoJanela + QStringLiteral("_Inclui"));
    // The in-memory header holds number, party, date and two 60-character observations.
    QList<DefCampo> mestre{{m_def.campoNumero, TipoCampo::Inteiro, 0, {}, {}, {}},
                           {m_def.campoParte, TipoCampo::Inteiro, 0, {}, {}, {}},
                           {m_def.campoData, TipoCampo::Data, 0, {}, {}, {}},
                           {m_def.campoObs1, TipoCampo::Texto, 60, {}, {}, {}},
                           {m_def.campoObs2, TipoCampo::Texto, 60, {}, {}, {}}};
    MemTable1->defineCampos(mestre);
    // The items hold material number, name and quantity, plus value and total when the def names
    // them.
    QList<DefCampo> itens{{m_def.campoMaterial, TipoCampo::Inteiro, 0, {}, {}, {}},
                          {QStringLiteral("T04_Material"), TipoCampo::Texto, 60, {}, {}, {}},
                          {m_def.campoQtd, TipoCampo::Decimal, 0, {}, {}, {}}};
    if (!m_def.campoValor.isEmpty())
        itens << DefCampo{m_def.campoValor, TipoCampo::Decimal, 0, {}, {}, {}};
    if (!m_def.campoTotal.isEmpty())
        itens << DefCampo{m_def.campoTotal, TipoCampo::Decimal, 0, {}, {}, {}};
    CriaDetalhe(itens, m_def.campoTotal);

    // The hidden number box takes no focus, yet stays bound to the number field of DSinclui.
    frNumero = new EditNumeroZeros(Panel1);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->vincula(DSinclui, m_def.campoNumero);
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->hide();

    Itens = new ItensPedRequ(m_def, this, DSinclui, lista);
    // Leaving the code box resolves the material and then proposes DM->vValor as the unit value.
    Itens->Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    connect(Itens->BotaoRefreshParte, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, Itens->frLookupParte, [this] { BotaoRefreshParteClick(); }); });
    connect(Itens->BotaoAdicionaItem, &QPushButton::clicked, this, [this] { BotaoAdicionaItemClick(); });
    connect(Itens->BotaoExcluiItem, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoExcluiItemClick(); }); });
    // Error field numbers 1 to 3 map to party, date and code; the def's vCampoErro picks one when
    // a save fails.
    DefineFocosCampoErro({{1, Itens->frLookupParte}, {2, Itens->frData}, {3, Itens->Frame_Material1->frCodBarras}});
    DefineTamanhoProjeto(760, 600);
}

void TPedRequ_Inclui::FormShow()
{
    TModelo_Inclui::FormShow();
    Itens->AplicaFormatos();
}

void TPedRequ_Inclui::NovoRegistro()
{
    // The item table is reopened empty for each new record, and the formats are applied again to
    // its fields.
    TModelo_Inclui::NovoRegistro();
    MemTableDet->fecha();
    MemTableDet->abre();
    Itens->AplicaFormatos();
}

void TPedRequ_Inclui::NovoRegistroDetalhe()
{
    Itens->LimpaItem();
}

void TPedRequ_Inclui::Frame_Material1frCodBarrasExit()
{
    Itens->SaiCodigo();
    if (Itens->frValor)
        Itens->frValor->propoeValor(DM->vValor);
}

void TPedRequ_Inclui::BotaoAdicionaItemClick()
{
    // The item boxes are cleared only when the add succeeded; after a failure they keep their
    // values for correction.
    if (ExecutaPorTag([this] { Itens->AdicionaItem(); }))
        NovoRegistroDetalhe();
}

void TPedRequ_Inclui::BotaoExcluiItemClick()
{
    Itens->ExcluiItem();
}

void TPedRequ_Inclui::BotaoOKClick()
{
    // Validation runs before the write inside GravaInclusao. The second function reports the
    // failing field so the matching control gets the focus.
    GravaInclusao([this] {
        m_def.valida(*MemTable1, *MemTableDet);
        m_def.grava(*MemTable1, *MemTableDet);
    },
                  [this] { return *m_def.vCampoErro; });
}

// ---------------------------------------------------------------------------------------------
// Edit panel

TPedRequ_Altera::TPedRequ_Altera(const DefPedRequ& def, FonteDados* lista, QWidget* pai)
    : TModelo_Altera(pai), m_def(def)
{
    setObjectName(m_def.prefixoJanela + QStringLiteral("_Altera"));
    frNumero->defineCampo(m_def.campoNumero);
    // Only the total is defined here: the item fields come with the server's answer.
    CriaDetalhe({}, m_def.campoTotal);

    // A six-digit, disabled box showing the def's number field of DSaltera, placed first on the
    // combo row.
    frNumMaterial = new EditNumeroZeros(Panel1);
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->defineDigitos(6);
    frNumMaterial->vincula(DSaltera, m_def.campoNumero);
    frNumMaterial->setEnabled(false);
    frNumMaterial->setFixedWidth(90);

    Itens = new ItensPedRequ(m_def, this, DSaltera, lista, Rotulado(m_def.rotuloNumero, frNumMaterial));
    Itens->Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    connect(Itens->BotaoRefreshParte, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, Itens->frLookupParte, [this] { BotaoRefreshParteClick(); }); });
    connect(Itens->BotaoAdicionaItem, &QPushButton::clicked, this, [this] { BotaoAdicionaItemClick(); });
    connect(Itens->BotaoExcluiItem, &QToolButton::clicked, this,
            [this] { Protegido::executa(this, nullptr, [this] { BotaoExcluiItemClick(); }); });
    DefineFocosCampoErro({{1, Itens->frLookupParte}, {2, Itens->frData}, {3, Itens->Frame_Material1->frCodBarras}});
    DefineTamanhoProjeto(760, 640);
}

void TPedRequ_Altera::FormShow()
{
    // Formats apply first to the empty controls. The item table is then closed and reloaded for
    // vNumero, and formats apply again once the loaded fields exist.
    TModelo_Altera::FormShow();
    Itens->AplicaFormatos();
    MemTableDet->fecha();
    TParametros p;
    p.vTabela = MemTableDet;
    p.vFiltro = vNumero;
    m_def.consultaDetail(p);
    // the line totals exact, from the quantities and unit values (the server's product is a double)
    if (!m_def.campoTotal.isEmpty() && MemTableDet->aberta() && MemTableDet->temCampo(m_def.campoTotal))
        MemTableDet->defineProduto(m_def.campoTotal, m_def.campoQtd, m_def.campoValor);
    if (MemTableDet->aberta() && !MemTableDet->vazia())
        Itens->AplicaFormatos();
}

void TPedRequ_Altera::Frame_Material1frCodBarrasExit()
{
    Itens->SaiCodigo();
    if (Itens->frValor)
        Itens->frValor->propoeValor(DM->vValor);
}

void TPedRequ_Altera::BotaoAdicionaItemClick()
{
    // The item's values stay in the boxes.
    ExecutaPorTag([this] { Itens->AdicionaItem(); });
}

void TPedRequ_Altera::BotaoExcluiItemClick()
{
    Itens->ExcluiItem();
}

void TPedRequ_Altera::BotaoOKClick()
{
    // Validates and writes the edited row (TabelaRegistro) with the items, in that order.
    GravaAlteracao([this] {
        m_def.valida(*TabelaRegistro(), *MemTableDet);
        m_def.grava(*TabelaRegistro(), *MemTableDet);
    },
                   [this] { return *m_def.vCampoErro; });
}

// ---------------------------------------------------------------------------------------------
// Browse window

TPedRequ_Exclui::TPedRequ_Exclui(const DefPedRequ& def, QWidget* pai) : TModeloCadastro(pai), m_def(def)
{
    setObjectName(m_def.prefixoJanela + QStringLiteral("_Exclui"));
    AdicionaPeriodo();
    Label1->setText(m_def.rotuloFiltro);
    DBGrid1->defineColunas({ColunaGrade(m_def.campoNumero, QStringLiteral("Número")),
                            ColunaGrade(m_def.campoData, QStringLiteral("Data"), Qt::AlignCenter)
                                .comAlinhamento(Qt::AlignCenter),
                            ColunaGrade(m_def.campoNomeParte, m_def.tituloNomeParte)});
    BotaoImprime->show();
    BotaoImprime->setToolTip(m_def.dicaImprime);
    BotaoConverte->show();
    BotaoConverte->setToolTip(m_def.dicaConverte);
    BotaoConverte->setAccessibleName(m_def.dicaConverte);
}

void TPedRequ_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    // Each button follows its own right from the def before the default period is set and the
    // focus goes to the first date.
    AplicaDireitos(m_def.direitoInclui, m_def.direitoAltera, m_def.direitoExclui, m_def.direitoConsulta,
                   m_def.direitoImprime, m_def.direitoConverte);
    DefinePeriodoPadrao(30);
    Protegido::foca(frData1);
}

void TPedRequ_Exclui::BotaoFiltrarClick()
{
    // An invalid period stops the query. An unset date is sent as an empty string.
    if (!TDM::ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
        return;
    TModeloCadastro::BotaoFiltrarClick();
    TParametros p;
    p.vTabela = MemTable1;
    p.vData1 = frData1->data().isValid() ? Formatos::formataData(frData1->data()) : QString();
    p.vData2 = frData2->data().isValid() ? Formatos::formataData(frData2->data()) : QString();
    p.vFiltro = frFiltro->text().trimmed();
    // The list is closed before consultaMaster fills it again, then the grid is configured for the
    // new rows.
    MemTable1->fecha();
    m_def.consultaMaster(p);
    ConfiguraGrid();
}

void TPedRequ_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(CriaInclusao());
}

void TPedRequ_Exclui::BotaoAlteraClick()
{
    // Nothing happens while the edit button is disabled.
    if (!BotaoAltera->isEnabled())
        return;
    VerificaDono();
    TModeloCadastro::BotaoAlteraClick();
    // The number is read before the panel is created. vNumero is set before the panel is shown,
    // since its FormShow loads the items for vNumero.
    const QString numero = MemTable1->comoTexto(m_def.campoNumero);
    TPedRequ_Altera* painel = CriaAlteracao();
    painel->vNumero = numero;
    MostraPainel(painel);
    Protegido::foca(painel->Itens->frData);
    // The panel's source is bound to the list, which is then filtered to that number.
    painel->DSaltera->defineTabela(MemTable1);
    FiltraParaAlteracao(m_def.campoNumero);
}

void TPedRequ_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(m_def.campoNumero);
}

void TPedRequ_Exclui::BotaoExcluiClick()
{
    // Ownership is checked first. After confirmation naming the number, the server delete runs and
    // only then is the row removed from the list.
    VerificaDono();
    TModeloCadastro::BotaoExcluiClick();
    const qint64 numero = MemTable1->comoInteiro(m_def.campoNumero);
    if (!Confirma(m_def.perguntaExclusao + QString::number(numero) + QStringLiteral(" ?")))
        return;
    m_def.exclui(numero);
    RemoveLinhaAtual();
}

void TPedRequ_Exclui::BotaoImprimeClick()
{
    TModeloCadastro::BotaoImprimeClick();
    // Printing without a current row is an error. The note is owned here and deleted when the
    // method returns.
    if (!TemLinhaAtual())
        throw ErroVorrelo(QStringLiteral("Não há nota selecionada para ser impressa."));
    std::unique_ptr<TModeloNota> nota(CriaNota());
    nota->frNumNota->setText(MemTable1->comoTexto(m_def.campoNumero));
    nota->exec();
}

void TPedRequ_Exclui::BotaoConverteClick()
{
    if (!BotaoConverte->isEnabled())
        return;
    // The current row is synced before its number is read. The list is filtered to that document
    // before the conversion window runs modally.
    AcertaLinhaAtual();
    if (!TemLinhaAtual())
        throw ErroVorrelo(QStringLiteral("Não há item selecionado para essa operação."));
    const QString numero = MemTable1->comoTexto(m_def.campoNumero);
    std::unique_ptr<QDialog> conversao(CriaConversao(numero, MemTable1));
    FiltraParaAlteracao(m_def.campoNumero);
    conversao->exec();
    // The window is destroyed before the list is touched again.
    conversao.reset();
    // Whatever happened there, the list is read again (a converted document leaves it).
    if (MemTable1->aberta()) {
        const auto e = MemTable1->estado();
        if (e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao)
            MemTable1->cancela();
    }
    MemTable1->defineFiltrado(false);
    BotaoFiltrarClick();
}

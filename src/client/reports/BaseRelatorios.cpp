/*
 * Builds the filter area and the shared behaviour of the report windows on top of the report
 * template. The constructor lays out the filter area. Each adiciona... helper creates a control,
 * keeps it in a public member and slots it into that area, and the first one added takes the first
 * focus. On first show, FormShow fills deferred period dates and loads any shared look-up list in
 * DM that is still closed. The output buttons run only when the subclass's Validacao passes, which
 * normally calls executaValidacao and carrega to fill DM->RelMemTable. The SQL helpers then read
 * the filters back as numbers and quoted dates.
 */
#include "BaseRelatorios.h"

#include "registers/FuncTAB_CENC.h"
#include "registers/FuncTAB_FORN.h"
#include "registers/FuncTAB_GRUP.h"
#include "registers/Frame_Material.h"
#include "shell/DataModu.h"
#include "shell/FuncTAB_USUA.h"
#include "shell/Relogio.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/dataset/Formatos.h"
#include "platform/report/GradeColunas.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Relatorios;

namespace Relatorios1 {
// Qt's override cursors stack, so every call here needs its own restore before the normal cursor
// comes back.
void cursorEspera()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
}

TBaseRelatorio::TBaseRelatorio(QWidget* pai) : TModeloRelatorio(pai)
{
    // The layout belongs to ScrollBoxInterno, so every filter created with that parent ends up
    // inside the scrolled area.
    m_filtros = new QVBoxLayout(ScrollBoxInterno);
    m_filtros->setContentsMargins(8, 8, 8, 8);
    m_filtros->setSpacing(8);
    // After these two lines count() is 2: the first filter goes in at index 1, count() becomes 3,
    // and the next one goes in at index 2, below the first, always before the last stretch.
    m_filtros->addStretch(1);
    m_filtros->addStretch(1);
}

void TBaseRelatorio::adicionaFiltro(QWidget* controle)
{
    // between the two stretches, so the filters stand centred in the area
    m_filtros->insertWidget(m_filtros->count() - 1, controle, 0, Qt::AlignHCenter);
}

// Each call replaces GroupBoxPeriodo, frData1 and frData2, and periodoSql and periodoTitulo read
// those members. With the defaults -30 and 0 the period runs from thirty days before today up to
// today.
QGroupBox* TBaseRelatorio::adicionaPeriodo(int diasInicio, int diasFim, bool aoCriar, const QString& titulo)
{
    GroupBoxPeriodo = new QGroupBox(titulo, ScrollBoxInterno);
    GroupBoxPeriodo->setObjectName(QStringLiteral("GroupBoxPeriodo"));
    auto* h = new QHBoxLayout(GroupBoxPeriodo);
    frData1 = new EditData(GroupBoxPeriodo);
    frData1->setObjectName(QStringLiteral("frData1"));
    frData1->setFixedWidth(120);
    frData2 = new EditData(GroupBoxPeriodo);
    frData2->setObjectName(QStringLiteral("frData2"));
    frData2->setFixedWidth(120);
    h->addWidget(frData1);
    h->addWidget(new QLabel(QStringLiteral("a"), GroupBoxPeriodo));
    h->addWidget(frData2);
    adicionaFiltro(GroupBoxPeriodo);
    m_diasInicio = diasInicio;
    m_diasFim = diasFim;
    // Remembers whether FormShow still has to fill the dates. With aoCriar the dates are fixed
    // here, at construction, and FormShow leaves them alone.
    m_periodoAoMostrar = !aoCriar;
    if (aoCriar) {
        frData1->defineData(Relogio::hoje().addDays(diasInicio));
        frData2->defineData(Relogio::hoje().addDays(diasFim));
    }
    // Only the first filter added claims the first focus; a later definePrimeiroFoco call still
    // overrides it.
    if (!m_primeiroFoco)
        m_primeiroFoco = frData1;
    return GroupBoxPeriodo;
}

TFrame_Material* TBaseRelatorio::adicionaMaterial(const QString& titulo)
{
    // defineAoSair calls the virtual Frame_Material1frCodBarrasExit, so a subclass override also
    // runs when the user leaves the code field.
    Frame_Material1 = new TFrame_Material(ScrollBoxInterno);
    Frame_Material1->setTitle(titulo);
    Frame_Material1->setMinimumWidth(440);
    Frame_Material1->defineAoSair([this] { Frame_Material1frCodBarrasExit(); });
    adicionaFiltro(Frame_Material1);
    if (!m_primeiroFoco)
        m_primeiroFoco = Frame_Material1->frCodBarras;
    return Frame_Material1;
}

// Common builder for the four look-up boxes. The combo and button pointers are references to the
// caller's members, so the named public members get filled in. The optional caption becomes the
// combo's buddy label. The refresh button never takes focus, so Tab goes from combo to combo.
void TBaseRelatorio::montaLookup(QGroupBox* caixa, ComboLookup*& combo, QToolButton*& botao, const QString& nomeCombo,
                                 const QString& nomeBotao, const QString& dica, ::FonteDados* lista, const QString& chave,
                                 const QString& exibicao, const QString& rotulo, void (TBaseRelatorio::*reler)())
{
    auto* v = new QVBoxLayout(caixa);
    combo = new ComboLookup(caixa);
    combo->setObjectName(nomeCombo);
    combo->defineLista(lista, chave, exibicao);
    combo->setMaxVisibleItems(10);
    combo->setFixedWidth(300);
    botao = new QToolButton(caixa);
    botao->setObjectName(nomeBotao);
    botao->setIcon(ComponentesModelo::icone(QStringLiteral("filtrar")));
    botao->setToolTip(dica);
    botao->setAccessibleName(dica);
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setAutoRaise(true);
    if (!rotulo.isEmpty()) {
        auto* r = new QLabel(rotulo, caixa);
        r->setBuddy(combo);
        v->addWidget(r);
    }
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(combo);
    h->addWidget(botao);
    v->addLayout(h);
    // Copies the new combo pointer so the click lambda holds the widget itself, not the reference
    // parameter.
    ComboLookup* alvo = combo;
    connect(botao, &QToolButton::clicked, this,
            [this, alvo, reler] { Protegido::executa(this, alvo, [this, reler] { (this->*reler)(); }); });
    adicionaFiltro(caixa);
}

QGroupBox* TBaseRelatorio::adicionaGrupo(const QString& titulo, const QString& rotulo)
{
    // Group, supplier, cost-centre and user boxes differ only in names, data source, key and
    // display columns. Only the group box takes an optional caption above its combo.
    auto* caixa = new QGroupBox(titulo, ScrollBoxInterno);
    caixa->setObjectName(QStringLiteral("GroupBoxGrupo"));
    montaLookup(caixa, frLookupGrupo, BotaoRefreshGrupo, QStringLiteral("frLookupGrupo"), QStringLiteral("BotaoRefreshGrupo"),
                QStringLiteral("Reler lista de grupos"), &DM->DSMemGrupo_Inc, QStringLiteral("T06_NumGrupo"),
                QStringLiteral("T06_Grupo"), rotulo, &TBaseRelatorio::BotaoRefreshGrupoClick);
    return caixa;
}

QGroupBox* TBaseRelatorio::adicionaFornecedor(const QString& titulo)
{
    auto* caixa = new QGroupBox(titulo, ScrollBoxInterno);
    caixa->setObjectName(QStringLiteral("GroupBoxFornec"));
    montaLookup(caixa, frLookupFornec, BotaoRefreshFornec, QStringLiteral("frLookupFornec"),
                QStringLiteral("BotaoRefreshFornec"), QStringLiteral("Reler lista de fornecedores"), &DM->DSMemFornec_Inc,
                QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"), QString(),
                &TBaseRelatorio::BotaoRefreshFornecClick);
    return caixa;
}

QGroupBox* TBaseRelatorio::adicionaCentroCusto(const QString& titulo)
{
    auto* caixa = new QGroupBox(titulo, ScrollBoxInterno);
    caixa->setObjectName(QStringLiteral("GroupBoxCenCusto"));
    montaLookup(caixa, frLookupCenCusto, BotaoRefreshCenCusto, QStringLiteral("frLookupCenCusto"),
                QStringLiteral("BotaoRefreshCenCusto"), QStringLiteral("Reler lista de centros de custo"),
                &DM->DSMemCenCusto_Inc, QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"), QString(),
                &TBaseRelatorio::BotaoRefreshCenCustoClick);
    return caixa;
}

QGroupBox* TBaseRelatorio::adicionaUsuario(const QString& titulo)
{
    auto* caixa = new QGroupBox(titulo, ScrollBoxInterno);
    caixa->setObjectName(QStringLiteral("GroupBoxUsuario"));
    montaLookup(caixa, frLookupUsuario, BotaoRefreshUsuario, QStringLiteral("frLookupUsuario"),
                QStringLiteral("BotaoRefreshUsuario"), QStringLiteral("Reler lista de usuários"), &DM->DSMemUsuario_Inc,
                QStringLiteral("T01_NumUsuario"), QStringLiteral("T01_Usuario"), QString(),
                &TBaseRelatorio::BotaoRefreshUsuarioClick);
    return caixa;
}

// The box is only created and parented, not added to the filter area: the caller places it, with
// adicionaFiltro or a layout of its own.
QCheckBox* TBaseRelatorio::criaCaixa(const QString& nome, const QString& texto, bool marcada, bool paradaTab)
{
    auto* c = new QCheckBox(texto, ScrollBoxInterno);
    c->setObjectName(nome);
    c->setChecked(marcada);
    if (!paradaTab)
        c->setFocusPolicy(Qt::ClickFocus);
    return c;
}

// ---------------------------------------------------------------------------------------------
void TBaseRelatorio::showEvent(QShowEvent* evento)
{
    // Qt sends a show event each time the window is shown, so m_mostrada keeps FormShow and the
    // first focus to the first one.
    TModeloRelatorio::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    ExecutaPasso([this] { FormShow(); });
    // Focus is set after FormShow, once the dates and lists are in place.
    if (m_primeiroFoco)
        Protegido::foca(m_primeiroFoco);
}

void TBaseRelatorio::FormShow()
{
    // frData2 exists whenever frData1 does, because adicionaPeriodo creates both; so only frData1
    // is tested.
    if (frData1 && m_periodoAoMostrar) {
        frData1->defineData(Relogio::hoje().addDays(m_diasInicio));
        frData2->defineData(Relogio::hoje().addDays(m_diasFim));
    }
    // The look-up lists are shared with other windows: loaded here only when nobody has loaded them.
    if (frLookupGrupo) {
        if (!DM->MemGrupo_Inc.aberta())
            BotaoRefreshGrupoClick();
        // Binds the combo again after a possible reload, to the same source montaLookup gave it.
        frLookupGrupo->defineLista(&DM->DSMemGrupo_Inc);
    }
    if (frLookupFornec) {
        if (!DM->MemFornec_Inc.aberta())
            BotaoRefreshFornecClick();
        frLookupFornec->defineLista(&DM->DSMemFornec_Inc);
    }
    if (frLookupCenCusto) {
        if (!DM->MemCenCusto_Inc.aberta())
            BotaoRefreshCenCustoClick();
        frLookupCenCusto->defineLista(&DM->DSMemCenCusto_Inc);
    }
    if (frLookupUsuario) {
        if (!DM->MemUsuario_Inc.aberta())
            BotaoRefreshUsuarioClick();
        frLookupUsuario->defineLista(&DM->DSMemUsuario_Inc);
    }
}

void TBaseRelatorio::BotaoRefreshGrupoClick()
{
    FuncTAB_GRUP::RelerLista_GRUP(DM->MemGrupo_Inc);
}

void TBaseRelatorio::BotaoRefreshFornecClick()
{
    FuncTAB_FORN::RelerLista_FORN(DM->MemFornec_Inc);
}

void TBaseRelatorio::BotaoRefreshCenCustoClick()
{
    FuncTAB_CENC::RelerLista_CENC(DM->MemCenCusto_Inc);
}

// Unlike the other three reloads, which hand the table to a RelerLista helper, this one closes
// MemUsuario_Inc itself before running the query again.
void TBaseRelatorio::BotaoRefreshUsuarioClick()
{
    DM->MemUsuario_Inc.fecha();
    FuncTAB_USUA::Consulta_USUA(DM->MemUsuario_Inc, QString());
}

void TBaseRelatorio::BotaoVisualizaClick()
{
    // A false Validacao stops the action here; the template's preview, print and Excel steps run
    // only after a successful validation.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TBaseRelatorio::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TBaseRelatorio::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}

// ---------------------------------------------------------------------------------------------
bool TBaseRelatorio::executaValidacao(QWidget* foco, const std::function<void()>& passos)
{
    // The lambda captures by reference, which holds because Protegido::executa runs it before
    // returning. Its result is what executaValidacao returns.
    return Protegido::executa(this, foco, [&] {
        try {
            Relatorios1::cursorEspera();
            passos();
            // Binds the pipeline only after passos has finished without throwing, so a failed load
            // does not bind it.
            ppDBPipeline1.defineFonte(DataSource1);
        } catch (...) {
            // Restores the cursor before rethrowing, so the error reported by Protegido::executa
            // is not shown under the wait cursor.
            CursorNormal();
            throw;
        }
    });
}

void TBaseRelatorio::carrega(const QString& sql, const QString& ordem)
{
    // The order is set while the table is closed, so the rows are sorted once, as they load.
    DM->RelMemTable.fecha();
    DM->RelMemTable.defineIndiceCampos(ordem);
    // Points DataSource1 at the table before the query, so the report reads the rows this load
    // brings.
    DataSource1->defineTabela(&DM->RelMemTable);
    FuncSIS_FERR::QueryDinamica_FERR(DM->RelMemTable, sql);
    // Leaves the table on its first row, where the report starts reading.
    DM->RelMemTable.primeiro();
}

void TBaseRelatorio::Frame_Material1frCodBarrasExit()
{
    // The number is cleared first: a failed lookup then leaves no stale material behind.
    m_codigoAchado.clear();
    Frame_Material1->frNumMaterial->setValue(0);
    Frame_Material1->frCodBarrasExit();
    // The picker's lookup sets a number above zero only when it finds a material. For example,
    // code "789" found as material 15 stores "789"; a code not found leaves the number at 0 and
    // m_codigoAchado empty.
    if (Frame_Material1->frNumMaterial->value() > 0)
        m_codigoAchado = Frame_Material1->frCodBarras->text();
}

// Picker trace: the user types "789" and leaves the field, so m_codigoAchado is "789" and this
// returns true with 15. Typing "790" and pressing Visualiza without leaving the field fails the
// first comparison, and the lookup runs here. If "790" is not found, m_codigoAchado stays empty
// and the result is false. With no picker, or a blank code, the result is true with 0, meaning no
// material filter.
bool TBaseRelatorio::materialConfirmado(qint64* numero)
{
    *numero = 0;
    if (!Frame_Material1)
        return true;
    const QString codigo = Frame_Material1->frCodBarras->text();
    if (codigo.trimmed().isEmpty())
        return true;
    if (codigo != m_codigoAchado)
        Frame_Material1frCodBarrasExit();
    if (codigo != m_codigoAchado)
        return false;   // the picker has shown its message
    *numero = Frame_Material1->frNumMaterial->value();
    return true;
}

bool TBaseRelatorio::materialInformado(bool aparado) const
{
    if (!Frame_Material1)
        return false;
    const QString codigo = Frame_Material1->frCodBarras->text();
    // When aparado is false, a code of blanks only, such as "  ", counts as typed.
    return !(aparado ? codigo.trimmed() : codigo).isEmpty();
}

QString TBaseRelatorio::clausulaMaterial(const QString& prefixo, bool aparado) const
{
    // Reads the picker's current number without looking anything up, so Validacao should call
    // materialConfirmado first. For example, prefix P and material 15 give P + "15".
    if (!materialInformado(aparado))
        return {};
    return prefixo + QString::number(Frame_Material1->frNumMaterial->value());
}

QString TBaseRelatorio::dataSql(const EditData* edit)
{
    // Wraps the date text produced by Formatos::dataSql in single quotes, to be used as an SQL
    // literal.
    return QLatin1Char('\'') + Formatos::dataSql(edit->data()) + QLatin1Char('\'');
}

QString TBaseRelatorio::periodoSql(const QString& meio) const
{
    // Needs adicionaPeriodo to have run, since frData1 and frData2 are used without a null test.
    // For example, meio " and " gives 'first date' and 'second date'.
    return dataSql(frData1) + meio + dataSql(frData2);
}

QString TBaseRelatorio::clausulaCombo(const ComboLookup* combo, const QString& prefixo)
{
    // An empty shown text means no row is chosen and there is no filter. A key that does not read
    // as an integer also gives "", so no text the user typed reaches the SQL. For example, key 7
    // with prefix P gives P + "7".
    if (!combo || combo->texto().isEmpty())
        return {};
    bool ok = false;
    const qlonglong chave = combo->valorChave().toLongLong(&ok);
    if (!ok)
        return {};
    return prefixo + QString::number(chave);
}

QString TBaseRelatorio::periodoTitulo() const
{
    // Like periodoSql, this needs the period box to exist.
    return Formatos::formataData(frData1->data()) + QStringLiteral(" a ") + Formatos::formataData(frData2->data());
}

QString TBaseRelatorio::formatoQtd()
{
    // Without a data module the format falls back to zero decimal places; formatoVal below does
    // the same.
    return Formatos::formatoCasas(DM ? DM->vCasasDecQtd : 0);
}

QString TBaseRelatorio::formatoVal()
{
    return Formatos::formatoCasas(DM ? DM->vCasasDecVal : 0);
}

QString TBaseRelatorio::numeroRotulo(const Decimal& valor, int casas)
{
    return Formatos::formataNumero(valor, Formatos::formatoCasas(casas));
}

void TBaseRelatorio::defineFormato(const QString& item, const QString& formato)
{
    // Tries the name as a Campo first and then as a Soma; a name that is neither changes nothing
    // and reports nothing.
    if (auto* c = ppReport1.item<Campo>(item))
        c->formato = formato;
    else if (auto* s = ppReport1.item<Soma>(item))
        s->formato = formato;
}

double TBaseRelatorio::adicionaTitulosColunas(Banda& banda, double topo, const QString& titulos, const QString& regua,
                                              const QString& nome, double esquerda)
{
    const Fonte c10 = Fonte::courier(10);
    const double l = Metricas::de(c10).alturaLinha();
    // The label width is the longer of the two texts times one Courier 10 character width, plus 1,
    // capped at the space left from esquerda. For example, a 40-character heading over a
    // 42-character rule is 42 widths plus 1 wide.
    const double largura = std::min(std::max(titulos.size(), regua.size()) * Metricas::de(c10).larguraCaractere() + 1,
                                    LarguraUtil - esquerda);
    // The two labels are named nome + "1" for the heading and nome + "2" for the rule, one line
    // below it. The returned value is topo plus two line heights, where the next content can
    // start.
    banda.adicionaRotulo(nome + QStringLiteral("1"), QRectF(esquerda, topo, largura, l), titulos, c10);
    banda.adicionaRotulo(nome + QStringLiteral("2"), QRectF(esquerda, topo + l, largura, l), regua, c10);
    return topo + 2 * l;
}

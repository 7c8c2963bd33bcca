/*
 * Prints barcode labels for materials on an A4 label sheet. The user picks a range of material
 * numbers and a copy count. Each Add click queries the active, non-excluded materials in that
 * range and appends one zero-padded row per copy to MemTable2, which the grid shows. Preview and
 * print first insert blank rows so printing starts at the chosen column and line, then point the
 * report pipeline at MemTable2. Afterwards they close MemTable2 whatever the outcome, so each run
 * needs the list to be built again. The report itself has only a detail band, holding a barcode
 * and the number under it, laid out in columns on the sheet.
 */
#include "T04_MATE_CodBar.h"

#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/templates/ComponentesModelo.h"
#include "shell/templates/Protegido.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Relatorios;

namespace {

// The query stops at a comparison so TextoSQL can append the start number, kSqlFinal and the end
// number. A start above the end matches no material.
const QString kSql = QStringLiteral(
    "Select T04_Material, T04_NumMaterial From T04_MATE            Where not T04_Desativado  and T04_Exclusao is Null "
    "and T04_NumMaterial >=  ");
const QString kSqlFinal = QStringLiteral(" and T04_NumMaterial <=  ");
const QString MsgSemEtiquetas = QStringLiteral("Não foram escolhidos os materiais para a impressão das etiquetas.");

QSpinBox* spin(QWidget* pai, const QString& nome, int minimo, int maximo, int largura)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(minimo, maximo);   // at most as many digits as the maximum has
    s->setValue(minimo);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s->setFixedWidth(largura);
    return s;
}

QLabel* rotulo(QWidget* pai, const QString& texto, QWidget* controle)
{
    auto* l = new QLabel(texto, pai);
    l->setBuddy(controle);
    return l;
}

// The number column in Courier New, as the labels print it.
class DelegadoNumero : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        // pointSizeF() is -1 when the view's font is set in pixels, and 10 points is used then.
        f.setPointSizeF(opcao->font.pointSizeF() > 0 ? opcao->font.pointSizeF() : 10);
        opcao->font = f;
    }
};

}  // namespace

TFormT04_MATE_CodBar::TFormT04_MATE_CodBar(QWidget* pai) : TModeloRelatorio(pai)
{
    setObjectName(QStringLiteral("FormT04_MATE_CodBar"));
    setWindowTitle(QStringLiteral("Etiqueta com Código de Barras"));
    resize(720, 470);

    // MemTable2 holds the labels to print. MEM_NumMaterial is six characters, matching the
    // zero-padded number IncluiEtiquetas writes.
    MemTable2 = new TabelaMemoria(QStringLiteral("MemTable2"), this);
    MemTable2->defineCampos({DefCampo{QStringLiteral("MEM_NumMaterial"), TipoCampo::Texto, 6, {}, {}, {}},
                             DefCampo{QStringLiteral("MEM_Material"), TipoCampo::Texto, 60, {}, {}, {}}});
    DataSource2 = new ::FonteDados(MemTable2, this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));

    // ---- filter area: the range and the start position at the left, the list at the right ----
    auto* grade = new QGridLayout(ScrollBoxInterno);
    grade->setContentsMargins(10, 10, 10, 10);
    grade->setHorizontalSpacing(12);
    grade->setVerticalSpacing(10);

    GroupBox1 = new QGroupBox(QStringLiteral(" No. dos Itens a serem impressos "), ScrollBoxInterno);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Material numbers go up to 999999, so the padded label number always fits six digits. Copies
    // per material go up to 99.
    frInicial = spin(GroupBox1, QStringLiteral("frInicial"), 1, 999999, 90);
    frFinal = spin(GroupBox1, QStringLiteral("frFinal"), 1, 999999, 90);
    frQtd = spin(GroupBox1, QStringLiteral("frQtd"), 1, 99, 60);
    BotaoAdicionaItem = new QToolButton(GroupBox1);
    BotaoAdicionaItem->setObjectName(QStringLiteral("BotaoAdicionaItem"));
    BotaoAdicionaItem->setText(QStringLiteral("Adiciona"));
    BotaoAdicionaItem->setIcon(ComponentesModelo::icone(QStringLiteral("incluir")));
    BotaoAdicionaItem->setIconSize(QSize(24, 24));
    BotaoAdicionaItem->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BotaoAdicionaItem->setToolTip(QStringLiteral("Inclui o item informado na entrada atual."));
    BotaoAdicionaItem->setFixedSize(76, 52);
    {
        QFont f = BotaoAdicionaItem->font();
        f.setBold(true);
        BotaoAdicionaItem->setFont(f);
    }
    auto* g1 = new QGridLayout(GroupBox1);
    g1->setHorizontalSpacing(8);
    g1->addWidget(rotulo(GroupBox1, QStringLiteral("Inicial"), frInicial), 0, 0);
    g1->addWidget(rotulo(GroupBox1, QStringLiteral("Final"), frFinal), 0, 1);
    g1->addWidget(rotulo(GroupBox1, QStringLiteral("Qtd."), frQtd), 0, 2);
    g1->addWidget(frInicial, 1, 0);
    g1->addWidget(frFinal, 1, 1);
    g1->addWidget(frQtd, 1, 2);
    g1->addWidget(BotaoAdicionaItem, 0, 3, 2, 1, Qt::AlignVCenter);

    GroupBox2 = new QGroupBox(QStringLiteral(" Iniciar a impressão a partir da "), ScrollBoxInterno);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The start position is bounded by the sheet: Colunas columns of LinhasPorColuna labels each.
    frColuna = spin(GroupBox2, QStringLiteral("frColuna"), 1, Colunas, 60);
    frLinha = spin(GroupBox2, QStringLiteral("frLinha"), 1, LinhasPorColuna, 60);
    auto* g2 = new QGridLayout(GroupBox2);
    g2->setHorizontalSpacing(8);
    g2->addWidget(rotulo(GroupBox2, QStringLiteral("Coluna"), frColuna), 0, 0);
    g2->addWidget(rotulo(GroupBox2, QStringLiteral("Linha"), frLinha), 0, 1);
    g2->addWidget(frColuna, 1, 0);
    g2->addWidget(frLinha, 1, 1);
    g2->setColumnStretch(2, 1);

    PanelNotas = new QWidget(ScrollBoxInterno);
    PanelNotas->setObjectName(QStringLiteral("PanelNotas"));
    PanelNotas->setAttribute(Qt::WA_StyledBackground, true);
    GerenciadorEstilos::AplicaFolha(
        PanelNotas, GerenciadorEstilos::Fundo(QStringLiteral("#PanelNotas"), QStringLiteral("dicaBase"), QStringLiteral("dicaTexto"))
                        + QStringLiteral("#PanelNotas { border: 1px solid @borda; border-radius: 3px; }"));
    auto* ln = new QVBoxLayout(PanelNotas);
    ln->setContentsMargins(8, 6, 8, 6);
    ln->setSpacing(2);
    auto* nota1 = new QLabel(QStringLiteral("Etiqueta p/ Laser ou Ink Jet: A4 - 38,2 x 21,2  (5 colunas)"), PanelNotas);
    nota1->setObjectName(QStringLiteral("Label6"));
    auto* nota2 = new QLabel(QStringLiteral("Modelo PIMACO A4251 / A4351"), PanelNotas);
    nota2->setObjectName(QStringLiteral("Label7"));
    {
        QFont f = nota2->font();
        f.setBold(true);
        nota2->setFont(f);
    }
    ln->addWidget(nota1);
    ln->addWidget(nota2);

    DBGrid1 = new GradeDados(ScrollBoxInterno);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->defineOrdenacaoPorTitulo(false);   // the list keeps the order the labels print in
    DBGrid1->defineFonte(DataSource2);
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("MEM_NumMaterial"), QStringLiteral("Número"), Qt::AlignLeft | Qt::AlignVCenter, 80),
                            ColunaGrade(QStringLiteral("MEM_Material"), QStringLiteral("Material"))});
    // Column 0 shows the padded number in a monospace font so the digits line up.
    DBGrid1->setItemDelegateForColumn(0, new DelegadoNumero(DBGrid1));
    DBGrid1->setMinimumWidth(330);

    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(10);
    esquerda->addWidget(GroupBox1);
    esquerda->addWidget(GroupBox2);
    esquerda->addWidget(PanelNotas);
    esquerda->addStretch(1);
    grade->addLayout(esquerda, 0, 0);
    grade->addWidget(DBGrid1, 0, 1);
    grade->setColumnStretch(1, 1);

    setTabOrder(frInicial, frFinal);
    setTabOrder(frFinal, frQtd);
    setTabOrder(frQtd, BotaoAdicionaItem);
    setTabOrder(BotaoAdicionaItem, frColuna);
    setTabOrder(frColuna, frLinha);
    setTabOrder(frLinha, DBGrid1);

    // no spreadsheet for labels
    BotaoExcel->setVisible(false);
    BotaoExcel->setEnabled(false);

    connect(BotaoAdicionaItem, &QToolButton::clicked, this, [this] { BotaoAdicionaItemClick(); });

    // The label layout is built once here. ppReport1BeforePrint restores its page size and top
    // margin before each production.
    montaEtiqueta();
}

TFormT04_MATE_CodBar::~TFormT04_MATE_CodBar()
{
    // the grid goes before the list it shows
    delete DBGrid1;
}

// The report: A4 portrait, top margin 10 mm and no other margin, 5 columns of 40 mm filled from top to
// bottom, one label (21,2 mm) per row; neither page header nor page footer.
void TFormT04_MATE_CodBar::montaEtiqueta()
{
    ConfigPagina& p = ppReport1.pagina;
    p.largura = 210;
    p.altura = 297;
    p.paisagem = false;
    p.margemSuperior = MargemSuperiorMm;
    p.margemEsquerda = 0;
    p.margemDireita = 0;
    p.margemInferior = 0;
    p.colunas = Colunas;
    p.larguraColuna = LarguraColunaMm;
    p.espacoColunas = 0;
    // The header and footer bands are hidden, so the page holds only label rows.
    ppReport1HeaderBand1()->visivel = false;
    ppReport1FooterBand1()->visivel = false;
    // never printed: the name of the print job
    ppRelator()->texto = windowTitle();

    Banda* det = ppReport1DetailBand1();
    det->altura = AlturaEtiquetaMm;
    // Both the barcode and the text under it read MEM_NumMaterial. Their positions are in
    // millimetres within one label.
    CodigoBarras* barras = det->adicionaCodigoBarras(QStringLiteral("ppDBBarCode1"), QRectF(11.377, 4.498, 26.988, 7.408),
                                                     QStringLiteral("MEM_NumMaterial"));
    barras->modulo = 0.254;
    barras->alinhamento = Alinhamento::Esquerda;
    barras->cor = Qt::black;   // the window text of the printed page, whatever the screen's style
    det->adicionaCampo(QStringLiteral("ppDBText1"), QRectF(5.556, 11.906, 30.163, 3.44), QStringLiteral("MEM_NumMaterial"),
                       Fonte::arial(7, true), Alinhamento::Centro);
}

void TFormT04_MATE_CodBar::showEvent(QShowEvent* evento)
{
    TModeloRelatorio::showEvent(evento);
    // Focus and selection are set only on the first show, so returning to the window keeps what
    // the user was editing.
    if (!m_mostrada) {
        m_mostrada = true;
        frInicial->setFocus();
        frInicial->selectAll();
    }
}

QString TFormT04_MATE_CodBar::TextoSQL() const
{
    return kSql + QString::number(frInicial->value()) + kSqlFinal + QString::number(frFinal->value());
}

void TFormT04_MATE_CodBar::BotaoAdicionaItemClick()
{
    // The SQL is read from the range boxes before the guarded block runs.
    const QString sql = TextoSQL();
    Protegido::executa(this, BotaoVisualiza, [&] {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // RelMemTable is closed and refilled by the query on every click. MemTable2 is not
            // cleared, so successive clicks add up their labels.
            DM->RelMemTable.fecha();
            FuncSIS_FERR::QueryDinamica_FERR(DM->RelMemTable, sql);
            IncluiEtiquetas(DM->RelMemTable, *MemTable2);
            CursorNormal();
        } catch (...) {
            // The cursor is restored on both paths, and the exception is rethrown to
            // Protegido::executa.
            CursorNormal();
            throw;
        }
    });
}

void TFormT04_MATE_CodBar::IncluiEtiquetas(TabelaMemoria& origem, TabelaMemoria& destino)
{
    // The first Add after a preview or print reopens the list that those closed.
    if (!destino.aberta())
        destino.abre();
    const int copias = frQtd->value();
    const int n = origem.contaRegistros();
    destino.iniciaAtualizacao();
    try {
        for (int i = 0; i < n; ++i) {
            // Numbers are zero-padded to six digits, so material 42 becomes 000042, the text both
            // the barcode and the grid show.
            const QString numero = QStringLiteral("%1").arg(origem.valorEm(i, u"T04_NumMaterial").toLongLong(), 6, 10, QLatin1Char('0'));
            const QString nome = origem.valorEm(i, u"T04_Material").toString();
            // Each material gets frQtd consecutive rows; a range of 3 materials with Qtd. 2 adds 6
            // labels.
            for (int c = 0; c < copias; ++c) {
                destino.adiciona();
                destino.defineValor(u"MEM_NumMaterial", numero);
                destino.defineValor(u"MEM_Material", nome);
                destino.grava();
            }
        }
    } catch (...) {
        // An exception still ends the update before it propagates.
        destino.terminaAtualizacao();
        throw;
    }
    destino.terminaAtualizacao();
    origem.primeiro();
}

void TFormT04_MATE_CodBar::PulaEtiquetas()
{
    const int n = (frColuna->value() - 1) * LinhasPorColuna + (frLinha->value() - 1);
    if (n <= 0)
        return;
    MemTable2->iniciaAtualizacao();
    MemTable2->primeiro();
    for (int i = 0; i < n; ++i) {
        // Blank records are inserted from the first record on, ahead of the labels. The table then
        // goes back to its first record for printing.
        MemTable2->insere();
        MemTable2->grava();
    }
    MemTable2->terminaAtualizacao();
    MemTable2->primeiro();
}

bool TFormT04_MATE_CodBar::Validacao()
{
    return Protegido::executa(this, frInicial, [&] {
        try {
            // A closed or empty list stops the run with MsgSemEtiquetas. Because preview and print
            // close MemTable2 afterwards, a second run without a new Add also stops here, and the
            // blanks from PulaEtiquetas never pile up.
            if (!MemTable2->aberta() || MemTable2->vazia())
                throw ErroVorrelo(MsgSemEtiquetas);
            PulaEtiquetas();
            // The report reads its labels from MemTable2 through DataSource2.
            ppDBPipeline1.defineFonte(DataSource2);
        } catch (...) {
            CursorNormal();
            throw;
        }
    });
}

void TFormT04_MATE_CodBar::BotaoVisualizaClick()
{
    // the list is emptied after the preview, whatever its outcome
    struct Fecha {
        TabelaMemoria* t;
        ~Fecha() { t->fecha(); }
    } fecha{MemTable2};
    // Validacao inserts the blank labels, and the preview runs only if it succeeds. Fecha's
    // destructor closes MemTable2 on every exit path, exceptions included.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void TFormT04_MATE_CodBar::BotaoImprimeClick()
{
    // As with the preview, the list is closed after printing whatever the outcome.
    struct Fecha {
        TabelaMemoria* t;
        ~Fecha() { t->fecha(); }
    } fecha{MemTable2};
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void TFormT04_MATE_CodBar::BotaoExcelClick()
{
}

void TFormT04_MATE_CodBar::ppReport1BeforePrint()
{
    // The page size is also set back to A4 before each production.
    ppReport1.pagina.altura = 297;
    ppReport1.pagina.largura = 210;
    // The sheet's labels stand where the sheet has them: the reports' top margin setting (which the
    // template applies before every production) would move them and push the 13th line off the page.
    ppReport1.pagina.margemSuperior = MargemSuperiorMm;
}

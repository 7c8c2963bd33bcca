/*
 * Lists the server's backups in an in-memory table, shows them through a data grid and restores
 * the one the user picks. The constructor lays out the centred warning, the two-field table and
 * grid, and the buttons. The list is fetched only on the first show, in FormShow, which reveals
 * the grid only when loading succeeded. BotaoOKClick depends on that: it does nothing while the
 * grid is hidden or the table is empty, asks for confirmation, restores the current row's file and
 * then restarts the program.
 */
#include "SIS_FERR_Restor.h"

#include "FuncSIS_FERR.h"
#include "shell/DataModu.h"
#include "shell/Funcoes.h"
#include "shell/Prog000.h"

#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Makes every cell it draws bold. It is installed only on column 0, the file names.
class DelegadoNegrito : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->font.setBold(true);
    }
};

// Builds one field definition for MemTable1. A size of 0 is the default, for fields such as the
// integer Tamanho that are given no length.
DefCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0)
{
    DefCampo c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    return c;
}

} // namespace

TFormSIS_FERR_Restor::TFormSIS_FERR_Restor(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormSIS_FERR_Restor"), QStringLiteral("Restaura Cópia de Segurança (Restore)"),
                       QStringLiteral("O banco de dados volta a ser o de um backup anterior."), pai),
      MemTable1(QStringLiteral("MemTable1"))
{
    Memo1 = new QTextEdit(Corpo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("Os dados atuais do banco de dados serão apagados e \n"
                                       "substituídos pela backup a ser restaurado.\n"
                                       "Use esta opção somente no caso de problemas \n"
                                       "com o banco de dados."));
    // The text has four lines, so it has four blocks. Merging the alignment over a whole-document
    // selection centres all of them, where a plain cursor would centre only the first.
    QTextCursor c(Memo1->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(f);
    Memo1->setFixedHeight(92);
    Memo1->setFocusPolicy(Qt::NoFocus);
    layoutCorpo->addWidget(Memo1);

    MemTable1.defineCampos({campo(QStringLiteral("NomeArquivo"), TipoCampo::Texto, 40),
                            campo(QStringLiteral("Tamanho"), TipoCampo::Inteiro)});
    DataSource1 = new FonteDados(&MemTable1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->defineAutoEdicao(false);
    DBGrid1 = new GradeDados(Corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->defineFonte(DataSource1);
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("NomeArquivo"), QStringLiteral("Selecione o backup a ser restaurado"),
                                        Qt::AlignLeft | Qt::AlignVCenter, 250),
                            ColunaGrade(QStringLiteral("Tamanho"), QStringLiteral("Tamanho (em KB)"),
                                        Qt::AlignRight | Qt::AlignVCenter, 130)});
    // Column 0 is NomeArquivo, the first ColunaGrade defined above.
    DBGrid1->setItemDelegateForColumn(0, new DelegadoNegrito(DBGrid1));
    // Sorting on a title click goes only through the tituloClicado connection below, where
    // DBGrid1TitleClick first checks that the table is open.
    DBGrid1->defineOrdenacaoPorTitulo(false);
    DBGrid1->setMinimumHeight(220);
    // The grid stays hidden until FormShow has loaded the list. BotaoOKClick tests isVisible, so a
    // restore cannot act on a list that never loaded.
    DBGrid1->hide();
    layoutCorpo->addWidget(DBGrid1, 1);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"));
    BotaoOK = adicionaBotao(QStringLiteral("BotaoOK"), QStringLiteral("Restaurar"), QStringLiteral("restaurar"),
                            QStringLiteral("Restaura o backup selecionado"), true);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormSIS_FERR_Restor::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormSIS_FERR_Restor::BotaoFecharClick);
    connect(DBGrid1, &GradeDados::tituloClicado, this, [this](int coluna, const QString&) { DBGrid1TitleClick(coluna); });
    defineFolhaExtra(QStringLiteral("#Memo1 { border: 1px solid @borda; border-radius: 4px; background: @janela;"
                                    "  color: @aviso; font-weight: bold; padding: 4px; }"));
    // Tab order is grid, then Restaurar, then Fechar.
    setTabOrder(DBGrid1, BotaoOK);
    setTabOrder(BotaoOK, BotaoFechar);
    resize(460, 470);

    // FormCreate: the overlay goes behind this window.
    if (Form000)
        Form000->vFlagModal = true;
}

QString TFormSIS_FERR_Restor::vDirecaoIndice() const
{
    return DBGrid1->direcaoIndice();
}

void TFormSIS_FERR_Restor::showEvent(QShowEvent* ev)
{
    JanelaFerramenta::showEvent(ev);
    // The server is asked for the list only on the first show, not each time the window is shown
    // again.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TFormSIS_FERR_Restor::FormShow()
{
    // If loading fails, the grid stays hidden, so only the warning and the buttons remain and
    // Restaurar does nothing.
    DBGrid1->hide();
    try {
        MemTable1.abre();
        FuncSIS_FERR::ListaArquivosBackups_FERR(MemTable1);
        // A failure the server reported loads nothing: it is a failure all the same.
        if (!FuncSIS_FERR::vErroServidor.isEmpty())
            throw ErroVorrelo(FuncSIS_FERR::vErroServidor);
    } catch (const ErroVorrelo& e) {
        // On any failure the method returns here, before the grid is shown.
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    // The cursor starts on the first row, so Restaurar acts on that backup unless the user selects
    // another.
    MemTable1.primeiro();
    DBGrid1->show();
    DBGrid1->setFocus();
}

void TFormSIS_FERR_Restor::BotaoOKClick()
{
    // Nothing happens when loading failed (grid hidden), when the table is closed or when it has
    // zero records.
    if (!DBGrid1->isVisible() || !MemTable1.aberta() || MemTable1.contaRegistros() < 1)
        return;
    // Any answer other than Yes leaves the database untouched.
    if (TDM::MyMessage(QStringLiteral("Confirma a restauração do backup ?\rEsta operação não poderá ser desfeita."),
                       QStringLiteral("YesNo"), TipoDialogo::Confirmacao, this)
        != TDM::RespostaSim)
        return;
    try {
        FuncSIS_FERR::Restore_FERR(MemTable1.comoTexto(u"NomeArquivo"));
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        // After a failed restore the window stays open with focus on the grid, so another backup
        // can be chosen.
        DBGrid1->setFocus();
        return;
    }
    TDM::MyMessage(QStringLiteral("Operação realizada com sucesso. Será necessário reiniciar o programa."),
                   QStringLiteral("OK"), TipoDialogo::Informacao, this);
    // The restart follows only a restore that did not throw.
    ReiniciaPrograma();
}

void TFormSIS_FERR_Restor::DBGrid1TitleClick(int coluna)
{
    if (!MemTable1.aberta())
        return;
    DBGrid1->ordenaPelaColuna(coluna);
}

void TFormSIS_FERR_Restor::BotaoFecharClick()
{
    // Closes the dialog with a rejected result.
    reject();
}

/*
 * Runs the backup window. A few notice labels sit over a name edit that is preset to today's
 * proposed name. OK rejects a blank name, reads the optional second folder from the settings table
 * and calls Backup_FERR. It then shows the server's answer and closes. A thrown error is shown and
 * the window stays open, so the name can be changed and tried again.
 */
#include "SIS_FERR_Backup.h"

#include "FuncSIS_FERR.h"
#include "shell/DataModu.h"
#include "shell/Prog000.h"
#include "shell/Relogio.h"
#include "platform/widgets/EditTexto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormSIS_FERR_Backup::TFormSIS_FERR_Backup(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormSIS_FERR_Backup"), QStringLiteral("Realiza Cópia de Segurança (Backup)"),
                       QStringLiteral("Grava uma cópia do banco de dados no servidor."), pai)
{
    auto* atencao = new QLabel(QStringLiteral("Atenção"), Corpo);
    atencao->setObjectName(QStringLiteral("LabelAtencao"));
    layoutCorpo->addWidget(atencao);
    auto* l1 = new QLabel(QStringLiteral("Normalmente não é necessário alterar nada nesta tela, bastando o OK."), Corpo);
    l1->setObjectName(QStringLiteral("Label2"));
    l1->setWordWrap(true);
    layoutCorpo->addWidget(l1);
    auto* l2 = new QLabel(QStringLiteral("Após a conclusão do backup, copie o arquivo gerado para um pendrive."), Corpo);
    l2->setObjectName(QStringLiteral("Label3"));
    l2->setWordWrap(true);
    layoutCorpo->addWidget(l2);
    layoutCorpo->addSpacing(6);
    auto* rotulo = new QLabel(QStringLiteral("Nome do backup a ser gerado"), Corpo);
    rotulo->setObjectName(QStringLiteral("Label1"));
    layoutCorpo->addWidget(rotulo);
    frArquivo = new EditTexto(EditTexto::Caixa::Normal, 100, Corpo);
    frArquivo->setObjectName(QStringLiteral("frArquivo"));
    rotulo->setBuddy(frArquivo);
    layoutCorpo->addWidget(frArquivo);
    layoutCorpo->addStretch(1);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"));
    BotaoOK = adicionaBotao(QStringLiteral("BotaoOK"), QStringLiteral("OK"), QStringLiteral("backup"),
                            QStringLiteral("Gera o backup"), true);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormSIS_FERR_Backup::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormSIS_FERR_Backup::BotaoFecharClick);
    // The warning heading uses the style's @aviso colour in bold at 15 pixels.
    defineFolhaExtra(QStringLiteral("#Corpo #LabelAtencao { color: @aviso; font-weight: bold; font-size: 15px; }"));
    setTabOrder(frArquivo, BotaoOK);
    setTabOrder(BotaoOK, BotaoFechar);
    setFixedWidth(500);

    // FormCreate: the overlay goes behind this window; today's name.
    if (Form000)
        Form000->vFlagModal = true;
    // The date comes from Relogio::hoje, and NomeProposto turns it into the file name.
    frArquivo->setText(NomeProposto(Relogio::hoje()));
    frArquivo->setFocus();
}

QString TFormSIS_FERR_Backup::NomeProposto(const QDate& dia)
{
    // The date is written as a four-digit year, a two-digit month and a two-digit day, so the
    // names of daily backups sort in date order.
    return QStringLiteral("BackupVorrelo1-") + dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db3");
}

void TFormSIS_FERR_Backup::BotaoOKClick()
{
    // A name of only spaces counts as empty, but the text sent at the call below is the untrimmed
    // edit text.
    if (frArquivo->text().trimmed().isEmpty()) {
        TDM::MyMessage(QStringLiteral("É necessário informar o nome do backup a ser gerado."), QStringLiteral("OK"),
                       TipoDialogo::Erro, this);
        frArquivo->setFocus();
        return;
    }
    const TabelaMemoria& conf = DM->MemConfig;
    // The folder is read only when the settings table is open, has a row and has the field.
    // Otherwise it is empty and the server receives an empty second destination.
    const QString pasta2 = conf.aberta() && !conf.vazia() && conf.temCampo(u"T03_PastaBackup")
                               ? conf.comoTexto(u"T03_PastaBackup")
                               : QString();
    QString resposta;
    try {
        resposta = FuncSIS_FERR::Backup_FERR(frArquivo->text(), pasta2);
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        // Returning without accept keeps the window open with the typed name, ready for another
        // try.
        return;
    }
    TDM::MyMessage(resposta, QStringLiteral("OK"), TipoDialogo::Informacao, this);
    // The dialog closes only after the success message has been acknowledged.
    accept();
}

void TFormSIS_FERR_Backup::BotaoFecharClick()
{
    reject();
}

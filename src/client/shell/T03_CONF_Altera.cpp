/*
 * Builds the "Configuração do Sistema" tool window and moves settings between it, the server and
 * the data module. The construction step lays out five group boxes (reports, other options,
 * main-window picture, backup folder, style) and fills the style list. On the first show, FormShow
 * loads the settings row into DM->MemConfig with Consulta_CONF, and CarregaConfiguracao copies
 * that row into the controls. Choosing a picture copies it into the program folder and previews
 * it, but only if its content is JPEG. Gravar first writes MemConfig and the server, restoring the
 * previous row if either step throws. Only after that does it update the data module, Config1.ini
 * and the active style.
 */
#include "T03_CONF_Altera.h"

#include "DataModu.h"
#include "Estilos.h"
#include "FuncTAB_CONF.h"
#include "Prog000.h"
#include "Programa.h"

#include "platform/widgets/DialogoArquivo.h"
#include "platform/widgets/EditTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* rotulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    return l;
}

// The "nota" property gives the style sheet a hook for these notes, and word wrap keeps long notes
// inside the group box width.
QLabel* nota(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setProperty("nota", true);
    l->setWordWrap(true);
    return l;
}

// The spin box range bounds whatever can be saved: a value outside it is clamped by QSpinBox when
// it is loaded.
QSpinBox* spin(const QString& nome, int minimo, int maximo, QWidget* pai)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(minimo, maximo);
    s->setFixedWidth(70);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// The program folder's file of that name (a name with a folder stays as it is).
QString naPastaDoPrograma(const QString& nome)
{
    // A relative name is joined to DM->vPasta by plain concatenation; for example, vPasta "/prog/"
    // and "foto1.jpg" give "/prog/foto1.jpg".
    const QFileInfo info(nome);
    return info.isAbsolute() ? nome : DM->vPasta + nome;
}

} // namespace

QString TFormT03_CONF_Altera::MensagemFoto()
{
    return QStringLiteral("Não foi possível exibir a foto selecionada. É possível que o arquivo não exista.\r"
                          "ou não esteja no formato válido(JPG). Verifique e tente novamente. ");
}

QString TFormT03_CONF_Altera::MensagemGravacao()
{
    return QStringLiteral("Ocorreu um erro na gravação dos dados. Tente novamente.");
}

TFormT03_CONF_Altera::TFormT03_CONF_Altera(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormT03_CONF_Altera"), QStringLiteral("Configuração do Sistema"),
                       QStringLiteral("Relatórios, foto da tela principal, casas decimais, backups e aparência."), pai)
{
    // Layout: reports and options are stacked in column 0, the picture box takes column 1 across
    // rows 0 and 1, and the backup and style boxes span both columns in rows 2 and 3.
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(14);
    grade->setVerticalSpacing(10);
    layoutCorpo->addLayout(grade);

    // Reports.
    auto* boxRel = new QGroupBox(QStringLiteral(" Dados para Emissão de Relatórios "), Corpo);
    boxRel->setObjectName(QStringLiteral("GroupBoxRelatorios"));
    auto* gr = new QGridLayout(boxRel);
    gr->setVerticalSpacing(6);
    frRodape = new EditTexto(EditTexto::Caixa::Normal, 60, boxRel);
    frRodape->setObjectName(QStringLiteral("frRodape"));
    frMargem = spin(QStringLiteral("frMargem"), 10, 90, boxRel);
    CheckRelat = new QCheckBox(QStringLiteral("Exibir os relatórios com o mesmo tamanho da tela principal."), boxRel);
    CheckRelat->setObjectName(QStringLiteral("CheckRelat"));
    gr->addWidget(rotulo(QStringLiteral("Rodapé"), boxRel), 0, 0, 1, 2);
    gr->addWidget(frRodape, 1, 0, 1, 2);
    gr->addWidget(rotulo(QStringLiteral("Margem Superior nos Relatórios"), boxRel), 2, 0);
    gr->addWidget(frMargem, 2, 1, Qt::AlignRight);
    gr->addWidget(CheckRelat, 3, 0, 1, 2);
    grade->addWidget(boxRel, 0, 0);

    // Other options.
    auto* boxOpc = new QGroupBox(QStringLiteral(" Opções Diversas "), Corpo);
    boxOpc->setObjectName(QStringLiteral("GroupBoxOpcoes"));
    auto* go = new QGridLayout(boxOpc);
    go->setVerticalSpacing(6);
    frDecimaisVal = spin(QStringLiteral("frDecimaisVal"), 0, 5, boxOpc);
    frDecimaisQtd = spin(QStringLiteral("frDecimaisQtd"), 0, 5, boxOpc);
    frCriarAtalho = new QCheckBox(QStringLiteral("Criar atalho do programa na área de trabalho do Windows."), boxOpc);
    frCriarAtalho->setObjectName(QStringLiteral("frCriarAtalho"));
    // Click-only focus keeps both check boxes out of Tab navigation, which matches their absence
    // from the setTabOrder chain below.
    frCriarAtalho->setFocusPolicy(Qt::ClickFocus);
    frAvisoEstoq = new QCheckBox(QStringLiteral("Avisar se o item atingiu o estoque mínimo após o lançamento."), boxOpc);
    frAvisoEstoq->setObjectName(QStringLiteral("frAvisoEstoq"));
    frAvisoEstoq->setFocusPolicy(Qt::ClickFocus);
    go->addWidget(rotulo(QStringLiteral("Qtd. de casas decimais para os valores"), boxOpc), 0, 0);
    go->addWidget(frDecimaisVal, 0, 1, Qt::AlignRight);
    go->addWidget(rotulo(QStringLiteral("Qtd. de casas decimais para as quantidades"), boxOpc), 1, 0);
    go->addWidget(frDecimaisQtd, 1, 1, Qt::AlignRight);
    go->addWidget(frCriarAtalho, 2, 0, 1, 2);
    go->addWidget(frAvisoEstoq, 3, 0, 1, 2);
    grade->addWidget(boxOpc, 1, 0);

    // The main window's picture.
    auto* boxFoto = new QGroupBox(QStringLiteral(" Nome  do arquivo contendo a foto para tela principal "), Corpo);
    boxFoto->setObjectName(QStringLiteral("GroupBoxFoto"));
    auto* gf = new QVBoxLayout(boxFoto);
    gf->setSpacing(6);
    auto* linhaFoto = new QHBoxLayout;
    linhaFoto->setSpacing(4);
    // Without a case or limit argument, this field is built with EditTexto's defaults, unlike
    // frRodape.
    frArquivo = new EditTexto(boxFoto);
    frArquivo->setObjectName(QStringLiteral("frArquivo"));
    BotaoFoto = botaoIcone(boxFoto, QStringLiteral("BotaoFoto"), QStringLiteral("arquivo"),
                           QStringLiteral("Escolher a foto"));
    linhaFoto->addWidget(frArquivo, 1);
    linhaFoto->addWidget(BotaoFoto);
    gf->addLayout(linhaFoto);
    Image1 = new QLabel(boxFoto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(260, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->hide();
    auto* quadro = new QFrame(boxFoto);
    quadro->setObjectName(QStringLiteral("QuadroFoto"));
    quadro->setFrameShape(QFrame::StyledPanel);
    quadro->setFrameShadow(QFrame::Sunken);
    // The frame is 4 pixels larger than Image1 in each direction, which leaves room for the
    // 2-pixel margins on each side.
    quadro->setFixedSize(264, 154);
    auto* lq = new QVBoxLayout(quadro);
    lq->setContentsMargins(2, 2, 2, 2);
    lq->addWidget(Image1, 0, Qt::AlignCenter);
    gf->addWidget(quadro, 0, Qt::AlignHCenter);
    gf->addWidget(nota(QStringLiteral("Observações: O arquivo deve estar no formato JPG. "), boxFoto));
    gf->addWidget(nota(QStringLiteral(" A alteração só terá efeito na próxima vez que o programa for iniciado."), boxFoto));
    gf->addStretch(1);
    grade->addWidget(boxFoto, 0, 1, 2, 1);

    // Second backup folder.
    auto* boxBackup = new QGroupBox(QStringLiteral(" Nome da pasta alternativa aonde serão gravados os backups "), Corpo);
    boxBackup->setObjectName(QStringLiteral("GroupBoxBackup"));
    auto* gb = new QHBoxLayout(boxBackup);
    gb->setSpacing(4);
    frBackup2 = new EditTexto(boxBackup);
    frBackup2->setObjectName(QStringLiteral("frBackup2"));
    frBackup2->setToolTip(QStringLiteral("O caminho da pasta de destino não pode conter espaços ou caracteres especiais."));
    BotaoBackup2 = botaoIcone(boxBackup, QStringLiteral("BotaoBackup2"), QStringLiteral("pasta"),
                              QStringLiteral("Escolher a pasta"));
    gb->addWidget(frBackup2, 1);
    gb->addWidget(BotaoBackup2);
    grade->addWidget(boxBackup, 2, 0, 1, 2);

    // Style.
    auto* boxTema = new QGroupBox(QStringLiteral(" Escolha o tema desejado para a aparência do programa "), Corpo);
    boxTema->setObjectName(QStringLiteral("GroupBoxTema"));
    auto* gt = new QHBoxLayout(boxTema);
    ComboBox1 = new QComboBox(boxTema);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(240);
    gt->addWidget(ComboBox1);
    gt->addStretch(1);
    grade->addWidget(boxTema, 3, 0, 1, 2);
    // Only column 0 stretches, so the picture box keeps its natural width when the window grows.
    grade->setColumnStretch(0, 1);

    BotaoCancela = adicionaBotao(QStringLiteral("BotaoCancela"), QStringLiteral("Cancelar"), QStringLiteral("fechar"),
                                 QStringLiteral("Fecha sem gravar"));
    BotaoOK = adicionaBotao(QStringLiteral("BotaoOK"), QStringLiteral("Gravar"), QStringLiteral("ok"),
                            QStringLiteral("Grava informações no banco de dados."), true);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoOKClick);
    connect(BotaoCancela, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoCancelaClick);
    connect(BotaoFoto, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoFotoClick);
    connect(BotaoBackup2, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoBackup2Click);

    setTabOrder(frRodape, frMargem);
    setTabOrder(frMargem, CheckRelat);
    setTabOrder(CheckRelat, frDecimaisVal);
    setTabOrder(frDecimaisVal, frDecimaisQtd);
    setTabOrder(frDecimaisQtd, frArquivo);
    setTabOrder(frArquivo, BotaoFoto);
    setTabOrder(BotaoFoto, frBackup2);
    setTabOrder(frBackup2, BotaoBackup2);
    setTabOrder(BotaoBackup2, ComboBox1);
    setTabOrder(ComboBox1, BotaoOK);
    setTabOrder(BotaoOK, BotaoCancela);

    // FormCreate: the overlay goes behind this window; the style list, showing the style chosen.
    if (Form000)
        Form000->vFlagModal = true;
    ComboBox1->addItems(GerenciadorEstilos::Nomes());
    // If Indice does not find the current style, qMax(0, …) falls back to the first entry. A
    // stored vSkin within range then overrides that choice; for example, with five names, vSkin 2
    // selects index 2, while vSkin -1 or 7 leaves the current style selected.
    ComboBox1->setCurrentIndex(qMax(0, GerenciadorEstilos::Indice(GerenciadorEstilos::Atual())));
    if (DM->vSkin >= 0 && DM->vSkin < ComboBox1->count())
        ComboBox1->setCurrentIndex(DM->vSkin);
}

void TFormT03_CONF_Altera::showEvent(QShowEvent* ev)
{
    JanelaFerramenta::showEvent(ev);
    // The settings load only on the first show, so a later show, such as after a restore, does not
    // overwrite what the user has typed.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TFormT03_CONF_Altera::FormShow()
{
    try {
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
        CarregaConfiguracao();
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        frRodape->setFocus();
    }
}

void TFormT03_CONF_Altera::CarregaConfiguracao()
{
    const TabelaMemoria& t = DM->MemConfig;
    // The picture name comes from the data module's vFoto, not from the T03_ArqFoto field.
    frArquivo->setText(DM->vFoto);
    frRodape->setText(t.comoTexto(u"T03_Rodape"));
    // The value is clamped by the spin box; for example, a stored 120 shows as 90 and is saved as
    // 90 on the next Gravar.
    frMargem->setValue(int(t.comoInteiro(u"T03_MargemSup")));
    CheckRelat->setChecked(t.comoBooleano(u"T03_RelTelaParcial"));
    frBackup2->setText(t.comoTexto(u"T03_PastaBackup"));
    frDecimaisVal->setValue(int(t.comoInteiro(u"T03_CasasDecV")));
    frDecimaisQtd->setValue(int(t.comoInteiro(u"T03_CasasDecQ")));
    frCriarAtalho->setChecked(t.comoBooleano(u"T03_CriarAtalho"));
    frAvisoEstoq->setChecked(t.comoBooleano(u"T03_AvisoEstqMin"));
    // The style index is set again here, after the combo was filled at construction, so a reload
    // still shows vSkin.
    if (DM->vSkin >= 0 && DM->vSkin < ComboBox1->count())
        ComboBox1->setCurrentIndex(DM->vSkin);
    // A blank picture name falls back to "foto1.jpg", which is then looked up in the program
    // folder.
    if (frArquivo->text().trimmed().isEmpty())
        frArquivo->setText(QStringLiteral("foto1.jpg"));
    frRodape->setFocus();
    // A picture that cannot be shown only raises a warning; the values already loaded stay in the
    // controls.
    if (!frArquivo->text().isEmpty() && !mostraImagem(frArquivo->text()))
        TDM::MyMessage(MensagemFoto(), QStringLiteral("OK"), TipoDialogo::Erro, this);
}

bool TFormT03_CONF_Altera::mostraImagem(const QString& nome)
{
    QImageReader leitor(naPastaDoPrograma(nome.trimmed()));
    // Auto-transform applies the image's stored orientation before scaling.
    leitor.setAutoTransform(true);
    QImage imagem;
    // QImageReader::format() inspects the file's content, not its extension, so a PNG named ".jpg"
    // is refused. A missing file gives an empty format and so a null image.
    if (leitor.format() == "jpeg")
        imagem = leitor.read();
    if (imagem.isNull()) {
        Image1->clear();
        Image1->hide();
        return false;
    }
    // The image is scaled to fit 260×150 with its aspect ratio kept; for example, 1300×600 becomes
    // 260×120.
    Image1->setPixmap(QPixmap::fromImage(
        imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Image1->show();
    return true;
}

void TFormT03_CONF_Altera::BotaoFotoClick()
{
    const QString nome = DialogoArquivo::abre(this, QStringLiteral("Foto da tela principal"), DM->vPasta,
                                              QStringLiteral("Imagens JPG (*.jpg *.jpeg *.JPG *.JPEG);;"
                                                             "Todos os Arquivos (*.*) (*)"));
    // A cancelled dialog returns an empty name, which frArquivoAfterDialog ignores.
    frArquivoAfterDialog(nome);
}

void TFormT03_CONF_Altera::frArquivoAfterDialog(const QString& arquivo)
{
    if (!arquivo.isEmpty())
        ExibeFoto(arquivo);
}

void TFormT03_CONF_Altera::ExibeFoto(const QString& arquivo)
{
    const QFileInfo origem(arquivo);
    const QString nome = origem.fileName();
    // The destination keeps only the bare file name, so "/fotos/a.jpg" lands in the program folder
    // as "a.jpg".
    const QString destino = DM->vPasta + nome;
    // A file of that name already in the program folder (the chosen one itself, or another of the
    // same name) stays as it is and is the one used.
    if (!QFileInfo::exists(destino) && !QFile::copy(arquivo, destino))
        TDM::MyMessage(QStringLiteral("Não foi possível copiar o arquivo para a pasta de instalação do programa."),
                       QStringLiteral("OK"), TipoDialogo::Erro, this);
    // The bare name is stored even when the copy failed; mostraImagem then looks in the program
    // folder, where the file is missing, so a second message follows.
    frArquivo->setText(nome);
    if (!mostraImagem(nome))
        TDM::MyMessage(MensagemFoto(), QStringLiteral("OK"), TipoDialogo::Erro, this);
}

void TFormT03_CONF_Altera::BotaoBackup2Click()
{
    const QString pasta = DialogoArquivo::escolhePasta(this, QStringLiteral("Pasta alternativa dos backups"),
                                                       frBackup2->text().trimmed());
    if (!pasta.isEmpty())
        frBackup2->setText(QDir::toNativeSeparators(pasta));
    frBackup2->setFocus();
}

void TFormT03_CONF_Altera::BotaoOKClick()
{
    // The snapshot lets a failed save put MemConfig back. copiada records whether the snapshot was
    // taken, so a failure during the copy itself restores nothing.
    TabelaMemoria anterior(QStringLiteral("MemConfigAnterior"));
    bool copiada = false;
    try {
        TabelaMemoria& t = DM->MemConfig;
        anterior.copiaDe(t);
        copiada = true;
        // All fields are set between edita and grava, and Grava_CONF sends the row only after
        // grava, so by then the local row has already changed.
        t.edita();
        t.defineValor(u"T03_Rodape", frRodape->text());
        t.defineValor(u"T03_MargemSup", frMargem->value());
        t.defineValor(u"T03_RelTelaParcial", CheckRelat->isChecked());
        t.defineValor(u"T03_PastaBackup", frBackup2->text());
        t.defineValor(u"T03_ArqFoto", frArquivo->text());
        t.defineValor(u"T03_CasasDecV", frDecimaisVal->value());
        t.defineValor(u"T03_CasasDecQ", frDecimaisQtd->value());
        t.defineValor(u"T03_CriarAtalho", frCriarAtalho->isChecked());
        t.defineValor(u"T03_AvisoEstqMin", frAvisoEstoq->isChecked());
        t.grava();
        FuncTAB_CONF::Grava_CONF(t);
    } catch (const std::exception&) {
        // The settings in use stay those the server holds.
        try {
            // An edit that is still open is cancelled before the snapshot is copied back. Errors
            // in this cleanup are swallowed so that the user still sees the save message.
            if (DM->MemConfig.aberta())
                DM->MemConfig.cancela();
            if (copiada)
                DM->MemConfig.copiaDe(anterior);
        } catch (const std::exception&) {
        }
        TDM::MyMessage(MensagemGravacao(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        // The window stays open with its typed values, so the user can press Gravar again.
        return;
    }

    try {
        // The data module is changed only after the server accepted the row, so a refused save
        // leaves decimals, style and picture as they were.
        DM->vCasasDecQtd = frDecimaisQtd->value();
        DM->vCasasDecVal = frDecimaisVal->value();
        DM->vSkin = ComboBox1->currentIndex();
        // Only the bare file name is kept; for example, "fotos/a.jpg" becomes "a.jpg".
        DM->vFoto = QFileInfo(frArquivo->text().trimmed()).fileName();
        // Config1.ini is updated only when it already exists; this window never creates it.
        if (QFileInfo::exists(DM->ArquivoConfig()))
            DM->GravaConfig({{QStringLiteral("Skin"), QString::number(DM->vSkin)},
                             {QStringLiteral("Foto"), DM->vFoto}});
    } catch (const std::exception&) {
        // A failure here leaves the window open, although the server row was already saved by the
        // step above.
        TDM::MyMessage(MensagemGravacao(), QStringLiteral("OK"), TipoDialogo::Erro, this);
        return;
    }
    TDM::MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
    // The style is applied last, and only when the combo has a current text; with no entries the
    // text is empty and nothing is applied.
    if (!ComboBox1->currentText().isEmpty())
        GerenciadorEstilos::Aplica(ComboBox1->currentText());
    accept();
}

void TFormT03_CONF_Altera::BotaoCancelaClick()
{
    reject();
}

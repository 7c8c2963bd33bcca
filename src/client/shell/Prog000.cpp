/*
 * Builds and runs the client's main window. The constructor lays out the side menu, the hidden
 * sub-menu panel, the tab control with its Home sheet and the six-panel status bar. FormCreate
 * must run before the first show, because showEvent starts the show sequence only once m_criada is
 * set. FormCreate starts or checks the local server module, takes the single-instance lock, and
 * sets the locale and the style. The queued FormShow then runs the login, reads the settings and
 * the rights, and ends with the daily backup. Menu windows live as tabs that AbreForm makes and
 * that go when the window is destroyed.
 */
#include "Prog000.h"

#include "AuxJanelas.h"
#include "BotoesCategoria.h"
#include "CatalogoAcoes.h"
#include "DataModu.h"
#include "Estilos.h"
#include "FuncTAB_CONF.h"
#include "FuncTAB_USUA.h"
#include "Funcoes.h"
#include "Ligacoes.h"
#include "ModuloLocal.h"
#include "Prog001.h"
#include "Programa.h"
#include "Relogio.h"
#include "T01_USUA_Login1.h"
#include "T01_USUA_Senha1.h"
#include "movements/FormMenu_Estoque.h"
#include "registers/FormMenu_CadastGeral.h"
#include "reports/FormMenu_Relatorios1.h"
#include "tools/FormMenu_Ferramentas.h"
#include "tools/FuncSIS_FERR.h"
#include "platform/transport/Sondagem.h"
#ifdef VORRELO_TEST_HOOKS
#include "GanchosTeste.h"
#endif

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The one main window. The constructor sets it; the destructor clears it only when it still points
// at that window.
TForm000* Form000 = nullptr;

namespace {

// Shown alone, or followed by the module's own reason when one could be read.
const QString kErroModulo = QStringLiteral("Ocorreu um erro ao executar o módulo do servidor.");

std::function<void(int)>& encerramento()
{
    // The optional replacement for ending the process. It is empty by default, and EncerraPrograma
    // then calls _exit.
    static std::function<void(int)> f;
    return f;
}

const char* const kArmada = "ativacaoArmada";   // tab sheet property: its window's activation logic runs on re-choice

// A panel of the status bar: its design width, narrower only when the window is (a screen narrower
// than the design size).
class PainelStatus : public QLabel {
public:
    // The maximum width caps the panel at its design width. The Preferred policy lets the status
    // bar shrink it when the window is narrower.
    PainelStatus(int largura, QWidget* pai) : QLabel(pai), m_largura(largura)
    {
        setMaximumWidth(largura);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_largura, QLabel::sizeHint().height()}; }
    // Every design width used here is at least 50, so each panel may shrink to 40 pixels before it
    // pushes on the window's minimum width.
    QSize minimumSizeHint() const override { return {std::min(m_largura, 40), QLabel::minimumSizeHint().height()}; }

private:
    int m_largura;
};

// A tab sheet: its window's minimum size does not widen the page control (nor, through it, the
// main window); the window keeps to the sheet's area.
class FolhaAba : public QWidget {
public:
    QSize minimumSizeHint() const override { return {0, 0}; }
};

// Image1: the picture of the "Home" page, scaled to fit, proportions kept, centred. The built-in
// picture is a drawing, redrawn at the size it is shown.
class ImagemAjustada : public QLabel {
public:
    using QLabel::QLabel;
    // A bitmap replaces any drawing. With m_desenho cleared, paintEvent scales the pixmap as it is
    // and never renders again.
    void defineImagem(const QPixmap& p)
    {
        m_imagem = p;
        m_desenho.clear();
        update();
    }
    void defineDesenho(const QString& svg)
    {
        m_desenho = svg;
        // Only the drawing's natural size is read here. The pixels are rendered later, in
        // paintEvent, at the size the label needs.
        QImageReader r(svg);
        m_tamanhoDesenho = r.size();
        m_imagem = QPixmap();
        update();
    }
    bool temImagem() const { return !m_imagem.isNull() || !m_desenho.isEmpty(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Example: a 400 x 300 source in a 1000 x 500 label scales to 666 x 500 and is drawn from
        // x 167, y 0.
        QSize s = m_desenho.isEmpty() ? m_imagem.size() : m_tamanhoDesenho;
        // Nothing is drawn when the source has no size: no picture set, or a drawing that could
        // not be read.
        if (s.isEmpty())
            return;
        s.scale(size(), Qt::KeepAspectRatio);
        // The drawing is rendered again only when the target size changes. m_imagem caches the
        // last rendering, so repeated paints at one size read the file once.
        if (!m_desenho.isEmpty() && m_imagem.size() != s) {
            QImageReader r(m_desenho);
            r.setScaledSize(s);
            m_imagem = QPixmap::fromImage(r.read());
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centres the scaled size; integer halves put any odd pixel on the right or at the bottom.
        const QRect alvo(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.drawPixmap(alvo, m_imagem);
    }

private:
    // Either the bitmap given, or the cached rendering of the drawing at its last shown size.
    QPixmap m_imagem;
    QString m_desenho;
    // The drawing's natural size, used only for its proportions.
    QSize m_tamanhoDesenho;
};

// What the server module wrote on its way out: its last line, without the program's name, as a sentence.
QString motivoDoModulo(int erro)
{
    // Reads the pipe until end of file, which comes once every write end is closed, normally when
    // the module has ended. EINTR retries; any other error stops with what was read so far.
    QByteArray tudo;
    char bloco[4096];
    for (ssize_t n; (n = ::read(erro, bloco, sizeof bloco)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        tudo.append(bloco, n);
    }
    QString linha;
    // Only the last non-blank line is kept. Example: a last line "ServerVorrelo1: database locked"
    // gives "Database locked.".
    for (const QByteArray& l : tudo.split('\n'))
        if (!l.trimmed().isEmpty())
            linha = QString::fromUtf8(l).trimmed();   // the module writes UTF-8
    const QString prefixo = QStringLiteral("ServerVorrelo1: ");
    if (linha.startsWith(prefixo))
        linha = linha.mid(prefixo.size());
    if (linha.isEmpty())
        return linha;
    // The first letter is made upper case, and a full stop is added unless the line already ends
    // with one.
    linha[0] = linha[0].toUpper();
    return linha.endsWith(QLatin1Char('.')) ? linha : linha + QLatin1Char('.');
}

// True when something accepts connections at host:port.
bool portaAceita(const QString& host, const QString& porta)
{
    // Tries each address the name resolves to, IPv4 or IPv6, with a blocking connect, and stops at
    // the first success. A name that does not resolve counts as not accepting.
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), porta.toUtf8().constData(), &dicas, &lista) != 0)
        return false;
    bool ok = false;
    for (addrinfo* a = lista; a && !ok; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        // The socket is only a probe: it is closed at once, whatever the outcome.
        ok = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
        ::close(s);
    }
    freeaddrinfo(lista);
    return ok;
}

QDate dataDe(const QVariant& v)
{
    // Accepts a date, a date-time, or text whose first ten characters are in the form yyyy-MM-dd
    // or dd/MM/yyyy. Null, unset or any other text gives an invalid QDate, which BackupDiario
    // treats as no backup made yet.
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ending the process

void TForm000::EncerraPrograma(int codigo)
{
    // When a replacement is set, control comes back here afterwards. That is why every caller in
    // this file returns right after calling.
    if (encerramento()) {
        encerramento()(codigo);
        return;
    }
    // _exit skips stdio flushing and static destructors, so buffered output is flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(codigo);
}

void TForm000::DefineEncerramento(std::function<void(int)> f)
{
    encerramento() = std::move(f);
}

void CaixaSistema(const QString& titulo, const QString& texto)
{
#ifdef VORRELO_TEST_HOOKS
    if (GanchosTeste::dialogosInterceptados()) {
        GanchosTeste::registraDialogo(QStringLiteral("sistema"), titulo, texto);
        return;
    }
#endif
    // A modal, plain-text critical box for messages that may come just before the program ends.
    // The messages separate their lines with carriage returns, which become line breaks here.
    QMessageBox caixa(QMessageBox::Critical, titulo, QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                      QMessageBox::Ok);
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}

// ---------------------------------------------------------------------------------------------
// Construction: the window's parts

TForm000::TForm000(QWidget* pai) : QMainWindow(pai)
{
    // Form000 and the main window in TDM are set before any part is built, so code reached during
    // construction already finds them.
    AuxJanelas::iniciaRecursos();
    Form000 = this;
    TDM::DefineJanelaPrincipal(this);
    setObjectName(QStringLiteral("Form000"));
    setWindowIcon(QIcon(QStringLiteral(":/vorrelo/logo.svg")));

    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("Centro"));
    auto* h = new QHBoxLayout(centro);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    SplitView = new QWidget(centro);
    SplitView->setObjectName(QStringLiteral("SplitView"));
    SplitView->setAttribute(Qt::WA_StyledBackground, true);
    // The open width. AbreFechaMenu and FechaMenu switch it between kLarguraMenuAberto and
    // kLarguraMenuCompacto.
    SplitView->setFixedWidth(kLarguraMenuAberto);
    auto* sv = new QVBoxLayout(SplitView);
    sv->setContentsMargins(0, 0, 1, 0);   // the right border stays visible
    catMenuItems = new BotoesCategoria(SplitView);
    sv->addWidget(catMenuItems, 1);
    // The product's mark at the foot of the side menu (its name hides while the menu is compact).
    auto* marca = new QWidget(SplitView);
    marca->setObjectName(QStringLiteral("MarcaMenu"));
    auto* hm = new QHBoxLayout(marca);
    hm->setContentsMargins(9, 8, 6, 12);
    hm->setSpacing(8);
    auto* logo = new QLabel(marca);
    logo->setPixmap(QIcon(QStringLiteral(":/vorrelo/logo.svg")).pixmap(28, 28));
    logo->setFixedSize(28, 28);
    hm->addWidget(logo);
    m_marcaTexto = new QLabel(QStringLiteral("Vorrelo"), marca);
    m_marcaTexto->setObjectName(QStringLiteral("MarcaTexto"));
    hm->addWidget(m_marcaTexto, 1);
    sv->addWidget(marca);
    h->addWidget(SplitView);

    PanelSubMenu = new QWidget(centro);
    PanelSubMenu->setObjectName(QStringLiteral("PanelSubMenu"));
    PanelSubMenu->setAttribute(Qt::WA_StyledBackground, true);
    // The fixed width holds one sub-menu page at a time; MostraSubMenu shows it and EscondeSubMenu
    // hides it.
    PanelSubMenu->setFixedWidth(150);
    auto* ps = new QVBoxLayout(PanelSubMenu);
    ps->setContentsMargins(0, 0, 0, 0);
    PanelSubMenu->hide();
    h->addWidget(PanelSubMenu);

    AdvPageControl1 = new QTabWidget(centro);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->setDocumentMode(true);
    AdvPageControl1->setTabsClosable(false);
    h->addWidget(AdvPageControl1, 1);
    setCentralWidget(centro);

    // The actions come first, because montaMenu ties buttons to actions that acao() looks up by
    // name.
    montaAcoes();
    montaMenu();
    montaAbas();
    montaBarraStatus();

    // Colours of the style in use (GerenciadorEstilos), set again whenever the style changes.
    GerenciadorEstilos::AplicaFolha(this, QStringLiteral(
        "#SplitView { background: @menu; border-right: 1px solid @borda; }"
        "#PanelSubMenu { background: @menu; border-right: 1px solid @borda; }"
        "#AdvPageControl1::pane { border: none; background: @base; }"
        "#AdvPageControl1 > QTabBar { background: @painel; }"
        "#AdvPageControl1 > QTabBar::tab { height: 30px; padding: 0px 14px; margin: 4px 0px 0px 4px;"
        "  background: @aba; color: @abaTexto; border: 1px solid @borda; border-bottom: none;"
        "  border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "#AdvPageControl1 > QTabBar::tab:selected { background: @abaAtiva; color: @abaAtivaTexto; border-color: @borda;"
        "  font-weight: bold; }"
        "#AdvPageControl1 > QTabBar::tab:hover:!selected { background: @janela; }"
        "#AdvTabSheet1 { background: @janela; }"
        "QStatusBar { background: @painel; border-top: 1px solid @borda; }"
        "QStatusBar::item { border: none; }"
        "QStatusBar QLabel { color: @painelTexto; padding: 0px 6px; border: none; border-right: 1px solid @borda; }"
        "#MarcaTexto { color: @menuDestaque; font-size: 16px; font-weight: bold; }"
        "QToolTip { font-family: Arial, 'Liberation Sans', sans-serif; font-size: 12px; color: @dicaTexto;"
        "  background: @dicaBase; border: 1px solid @borda; border-radius: 6px; padding: 4px 6px; }"));

    // Centred on the desktop, 1047 x 691 client pixels; on a smaller screen as large as its free
    // area and inside it.
    QSize tamanho(1047, 691 + statusBar()->sizeHint().height());
    // Example: with a status bar hint of 22, the wanted size is 1047 x 713. On a free area of 1024
    // x 600 it becomes 1024 x 600 and sits at the area's top-left corner.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        tamanho = tamanho.boundedTo(area.size());
        resize(tamanho);
        QRect g(QPoint(0, 0), size());
        g.moveCenter(area.center());
        // The clamp keeps the window's top-left corner inside the free area, even when moveCenter
        // places it past the right or bottom edge.
        move(qMax(area.left(), qMin(g.left(), area.right() + 1 - width())),
             qMax(area.top(), qMin(g.top(), area.bottom() + 1 - height())));
    } else {
        resize(tamanho);
    }

    // The overlay is made now and kept hidden; event() shows it while a modal window blocks this
    // one.
    Form001 = new TForm001(this);

    // Only sheets marked by AbreForm run their window's activation again. The Home sheet does not,
    // and neither does a new sheet at its first selection, because the mark is set after
    // setCurrentIndex. FormActivate() is called on each direct child widget whose meta-object
    // declares it.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* folha = AdvPageControl1->widget(indice);
        if (!folha || !folha->property(kArmada).toBool())
            return;
        for (QObject* filho : folha->children()) {
            auto* janela = qobject_cast<QWidget*>(filho);
            if (janela && janela->metaObject()->indexOfMethod("FormActivate()") >= 0)
                QMetaObject::invokeMethod(janela, "FormActivate");
        }
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        // Coming back to the application checks the daily backup again, but only after the start
        // sequence has ended, while this window is active and no modal dialog is open.
        if (estado == Qt::ApplicationActive && m_inicioConcluido && isActiveWindow() && !QApplication::activeModalWidget())
            FormActivate();
    });
}

TForm000::~TForm000()
{
    // The hosted windows go with the window: their tabs need no tidying then.
    for (const auto& c : std::as_const(m_conexoesAbas))
        disconnect(c);
    // Cleared only when it still names this window, so a newer main window keeps its registration.
    if (Form000 == this)
        Form000 = nullptr;
    if (TDM::JanelaPrincipal() == this)
        TDM::DefineJanelaPrincipal(nullptr);
}

void TForm000::montaAcoes()
{
    // One QAction per catalogue entry, owned by the window. The object name is the key for acao();
    // the caption is what AplicaDireitos compares with the denied names; the tooltip falls back to
    // the caption.
    for (const DefAcao& d : CatalogoAcoes::todas()) {
        auto* a = new QAction(d.legenda, this);
        a->setObjectName(d.nome);
        a->setToolTip(d.dica.isEmpty() ? d.legenda : d.dica);
        a->setStatusTip(d.dica);
        a->setProperty("categoria", d.categoria);
        a->setProperty("tag", d.tag);
        m_acoes << a;
    }
    // These names are looked up among the actions just made from the catalogue.
    connect(acao(QStringLiteral("FER_Configura")), &QAction::triggered, this, &TForm000::FER_ConfiguraExecute);
    connect(acao(QStringLiteral("FER_Backup")), &QAction::triggered, this, &TForm000::FER_BackupExecute);
    connect(acao(QStringLiteral("FER_Restore")), &QAction::triggered, this, &TForm000::FER_RestoreExecute);
    connect(acao(QStringLiteral("FER_Atualiza")), &QAction::triggered, this, &TForm000::FER_AtualizaExecute);
    connect(acao(QStringLiteral("FER_AlteraSenha")), &QAction::triggered, this, &TForm000::FER_AlteraSenhaExecute);
    connect(acao(QStringLiteral("FER_Reordena")), &QAction::triggered, this, &TForm000::FER_ReordenaExecute);
}

void TForm000::montaMenu()
{
    // The menu's pictures in the style's menu colour.
    auto icone = [](const QString& nome) { return AuxJanelas::icone(nome, QStringLiteral("menuDestaque")); };
    auto* m = catMenuItems;
    // The first button only toggles the side menu between its open and compact widths.
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Menu"), QStringLiteral(" "), QStringLiteral("Abre/Fecha Menu"),
                             icone(QStringLiteral("menu"))),
            &QPushButton::clicked, this, &TForm000::AbreFechaMenu);
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Cadastros"), QStringLiteral("Cadastros"),
                             QStringLiteral("Cadastros Gerais"), icone(QStringLiteral("cadastros"))),
            &QPushButton::clicked, this, [this] {
                // Sub-menu pages are made on first use and kept. MostraSubMenu moves them into the
                // panel, which then owns them.
                if (!MenuCadastGeral)
                    MenuCadastGeral = new TMenuCadastGeral;
                MostraSubMenu(MenuCadastGeral);
            });
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Estoque"), QStringLiteral("Estoque"),
                             QStringLiteral("Movimentação do Estoque"), icone(QStringLiteral("estoque"))),
            &QPushButton::clicked, this, [this] {
                if (!MenuEstoque)
                    MenuEstoque = new TMenuEstoque;
                MostraSubMenu(MenuEstoque);
            });
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Relatorios"), QStringLiteral("Relatórios"),
                             QStringLiteral("Relatórios e Gráficos"), icone(QStringLiteral("relatorios"))),
            &QPushButton::clicked, this, [this] {
                // Reports open as a tab, not as a sub-menu page. A second click only brings the
                // existing tab forward, because AbreForm matches tabs by title.
                EscondeSubMenu();
                AbreForm<TMenuRelatorios1>(QStringLiteral("Relatórios"));
            });
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Ferramentas"), QStringLiteral("Ferramentas"),
                             QStringLiteral("Backup, Restore, Altera Senha ..."), icone(QStringLiteral("ferramentas"))),
            &QPushButton::clicked, this, [this] {
                if (!MenuFerramentas)
                    MenuFerramentas = new TMenuFerramentas;
                MostraSubMenu(MenuFerramentas);
            });
    m->vinculaAcao(m->adicionaBotao(QStringLiteral("catMenuItems_Configuracao"), QStringLiteral("Configuração"),
                                    QStringLiteral("Configuração do Sistema"), icone(QStringLiteral("configuracao"))),
                   acao(QStringLiteral("FER_Configura")));
    m->vinculaAcao(m->adicionaBotao(QStringLiteral("catMenuItems_Atualizacao"), QStringLiteral("Atualização"),
                                    QStringLiteral("Atualiza para a revisão mais recente do Vorrelo 1"),
                                    icone(QStringLiteral("atualizacao"))),
                   acao(QStringLiteral("FER_Atualiza")));
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Ajuda"), QStringLiteral("Ajuda"), QStringLiteral("Ajuda"),
                             icone(QStringLiteral("ajuda"))),
            &QPushButton::clicked, this, [] {
                // The help program is optional: when it is missing nothing happens.
                const QString ajuda = DM->vPasta + QStringLiteral("Help1");
                // The help file is opened with its program only when it exists.
                if (QFileInfo::exists(ajuda))
                    AbreArquivo(ajuda, QString());
            });
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Sobre"), QStringLiteral("Sobre..."),
                             QStringLiteral("Informações Sobre o Programa"), icone(QStringLiteral("sobre"))),
            &QPushButton::clicked, this, [this] { Ligacoes::AbreSobre(this); });
    connect(m->adicionaBotao(QStringLiteral("catMenuItems_Sair"), QStringLiteral("Sair"),
                             QStringLiteral("Sair do Programa"), icone(QStringLiteral("sair"))),
            &QPushButton::clicked, this, [this] {
                // close() goes through closeEvent, which ends the process.
                EscondeSubMenu();
                close();
            });
}

void TForm000::montaAbas()
{
    // The Home sheet is a plain QWidget, not a FolhaAba, and FechaAba never removes it.
    AdvTabSheet1 = new QWidget;
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    AdvTabSheet1->setAttribute(Qt::WA_StyledBackground, true);
    auto* v = new QVBoxLayout(AdvTabSheet1);
    v->setContentsMargins(0, 0, 0, 0);
    auto* img = new ImagemAjustada(AdvTabSheet1);
    img->setObjectName(QStringLiteral("Image1"));
    // The picture shown until the settings name one: the program's own drawing.
    img->defineDesenho(QStringLiteral(":/vorrelo/home.svg"));
    Image1 = img;
    v->addWidget(Image1);
    // Tab texts carry trailing spaces for width; every title comparison in this file trims them.
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("Home      "));
}

void TForm000::montaBarraStatus()
{
    // Design widths of panels 0 to 5: folder, file name, date, user, host, and a last panel that
    // preencheStatus leaves empty.
    const int larguras[6] = {350, 120, 100, 200, 200, 50};
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar1"));
    barra->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        auto* p = new PainelStatus(larguras[i], barra);
        p->setObjectName(QStringLiteral("Painel%1").arg(i));
        p->setMinimumHeight(22);
        StatusPaineis[i] = p;
        barra->addWidget(p);
    }
}

// ---------------------------------------------------------------------------------------------
// Creation handler

void TForm000::FormCreate()
{
    // Marks the start-up as run; showEvent starts the login only after this.
    m_criada = true;
    // 1. The local server module.
    if (DM->vHost.toUpper() == QLatin1String("LOCALHOST")) {
        if (!QFileInfo::exists(DM->vModuloServer)) {
            CaixaSistema(QStringLiteral("Atenção"),
                         QStringLiteral("O módulo do servidor não foi localizado para ser acessado.\r"
                                        "Verifique a diretiva ModuloServidor no CONFIG1.INI"));
            EncerraPrograma(SaidaFalhaInicio);
            return;
        }
        // This runs before the instance check below. A refused second copy's module ends with that
        // copy, as ModuloLocal arranges for every module it starts.
        if (!iniciaModuloServidor()) {
            CaixaSistema(QStringLiteral("Atenção"), kErroModulo);
            EncerraPrograma(SaidaFalhaInicio);
            return;
        }
    }

    // 2. One copy per user session.
    if (!Programa::travaInstancia(0)) {
        CaixaSistema(QStringLiteral("Vorrelo"), QStringLiteral("Este programa já está sendo executado no seu computador.\r"
                                                               "Veja na sua barra de tarefas."));
        EncerraPrograma(SaidaSegundaCopia);
        return;
    }

    // 3. Narrow screens (the height plays no part).
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QSize s = tela->size();
        // Only a warning; start-up goes on.
        if (s.width() < 1024)
            CaixaSistema(QStringLiteral("Vorrelo"),
                         QStringLiteral("A resolução de vídeo mínima exigida pelo Vorrelo é 1024 x 768\r"
                                        "Este computador está com a resolução inferior ao necessário:\r"
                                        "Largura: ") +
                             QString::number(s.width()) + QStringLiteral("\rAltura: ") + QString::number(s.height()) +
                             QStringLiteral("\rEsta diferença poderá provocar que parte das janelas não sejam "
                                            "exibidas corretamente."));
    }

    // 4. Dates "dd/mm/yyyy", "," for decimals, "." for thousands.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // 5. Version and caption.
    DM->vVersao = QStringLiteral("1.5");
    DM->vDataVersao = QStringLiteral("Jan/2024");
    DM->vCabecalho = QStringLiteral("Vorrelo ") + DM->vVersao;
    setWindowTitle(DM->vCabecalho);

    // 6. The sub-menu panel starts hidden.
    PanelSubMenu->hide();

    // 7. The style chosen in the settings (a failure leaves the style as it is).
    aplicaEstiloConfigurado();

    // The login's first event must not meet a server module that is still starting; one that ended
    // instead (its database refused, ...) stops the program with its reason.
    if (m_moduloIniciado) {
        // Waits up to 10 seconds for the port to answer. A returned text, even an empty one, means
        // failure; an empty one is shown as kErroModulo alone.
        if (const auto falha = aguardaModulo(10000)) {
            CaixaSistema(QStringLiteral("Atenção"), falha->isEmpty() ? kErroModulo : kErroModulo + QLatin1Char('\r') + *falha);
            EncerraPrograma(SaidaFalhaInicio);
            return;
        }
    }
}

bool TForm000::iniciaModuloServidor()
{
    const QFileInfo modulo(DM->vModuloServer);
    // The module runs in its own folder and gets the port as the argument pair --porta and vPorta.
    // m_erroModulo receives the reading end of its standard error pipe, which motivoDoModulo reads
    // later.
    const qint64 pid = ModuloLocal::inicia(modulo.absoluteFilePath(), {QStringLiteral("--porta"), DM->vPorta},
                                           modulo.absolutePath(), &m_erroModulo);
    // Zero or -1 means nothing was started; m_moduloIniciado stays false, so FormCreate does not
    // wait.
    if (pid <= 0)
        return false;
    m_moduloIniciado = true;
    m_pidModulo = pid;
#ifdef VORRELO_TEST_HOOKS
    const QString arquivoPid = GanchosTeste::ambiente("VORRELO_TEST_PID_MODULO");
    // Test builds append each module's process id to the named file, one per line.
    if (!arquivoPid.isEmpty()) {
        QFile f(arquivoPid);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(QByteArray::number(pid) + '\n');
    }
#endif
    return true;
}

std::optional<QString> TForm000::aguardaModulo(int limiteMs)
{
    std::optional<QString> falha;
    QElapsedTimer relogio;
    relogio.start();
    // Polls every 100 ms until the port accepts connections or limiteMs has passed.
    while (!portaAceita(DM->vHost, DM->vPorta) && relogio.elapsed() < limiteMs) {
        // Ending with 2 (the port in use) means another server already serves there.
        int estado = 0;
        if (m_pidModulo > 0 && ModuloLocal::terminou(&estado)) {
            m_pidModulo = -1;
            // Example: exit status 1 or any signal is a failure with the module's reason, and the
            // wait stops. Exit 0 or 2 keeps the loop polling, since another server may hold the
            // port.
            if (WIFSIGNALED(estado) || (WIFEXITED(estado) && WEXITSTATUS(estado) != 0 && WEXITSTATUS(estado) != 2)) {
                falha = motivoDoModulo(m_erroModulo);
                break;
            }
        }
        ::usleep(100 * 1000);
    }
    // The port takes connections: the module's, or those of another program that held it first (the
    // module then ends, the port being in use). Another program never gets a login: the program stops
    // with the module's reason. An answer that is not the module's may also come from a module that
    // took the port and is ending (its database refused): its reason too, once it has ended.
    if (!falha && m_erroModulo >= 0 && !DM->RESTClientPooler1.config().https()) {
        const sondagem::Resultado quem = sondagem::sonda(DM->vHost, DM->vPorta.toInt(), 3000);
        const bool outro = sondagem::outroPrograma(quem);
        // How long the module is given to end: all the wait left behind another program; a moment when
        // nothing answered (a module ending drops the look); none when the module itself answered.
        const bool mudo = quem.par == sondagem::Par::Silencio || quem.par == sondagem::Par::Inacessivel;
        // Example: with limiteMs 10000 and 4000 ms spent, another program gets 6000 ms; with 9500
        // ms spent, the 3000 ms floor. Silence or no access gives 1000 ms. The module's own answer
        // gives 0, so the loop below checks once.
        const qint64 prazo = outro ? std::max<qint64>(3000, limiteMs - relogio.elapsed()) : mudo ? 1000 : 0;
        QElapsedTimer fim;
        fim.start();
        int estado = 0;
        bool terminou = m_pidModulo <= 0;
        while (!terminou) {
            // The module is reaped here; m_pidModulo is reset so that later checks skip it.
            if (::waitpid(pid_t(m_pidModulo), &estado, WNOHANG) == pid_t(m_pidModulo)) {
                m_pidModulo = -1;
                terminou = true;
            } else if (fim.elapsed() >= prazo) {
                break;   // still running
            } else {
                ::usleep(50 * 1000);
            }
        }
        // Another program always fails the start. The module's reason comes first when it has
        // ended and written one.
        if (outro) {
            const QString motivo = terminou ? motivoDoModulo(m_erroModulo) : QString();
            falha = (motivo.isEmpty() ? QString() : motivo + QLatin1Char('\r'))
                    + QStringLiteral("O programa que atende na porta %1 deste computador não é o servidor do Vorrelo.").arg(DM->vPorta);
        } else if (terminou && m_erroModulo >= 0
                   && (WIFSIGNALED(estado) || (WIFEXITED(estado) && WEXITSTATUS(estado) != 0 && WEXITSTATUS(estado) != 2))) {
            falha = motivoDoModulo(m_erroModulo);
        }
    }
    // From here on the module's log goes nowhere, as it did before (it ignores a closed pipe).
    if (m_erroModulo >= 0) {
        ::close(m_erroModulo);
        m_erroModulo = -1;
    }
    // An empty optional means the module is serving and the login may start.
    return falha;
}

void TForm000::aplicaEstiloConfigurado()
{
    const QStringList nomes = Ligacoes::NomesEstilos();
    // vSkin is an index into NomesEstilos. An index out of range, a negative one included, leaves
    // the style in use.
    if (DM->vSkin >= 0 && DM->vSkin < nomes.size())
        Ligacoes::AplicaEstilo(nomes.at(DM->vSkin));
}

// ---------------------------------------------------------------------------------------------
// Show handler: login, settings, rights, status bar, picture, decimals, shortcut

void TForm000::showEvent(QShowEvent* ev)
{
    QMainWindow::showEvent(ev);
    // The show sequence belongs to a window that went through its start-up steps.
    if (m_mostrada || !m_criada)
        return;
    m_mostrada = true;
    // The zero-delay timer runs FormShow after the show event has gone back to the event loop, so
    // the modal login does not run inside showEvent.
    QTimer::singleShot(0, this, &TForm000::FormShow);
}

void TForm000::FormShow()
{
    // Cleared so that only the login dialog can set them.
    DM->vUsuario.clear();
    DM->vLogin = false;
    {
        TFormT01_USUA_Login1 login(this);
        login.exec();
    }
    // A cancelled or failed login ends the program normally, with no message.
    if (!DM->vLogin) {
        EncerraPrograma(SaidaNormal);
        return;
    }

    // The settings row. A failure is shown; the rights and the rest still apply.
    try {
        // A settings failure is only shown. MemConfig may then be closed or empty, and the steps
        // below that need it are skipped.
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
    }

    // The user's rights. When they cannot be read the program does not run without them.
    QStringList negadas;
    try {
        // The rows returned are the denied actions; each T02_Acao value is compared with action
        // captions in AplicaDireitos. A server error text or a table left closed is a failure; an
        // open, empty table denies nothing.
        FuncTAB_USUA::ConsultaAcessos_USUA(DM->vNumUsuario, DM->MemTable1);
        if (!FuncTAB_USUA::vErroServidor.isEmpty())
            throw ErroVorrelo(FuncTAB_USUA::vErroServidor);
        if (!DM->MemTable1.aberta())
            throw ErroVorrelo(QStringLiteral("O servidor não executou a operação."));
        for (int i = 0; i < DM->MemTable1.contaRegistros(); ++i)
            negadas << DM->MemTable1.valorEm(i, u"T02_Acao").toString();
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(QStringLiteral("Não foi possível ler as permissões de acesso do usuário.\r") + e.mensagem() +
                           QStringLiteral("\rPor segurança o programa será encerrado."),
                       QStringLiteral("OK"), TipoDialogo::Erro, this);
        EncerraPrograma(SaidaFalhaInicio);
        return;
    }
    AplicaDireitos(negadas);

    preencheStatus();
    mostraFoto();
    // Decimal places and the desktop shortcut apply only when a settings row was read.
    if (DM->MemConfig.aberta() && !DM->MemConfig.vazia()) {
        DM->vCasasDecQtd = int(DM->MemConfig.comoInteiro(u"T03_CasasDecQ"));
        DM->vCasasDecVal = int(DM->MemConfig.comoInteiro(u"T03_CasasDecV"));
        if (DM->MemConfig.comoBooleano(u"T03_CriarAtalho"))
            CriaAtalho(QStringLiteral("Vorrelo"));
    }

    // The start sequence ends with the daily backup.
    m_inicioConcluido = true;
    FormActivate();

#ifdef VORRELO_TEST_HOOKS
    const QString captura = GanchosTeste::ambiente("VORRELO_TEST_CAPTURA");
    if (!captura.isEmpty()) {
        // Pending events are processed first, so the saved picture shows the finished window.
        QCoreApplication::processEvents();
        grab().save(captura);
    }
    const QString dump = GanchosTeste::ambiente("VORRELO_TEST_DUMP");
    // The state is written after the start sequence, then the program ends without waiting for
    // input.
    if (!dump.isEmpty()) {
        gravaEstado(dump);
        EncerraPrograma(SaidaNormal);
    }
#endif
}

void TForm000::preencheStatus()
{
    // Each panel's tooltip repeats its text, so a panel cut short by a narrow window still shows
    // its whole value.
    StatusPaineis[0]->setText(Programa::pasta());
    StatusPaineis[1]->setText(Programa::nomeArquivo());
    StatusPaineis[2]->setText(Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy")));
    StatusPaineis[3]->setText(DM->vUsuario);
    StatusPaineis[4]->setText(DM->vHost);
    StatusPaineis[5]->clear();
    for (QLabel* p : StatusPaineis)
        p->setToolTip(p->text());
}

void TForm000::mostraFoto()
{
    // No picture set: the built-in drawing stays.
    if (DM->vFoto.isEmpty())
        return;
    // A bare file name lies in the program folder.
    QString arquivo = DM->vFoto;
    // Example: a setting of "foto.png" is read from DM->vPasta + "foto.png"; an absolute path is
    // used as it is.
    if (QFileInfo(arquivo).isRelative())
        arquivo = DM->vPasta + arquivo;
    QImageReader leitor(arquivo);
    leitor.setAutoTransform(true);
    const QImage imagem = leitor.read();
    // Image1 was made as an ImagemAjustada in montaAbas.
    auto* img = static_cast<ImagemAjustada*>(Image1);
    // A file that cannot be read hides the picture entirely, drawing included.
    if (imagem.isNull()) {
        Image1->hide();
        return;
    }
    img->defineImagem(QPixmap::fromImage(imagem));
    Image1->show();
}

// ---------------------------------------------------------------------------------------------
// Activation: the daily backup

void TForm000::FormActivate()
{
    // Activation only checks the daily backup. FormShow calls it once, and so does every later
    // return to the application.
    BackupDiario();
}

void TForm000::BackupDiario()
{
    // m_backupEmCurso stops a nested run while one is in progress. Without a settings row there is
    // no date to compare and no backup folder, so nothing is done.
    if (m_backupEmCurso || !DM->MemConfig.aberta() || DM->MemConfig.vazia())
        return;
    const QDate hoje = Relogio::hoje();
    const QDate ultimo = dataDe(DM->MemConfig.valor(u"T03_UltimoBackup"));
    // The backup runs at most once a day: only when no valid last date is stored or today is later
    // than it. A stored date later than today also skips it.
    if (ultimo.isValid() && hoje <= ultimo)
        return;
    m_backupEmCurso = true;
    try {
        // The file name carries today's date in the form yyyy-MM-dd.
        const QString nome = QStringLiteral("BackupVorrelo1-") + hoje.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(".db3");
        const QString resposta = FuncSIS_FERR::Backup_FERR(nome, DM->MemConfig.comoTexto(u"T03_PastaBackup"));
        // Read again after the backup, so the next check compares with the settings row as it now
        // stands on the server.
        FuncTAB_CONF::Consulta_CONF(DM->MemConfig);
        TDM::MyMessage(resposta, QStringLiteral("OK"), TipoDialogo::Informacao, this);
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
    }
    // Reached after both the success path and a shown ErroVorrelo, so the next activation may
    // check again.
    m_backupEmCurso = false;
}

// ---------------------------------------------------------------------------------------------
// Actions and rights

QAction* TForm000::acao(const QString& nome) const
{
    // Linear search by object name; nullptr when no action has that name.
    for (QAction* a : m_acoes)
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

void TForm000::AplicaDireitos(const QStringList& legendasNegadas)
{
    // Matches by caption, case-sensitive. It only disables and never enables, so rights applied by
    // an earlier call stay in force.
    for (QAction* a : m_acoes)
        if (legendasNegadas.contains(a->text(), Qt::CaseSensitive))
            a->setEnabled(false);
}

QStringList TForm000::AcoesDesabilitadas() const
{
    QStringList r;
    for (QAction* a : m_acoes)
        if (!a->isEnabled())
            r << a->objectName();
    // Sorted, so the list does not depend on catalogue order.
    r.sort();
    return r;
}

void TForm000::FER_ConfiguraExecute() { Ligacoes::AbreConfiguracaoSistema(this); }
void TForm000::FER_BackupExecute() { Ligacoes::AbreBackup(this); }
void TForm000::FER_RestoreExecute() { Ligacoes::AbreRestore(this); }
void TForm000::FER_AtualizaExecute() { Ligacoes::AbreAtualizacao(this); }

void TForm000::FER_AlteraSenhaExecute()
{
    TFormT01_USUA_Senha1 janela(this);
    janela.exec();
}

void TForm000::FER_ReordenaExecute()
{
    // Success and failure each end in a message; the error does not go beyond this handler.
    try {
        FuncSIS_FERR::Reordena_FERR();
        TDM::MsgSucesso(QStringLiteral("Verificação de integridade realizada com sucesso."));
    } catch (const ErroVorrelo& e) {
        TDM::MyMessage(e.mensagem(), QStringLiteral("OK"), TipoDialogo::Erro, this);
    }
}

// ---------------------------------------------------------------------------------------------
// Tabs

QWidget* TForm000::AbreForm(const std::function<QWidget*()>& criaJanela, const QString& vTituloForm)
{
    // An existing tab with the same trimmed title is brought forward, and criaJanela is not
    // called; the title is the tab's identity. Example: "Relatórios" and "Relatórios   " name the
    // same tab.
    const QString titulo = vTituloForm.trimmed();
    for (int i = 0; i < AdvPageControl1->count(); ++i) {
        if (AdvPageControl1->tabText(i).trimmed() == titulo) {
            AdvPageControl1->setCurrentIndex(i);
            return JanelaDaAba(titulo);
        }
    }

    // Repaints are held back while the sheet is built and added, and released once the tab is
    // current.
    setUpdatesEnabled(false);
    QWidget* janela = criaJanela();
    auto* folha = new FolhaAba;
    // The sheet's name comes from the window's name, so it is set only after criaJanela has run.
    folha->setObjectName(QStringLiteral("TabSheet") + janela->objectName());
    auto* v = new QVBoxLayout(folha);
    v->setContentsMargins(0, 0, 0, 0);
    // Qt::Widget turns a window made as top-level into a child embedded in the sheet.
    janela->setParent(folha, Qt::Widget);
    v->addWidget(janela);
    const int indice = AdvPageControl1->addTab(folha, vTituloForm + QStringLiteral("   "));
    janela->show();
    AdvPageControl1->setCurrentIndex(indice);
    // From now on choosing the tab again runs the window's activation logic.
    folha->setProperty(kArmada, true);
    // A window that closes itself takes its tab with it.
    m_conexoesAbas << connect(janela, &QObject::destroyed, folha, [this, folha] {
        const int i = AdvPageControl1->indexOf(folha);
        if (i >= 0)
            AdvPageControl1->removeTab(i);
        // Deletion is deferred, because the signal fires while the hosted window is still being
        // destroyed inside this sheet.
        folha->deleteLater();
    });
    setUpdatesEnabled(true);
    return janela;
}

QWidget* TForm000::JanelaDaAba(const QString& vTituloForm) const
{
    // Returns the sheet's first child widget, which is the hosted window: AbreForm gives each
    // sheet one layout, which is not a widget, and one window.
    for (int i = 0; i < AdvPageControl1->count(); ++i)
        if (AdvPageControl1->tabText(i).trimmed() == vTituloForm.trimmed()) {
            QWidget* folha = AdvPageControl1->widget(i);
            for (QObject* filho : folha->children())
                if (filho->isWidgetType())
                    return static_cast<QWidget*>(filho);
        }
    return nullptr;
}

void TForm000::FechaAba(QWidget* janela)
{
    for (int i = 0; i < AdvPageControl1->count(); ++i) {
        QWidget* folha = AdvPageControl1->widget(i);
        // Accepts the sheet itself or any widget inside it. The Home sheet is never removed, and
        // only the first matching sheet is. vTab is set to the removed sheet.
        if (folha != AdvTabSheet1 && (folha == janela || folha->isAncestorOf(janela))) {
            vTab = folha;
            AdvPageControl1->removeTab(i);
            folha->deleteLater();
            return;
        }
    }
}

QStringList TForm000::TitulosAbas() const
{
    QStringList r;
    // Titles are returned with their padding spaces, as the tabs show them.
    for (int i = 0; i < AdvPageControl1->count(); ++i)
        r << AdvPageControl1->tabText(i);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Side menu and sub-menu panel

void TForm000::MostraSubMenu(QWidget* pagina)
{
    auto* lay = PanelSubMenu->layout();
    // A page is moved into the panel and its layout once; later calls only switch what is visible.
    if (pagina->parentWidget() != PanelSubMenu) {
        pagina->setParent(PanelSubMenu, Qt::Widget);
        lay->addWidget(pagina);
    }
    for (QObject* filho : PanelSubMenu->children())
        if (auto* w = qobject_cast<QWidget*>(filho); w && w != pagina)
            w->hide();
    pagina->show();
    PanelSubMenu->show();
}

void TForm000::EscondeSubMenu()
{
    PanelSubMenu->hide();
}

void TForm000::AbreFechaMenu()
{
    // The open state brings back the full width, the button captions and the product name.
    if (m_menuAberto)
        FechaMenu();
    else {
        m_menuAberto = true;
        SplitView->setFixedWidth(kLarguraMenuAberto);
        catMenuItems->defineCompacto(false);
        m_marcaTexto->show();
    }
}

void TForm000::FechaMenu()
{
    // Compact: the narrow width, the buttons in compact form, and the product name hidden.
    m_menuAberto = false;
    SplitView->setFixedWidth(kLarguraMenuCompacto);
    catMenuItems->defineCompacto(true);
    m_marcaTexto->hide();
}

// ---------------------------------------------------------------------------------------------
// Overlay, keys, closing

bool TForm000::event(QEvent* ev)
{
    // WindowBlocked arrives when a modal window opens over this one. The overlay shows only if
    // vFlagModal was set beforehand. WindowUnblocked always hides it and clears the flag, so each
    // modal that wants the overlay must set the flag again.
    switch (ev->type()) {
    case QEvent::WindowBlocked:
        if (vFlagModal && Form001)
            Form001->Display();
        break;
    case QEvent::WindowUnblocked:
        vFlagModal = false;
        if (Form001)
            Form001->hide();
        break;
    default:
        break;
    }
    return QMainWindow::event(ev);
}

void TForm000::keyPressEvent(QKeyEvent* ev)
{
    QWidget* foco = focusWidget();
    // The windows hosted in the tabs handle their own keys.
    const bool hospedado = foco && AdvPageControl1->isAncestorOf(foco) && !AdvTabSheet1->isAncestorOf(foco);
    if (!foco || hospedado || qobject_cast<QAbstractItemView*>(foco)) {
        QMainWindow::keyPressEvent(ev);
        return;
    }
    const int tecla = ev->key();
    if (auto* combo = qobject_cast<QComboBox*>(foco)) {
        if (tecla == Qt::Key_Delete) {
            // Delete empties the combo box's selection.
            combo->setCurrentIndex(-1);
            return;
        }
        // Enter moves on only while the list is closed, so Enter in an open list still picks an
        // item.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !combo->view()->isVisible()) {
            focusNextChild();
            return;
        }
        QMainWindow::keyPressEvent(ev);
        return;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
        focusNextChild();
        return;
    }
    if (tecla == Qt::Key_Up) {
        focusPreviousChild();
        return;
    }
    QMainWindow::keyPressEvent(ev);
}

void TForm000::closeEvent(QCloseEvent* ev)
{
    ev->accept();
    // With no replacement set, the process ends here, inside the close event.
    EncerraPrograma(SaidaNormal);
}

#ifdef VORRELO_TEST_HOOKS
// ---------------------------------------------------------------------------------------------
// State dump (test builds only)

void TForm000::gravaEstado(const QString& arquivo)
{
    // Writes a JSON snapshot of what the window shows. QSaveFile replaces the target file only on
    // commit, so a reader never sees a half-written file.
    QJsonObject o;
    o[QStringLiteral("caption")] = windowTitle();
    o[QStringLiteral("estilo")] = Ligacoes::EstiloAtual();
    QJsonArray desabilitadas;
    for (const QString& n : AcoesDesabilitadas())
        desabilitadas.append(n);
    o[QStringLiteral("acoesDesabilitadas")] = desabilitadas;
    QJsonObject acoes;
    for (QAction* a : m_acoes)
        acoes[a->objectName()] = QJsonArray{a->property("categoria").toString(), a->text(), a->isEnabled()};
    o[QStringLiteral("acoes")] = acoes;
    QJsonArray status;
    for (QLabel* p : StatusPaineis)
        status.append(p->text());
    o[QStringLiteral("statusBar")] = status;
    o[QStringLiteral("vNumUsuario")] = DM->vNumUsuario;
    o[QStringLiteral("vUsuario")] = DM->vUsuario;
    o[QStringLiteral("vHost")] = DM->vHost;
    o[QStringLiteral("vPorta")] = DM->vPorta;
    o[QStringLiteral("vCasasDecQtd")] = DM->vCasasDecQtd;
    o[QStringLiteral("vCasasDecVal")] = DM->vCasasDecVal;
    QJsonArray categorias;
    for (QPushButton* b : catMenuItems->botoes())
        categorias.append(QJsonObject{{QStringLiteral("legenda"), BotoesCategoria::legenda(b)},
                                      {QStringLiteral("dica"), b->toolTip()},
                                      {QStringLiteral("habilitado"), b->isEnabled()}});
    o[QStringLiteral("categorias")] = categorias;
    QJsonArray abas;
    for (const QString& t : TitulosAbas())
        abas.append(t);
    o[QStringLiteral("abas")] = abas;
    // True only when the picture widget is visible and holds a bitmap or a drawing.
    o[QStringLiteral("imagemVisivel")] = Image1->isVisible() && static_cast<ImagemAjustada*>(Image1)->temImagem();
    o[QStringLiteral("sessaoAberta")] = !DM->RESTClientPooler1.sessao().isEmpty();

    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(o).toJson());
        f.commit();
    }
}
#endif

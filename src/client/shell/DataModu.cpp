/*
 * Holds the client's shared state behind the global DM: one event client per server table group
 * over a single transport, the in-memory tables and their data sources, and the values read from
 * the settings file. Construction registers DM, routes control refusals through MyMessage and
 * loads the settings, so the transport's host, port, credentials and HTTPS checks are set before
 * any event is sent. MyMessage is the shared message box, centred on the window given to
 * DefineJanelaPrincipal and counted while open. The rest are date-period checks, URL encoding,
 * file copy and folder creation.
 */
#include "DataModu.h"

#include "ArquivoIni.h"
#include "GanchosTeste.h"
#include "ProgMensagem.h"
#include "Programa.h"

#include "platform/dataset/Formatos.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/Guarda.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <cstdio>

// Set by the TDM constructor and cleared by its destructor; code that dereferences it needs a TDM
// to exist first.
TDM* DM = nullptr;

namespace {

const QString kSecao = QStringLiteral("INDICE");
const QString kTitulo = QStringLiteral("Atenção");

// QPointer turns to null when the main window is destroyed, so JanelaPrincipal never hands back a
// dangling pointer.
QPointer<QWidget> g_janelaPrincipal;
// Raised for as long as each MyMessage or MsgSucesso call runs, so nested boxes are each counted;
// DialogosAbertos reads it.
int g_dialogosAbertos = 0;

struct ContaDialogo {
    ContaDialogo() { ++g_dialogosAbertos; }
    ~ContaDialogo() { --g_dialogosAbertos; }
};

#ifdef VORRELO_TEST_HOOKS
QString nomeTipo(TipoDialogo t)
{
    switch (t) {
    case TipoDialogo::Aviso: return QStringLiteral("aviso");
    case TipoDialogo::Erro: return QStringLiteral("erro");
    case TipoDialogo::Informacao: return QStringLiteral("informacao");
    case TipoDialogo::Confirmacao: return QStringLiteral("confirmacao");
    }
    return {};
}
#endif

// The message box, placed at the centre of the main window once its size is known.
class CaixaMensagem : public QMessageBox {
public:
    CaixaMensagem(QWidget* dono, QWidget* centro) : QMessageBox(dono), m_centro(centro) {}
protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        // The box is moved after the base showEvent, once its frame size is known. Example: an
        // 800×600 main window at (100,100) and a 300×120 box put the box at (350,340). Without a
        // visible, non-minimised main window the box keeps Qt's own placement.
        if (m_centro && m_centro->isVisible() && !m_centro->isMinimized()) {
            const QRect r = m_centro->frameGeometry();
            const QSize s = frameGeometry().size();
            move(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2);
        }
    }
private:
    QPointer<QWidget> m_centro;
};

QString textoExibido(QString texto)
{
    // CRLF is replaced first, then any lone CR, so "a\r\nb" becomes "a\nb"; the other order would
    // give "a\n\nb". The lone CRs that CopiaArquivo and CriaNovaPasta put between lines become
    // line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

QWidget* achaEdit(QWidget* form, const QString& nome)
{
    // The form itself matches when its own objectName is the one asked for; a null form or an
    // unknown name throws.
    QWidget* w = form ? (form->objectName() == nome ? form : form->findChild<QWidget*>(nome)) : nullptr;
    if (!w)
        throw ErroVorrelo(QStringLiteral("O campo de data %1 não foi encontrado na janela.").arg(nome));
    return w;
}

// The date of a date edit; an empty or unreadable one counts as 30/12/1899 (day zero).
QDate leDataEdit(QWidget* w)
{
    QDate d;
    const QVariant v = w->property("date");
    // Tried in order: EditData, then any widget with a QDate "date" property, then the "text"
    // property read with Formatos::leData.
    if (auto* edit = qobject_cast<EditData*>(w)) {
        d = edit->data();
    } else if (v.isValid() && v.metaType().id() == QMetaType::QDate) {
        d = v.toDate();
    } else {
        const QVariant t = w->property("text");
        if (t.isValid())
            d = Formatos::leData(t.toString().trimmed());
    }
    return d.isValid() ? d : QDate(1899, 12, 30);
}

}

// ---------------------------------------------------------------------------------------------
// Creation

TDM::TDM(QObject* pai)
    : QObject(pai),
      DWClientEventsT01_USUA(RESTClientPooler1, QStringLiteral("DWClientEventsT01_USUA")),
      DWClientEventsT03_CONF(RESTClientPooler1, QStringLiteral("DWClientEventsT03_CONF")),
      DWClientEventsT04_MATE(RESTClientPooler1, QStringLiteral("DWClientEventsT04_MATE")),
      DWClientEventsT05_LOTE(RESTClientPooler1, QStringLiteral("DWClientEventsT05_LOTE")),
      DWClientEventsT06_GRUP(RESTClientPooler1, QStringLiteral("DWClientEventsT06_GRUP")),
      DWClientEventsT07_CENC(RESTClientPooler1, QStringLiteral("DWClientEventsT07_CENC")),
      DWClientEventsT08_FORN(RESTClientPooler1, QStringLiteral("DWClientEventsT08_FORN")),
      DWClientEventsT09_SETO(RESTClientPooler1, QStringLiteral("DWClientEventsT09_SETO")),
      DWClientEventsFerramentas(RESTClientPooler1, QStringLiteral("DWClientEventsFerramentas")),
      DWClientEventsT10_PEDI(RESTClientPooler1, QStringLiteral("DWClientEventsT10_PEDI")),
      DWClientEventsT14_REQU(RESTClientPooler1, QStringLiteral("DWClientEventsT14_REQU")),
      DWClientEventsT12_ENTR(RESTClientPooler1, QStringLiteral("DWClientEventsT12_ENTR")),
      DWClientEventsT16_SAID(RESTClientPooler1, QStringLiteral("DWClientEventsT16_SAID")),
      DWClientEventsT18_PERD(RESTClientPooler1, QStringLiteral("DWClientEventsT18_PERD")),
      MemConfig(QStringLiteral("MemConfig")),
      MemTable1(QStringLiteral("MemTable1")),
      MemGrupo_Inc(QStringLiteral("MemGrupo_Inc")),
      MemGrupo_Alt(QStringLiteral("MemGrupo_Alt")),
      MemFornec_Inc(QStringLiteral("MemFornec_Inc")),
      MemFornec_Alt(QStringLiteral("MemFornec_Alt")),
      MemUsuario_Inc(QStringLiteral("MemUsuario_Inc")),
      MemUsuario_Alt(QStringLiteral("MemUsuario_Alt")),
      MemCenCusto_Inc(QStringLiteral("MemCenCusto_Inc")),
      MemCenCusto_Alt(QStringLiteral("MemCenCusto_Alt")),
      RelMemTable(QStringLiteral("RelMemTable")),
      DSconfig(&MemConfig),
      DSMemGrupo_Inc(&MemGrupo_Inc),
      DSMemGrupo_Alt(&MemGrupo_Alt),
      DSMemFornec_Inc(&MemFornec_Inc),
      DSMemFornec_Alt(&MemFornec_Alt),
      DSMemUsuario_Inc(&MemUsuario_Inc),
      DSMemUsuario_Alt(&MemUsuario_Alt),
      DSMemCenCusto_Inc(&MemCenCusto_Inc),
      DSMemCenCusto_Alt(&MemCenCusto_Alt)
{
    // Names each data source after its member so it can be found by objectName; the event clients
    // and tables get their names in the initialiser list.
    const std::pair<FonteDados*, const char*> fontes[] = {
        {&DSconfig, "DSconfig"},
        {&DSMemGrupo_Inc, "DSMemGrupo_Inc"},
        {&DSMemGrupo_Alt, "DSMemGrupo_Alt"},
        {&DSMemFornec_Inc, "DSMemFornec_Inc"},
        {&DSMemFornec_Alt, "DSMemFornec_Alt"},
        {&DSMemUsuario_Inc, "DSMemUsuario_Inc"},
        {&DSMemUsuario_Alt, "DSMemUsuario_Alt"},
        {&DSMemCenCusto_Inc, "DSMemCenCusto_Inc"},
        {&DSMemCenCusto_Alt, "DSMemCenCusto_Alt"},
    };
    for (const auto& [fonte, nome] : fontes)
        fonte->setObjectName(QLatin1String(nome));
    setObjectName(QStringLiteral("DM"));
    // Set before DataModuleCreate so code reached from the settings load already sees DM.
    DM = this;
    // What the controls refuse by themselves (a figure or a date typed in place) is shown as
    // every other failure is.
    Guarda::defineExibidor([](const QString& texto, QWidget* dono) {
        MyMessage(texto, QStringLiteral("OK"), TipoDialogo::Erro, dono);
    });
    DataModuleCreate();
}

TDM::~TDM()
{
    // Only the registered module clears the global and the refusal display, so destroying some
    // other TDM leaves them in place.
    if (DM == this) {
        DM = nullptr;
        Guarda::defineExibidor({});
    }
}

void TDM::DataModuleCreate()
{
    // Start-up goes on after a settings failure: it is shown like any escaped error.
    try {
        // A bad port in the file is reported here and construction still completes; the transport
        // then keeps the credentials that were applied before the port check.
        ConfiguraAcessoServidor();
    } catch (const ErroVorrelo& e) {
        MostraErro(e.mensagem());
    }
}

// ---------------------------------------------------------------------------------------------
// Settings file

QString TDM::ArquivoConfig() const
{
    // Before the first settings load vPasta is empty and the program folder is used;
    // ConfiguraAcessoServidor then sets vPasta to that same folder.
    return (vPasta.isEmpty() ? Programa::pasta() : vPasta) + QStringLiteral("Config1.ini");
}

void TDM::ConfiguraAcessoServidor()
{
    // Defaults come first: a present file replaces most of them, and when there is no file they
    // are written out as the new one.
    vSkin = 1;
    vSMTP = 587;
    vPorta = QStringLiteral("7780");
    vDicaSenha = true;
    vPasta = Programa::pasta();
    vHost = QStringLiteral("localhost");
    vModuloServer = vPasta + QStringLiteral("ServerVorrelo1");

    const ConfigTransporte padrao;
    QString usuarioHTTP = padrao.usuario;
    QString senhaHTTP = padrao.senha;
    QString certificadoHTTPS, impressaoHTTPS;

    ArquivoIni ini(ArquivoConfig());
    if (ini.existe()) {
        // When the file exists, a missing Host, ModuloServidor or Porta key reads as empty rather
        // than localhost or 7780, and an empty Porta fails the check below.
        vHost = ini.leTexto(kSecao, QStringLiteral("Host"), QString());
        vModuloServer = ini.leTexto(kSecao, QStringLiteral("ModuloServidor"), QString());
        vPorta = ini.leTexto(kSecao, QStringLiteral("Porta"), QString());
        vDicaSenha = ini.leBooleano(kSecao, QStringLiteral("MostraDicaSenha"), true);
        vSkin = ini.leInteiro(kSecao, QStringLiteral("Skin"), 1);
        vSMTP = ini.leInteiro(kSecao, QStringLiteral("SMTP"), 587);
        vFoto = ini.leTexto(kSecao, QStringLiteral("Foto"), QString());
        usuarioHTTP = ini.leTexto(kSecao, QStringLiteral("UsuarioHTTP"), padrao.usuario);
        senhaHTTP = ini.leTexto(kSecao, QStringLiteral("SenhaHTTP"), padrao.senha);
        // HTTPS (both optional): the server's certificate or its CA (a file name, from the program
        // folder when relative) and/or the SHA-256 fingerprint of its certificate.
        certificadoHTTPS = ini.leTexto(kSecao, QStringLiteral("CertificadoHTTPS"), QString()).trimmed();
        if (!certificadoHTTPS.isEmpty())
            certificadoHTTPS = QDir(vPasta).absoluteFilePath(certificadoHTTPS);
        impressaoHTTPS = ini.leTexto(kSecao, QStringLiteral("ImpressaoDigitalHTTPS"), QString()).trimmed();
    } else {
        ini.defineTexto(kSecao, QStringLiteral("Host"), vHost);
        ini.defineTexto(kSecao, QStringLiteral("ModuloServidor"), vModuloServer);
        ini.defineTexto(kSecao, QStringLiteral("Porta"), vPorta);
        ini.defineBooleano(kSecao, QStringLiteral("MostraDicaSenha"), true);
        ini.defineTexto(kSecao, QStringLiteral("LocalVorreloDB"), vPasta + QStringLiteral("VorreloDB.db3"));
        ini.defineTexto(kSecao, QStringLiteral("Foto"), QStringLiteral("foto1.jpg"));
        ini.defineInteiro(kSecao, QStringLiteral("Skin"), 1);
        ini.defineInteiro(kSecao, QStringLiteral("SMTP"), 587);
        ini.salva();
    }

    // Starts from the transport's current settings, so fields not set here keep their values.
    ConfigTransporte c = RESTClientPooler1.config();
    c.usuario = usuarioHTTP;
    c.senha = senhaHTTP;
    c.certificadoHttps = certificadoHTTPS;
    c.impressaoHttps = impressaoHTTPS;
    // Credentials and HTTPS are applied before the port is checked, so after a bad port they stay
    // in force with the earlier host and port.
    RESTClientPooler1.configura(c);

    bool ok = false;
    const int porta = vPorta.trimmed().toInt(&ok);
    // Example: "7780" passes, while "0", "70000", "" or "77a" throw with the raw text quoted.
    if (!ok || porta < 1 || porta > 65535)
        throw ErroVorrelo(QStringLiteral("Valor inválido para a diretiva Porta no CONFIG1.INI: '%1'").arg(vPorta));
    c.porta = porta;
    c.host = vHost;
    RESTClientPooler1.configura(c);
}

void TDM::GravaConfig(const QList<QPair<QString, QString>>& chaves)
{
    ArquivoIni ini(ArquivoConfig());
    // Sets only the listed keys in INDICE and leaves the transport alone; callers reconfigure
    // afterwards, as BotaoOKClick does with ConfiguraAcessoServidor.
    for (const auto& [chave, valor] : chaves)
        ini.defineTexto(kSecao, chave, valor);
    ini.salva();
}

void TDM::GravaCredenciaisHTTP(const QString& usuario, const QString& senha)
{
    // File first, transport after: if the save throws, the running connection keeps its old
    // credentials.
    GravaConfig({{QStringLiteral("UsuarioHTTP"), usuario}, {QStringLiteral("SenhaHTTP"), senha}});
    ConfigTransporte c = RESTClientPooler1.config();
    c.usuario = usuario;
    c.senha = senha;
    RESTClientPooler1.configura(c);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void TDM::DefineJanelaPrincipal(QWidget* janela)
{
    g_janelaPrincipal = janela;
}

QWidget* TDM::JanelaPrincipal()
{
    return g_janelaPrincipal.data();
}

int TDM::DialogosAbertos()
{
    return g_dialogosAbertos;
}

int TDM::MyMessage(const QString& vMsg, const QString& vBotao, TipoDialogo vIcone, QWidget* vForm)
{
    // Any button text other than "OK", in any case, gives Yes and No, as "YesNo" does from
    // CopiaArquivo.
    const bool soOK = vBotao.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
    ContaDialogo conta;

#ifdef VORRELO_TEST_HOOKS
    if (GanchosTeste::dialogosInterceptados()) {
        GanchosTeste::registraDialogo(nomeTipo(vIcone), kTitulo, vMsg);
        if (soOK)
            return RespostaOK;
        // Intercepted OK boxes answer OK. For Yes/No, a queued answer "6" gives Sim and anything
        // else gives Não; with nothing queued "7" is used, so Não.
        return GanchosTeste::proximaResposta(QStringLiteral("7")) == QLatin1String("6") ? RespostaSim : RespostaNao;
    }
#endif

    QWidget* principal = JanelaPrincipal();
    // The caller's form owns the box when one is given, otherwise the main window does; centring
    // always follows the main window.
    CaixaMensagem caixa(vForm ? vForm : principal, principal);
    caixa.setObjectName(QStringLiteral("MyMessage"));
    caixa.setWindowTitle(kTitulo);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(textoExibido(vMsg));
    switch (vIcone) {
    case TipoDialogo::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case TipoDialogo::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case TipoDialogo::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case TipoDialogo::Confirmacao: caixa.setIcon(QMessageBox::Question); break;
    }
    if (soOK) {
        caixa.setStandardButtons(QMessageBox::Ok);
        caixa.setDefaultButton(QMessageBox::Ok);
        // Escape answers a Yes/No box with No and an OK box with OK.
        caixa.setEscapeButton(QMessageBox::Ok);
    } else {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caixa.setDefaultButton(QMessageBox::Yes);
        caixa.setEscapeButton(QMessageBox::No);
    }
    const int r = caixa.exec();

    // After the box closes, a top-level calling form left translucent is made fully opaque again.
    if (vForm && vForm->isWindow() && vForm->windowOpacity() < 1.0)
        vForm->setWindowOpacity(1.0);

    switch (r) {
    case QMessageBox::Yes: return RespostaSim;
    case QMessageBox::No: return RespostaNao;
    case QMessageBox::Ok: return RespostaOK;
    // A result that matches no button counts as OK for OK boxes and as No for Yes/No boxes.
    default: return soOK ? RespostaOK : RespostaNao;
    }
}

void TDM::MsgSucesso(const QString& pMensagem)
{
    ContaDialogo conta;
#ifdef VORRELO_TEST_HOOKS
    if (GanchosTeste::dialogosInterceptados()) {
        GanchosTeste::registraDialogo(QStringLiteral("toast"), QString(), pMensagem);
        return;
    }
#endif
    TFormMensagem::AbreForm(pMensagem);
}

void TDM::MostraErro(const QString& texto)
{
    // Checks for QApplication, not just QGuiApplication, because the widget message box needs it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        MyMessage(texto, QStringLiteral("OK"), TipoDialogo::Erro, JanelaPrincipal());
        return;
    }
    // No window system: the text goes to the error output.
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// ---------------------------------------------------------------------------------------------
// Period checks

bool TDM::ValidaPeriodo1(QWidget* vForm, const QString& vData1, const QString& vData2)
{
    QWidget* edit1 = achaEdit(vForm, vData1);
    QWidget* edit2 = achaEdit(vForm, vData2);
    // Empty or unreadable dates count as day zero, so an empty start never fails this check and an
    // empty end fails against any real start.
    if (leDataEdit(edit1) > leDataEdit(edit2)) {
        MyMessage(QStringLiteral("A data final tem que ser igual ou posterior à inicial."), QStringLiteral("OK"),
                  TipoDialogo::Erro, JanelaPrincipal());
        edit2->setFocus();
        return false;
    }
    return true;
}

bool TDM::ValidaPeriodo2(QWidget* vForm, const QString& vData1, const QString& vData2)
{
    if (!ValidaPeriodo1(vForm, vData1, vData2))
        return false;
    QWidget* edit1 = achaEdit(vForm, vData1);
    QWidget* edit2 = achaEdit(vForm, vData2);
    // A 369-day span passes and 370 is refused; an end before the start was already refused by
    // ValidaPeriodo1.
    if (leDataEdit(edit1).daysTo(leDataEdit(edit2)) > 369) {
        MyMessage(QStringLiteral("O intervalo entre as datas não pode ser superior a 1 ano."), QStringLiteral("OK"),
                  TipoDialogo::Erro, JanelaPrincipal());
        edit1->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// General helpers

QString TDM::URLEncode(const QString& S, bool InQueryString)
{
    QString r;
    r.reserve(S.size() * 3);
    for (QChar c : S) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_') {
            r += c;
        } else if (u == ' ') {
            // Example: "a b" gives "a+b" in a query string and "a%20b" elsewhere.
            r += InQueryString ? QStringLiteral("+") : QStringLiteral("%20");
        } else {
            // Each UTF-16 unit is written with at least two upper-case hex digits: "/" gives %2F,
            // "ç" gives %E7 and "€" gives %20AC.
            r += QLatin1Char('%') + QStringLiteral("%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return r;
}

QString TDM::CopiaArquivo(const QString& vArquivoOrig, const QString& vArquivoDest, const QString& vPastaDestino,
                          const QString& vMsgJaExiste)
{
    if (vArquivoOrig.trimmed().isEmpty())
        return {};
    // An empty destination name keeps the source's file name; vPastaDestino is joined as given, so
    // it must end with its own separator.
    const QString nome = vArquivoDest.trimmed().isEmpty() ? QFileInfo(vArquivoOrig).fileName() : vArquivoDest;
    const QString alvo = Programa::pasta() + vPastaDestino + nome;

    if (QFileInfo::exists(alvo)) {
        if (MyMessage(vMsgJaExiste + QLatin1Char('\r') + QStringLiteral("Desejar sobrepor ao existente ?"),
                      QStringLiteral("YesNo"), TipoDialogo::Confirmacao, JanelaPrincipal())
            != RespostaSim)
            return {};
    }

    // Copy beside the target, then rename over it: the existing file is only replaced by a whole
    // copy, and copying a file onto itself leaves it intact.
    bool copiou = false;
    const QString temporario = alvo + QStringLiteral(".copia-tmp");
    // Any leftover from an earlier failed copy is removed first, since QFile::copy refuses an
    // existing target.
    QFile::remove(temporario);
    if (QFile::copy(vArquivoOrig, temporario)) {
        // Uses std::rename rather than QFile::rename, which refuses an existing target.
        if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(alvo).constData()) == 0)
            copiou = true;
        else
            QFile::remove(temporario);
    }
    if (!copiou)
        MyMessage(QStringLiteral("Não foi possível copiar para a pasta ") + vPastaDestino, QStringLiteral("OK"),
                  TipoDialogo::Erro, JanelaPrincipal());
    // The target path comes back whether or not the copy succeeded; a declined overwrite or an
    // empty source returns an empty string instead.
    return alvo;
}

void TDM::CriaNovaPasta(const QString& pPasta)
{
    // An existing folder returns at once; mkpath also creates any missing parents.
    if (QFileInfo(pPasta).isDir())
        return;
    // A file already at that path is not a folder, so mkpath fails and this throws.
    if (!QDir().mkpath(pPasta))
        throw ErroVorrelo(QStringLiteral("Não foi possível criar a pasta ") + pPasta + QLatin1Char('\r')
                          + QStringLiteral("Verifique se você possui permissões para isso e tente novamente. "));
}

#pragma once
// The data module: the one object every window shares. It holds the server connection (the REST
// client and one server-event client per server table), the in-memory tables several windows share,
// the logged-in user and the settings read from Config1.ini, and the small services every window
// uses: the message dialog, the success toast and the period checks.
//
// One instance, DM, created first by the main program and living for the whole run.
#include "platform/dataset/ErroVorrelo.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/transport/ClienteEventos.h"
#include "platform/widgets/FonteDados.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Kind of a message dialog: picks its icon.
enum class TipoDialogo { Aviso, Erro, Informacao, Confirmacao };

class TDM : public QObject {
    Q_OBJECT
public:
    // Creates the data module, makes it DM and reads the settings file (DataModuleCreate).
    explicit TDM(QObject* pai = nullptr);
    ~TDM() override;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // ---- server connection ----
    ClienteREST RESTClientPooler1;
    ClienteEventos DWClientEventsT01_USUA;
    ClienteEventos DWClientEventsT03_CONF;
    ClienteEventos DWClientEventsT04_MATE;
    ClienteEventos DWClientEventsT05_LOTE;
    ClienteEventos DWClientEventsT06_GRUP;
    ClienteEventos DWClientEventsT07_CENC;
    ClienteEventos DWClientEventsT08_FORN;
    ClienteEventos DWClientEventsT09_SETO;
    ClienteEventos DWClientEventsFerramentas;
    ClienteEventos DWClientEventsT10_PEDI;
    ClienteEventos DWClientEventsT14_REQU;
    ClienteEventos DWClientEventsT12_ENTR;
    ClienteEventos DWClientEventsT16_SAID;
    ClienteEventos DWClientEventsT18_PERD;

    // ---- shared in-memory tables (no fields until their first load; closed until then) ----
    TabelaMemoria MemConfig;        // the one row of system settings (T03_CONF)
    TabelaMemoria MemTable1;        // scratch table for one-shot reads
    TabelaMemoria MemGrupo_Inc;     // look-up lists: _Inc for include windows and report filters,
    TabelaMemoria MemGrupo_Alt;     //                _Alt for edit windows
    TabelaMemoria MemFornec_Inc;
    TabelaMemoria MemFornec_Alt;
    TabelaMemoria MemUsuario_Inc;
    TabelaMemoria MemUsuario_Alt;
    TabelaMemoria MemCenCusto_Inc;
    TabelaMemoria MemCenCusto_Alt;
    TabelaMemoria RelMemTable;      // the rows of the report window that is open

    // ---- data sources over the shared tables: the look-up combos list through them ----
    FonteDados DSconfig;            // over MemConfig
    FonteDados DSMemGrupo_Inc;
    FonteDados DSMemGrupo_Alt;
    FonteDados DSMemFornec_Inc;
    FonteDados DSMemFornec_Alt;
    FonteDados DSMemUsuario_Inc;
    FonteDados DSMemUsuario_Alt;
    FonteDados DSMemCenCusto_Inc;
    FonteDados DSMemCenCusto_Alt;

    // ---- login and settings ----
    int vMargemSuperior = 0;
    int vNumUsuario = 0;            // the logged-in user's number; 1 is the administrator
    int vSkin = 1;                  // style: position in the style list (Config1.ini "Skin")
    int vCasasDecQtd = 0;           // decimal places of quantities
    int vCasasDecVal = 0;           // decimal places of values
    int vSMTP = 587;
    QString vUsuario;               // the user name as typed at login
    QString vCabecalho;             // product name and version, for report headers
    QString vPasta;                 // the program folder, with its trailing "/"
    QString vVersao;
    QString vHost;
    QString vFoto;
    QString vDataVersao;
    QString vPorta;
    QString vModuloServer;          // the server module program started when the host is local
    bool vDicaSenha = true;         // show the login window's tip
    bool vLogin = false;            // a user has logged in
    double vValor = 0;              // average cost of the material last picked

    // Reads Config1.ini (writing it with its defaults when it is missing) and points the REST client
    // at the configured host and port, with the transport credentials (UsuarioHTTP, SenhaHTTP) and
    // HTTPS (CertificadoHTTPS, ImpressaoDigitalHTTPS) when the file names them. Throws ErroVorrelo
    // when the file cannot be written or the port is not a whole number from 1 to 65535; the REST
    // client then keeps its previous host and port.
    void ConfiguraAcessoServidor();

    // Config1.ini beside the program file.
    QString ArquivoConfig() const;
    // Writes keys into Config1.ini's "INDICE" section in one atomic write (the connection and
    // settings windows, the login tip); keys already there keep their place.
    void GravaConfig(const QList<QPair<QString, QString>>& chaves);
    // The transport's user and password (keys UsuarioHTTP and SenhaHTTP): written only by this call.
    void GravaCredenciaisHTTP(const QString& usuario, const QString& senha);

    // ---- dialogs ----
    static constexpr int RespostaOK = 1;
    static constexpr int RespostaSim = 6;
    static constexpr int RespostaNao = 7;

    // The modal message dialog of every window, titled "Atenção" and centred on the main window.
    // vBotao "OK" (any letter case) gives an OK button, anything else Yes and No.
    // vForm owns the dialog (the main window when null). Returns 1 (OK), 6 (Yes) or 7 (No).
    // A "\r" in the text is shown as a line break.
    static int MyMessage(const QString& vMsg, const QString& vBotao, TipoDialogo vIcone, QWidget* vForm = nullptr);
    // The success toast; returns when it has closed (about two seconds).
    static void MsgSucesso(const QString& pMensagem);

    // Period checks on the date edits named vData1 and vData2 of vForm ("frData1", "frData2").
    // The edits are date edits (EditData), or widgets with a "date" property (a QDate), or failing
    // that with a text "dd/mm/yyyy"; an empty date counts as 30/12/1899.
    // 1: refuses an end before the start (message, focus on the end date).
    static bool ValidaPeriodo1(QWidget* vForm, const QString& vData1, const QString& vData2);
    // 2: as 1, and refuses an end more than 369 days after the start (message, focus on the start).
    static bool ValidaPeriodo2(QWidget* vForm, const QString& vData1, const QString& vData2);

    // ---- general helpers ----
    static QString URLEncode(const QString& S, bool InQueryString);
    // Copies vArquivoOrig to program folder + vPastaDestino + (vArquivoDest, or the original's file
    // name when vArquivoDest is blank), asking before replacing an existing file. Returns the target's
    // path; empty when there is nothing to copy or the user keeps the existing file.
    static QString CopiaArquivo(const QString& vArquivoOrig, const QString& vArquivoDest,
                                const QString& vPastaDestino, const QString& vMsgJaExiste);
    // Creates the folder (and its parents) when it does not exist; throws ErroVorrelo when it cannot.
    static void CriaNovaPasta(const QString& pPasta);

    // ---- the main window (set by it when it is created) ----
    static void DefineJanelaPrincipal(QWidget* janela);
    static QWidget* JanelaPrincipal();

    // Nesting depth of MyMessage and the toast: more than 0 while one of them is up
    // (activation logic of a window can leave returns from these dialogs alone).
    static int DialogosAbertos();

    // Shows an error that escaped its handler, as the standard exception dialog does.
    static void MostraErro(const QString& texto);

private:
    void DataModuleCreate();
};

// The data module of the process (null before it is created and after it is destroyed).
extern TDM* DM;

// Every window legible in every style: the login window (with an update offered, too) and its password tip, the password,
// connection and settings windows, a browse window with its filter band, the entry and exit include
// panels (the exit's with its lot list open on a current row), the restricted edit of an entry, the
// requisition's include panel with its date's calendar open, a look-up, a report window, a tool
// window, the rights window, the message dialogs, the main window's side menu with an item under
// the mouse, the file dialog and the toast are opened in each of the eight styles, against the real
// server module with a little data, and rendered; the text of every label, caption and editor, the
// figures of disabled boxes and drop-downs, every button picture, check box and field frame, the
// current row of the open list and the calendar's days and day names (weekends included) are
// measured against the pixels drawn behind them (Legibilidade.h).
// With VORRELO_CAPTURAS=<folder> the pictures are kept, one sheet per window with the eight styles
// side by side.
#include "ApoioMovimentos.h"
#include "Legibilidade.h"

#include "movements/T10_PEDI_Exclui.h"
#include "movements/T12_ENTR.h"
#include "movements/T14_REQU_Exclui.h"
#include "movements/T16_SAID.h"
#include "registers/Frame_Material.h"
#include "registers/T01_USUA_Acess1.h"
#include "registers/T04_MATE.h"
#include "reports/T04_MATE_Movimento.h"
#include "shell/BotoesCategoria.h"
#include "shell/Client_Config.h"
#include "shell/DataModu.h"
#include "shell/Estilos.h"
#include "shell/GanchosTeste.h"
#include "shell/ProgMensagem.h"
#include "shell/Prog000.h"
#include "shell/T01_USUA_Login1.h"
#include "shell/T01_USUA_Senha1.h"
#include "shell/T03_CONF_Altera.h"
#include "shell/uTraducao.h"
#include "shell/tools/SIS_FERR_Restor.h"

#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/DialogoArquivo.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using legibilidade::Falha;
using legibilidade::Medidor;
using legibilidade::medeCalendario;
using legibilidade::medeLista;

namespace {

QString pastaCapturas()
{
    return qEnvironmentVariable("VORRELO_CAPTURAS");
}

// A sheet of the eight pictures of one window, four to a row, each under its style's name.
void montaFolha(const QString& janela, const QList<QPair<QString, QImage>>& imagens)
{
    if (imagens.isEmpty())
        return;
    int w = 0, h = 0;
    for (const auto& [n, i] : imagens) {
        w = std::max(w, i.width());
        h = std::max(h, i.height());
    }
    const int colunas = std::min<int>(w > 700 ? 2 : 4, imagens.size());
    const int linhas = (int(imagens.size()) + colunas - 1) / colunas;
    const int titulo = 22;
    QImage folha((w + 8) * colunas, (h + titulo + 8) * linhas, QImage::Format_RGB32);
    folha.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&folha);
    for (int k = 0; k < imagens.size(); ++k) {
        const int x = (k % colunas) * (w + 8) + 4, y = (k / colunas) * (h + titulo + 8) + 4;
        p.setPen(Qt::white);
        p.drawText(QRect(x, y, w, titulo), Qt::AlignLeft | Qt::AlignVCenter, imagens[k].first);
        p.drawImage(x, y + titulo, imagens[k].second);
    }
    p.end();
    folha.save(pastaCapturas() + QLatin1Char('/') + janela + QStringLiteral(".png"));
}

} // namespace

class TstLegibilidade : public QObject {
    Q_OBJECT

    movtest::Ambiente m_amb;
    QMap<QString, QList<QPair<QString, QImage>>> m_capturas;
    qint64 m_disjuntor = 0;
    QString m_entradaComSaidas;

    // Opens one window ready to be looked at; the window is deleted after the look. A window that
    // runs modally is looked at while it runs (olhaModal) and the opener returns nothing.
    using Abre = std::function<QWidget*()>;
    QMap<QString, Abre> m_janelas;
    // Set by an opener: what else to measure once the window is measured (a list's popup), and
    // the popup to show over the window's picture.
    std::function<QList<Falha>()> m_extra;
    QPointer<QWidget> m_sobreposta;
    // The look of a modal window, taken while it ran.
    QList<Falha> m_falhasModal;
    QString m_janelaAtual, m_estiloAtual;

    template <class J>
    J* mostra(J* j, QSize tamanho = {})
    {
        if (tamanho.isValid())
            j->resize(tamanho);
        j->show();
        if (!QTest::qWaitForWindowExposed(j))
            qWarning("window not exposed");
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        QTest::qWait(20);
        return j;
    }

    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

    // Measures the window (and what the opener asked for besides) and keeps its picture.
    QList<Falha> olha(QWidget* j)
    {
        Medidor medidor(j);
        medidor.preencheEditsVazios();
        QCoreApplication::processEvents();
        if (!pastaCapturas().isEmpty()) {
            QImage imagem = j->grab().toImage();
            if (m_sobreposta && m_sobreposta->isVisible()) {
                // The open list over the window, where the user sees it.
                QPainter p(&imagem);
                p.drawPixmap(m_sobreposta->mapToGlobal(QPoint(0, 0)) - j->mapToGlobal(QPoint(0, 0)), m_sobreposta->grab());
            }
            m_capturas[m_janelaAtual] << qMakePair(m_estiloAtual, imagem);
            QDir().mkpath(pastaCapturas());
            imagem.save(pastaCapturas()
                        + QStringLiteral("/%1-%2.png").arg(m_janelaAtual, QString(m_estiloAtual).remove(QLatin1Char(' '))));
        }
        QList<Falha> falhas = medidor.mede();
        if (m_extra)
            falhas += m_extra();
        m_extra = {};
        m_sobreposta = nullptr;
        return falhas;
    }

    // Runs `abre`, which shows a modal window, and looks at that window while it runs (once `pronta`
    // says it is ready); then closes it.
    QWidget* olhaModal(const std::function<void()>& abre, const std::function<bool(QWidget*)>& pronta = {})
    {
        m_falhasModal.clear();
        auto visto = std::make_shared<bool>(false);
        QTimer::singleShot(0, this, [this, visto, pronta] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            if (!QTest::qWaitForWindowExposed(m))
                qWarning("modal window not exposed");
            QTest::qWait(20);
            if (pronta && !QTest::qWaitFor([&] { return pronta(m); }, 3000))
                qWarning("modal window not ready");
            m_falhasModal = olha(m);
            *visto = true;
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        });
        GanchosTeste::desativaRegistro();
        abre();
        GanchosTeste::ativaRegistro();
        if (!*visto)
            m_falhasModal << Falha{QStringLiteral("janela modal"), QStringLiteral("não vista"), 0, 1};
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TTraducao::ChangeValues();   // Qt's own dialogs in Portuguese, as the program starts
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        DM->vUsuario = QStringLiteral("ADMIN");
        DM->vVersao = QStringLiteral("1.5");
        DM->vDataVersao = QStringLiteral("Jan/2024");
        DM->vDicaSenha = false;

        // Realistic data: long names, a long group, large balances.
        teste::Estoque& e = m_amb.estoque();
        const qint64 grupo = e.grupo(QStringLiteral("MATERIAIS ELÉTRICOS PREDIAIS"));
        const qint64 fornec = e.fornecedor(QStringLiteral("DISTRIBUIDORA BRASILEIRA DE FERRAGENS SA"));
        const qint64 m1 = e.material(QStringLiteral("CABO FLEXÍVEL 2,5 MM ANTICHAMA 750 V ROLO COM 100 METROS AZ"), grupo,
                                     QStringLiteral("7891234567895"));
        const qint64 m2 = e.material(QStringLiteral("DISJUNTOR TERMOMAGNÉTICO BIPOLAR 32 A CURVA C"), grupo);
        QVERIFY(m1 > 0 && m2 > 0 && fornec > 0);
        m_entradaComSaidas = e.gravaEntrada(0, fornec, QStringLiteral("2024-06-03"),
                                            {{m1, 1250000, 389.9, QStringLiteral("L2024-0001")},
                                             {m2, 840, 57.25, QStringLiteral("L2024-0002")}});
        QVERIFY(!m_entradaComSaidas.isEmpty());
        // Three lots of one material, with expiry and place, for the exit's lot list.
        QVERIFY(!e.gravaEntrada(0, fornec, QStringLiteral("2024-06-04"),
                                {{m2, 120, 58.1, QStringLiteral("L2024-0107"), QStringLiteral("2026-03-31"),
                                  QStringLiteral("PRATELEIRA 12-B")},
                                 {m2, 36, 59.4, QStringLiteral("L2024-0233"), QStringLiteral("2027-09-30"),
                                  QStringLiteral("ALMOXARIFADO 2")}})
                     .isEmpty());
        const qint64 centro = e.centro(QStringLiteral("MANUTENÇÃO PREDIAL - BLOCO A"));
        m_disjuntor = m2;
        // An exit from the first entry's lot: that entry's edit is restricted.
        const qint64 lote = e.lote(m1, QStringLiteral("L2024-0001")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(e.gravaSaida(0, centro, QStringLiteral("2024-06-10"), {{m1, 150, lote}}).toLongLong() > 0);

        new TForm000;   // the actions that carry the rights; never shown
        QVERIFY(Form000);
        Form000->resize(1047, 691);

        m_janelas = {
            {QStringLiteral("1-login"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT01_USUA_Login1);
                 digita(j->frNome, QStringLiteral("ADMINISTRADOR"));
                 digita(j->frSenha, QStringLiteral("SEGREDO"));
                 return j;
             }},
            {QStringLiteral("1-login-oferta"), [this]() -> QWidget* {
                 // With the offer of an update found by the silent check.
                 auto* j = mostra(new TFormT01_USUA_Login1);
                 j->OfereceAtualizacao();
                 digita(j->frNome, QStringLiteral("ADMINISTRADOR"));
                 return j;
             }},
            {QStringLiteral("1-login-dica"), [this]() -> QWidget* {
                 return olhaModal([] { TFormT01_USUA_Login1::MostraDica(nullptr); });
             }},
            {QStringLiteral("2-senha"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT01_USUA_Senha1);
                 digita(j->frSenha, QStringLiteral("ANTIGA"));
                 digita(j->frNovaSenha, QStringLiteral("NOVA"));
                 return j;
             }},
            {QStringLiteral("3-conexao"), [this]() -> QWidget* { return mostra(new TFormClient_Config); }},
            {QStringLiteral("3-conexao-remota"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormClient_Config);
                 QTest::mouseClick(j->RadioRemoto, Qt::LeftButton);
                 digita(j->frHost, QStringLiteral("SERVIDOR-ALMOX"));
                 return j;
             }},
            {QStringLiteral("4-configuracao"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT03_CONF_Altera);
                 j->frRodape->setText(QStringLiteral("ALMOXARIFADO CENTRAL - PREFEITURA MUNICIPAL"));
                 return j;
             }},
            {QStringLiteral("5-navegacao"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT04_MATE_Exclui, QSize(1000, 640));
                 QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
                 j->frFiltro->setText(QStringLiteral("CABO"));
                 return j;
             }},
            {QStringLiteral("5-navegacao-pedidos"), [this]() -> QWidget* {
                 return mostra(new TFormT10_PEDI_Exclui, QSize(1000, 640));
             }},
            {QStringLiteral("6-inclusao"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT12_ENTR_Exclui, QSize(1000, 640));
                 QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
                 QTest::qWait(20);
                 return j;
             }},
            {QStringLiteral("6-inclusao-saida"), [this]() -> QWidget* {
                 // The exit panel at the main window's size, a material with three lots and none
                 // chosen yet, the lot list opened: its cursor stands on the first lot, which Enter
                 // would take; then the arrow moves it to the next one.
                 auto* j = mostra(new TFormT16_SAID_Exclui, QSize(1047, 718));
                 QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
                 QTest::qWait(20);
                 auto* p = dynamic_cast<TFormT16_SAID_Inclui*>(j->PainelAtual());
                 if (!p)
                     return j;
                 movtest::digitaESai(p->Frame_Material1->frCodBarras, QString::number(m_disjuntor));
                 p->frLookupLote->setFocus();
                 p->frLookupLote->showPopup();
                 QTest::qWait(20);
                 QAbstractItemView* lista = p->frLookupLote->view();
                 QList<Falha> aoAbrir = medeLista(p->frLookupLote);
                 QTest::keyClick(lista, Qt::Key_Down);
                 m_sobreposta = lista->window();
                 m_extra = [c = QPointer<ComboLookup>(p->frLookupLote), aoAbrir] {
                     if (!c)
                         return QList<Falha>{};
                     QList<Falha> f = aoAbrir + medeLista(c);
                     c->hidePopup();
                     return f;
                 };
                 return j;
             }},
            {QStringLiteral("6-alteracao-restrita"), [this]() -> QWidget* {
                 // The edit of an entry whose lots had exits: the supplier, date and items are
                 // shown in disabled boxes.
                 auto* j = mostra(new TFormT12_ENTR_Exclui, QSize(1047, 718));
                 j->frFiltro->setText(m_entradaComSaidas);
                 QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
                 GanchosTeste::defineRespostas({QStringLiteral("6")});
                 QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
                 QTest::qWait(20);
                 return j;
             }},
            {QStringLiteral("6-inclusao-requisicao"), [this]() -> QWidget* {
                 // The requisition's include panel (its requester shown in a disabled box) with the
                 // calendar of its date open on a month whose weekends are marked.
                 auto* j = mostra(new TFormT14_REQU_Exclui, QSize(1047, 718));
                 QTest::mouseClick(j->BotaoInclui, Qt::LeftButton);
                 QTest::qWait(20);
                 auto* data = j->findChild<EditData*>(QStringLiteral("frData"));
                 if (!data)
                     return j;
                 data->defineData(QDate(2024, 6, 14));
                 data->abreCalendario();
                 QTest::qWait(20);
                 m_sobreposta = data->calendario()->window();
                 m_extra = [calendario = QPointer<QCalendarWidget>(data->calendario())] {
                     if (!calendario)
                         return QList<Falha>{};
                     Medidor medidor(calendario->window());
                     QList<Falha> f = medidor.mede() + medeCalendario(calendario);
                     calendario->window()->hide();
                     return f;
                 };
                 return j;
             }},
            {QStringLiteral("7-consulta"), [this]() -> QWidget* {
                 auto* j = mostra(new TFormT04_MATE_Consul);
                 QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
                 return j;
             }},
            {QStringLiteral("8-relatorio"), [this]() -> QWidget* { return mostra(new TFormT04_MATE_MovMat); }},
            {QStringLiteral("9-ferramenta"), [this]() -> QWidget* { return mostra(new TFormSIS_FERR_Restor); }},
            {QStringLiteral("9-ferramenta-sem-lista"), [this]() -> QWidget* {
                 // The backups cannot be listed: the window shows without its grid.
                 ConfigTransporte fechado = m_amb.servidor().configTransporte();
                 fechado.porta = 1;
                 DM->RESTClientPooler1.configura(fechado);
                 auto* j = mostra(new TFormSIS_FERR_Restor);
                 DM->RESTClientPooler1.configura(m_amb.servidor().configTransporte());
                 return j;
             }},
            {QStringLiteral("A-direitos"), [this]() -> QWidget* {
                 auto* j = new TFormT01_USUA_Acess1;
                 j->vNumUsuario = 2;
                 return mostra(j);
             }},
            {QStringLiteral("C-mensagem-erro"), [this]() -> QWidget* {
                 return olhaModal([] {
                     TDM::MyMessage(QStringLiteral("O nome do centro de custo precisa ser informado."), QStringLiteral("OK"),
                                    TipoDialogo::Erro, nullptr);
                 });
             }},
            {QStringLiteral("C-mensagem-aviso"), [this]() -> QWidget* {
                 return olhaModal([] {
                     TDM::MyMessage(QStringLiteral("A quantidade informada é maior que o saldo do lote."), QStringLiteral("OK"),
                                    TipoDialogo::Aviso, nullptr);
                 });
             }},
            {QStringLiteral("C-mensagem-informacao"), [this]() -> QWidget* {
                 return olhaModal([] {
                     TDM::MyMessage(QStringLiteral("Gravação realizada com sucesso."), QStringLiteral("OK"),
                                    TipoDialogo::Informacao, nullptr);
                 });
             }},
            {QStringLiteral("C-mensagem-pergunta"), [this]() -> QWidget* {
                 return olhaModal([] {
                     TDM::MyMessage(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("YesNo"), TipoDialogo::Confirmacao,
                                    nullptr);
                 });
             }},
            {QStringLiteral("D-menu-lateral"), [this]() -> QWidget* {
                 // The main window's side menu, open, with the mouse on "Estoque".
                 Form000->resize(1047, 718);
                 mostra<QWidget>(Form000);
                 if (auto* b = Form000->catMenuItems->botao(QStringLiteral("catMenuItems_Estoque"))) {
                     QTest::mouseMove(b);
                     QTest::qWait(20);
                 }
                 return Form000;
             }},
            {QStringLiteral("E-arquivo"), [this]() -> QWidget* {
                 // The settings window's picture chooser, on a folder with files and folders.
                 const QDir pasta(DM->vPasta);
                 pasta.mkpath(QStringLiteral("Fotos do almoxarifado"));
                 QFile foto(pasta.filePath(QStringLiteral("foto1.jpg")));
                 if (foto.open(QIODevice::WriteOnly))
                     foto.write(QByteArray(53555, 'x'));
                 foto.close();
                 return olhaModal(
                     [] {
                         DialogoArquivo::abre(nullptr, QStringLiteral("Foto da tela principal"), DM->vPasta,
                                              QStringLiteral("Imagens JPG (*.jpg *.jpeg *.JPG *.JPEG);;"
                                                             "Todos os Arquivos (*.*) (*)"));
                     },
                     [](QWidget* d) {
                         auto* lista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                         return lista && lista->model()->rowCount(lista->rootIndex()) >= 2;
                     });
             }},
            {QStringLiteral("B-aviso"), [this]() -> QWidget* {
                 auto* j = new TFormMensagem;
                 j->defineMensagem(QStringLiteral("Verificação de integridade realizada com sucesso."));
                 return mostra(j);
             }},
        };
    }

    void cleanupTestCase()
    {
        if (!pastaCapturas().isEmpty()) {
            QDir().mkpath(pastaCapturas());
            for (auto it = m_capturas.cbegin(); it != m_capturas.cend(); ++it)
                montaFolha(it.key(), it.value());
        }
        delete Form000;
        m_amb.encerra();
        GerenciadorEstilos::Aplica(QStringLiteral("Luna"));
    }

    void legivel_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("estilo");
        for (const QString& janela : m_janelas.keys())
            for (const QString& estilo : GerenciadorEstilos::Nomes())
                QTest::newRow(qPrintable(janela + QLatin1Char('/') + estilo)) << janela << estilo;
    }

    // Opened in the style, every text and picture of the window can be read.
    void legivel()
    {
        QFETCH(QString, janela);
        QFETCH(QString, estilo);
        QVERIFY(GerenciadorEstilos::Aplica(estilo));
        GanchosTeste::limpaRegistros();
        m_janelaAtual = janela;
        m_estiloAtual = estilo;
        QPointer<QWidget> j = m_janelas.value(janela)();
        QList<Falha> falhas;
        if (j) {
            falhas = olha(j);
            if (j == Form000)
                j->hide();
            else
                delete j.data();
        } else {
            falhas = m_falhasModal;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList textos;
        for (const Falha& f : falhas)
            textos << f.descricao();
        QVERIFY2(textos.isEmpty(), qPrintable(QStringLiteral("\n  ") + textos.join(QStringLiteral("\n  "))));
    }
};

QTEST_MAIN(TstLegibilidade)
#include "tst_aparencia_legibilidade.moc"

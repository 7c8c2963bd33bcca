#pragma once
// What the label-sheet and chart tests share: a real server module (today fixed at 15/06/2024 for it
// and for the client), the data module pointed at it and logged in as ADMIN, a client of their own to
// build the stock history through the events, and the ways to read a report back (page model, PDF).
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/templates/FormModelo_Relatorio.h"

#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/Documento.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace graficos {

class Ambiente {
public:
    bool inicia()
    {
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        qputenv("VORRELO_HOJE", "2024-06-15");
        ServidorTeste::Opcoes o;
        o.hoje = QStringLiteral("2024-06-15");
        m_srv = std::make_unique<ServidorTeste>(o);
        if (!m_srv->inicia()) {
            m_erro = m_srv->erro();
            return false;
        }
        m_dm = std::make_unique<TDM>();
        m_dm->RESTClientPooler1.configura(m_srv->configTransporte());
        if (!m_srv->login(m_dm->RESTClientPooler1, QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))) {
            m_erro = QStringLiteral("login ADMIN refused");
            return false;
        }
        m_dm->vNumUsuario = 1;
        m_dm->vCabecalho = QStringLiteral("Vorrelo 1.5");
        m_dm->vCasasDecQtd = 2;
        m_dm->vCasasDecVal = 2;
        configuracao(12, QStringLiteral("Almoxarifado Central"));
        m_principal = std::make_unique<QWidget>();
        m_principal->setGeometry(40, 50, 900, 640);
        m_principal->show();
        TDM::DefineJanelaPrincipal(m_principal.get());
        GanchosTeste::ativaRegistro();
        m_cliente = std::make_unique<teste::Cliente>(m_srv->configTransporte());
        if (m_cliente->entra() != QLatin1String("1")) {
            m_erro = QStringLiteral("second login refused");
            return false;
        }
        m_estoque = std::make_unique<teste::Estoque>(*m_cliente);
        return true;
    }
    void encerra()
    {
        GanchosRelatorio::defineVisualizacao(nullptr);
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        TDM::DefineJanelaPrincipal(nullptr);
        m_principal.reset();
        m_estoque.reset();
        m_cliente.reset();
        m_dm.reset();
        m_srv.reset();
    }
    // The settings row the template reads (top margin, footer).
    void configuracao(int margem, const QString& rodape)
    {
        TabelaMemoria& c = DM->MemConfig;
        c.fecha();
        c.defineCampos({DefCampo{QStringLiteral("T03_Rodape"), TipoCampo::Texto, 60, {}, {}, {}},
                        DefCampo{QStringLiteral("T03_MargemSup"), TipoCampo::Inteiro, 0, {}, {}, {}},
                        DefCampo{QStringLiteral("T03_RelTelaParcial"), TipoCampo::Booleano, 0, {}, {}, {}}});
        c.abre();
        c.adiciona();
        c.defineValor(u"T03_Rodape", rodape);
        c.defineValor(u"T03_MargemSup", margem);
        c.defineValor(u"T03_RelTelaParcial", false);
        c.grava();
    }
    // Sets a deletion stamp straight in the database (a document or an item the server no longer counts).
    void carimba(const QString& tabela, const QString& coluna, const QString& chave, qint64 numero)
    {
        QString erro;
        const QString sql = QStringLiteral("Update %1 Set %2 = '2024-06-15' Where %3 = %4").arg(tabela, coluna, chave).arg(numero);
        if (!m_srv->executaSql(sql, &erro))
            QTest::qFail(qPrintable(QStringLiteral("carimba: ") + erro), __FILE__, __LINE__);
    }

    QString erro() const { return m_erro; }
    ServidorTeste& servidor() { return *m_srv; }
    teste::Cliente& cliente() { return *m_cliente; }
    teste::Estoque& estoque() { return *m_estoque; }
    QString pasta() const { return m_programa.path(); }

private:
    QTemporaryDir m_programa;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<QWidget> m_principal;
    std::unique_ptr<teste::Cliente> m_cliente;
    std::unique_ptr<teste::Estoque> m_estoque;
    QString m_erro;
};

// ---- dialogs ----

// "tipo|texto" of every dialog recorded since the last clear.
inline QStringList dialogos()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QLatin1Char('|') + d.texto;
    return r;
}
inline QString semRegistros() { return QStringLiteral("erro|Não existem registros que atendam ao filtro informado."); }

inline QString nomeDoFoco(QWidget* janela)
{
    QWidget* f = janela->window()->focusWidget();
    return f ? f->objectName() : QString();
}

template <class Janela>
std::unique_ptr<Janela> abre()
{
    auto j = std::make_unique<Janela>();
    j->show();
    if (!QTest::qWaitForWindowExposed(j.get()))
        QTest::qFail("window not shown", __FILE__, __LINE__);
    return j;
}

// ---- the preview and the print dialog, stood in for ----

// Runs `acao` (a button's handler) with the preview replaced: answers the documents the preview got.
template <class F>
std::vector<std::shared_ptr<const Relatorios::Documento>> visualiza(F&& acao)
{
    std::vector<std::shared_ptr<const Relatorios::Documento>> docs;
    GanchosRelatorio::defineVisualizacao([&](TModeloRelatorio& j, Relatorios::JanelaVisualizacao&) {
        docs.push_back(j.ultimoDocumento());
        return 0;
    });
    acao();
    GanchosRelatorio::defineVisualizacao(nullptr);
    return docs;
}

// ---- reading a report back ----

// The PDF of a model read back with pdftotext -layout: one string per page.
inline QStringList textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}
inline QStringList textoPdf(const Relatorios::Documento& d, const QString& arquivo)
{
    Relatorios::gravaPdf(d, arquivo);
    return textoPdf(arquivo);
}
// pdfinfo's "Page size" line ("595.276 x 841.89 pts (A4)").
inline QString tamanhoPaginaPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    p.waitForFinished(60000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Page size:")))
            return l.mid(10).trimmed();
    return {};
}
// With VORRELO_GUARDA_PDF=<folder>, the PDFs written by the tests are kept there for a look.
inline QString arquivoPdf(const QTemporaryDir& dir, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("VORRELO_GUARDA_PDF");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        return pasta + QLatin1Char('/') + nome;
    }
    return dir.filePath(nome);
}

// With VORRELO_GUARDA_JANELAS=<folder>, pictures of the windows are kept there for a look.
inline void guardaJanela(QWidget* janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("VORRELO_GUARDA_JANELAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    janela->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// The operations of one kind on a page of the model.
inline std::vector<Relatorios::Operacao> operacoes(const Relatorios::Documento& d, int pagina, Relatorios::Operacao::Tipo tipo)
{
    std::vector<Relatorios::Operacao> r;
    for (const auto& op : d.paginas.at(size_t(pagina)).operacoes)
        if (op.tipo == tipo)
            r.push_back(op);
    return r;
}

}  // namespace graficos

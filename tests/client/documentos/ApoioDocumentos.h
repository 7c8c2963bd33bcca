#pragma once
// What the document tests share (orders, requisitions, their conversions and the printed notes): a
// real server module on a free loopback port with a fixed today, the data module pointed at it and
// logged in as the administrator, a main window (the rights are its actions), a second client of the
// same server that builds scenarios through the events (tst_movimentos_apoio.h), the preview stood in
// for (the produced page model is kept and written to PDF, read back with pdftotext -layout), and
// small helpers to drive windows headless.
#include "Captura.h"
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"

#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/Prog000.h"
#include "shell/templates/FormModelo_Relatorio.h"

#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/Documento.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/GradeDados.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace doctest {

// The fixed today of these tests (client and server).
inline QDate hoje() { return QDate(2024, 6, 14); }
inline QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

class Ambiente {
public:
    bool inicia()
    {
        qputenv("VORRELO_HOJE", iso(hoje()).toUtf8());
        qputenv("VORRELO_PASTA", m_programa.path().toUtf8());
        ServidorTeste::Opcoes o;
        o.hoje = iso(hoje());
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
        m_dm->vUsuario = QStringLiteral("ADMIN");
        m_dm->vCabecalho = QStringLiteral("Vorrelo 1.5");
        m_dm->vCasasDecQtd = 2;
        m_dm->vCasasDecVal = 2;
        m_cliente = std::make_unique<teste::Cliente>(m_srv->configTransporte());
        if (m_cliente->entra() != QStringLiteral("1")) {
            m_erro = QStringLiteral("second login refused");
            return false;
        }
        m_estoque = std::make_unique<teste::Estoque>(*m_cliente);
        m_principal = new TForm000;
        GanchosRelatorio::defineVisualizacao([this](TModeloRelatorio& j, Relatorios::JanelaVisualizacao&) {
            ++m_visualizacoes;
            m_documento = j.ultimoDocumento();
            m_janelaVisualizada = j.objectName();
            return 0;
        });
        return true;
    }
    void encerra()
    {
        GanchosRelatorio::defineVisualizacao({});
        delete m_principal;
        m_estoque.reset();
        m_cliente.reset();
        m_dm.reset();
        m_srv.reset();
    }
    QString erro() const { return m_erro; }
    ServidorTeste& servidor() { return *m_srv; }
    teste::Estoque& estoque() { return *m_estoque; }
    teste::Cliente& cliente() { return *m_cliente; }

    // ---- previews ----
    int visualizacoes() const { return m_visualizacoes; }
    QString janelaVisualizada() const { return m_janelaVisualizada; }
    std::shared_ptr<const Relatorios::Documento> documento() const { return m_documento; }
    void esqueceDocumento() { m_documento.reset(); m_janelaVisualizada.clear(); }

    // The last previewed document written to <saida>/<nome>.pdf and read back with pdftotext -layout:
    // its non-blank lines with runs of blanks kept. With VORRELO_CAPTURAS the first page also goes to
    // a picture there.
    QStringList textoUltimaVisualizacao(const QString& nome)
    {
        if (!m_documento)
            return {};
        const QString pdf = m_saida.filePath(nome + QStringLiteral(".pdf"));
        Relatorios::gravaPdf(*m_documento, pdf);
        const QString capturas = qEnvironmentVariable("VORRELO_CAPTURAS");
        if (!capturas.isEmpty()) {
            QDir().mkpath(capturas);
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                               capturas + QLatin1Char('/') + nome});
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                              QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList linhas;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                linhas << l;
        return linhas;
    }

private:
    QTemporaryDir m_programa;
    QTemporaryDir m_saida;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<teste::Cliente> m_cliente;
    std::unique_ptr<teste::Estoque> m_estoque;
    TForm000* m_principal = nullptr;
    std::shared_ptr<const Relatorios::Documento> m_documento;
    QString m_janelaVisualizada;
    int m_visualizacoes = 0;
    QString m_erro;
};

// A material with its unit, through the materials' "Grava".
inline qint64 material(teste::Cliente& c, const QString& nome, qint64 grupo, const QString& unidade)
{
    return teste::Estoque::numero(c.grava(
        QStringLiteral("T04_MATE"),
        teste::mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                       {"T04_Unidade", "text"}, {"T04_EstqMinimo", "decimal"}, {"T04_EstqIdeal", "decimal"},
                       {"T04_Peso", "decimal"}, {"T04_Desativado", "boolean"}},
                      {QVariant(), nome, grupo, unidade, 0, 0, 0, false})));
}

struct ItemDocumento {
    qint64 material;
    double qtd;
    double valor = 0;
};

// A purchase order through its "Grava"; answers its number.
inline qint64 gravaPedido(teste::Cliente& c, qint64 fornecedor, const QDate& data, const QList<ItemDocumento>& itens,
                          const QString& obs1 = {}, const QString& obs2 = {})
{
    QList<QVariantList> linhas;
    for (const auto& i : itens)
        linhas.append({i.material, QStringLiteral("X"), i.qtd, i.valor, i.qtd * i.valor});
    return teste::Estoque::numero(c.grava(
        QStringLiteral("T10_PEDI"),
        teste::mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"},
                       {"T10_Obs1", "text"}, {"T10_Obs2", "text"}},
                      {QVariant(), fornecedor, iso(data), obs1, obs2}),
        teste::itens({{"T11_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T11_Qtd", "decimal"},
                      {"T11_Valor", "decimal"}, {"T11_Total", "float"}},
                     linhas)));
}

// A requisition through its "Grava"; answers its number.
inline qint64 gravaRequisicao(teste::Cliente& c, qint64 usuario, const QDate& data, const QList<ItemDocumento>& itens,
                              const QString& obs1 = {}, const QString& obs2 = {})
{
    QList<QVariantList> linhas;
    for (const auto& i : itens)
        linhas.append({i.material, QStringLiteral("X"), i.qtd});
    return teste::Estoque::numero(c.grava(
        QStringLiteral("T14_REQU"),
        teste::mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"},
                       {"T14_Obs1", "text"}, {"T14_Obs2", "text"}},
                      {QVariant(), usuario, iso(data), obs1, obs2}),
        teste::itens({{"T15_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T15_Qtd", "decimal"}}, linhas)));
}

// ---- driving windows ----

// "tipo: texto" of every dialog recorded so far.
inline QStringList textosDialogos()
{
    QStringList r;
    for (const auto& d : GanchosTeste::registros())
        r << d.tipo + QStringLiteral(": ") + d.texto;
    return r;
}

inline QString nomeDoFoco(QWidget* janela)
{
    QWidget* f = janela->window()->focusWidget();
    return f ? f->objectName() : QString();
}

// Typing replaces what the edit holds, as a user who selects everything first.
inline void digita(QLineEdit* edit, const QString& texto)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
    }
}

// Types into the edit and leaves it with Tab, as a user moving on.
inline void digitaESai(QLineEdit* edit, const QString& texto)
{
    digita(edit, texto);
    QTest::keyClick(edit, Qt::Key_Tab);
}

inline QPoint centroDaLinha(GradeDados* grade, int linha)
{
    return grade->visualRect(grade->model()->index(linha, 0)).center();
}

inline void clicaLinha(GradeDados* grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centroDaLinha(grade, linha));
}

inline void duploCliqueLinha(GradeDados* grade, int linha)
{
    const QPoint p = centroDaLinha(grade, linha);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

// Runs `passo` once, as soon as a modal window of class Janela is the active modal window (the
// caller then shows it with exec(), or presses what shows it). Gives up after 30 s.
template <class Janela>
inline void quandoModal(const std::function<void(Janela*)>& passo)
{
    auto* t = new QTimer;
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, passo, inicio] {
        if (auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            QPointer<QWidget> janela(j);
            passo(j);
            // A check that failed half-way leaves the window up: close it, so the test goes on.
            if (janela && janela->isVisible())
                if (auto* d = qobject_cast<QDialog*>(janela.data()))
                    d->reject();
        } else if (inicio->elapsed() > 30000) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
}

// The values of one column over the visible rows, as text.
inline QStringList coluna(const TabelaMemoria& t, const QString& nome)
{
    QStringList r;
    if (!t.aberta())
        return r;
    for (int i = 0; i < t.contaRegistros(); ++i)
        r << t.valorEm(i, nome).toString();
    return r;
}

}

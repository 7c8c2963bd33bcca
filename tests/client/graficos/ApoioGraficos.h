#pragma once
// What the label-sheet and chart tests share: a real server module (today fixed at 15/06/2024 for it
// and for the client), the data module pointed at it and logged in as ADMIN, a client of their own to
// build the stock history through the events, and the ways to read a report back (page model, PDF).
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"
#include "../relatorios/ApoioRelatorios.h"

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

// The report tests' environment without their stock history: each test builds its own.
class Ambiente : public apoio::Ambiente {
public:
    bool inicia() { return apoio::Ambiente::inicia(false); }
    void encerra()
    {
        GanchosRelatorio::defineVisualizacao(nullptr);
        GanchosRelatorio::defineDialogoImpressao(nullptr);
        apoio::Ambiente::encerra();
    }
    // Sets a deletion stamp straight in the database (a document or an item the server no longer counts).
    void carimba(const QString& tabela, const QString& coluna, const QString& chave, qint64 numero)
    {
        QString erro;
        const QString sql = QStringLiteral("Update %1 Set %2 = '2024-06-15' Where %3 = %4").arg(tabela, coluna, chave).arg(numero);
        if (!servidor().executaSql(sql, &erro))
            QTest::qFail(qPrintable(QStringLiteral("carimba: ") + erro), __FILE__, __LINE__);
    }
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
using apoio::arquivoPdf;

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

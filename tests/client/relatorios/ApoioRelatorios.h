#pragma once
// What the report tests share: a real server module (today fixed at 15/06/2024 for it and for the
// client), the data module pointed at it and logged in as ADMIN, a small stock history whose figures
// are worked out by hand below, and the ways to read a report back (page text, PDF, .xls).
//
// The history (all in 2024; averages are weighted by the quantities entered):
//   groups FERRAGENS, ESCRITORIO; suppliers ACME, BETA; cost centres OFICINA, ADMINISTRACAO.
//   PREGO  (FERRAGENS, KG, min 20, ideal 50, bar code 7890001)
//   ARAME  (FERRAGENS, min 5, ideal 8): never moved
//   CANETA (ESCRITORIO, UN)
//   LIXA   (FERRAGENS, min 10, ideal 15): deactivated after its entry
//   E1 10/01 ACME  "NF 10": PREGO 10 x 2,00 lot L1 (valid 30/06/2025, A1); CANETA 100 x 0,50 lot C1 (31/01/2026, B2)
//   S1 05/02 OFICINA:       PREGO 4 from L1                 (average then 2,00)
//   E2 01/03 BETA  "NF 11": PREGO 5 x 4,00 lot L2 (31/12/2024, A2)   -> PREGO average 40/15 = 2,66667
//   P1 10/03 loss "QUEBRA" / "CAIXA ABERTA": PREGO 1 from L2
//   order 01/04 ACME (PREGO 20 x 2,50); requisition 02/04 by ADMIN (PREGO 3), both open
//   S2 20/05 ADMINISTRACAO "REQ 7": CANETA 30 from C1, PREGO 2 from L2
//   E3 01/06 ACME  "NF 12": LIXA 2 x 3,00 lot X1 (31/07/2024, C3)
// Balances today: PREGO 8 (L1 6, L2 2), CANETA 70, ARAME 0, LIXA 2.
#include "ServidorTeste.h"
#include "tst_movimentos_apoio.h"
#include "../comum/ApoioCliente.h"

#include "registers/Frame_Material.h"
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/templates/FormModelo_Relatorio.h"

#include "platform/dataset/Formatos.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/report/Documento.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/EditTexto.h"

#include <freexl.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace apoio {

struct Historico {
    qint64 ferragens = 0, escritorio = 0, acme = 0, beta = 0, oficina = 0, administracao = 0;
    qint64 prego = 0, arame = 0, caneta = 0, lixa = 0;
    qint64 l1 = 0, l2 = 0, c1 = 0, x1 = 0;
    qint64 e1 = 0, e2 = 0, e3 = 0, s1 = 0, s2 = 0, p1 = 0, pedido = 0, requisicao = 0;
};

// The server, the program folder and DM, logged in as ADMIN (user 1), with the history above.
class Ambiente {
public:
    bool inicia(bool comHistorico = true)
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
        if (comHistorico)
            montaHistorico();
        return !QTest::currentTestFailed();
    }
    void encerra()
    {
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
        DefCampo a{QStringLiteral("T03_Rodape"), TipoCampo::Texto, 60, {}, {}, {}};
        DefCampo b{QStringLiteral("T03_MargemSup"), TipoCampo::Inteiro, 0, {}, {}, {}};
        DefCampo d{QStringLiteral("T03_RelTelaParcial"), TipoCampo::Booleano, 0, {}, {}, {}};
        c.defineCampos({a, b, d});
        c.abre();
        c.adiciona();
        c.defineValor(u"T03_Rodape", rodape);
        c.defineValor(u"T03_MargemSup", margem);
        c.defineValor(u"T03_RelTelaParcial", false);
        c.grava();
    }

    QString erro() const { return m_erro; }
    ServidorTeste& servidor() { return *m_srv; }
    teste::Cliente& cliente() { return *m_cliente; }
    teste::Estoque& estoque() { return *m_estoque; }
    const Historico& h() const { return m_h; }
    QString pasta() const { return m_programa.path(); }

private:
    void montaHistorico()
    {
        using teste::Estoque;
        using teste::mestre;
        using teste::itens;
        teste::Estoque& e = *m_estoque;
        teste::Cliente& c = *m_cliente;
        Historico& h = m_h;
        h.ferragens = e.grupo(QStringLiteral("FERRAGENS"));
        h.escritorio = e.grupo(QStringLiteral("ESCRITORIO"));
        h.acme = e.fornecedor(QStringLiteral("ACME"));
        h.beta = e.fornecedor(QStringLiteral("BETA"));
        h.oficina = e.centro(QStringLiteral("OFICINA"));
        h.administracao = e.centro(QStringLiteral("ADMINISTRACAO"));
        auto material = [&](const QVariant& numero, const QString& nome, qint64 grupo, const QString& unidade,
                            const QString& codBarra, double minimo, double ideal, bool desativado) {
            return Estoque::numero(c.grava(
                QStringLiteral("T04_MATE"),
                mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                        {"T04_Unidade", "text"}, {"T04_CodBarra", "text"}, {"T04_EstqMinimo", "decimal"},
                        {"T04_EstqIdeal", "decimal"}, {"T04_Peso", "decimal"}, {"T04_NCM", "text"},
                        {"T04_Obs1", "text"}, {"T04_Obs2", "text"}, {"T04_Desativado", "boolean"}},
                       {numero, nome, grupo, unidade, codBarra.isEmpty() ? QVariant() : QVariant(codBarra), minimo, ideal,
                        1.5, QStringLiteral("7317"), QStringLiteral("CAIXA COM 1 KG"), QString(), desativado})));
        };
        h.prego = material(QVariant(), QStringLiteral("PREGO"), h.ferragens, QStringLiteral("KG"), QStringLiteral("7890001"), 20, 50, false);
        h.arame = material(QVariant(), QStringLiteral("ARAME"), h.ferragens, QStringLiteral("RL"), QString(), 5, 8, false);
        h.caneta = material(QVariant(), QStringLiteral("CANETA"), h.escritorio, QStringLiteral("UN"), QString(), 0, 0, false);
        h.lixa = material(QVariant(), QStringLiteral("LIXA"), h.ferragens, QStringLiteral("FL"), QString(), 10, 15, false);

        h.e1 = Estoque::numero(e.gravaEntrada(0, h.acme, QStringLiteral("2024-01-10"),
                                              {{h.prego, 10, 2, QStringLiteral("L1"), QStringLiteral("2025-06-30"), QStringLiteral("A1")},
                                               {h.caneta, 100, 0.5, QStringLiteral("C1"), QStringLiteral("2026-01-31"), QStringLiteral("B2")}},
                                              QStringLiteral("NF 10")));
        h.l1 = e.lote(h.prego, QStringLiteral("L1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        h.c1 = e.lote(h.caneta, QStringLiteral("C1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        h.s1 = Estoque::numero(c.grava(QStringLiteral("T16_SAID"), Estoque::mestreSaida(0, h.oficina, QStringLiteral("2024-02-05")),
                                       Estoque::itensBaixa(QStringLiteral("T17"), {{h.prego, 4, h.l1}})));
        h.e2 = Estoque::numero(e.gravaEntrada(0, h.beta, QStringLiteral("2024-03-01"),
                                              {{h.prego, 5, 4, QStringLiteral("L2"), QStringLiteral("2024-12-31"), QStringLiteral("A2")}},
                                              QStringLiteral("NF 11")));
        h.l2 = e.lote(h.prego, QStringLiteral("L2")).value(QStringLiteral("T05_NumLote")).toLongLong();
        h.p1 = Estoque::numero(c.grava(
            QStringLiteral("T18_PERD"),
            mestre({{"T18_NumPerda", "integer"}, {"T18_Obs1", "text"}, {"T18_Obs2", "text"}, {"T18_Data", "date"}},
                   {QVariant(), QStringLiteral("QUEBRA"), QStringLiteral("CAIXA ABERTA"), QStringLiteral("2024-03-10")}),
            Estoque::itensBaixa(QStringLiteral("T19"), {{h.prego, 1, h.l2}})));
        h.pedido = Estoque::numero(c.grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}, {"T10_Obs1", "text"}},
                   {QVariant(), h.acme, QStringLiteral("2024-04-01"), QStringLiteral("URGENTE")}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}}, {{h.prego, 20, 2.5}})));
        h.requisicao = Estoque::numero(c.grava(
            QStringLiteral("T14_REQU"),
            mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}, {"T14_Obs2", "text"}},
                   {QVariant(), 1, QStringLiteral("2024-04-02"), QStringLiteral("PARA A OFICINA")}),
            itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{h.prego, 3}})));
        QJsonObject s2 = Estoque::mestreSaida(0, h.administracao, QStringLiteral("2024-05-20"));
        {   // its document number
            QJsonArray linhas = s2.value(QStringLiteral("rows")).toArray();
            QJsonArray l = linhas.at(0).toArray();
            l[3] = QStringLiteral("REQ 7");
            linhas[0] = l;
            s2.insert(QStringLiteral("rows"), linhas);
        }
        h.s2 = Estoque::numero(c.grava(QStringLiteral("T16_SAID"), s2,
                                       Estoque::itensBaixa(QStringLiteral("T17"), {{h.caneta, 30, h.c1}, {h.prego, 2, h.l2}})));
        h.e3 = Estoque::numero(e.gravaEntrada(0, h.acme, QStringLiteral("2024-06-01"),
                                              {{h.lixa, 2, 3, QStringLiteral("X1"), QStringLiteral("2024-07-31"), QStringLiteral("C3")}},
                                              QStringLiteral("NF 12")));
        h.x1 = e.lote(h.lixa, QStringLiteral("X1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        material(h.lixa, QStringLiteral("LIXA"), h.ferragens, QStringLiteral("FL"), QString(), 10, 15, true);
    }

    QTemporaryDir m_programa;
    std::unique_ptr<ServidorTeste> m_srv;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<QWidget> m_principal;
    std::unique_ptr<teste::Cliente> m_cliente;
    std::unique_ptr<teste::Estoque> m_estoque;
    Historico m_h;
    QString m_erro;
};

// A material or document number as the reports print it.
inline QString n6(qint64 n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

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

using apoiocliente::nomeDoFoco;   // ../comum/ApoioCliente.h

// Types a code into a material picker and leaves the field, as a user does.
inline void escolheMaterial(TFrame_Material* f, const QString& codigo)
{
    f->frCodBarras->setFocus();
    f->frCodBarras->setText(codigo);
    QTest::keyClick(f->frCodBarras, Qt::Key_Tab);
}

// ---- driving a report window ----

// A report window, shown (its FormShow ran: period defaults, look-up lists).
template <class Janela>
std::unique_ptr<Janela> abre()
{
    auto j = std::make_unique<Janela>();
    j->show();
    if (!QTest::qWaitForWindowExposed(j.get()))
        QTest::qFail("window not shown", __FILE__, __LINE__);
    return j;
}

// Runs Validacao and, when it answers True, produces the report: its lines (blanks folded), or an
// empty list when Validacao refused (its dialog is then in dialogos()).
inline QStringList gera(TModeloRelatorio& j, std::shared_ptr<const Relatorios::Documento>* doc = nullptr)
{
    GanchosTeste::limpaRegistros();
    if (!j.Validacao())
        return {};
    auto d = j.GeraDocumento();
    if (doc)
        *doc = d;
    QStringList r;
    for (int i = 0; i < d->contaPaginas(); ++i)
        for (const QString& l : d->textoDaPagina(i))
            r << l.simplified();
    return r;
}

// The lines that contain `texto` (blanks folded).
inline QStringList com(const QStringList& linhas, const QString& texto)
{
    QStringList r;
    for (const QString& l : linhas)
        if (l.contains(texto))
            r << l;
    return r;
}

// ---- reading a report back ----

// The report's page model after a successful Validacao (the template's settings applied).
inline std::shared_ptr<const Relatorios::Documento> documento(TModeloRelatorio& j)
{
    return j.GeraDocumento();
}

// The text of every page of the model, lines joined by "\n", pages by "\f".
inline QString textoDocumento(const Relatorios::Documento& d)
{
    QStringList paginas;
    for (int i = 0; i < d.contaPaginas(); ++i)
        paginas << d.textoDaPagina(i).join(QLatin1Char('\n'));
    return paginas.join(QLatin1Char('\f'));
}

// Lines of the model with runs of blanks folded into one (layouts are monospaced).
inline QStringList linhas(const Relatorios::Documento& d)
{
    QStringList r;
    for (int i = 0; i < d.contaPaginas(); ++i)
        for (const QString& l : d.textoDaPagina(i))
            r << l.simplified();
    return r;
}

// The PDF of a model read back with pdftotext -layout: one string per page.
inline QStringList textoPdf(const Relatorios::Documento& d, const QString& arquivo)
{
    Relatorios::gravaPdf(d, arquivo);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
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

// A cell of an .xls read back with libfreexl, as text.
inline QString celulaXls(const void* h, unsigned linha, unsigned short coluna)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK)
        return QStringLiteral("<erro>");
    switch (v.type) {
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DOUBLE: return QString::number(v.value.double_value, 'g', 15);
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_NULL: return QString();
    default: return QStringLiteral("<tipo %1>").arg(v.type);
    }
}

// The whole first worksheet of an .xls: rows of cells.
inline QList<QStringList> planilha(const QString& arquivo)
{
    QList<QStringList> r;
    const void* h = nullptr;
    if (freexl_open(arquivo.toLocal8Bit().constData(), &h) != FREEXL_OK)
        return r;
    unsigned linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(h, 0) == FREEXL_OK && freexl_worksheet_dimensions(h, &linhas, &colunas) == FREEXL_OK)
        for (unsigned l = 0; l < linhas; ++l) {
            QStringList linha;
            for (unsigned short c = 0; c < colunas; ++c)
                linha << celulaXls(h, l, c);
            r << linha;
        }
    freexl_close(h);
    return r;
}

// The values of one column of RelMemTable (visible rows, in order), as text.
inline QStringList coluna(const TabelaMemoria& t, const QString& campo)
{
    QStringList r;
    if (!t.aberta())
        return r;
    for (int i = 0; i < t.contaRegistros(); ++i) {
        const QVariant v = t.valorEm(i, campo);
        r << Formatos::formataValor(v);
    }
    return r;
}

}

// bench_custos [tamanhos=1000,10000,100000] [voltas=3] [relatórios=1,2,3]: the costed reports as users wait for them,
// against the real ServerVorrelo1 (the tests' fixture) on databases of the shared data generator.
// For each size, from the preview button's work to the report laid out (the window's Validacao: the
// query with its costs, the client's costing, values and fold; then GeraDocumento: the pages), for:
//  1. movements of one material ("Movimentação do Material"), the last month of a history of N
//     movements since 01/01/2001 (one material, its movements spread evenly over the years);
//  2. movements by group ("Movimentação do Material por Grupo", every group), the last month of N
//     movements of 1,000 materials over two years;
//  3. exit items by date ("Relação das Saídas por Data"), costed at each exit's day, over one year
//     that holds about N exit items.
// And the report's own SELECT alone: run directly in SQLite on a fresh read connection of the server's
// own code (costs included: each material's list built once), end to end through "QueryDinamica" into
// the client's table, and the same SELECT with its reserved cost column left at zero.
// "primeira" is the first run after the server started (the server builds each material's list);
// "de novo" the median of the following runs (the lists kept while the data does not change).
#include "GeradorDados.h"
#include "ServidorTeste.h"

#include "movements/FuncTAB_SAID.h"
#include "reports/CustoMedio.h"
#include "reports/T04_MATE_Movimento.h"
#include "reports/T16_SAID_Itens.h"
#include "server/Banco.h"
#include "shell/DataModu.h"
#include "shell/GanchosTeste.h"
#include "shell/tools/FuncSIS_FERR.h"

#include "platform/report/Documento.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditTexto.h"
#include "registers/Frame_Material.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

volatile double sorvedouro = 0;

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The SELECT straight in SQLite on a read connection of the server's own code (CustoMedio included).
double selectDireto(const QString& banco, const QString& sql, int& linhas)
{
    QElapsedTimer t;
    t.start();
    servidor::Conexao c(banco.toStdString(), servidor::Conexao::Modo::Leitura);
    const QByteArray texto = sql.toUtf8();
    servidor::Comando q(c, std::string_view(texto.constData(), size_t(texto.size())));
    sqlite3_stmt* s = q.bruto();
    const int n = sqlite3_column_count(s);
    linhas = 0;
    while (q.passo()) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: sorvedouro = sorvedouro + double(sqlite3_column_int64(s, i)); break;
            case SQLITE_FLOAT: sorvedouro = sorvedouro + sqlite3_column_double(s, i); break;
            case SQLITE_TEXT: sorvedouro = sorvedouro + sqlite3_column_bytes(s, i); break;
            default: break;
            }
        }
        ++linhas;
    }
    return ms(t);
}

// The client, logged in to one server: the data module, the settings row the template reads, dialogs
// recorded instead of shown.
struct Cliente {
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QWidget> principal;

    bool entra(ServidorTeste& s)
    {
        dm = std::make_unique<TDM>();
        dm->RESTClientPooler1.configura(s.configTransporte());
        if (!s.login(dm->RESTClientPooler1, QStringLiteral("ADMIN"), QStringLiteral("ADMIN")))
            return false;
        dm->vNumUsuario = 1;
        dm->vCabecalho = QStringLiteral("Vorrelo 1.5");
        dm->vCasasDecQtd = 2;
        dm->vCasasDecVal = 2;
        TabelaMemoria& c = DM->MemConfig;
        c.fecha();
        c.defineCampos({DefCampo{QStringLiteral("T03_Rodape"), TipoCampo::Texto, 60, {}, {}, {}},
                        DefCampo{QStringLiteral("T03_MargemSup"), TipoCampo::Inteiro, 0, {}, {}, {}},
                        DefCampo{QStringLiteral("T03_RelTelaParcial"), TipoCampo::Booleano, 0, {}, {}, {}}});
        c.abre();
        c.adiciona();
        c.defineValor(u"T03_Rodape", QStringLiteral("Almoxarifado Central"));
        c.defineValor(u"T03_MargemSup", 12);
        c.defineValor(u"T03_RelTelaParcial", false);
        c.grava();
        principal = std::make_unique<QWidget>();
        principal->show();
        TDM::DefineJanelaPrincipal(principal.get());
        GanchosTeste::ativaRegistro();
        return true;
    }
    ~Cliente()
    {
        TDM::DefineJanelaPrincipal(nullptr);
        principal.reset();
        dm.reset();
    }
};

struct Cenario {
    const char* nome;
    geracao::Parametros parametros;
    std::function<std::unique_ptr<TBaseRelatorio>()> janela;   // the window, its filters set
    QString semCusto;   // its reserved cost column, as the SELECT has it without costs
};

void mede(const Cenario& c, int voltas)
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("dados.db3"));
    const auto r = geracao::geraBanco(banco, c.parametros);
    std::printf("\n%s: %d movimentos (%d entradas, %d saídas, %d perdas), %d materiais\n", c.nome,
                r.itensEntrada + r.itensSaida + r.itensPerda, r.itensEntrada, r.itensSaida, r.itensPerda, r.materiais);
    ServidorTeste::Opcoes o;
    o.bancoInicial = banco;
    ServidorTeste s(o);
    if (!s.inicia()) {
        std::fprintf(stderr, "servidor: %s\n", qPrintable(s.erro()));
        std::exit(1);
    }
    Cliente cliente;
    if (!cliente.entra(s)) {
        std::fprintf(stderr, "login recusado\n");
        std::exit(1);
    }
    auto j = c.janela();

    // End to end, as the preview button does its work: Validacao, then the pages.
    std::vector<double> total, validacao, paginas;
    int impressas = 0, nPaginas = 0;
    for (int v = 0; v < voltas; ++v) {
        QElapsedTimer t;
        t.start();
        if (!j->Validacao()) {
            std::fprintf(stderr, "Validacao recusou: %s\n",
                         qPrintable(GanchosTeste::registros().isEmpty() ? QString() : GanchosTeste::registros().last().texto));
            std::exit(1);
        }
        const double tv = ms(t);
        const auto doc = j->GeraDocumento();
        const double tt = ms(t);
        validacao.push_back(tv);
        paginas.push_back(tt - tv);
        total.push_back(tt);
        impressas = DM->RelMemTable.contaRegistros();
        nPaginas = doc->contaPaginas();
    }
    // The server's own time for the report's query (its log line of the last "QueryDinamica").
    static const QRegularExpression linhaLog(QStringLiteral("Ferramentas\\.QueryDinamica 200 ok ([0-9]+) ms"));
    double msServidor = 0;
    for (auto it = linhaLog.globalMatch(s.log()); it.hasNext();)
        msServidor = it.next().captured(1).toDouble();
    auto depois = [](const std::vector<double>& v) { return mediana(std::vector<double>(v.begin() + 1, v.end())); };
    std::printf("  ponta a ponta: %d linhas impressas, %d páginas; primeira %.0f ms (Validacao %.0f + páginas %.0f);"
                " de novo %.0f ms (Validacao %.0f + páginas %.0f); a consulta no servidor %.0f ms\n",
                impressas, nPaginas, total[0], validacao[0], paginas[0], depois(total), depois(validacao), depois(paginas),
                msServidor);

    // The SELECT alone (its text once the window found its material).
    const QString sql = j->TextoSQL();
    int linhas = 0;
    std::vector<double> direto, ponta, semCusto;
    for (int v = 0; v < voltas; ++v) {
        direto.push_back(selectDireto(s.caminhoBanco(), sql, linhas));
        TabelaMemoria t;
        QElapsedTimer e;
        e.start();
        FuncSIS_FERR::QueryDinamica_FERR(t, sql);
        ponta.push_back(ms(e));
        TabelaMemoria u;
        e.restart();
        FuncSIS_FERR::QueryDinamica_FERR(u, QString(sql).replace(QRegularExpression(QStringLiteral("CustoMedio\\([^)]*\\)")), c.semCusto));
        semCusto.push_back(ms(e));
    }
    std::printf("  SELECT: %d linhas; direto no SQLite %.0f ms (conexão nova); QueryDinamica ponta a ponta %.0f ms;"
                " sem os custos %.0f ms (medianas)\n",
                linhas, mediana(direto), mediana(ponta), mediana(semCusto));

    // One "CalculaCusto" request (the event keeps answering alone), at days spread over the history.
    if (c.parametros.materiais == 1) {
        std::vector<double> pedidos;
        const int dias = c.parametros.dias;
        for (int k = 0; k < 200; ++k) {
            const QDate dia = c.parametros.inicio.addDays(qint64(k) * 7919 % dias);
            QElapsedTimer e;
            e.start();
            sorvedouro = sorvedouro + FuncTAB_SAID::CalculaCusto_SAID(QStringLiteral("1"), dia.toString(QStringLiteral("dd/MM/yyyy")));
            pedidos.push_back(ms(e));
        }
        const double primeiro = pedidos.front();
        std::sort(pedidos.begin(), pedidos.end());
        std::printf("  CalculaCusto, 200 pedidos: primeiro %.2f ms, mediana %.2f ms, p95 %.2f ms\n", primeiro, mediana(pedidos),
                    pedidos[size_t(0.95 * double(pedidos.size() - 1))]);
    }

    // The movement reports' client steps, one by one, as Validacao runs them.
    if (auto* m = dynamic_cast<TRelatorioMovimento*>(j.get())) {
        TabelaMemoria& rel = DM->RelMemTable;
        const QString ordem = rel.indiceCampos();
        QElapsedTimer e;
        e.start();
        rel.fecha();
        FuncSIS_FERR::QueryDinamica_FERR(rel, sql);
        const double tCarga = ms(e);
        rel.defineIndiceCampos(QString());
        e.restart();
        rel.defineIndiceCampos(ordem);
        const double tOrdem = ms(e);
        e.restart();
        CustoMedio::CalculaCustoMov(rel);
        const double tCusto = ms(e);
        e.restart();
        TRelatorioMovimento::CalculaValores(rel);
        const double tValores = ms(e);
        e.restart();
        m->DobraSaldoAnterior();
        const double tDobra = ms(e);
        std::printf("  passos do cliente: carga %.0f ms, ordem %.0f ms, CalculaCustoMov %.0f ms, CalculaValores %.0f ms,"
                    " DobraSaldoAnterior %.0f ms\n",
                    tCarga, tOrdem, tCusto, tValores, tDobra);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    QList<int> tamanhos = {1000, 10000, 100000};
    if (a.size() > 1) {
        tamanhos.clear();
        for (const QString& t : a[1].split(QLatin1Char(',')))
            tamanhos << t.toInt();
    }
    const int voltas = a.size() > 2 ? std::max(2, a[2].toInt()) : 3;
    const QStringList quais = a.size() > 3 ? a[3].split(QLatin1Char(',')) : QStringList{"1", "2", "3"};

    for (int n : tamanhos) {
        // 1. one material since 2001, the last month
        geracao::Parametros um;
        um.materiais = 1;
        um.lotesPorMaterial = 60;
        um.movimentos = n;
        um.inicio = QDate(2001, 1, 1);
        um.dias = int(um.inicio.daysTo(QDate(2024, 6, 15))) + 1;
        um.uniforme = true;
        if (quais.contains(QStringLiteral("1")))
        mede({"Movimentação do Material, último mês", um,
              [] {
                  auto j = std::make_unique<TFormT04_MATE_MovMat>();
                  j->show();
                  j->frData1->defineData(QDate(2024, 5, 16));
                  j->frData2->defineData(QDate(2024, 6, 15));
                  j->Frame_Material1->frCodBarras->setText(QStringLiteral("1"));   // found by Validacao
                  return j;
              },
              QStringLiteral("0.00000")},
             voltas);

        // 2. every group, the last month of two years
        geracao::Parametros grupo;
        grupo.materiais = 1000;
        grupo.movimentos = n;
        grupo.uniforme = true;
        const QDate fim = grupo.inicio.addDays(grupo.dias - 1);
        if (quais.contains(QStringLiteral("2")))
        mede({"Movimentação do Material por Grupo, último mês", grupo,
              [fim] {
                  auto j = std::make_unique<TFormT04_MATE_MovGrp>();
                  j->show();
                  j->frData1->defineData(fim.addDays(-30));
                  j->frData2->defineData(fim);
                  return j;
              },
              QStringLiteral("0.00000")},
             voltas);

        // 3. exit items of one year, each at its day (about 47 % of the movements are exit items)
        geracao::Parametros saidas;
        saidas.materiais = 1000;
        saidas.movimentos = int(n * 2.1);
        saidas.inicio = QDate(2024, 1, 1);
        saidas.dias = 365;
        saidas.uniforme = true;
        if (quais.contains(QStringLiteral("3")))
        mede({"Relação das Saídas por Data, custo do dia de cada saída", saidas,
              [] {
                  auto j = std::make_unique<TFormT16_SAID_Datas1>();
                  j->show();
                  j->frData1->defineData(QDate(2024, 1, 1));
                  j->frData2->defineData(QDate(2024, 12, 30));
                  j->CheckRascunho->setChecked(false);
                  return j;
              },
              QStringLiteral("0.00")},
             voltas);
    }
    return 0;
}

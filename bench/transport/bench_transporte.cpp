// bench_transporte: what the event client spends on a large table, without the network.
// Builds a table shaped like a movement report's answer (14 columns: dates, integers, texts with
// accents, decimals), writes the answer envelope as the server does, and measures (median of 5):
//  - answer to in-memory table: QJsonDocument + carregaJsonObjeto (the object form) against the scanner
//    (Envelope::leRespostaBruta) + the table's bytes + carregaJson (what the event client does now);
//  - the pieces of each;
//  - table to request body: paraJsonObjeto + Qt's writer against paraJson + check + splice.
// Both roads are run once first and their tables written again: each must give the very text sent.
//
//   bench_transporte [linhas=100000]
#include "platform/dataset/TabelaMemoria.h"
#include "platform/transport/Envelope.h"
#include "platform/transport/JsonBruto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void preenche(TabelaMemoria& t, int linhas)
{
    t.defineCampos({{"Data", TipoCampo::Data}, {"Numero", TipoCampo::Inteiro}, {"Operacao", TipoCampo::Texto, 20},
                    {"NumMaterial", TipoCampo::Inteiro}, {"Material", TipoCampo::Texto, 60}, {"Lote", TipoCampo::Texto, 20},
                    {"Quantidade", TipoCampo::Decimal}, {"ValorUnit", TipoCampo::Decimal}, {"Total", TipoCampo::Decimal},
                    {"Fornecedor", TipoCampo::Texto, 60}, {"CC", TipoCampo::Texto, 40}, {"Usuario", TipoCampo::Texto, 20},
                    {"T04_Unidade", TipoCampo::Texto, 5}, {"T06_Grupo", TipoCampo::Texto, 40}});
    t.abre();
    t.iniciaAtualizacao();
    for (int i = 0; i < linhas; ++i) {
        t.adiciona();
        t.defineValor(u"Data", QDate(2020, 1, 1).addDays(i % 1500));
        t.defineValor(u"Numero", i + 1);
        t.defineValor(u"Operacao", i % 7 ? QStringLiteral("Saída") : QStringLiteral("Entrada"));
        t.defineValor(u"NumMaterial", i % 2000 + 1);
        t.defineValor(u"Material", QStringLiteral("MATERIAL DE LIMPEZA \"ESPECIAL\" Nº %1").arg(i % 2000 + 1));
        t.defineValor(u"Lote", QStringLiteral("L%1/%2").arg(i % 6000).arg(2020 + i % 5));
        t.defineValor(u"Quantidade", QStringLiteral("%1.5").arg(i % 40 + 1));
        t.defineValor(u"ValorUnit", QStringLiteral("12.3456"));
        t.defineValor(u"Total", QStringLiteral("%1.25").arg(i % 100000));
        if (i % 3)
            t.defineValor(u"Fornecedor", QStringLiteral("FORNECEDOR %1 LTDA").arg(i % 30 + 1));
        t.defineValor(u"CC", QStringLiteral("CENTRO DE CUSTO %1").arg(i % 10 + 1));
        t.defineValor(u"Usuario", QStringLiteral("ADMIN"));
        t.defineValor(u"T04_Unidade", QStringLiteral("UN"));
        t.defineValor(u"T06_Grupo", QStringLiteral("GRUPO %1").arg(i % 20 + 1));
        t.grava();
    }
    t.terminaAtualizacao();
}

double mediana(const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

void linha(const char* nome, double ms, qsizetype bytes)
{
    std::printf("  %-58s %8.1f ms  %7.0f MB/s\n", nome, ms, double(bytes) / 1e6 / (ms / 1000.0));
}

void exige(bool ok, const char* texto)
{
    if (!ok) {
        std::fprintf(stderr, "bench_transporte: %s\n", texto);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    TabelaMemoria origem;
    preenche(origem, linhas);
    const QByteArray tabela = origem.paraJson(QStringLiteral("Tabela"));
    const QByteArray corpo = "{\"ok\":true,\"params\":{\"Tabela\":" + tabela + "}}";
    std::printf("bench_transporte: %d linhas x 14 colunas, resposta de %.1f MB\n", linhas, double(corpo.size()) / 1e6);

    // The two roads, once: both tables written again must give the very text the server sent.
    // How answers were read before the scanner: the whole body through QJsonDocument.
    auto envelopeQt = [&] {
        const QJsonObject o = QJsonDocument::fromJson(corpo).object();
        exige(o.value(QStringLiteral("ok")).toBool(), "resposta (Qt)");
        return o.value(QStringLiteral("params")).toObject();
    };
    auto pelaQt = [&](TabelaMemoria& t) { t.carregaJsonObjeto(envelopeQt().value(QStringLiteral("Tabela")).toObject()); };
    auto pelosBytes = [&](TabelaMemoria& t) {
        const auto r = Envelope::leRespostaBruta(corpo);
        exige(r && r->ok, "resposta (bytes)");
        const JsonBruto::Membro* m = JsonBruto::busca(r->params, u"Tabela");
        exige(m, "sem Tabela");
        t.carregaJson(m->valor.toByteArray());
    };
    {
        TabelaMemoria a, b;
        pelaQt(a);
        pelosBytes(b);
        exige(a.paraJson(QStringLiteral("Tabela")) == tabela && b.paraJson(QStringLiteral("Tabela")) == tabela,
              "as tabelas carregadas diferem da enviada");
    }

    std::printf("Resposta até a tabela do cliente (mediana de 5)\n");
    linha("antes: QJsonDocument + carregaJsonObjeto", mediana([&] { TabelaMemoria t; pelaQt(t); }), corpo.size());
    linha("agora: leRespostaBruta + bytes da tabela + carregaJson", mediana([&] { TabelaMemoria t; pelosBytes(t); }), corpo.size());
    const QJsonObject objeto = QJsonDocument::fromJson(tabela).object();
    linha("  QJsonDocument::fromJson da resposta", mediana([&] { (void)envelopeQt(); }), corpo.size());
    linha("  leRespostaBruta (varredor)", mediana([&] { (void)Envelope::leRespostaBruta(corpo); }), corpo.size());
    linha("  cópia dos bytes da tabela", mediana([&] { (void)QByteArray(tabela.constData(), tabela.size()); }), tabela.size());
    linha("  carregaJsonObjeto", mediana([&] { TabelaMemoria t; t.carregaJsonObjeto(objeto); }), tabela.size());
    linha("  carregaJson", mediana([&] { TabelaMemoria t; t.carregaJson(tabela); }), tabela.size());

    std::printf("Tabela até o corpo do pedido (mediana de 5)\n");
    QByteArray corpoQt, corpoBytes;
    const double envioQt = mediana([&] {
        corpoQt = Envelope::corpoPedido(QJsonObject{{QStringLiteral("Tabela"), origem.paraJsonObjeto()}});
    });
    const double envioBytes = mediana([&] {
        const QByteArray texto = origem.paraJson();
        exige(JsonBruto::objetoValido(texto), "texto da tabela");
        corpoBytes = Envelope::corpoPedido(QJsonObject{}, {{QStringLiteral("Tabela"), texto}});
    });
    exige(QJsonDocument::fromJson(corpoQt) == QJsonDocument::fromJson(corpoBytes), "os corpos diferem");
    linha("antes: paraJsonObjeto + QJsonDocument", envioQt, corpoBytes.size());
    linha("agora: paraJson + conferência + emenda", envioBytes, corpoBytes.size());
    return 0;
}

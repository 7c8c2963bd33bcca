// Encodes and decodes a 100,000-row x 12-column table of mixed types, measures the memory the loaded
// table takes and times the report sort "T06_Grupo;T04_Material:N". Prints the figures.
#include "platform/dataset/TabelaMemoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <malloc.h>

namespace {

// "VmRSS" (resident now) or "VmHWM" (peak resident) of this process, in KiB.
long memoriaKb(const char* chave)
{
    // Reads the whole status file and returns the first number after the key. For example, "VmRSS:
    // 123456 kB" yields 123456. Returns -1 when the file won't open or no line starts with the
    // key.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The colon is appended so that a match needs the whole key followed by its separator.
    const QByteArray k = QByteArray(chave) + ':';
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(k)) return linha.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak counter back to the current size (Linux: writing 5 to clear_refs).
void zeraPico()
{
    // A failed open is ignored, so the peak is then not reset.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Exactly 16 entries, because every index is drawn with rnd.bounded(16). Accented words are UTF-8
// and are decoded with fromUtf8, and some words are lowercase.
const char* const palavras[] = {"SABAO", "PAPEL", "ÁGUA", "CANETA", "DETERGENTE", "ÁLCOOL", "LUVA", "copo",
                                "Esponja", "ÓLEO", "PANO", "balde", "VASSOURA", "CLORO", "SACO", "ETIQUETA"};

// Defines 12 fields, the count the printed header states. It then fills `linhas` rows between
// iniciaAtualizacao and terminaAtualizacao, each as adiciona, then the defineValor calls, then
// grava.
void montaTabela(TabelaMemoria& t, int linhas)
{
    QList<DefCampo> c;
    auto campo = [&](const char* nome, TipoCampo tipo, int tam = 0) { DefCampo d; d.nome = nome; d.tipo = tipo; d.tamanho = tam; c << d; };
    campo("T04_NumMaterial", TipoCampo::Inteiro);
    campo("T04_Material", TipoCampo::Texto, 60);
    campo("T06_Grupo", TipoCampo::Texto, 40);
    campo("T04_Unidade", TipoCampo::Texto, 5);
    campo("T04_EstqMinimo", TipoCampo::Decimal);
    campo("T04_Saldo", TipoCampo::Decimal);
    campo("qCusto", TipoCampo::Float);
    campo("qTotal", TipoCampo::Float);
    campo("T04_Desativado", TipoCampo::Booleano);
    campo("T05_Validade", TipoCampo::Data);
    campo("T12_DataHora", TipoCampo::DataHora);
    campo("T04_CodBarras", TipoCampo::Texto, 20);
    t.defineCampos(c);
    t.abre();
    // The fixed seed makes every run build the same table, so JSON size and timings are comparable
    // between runs.
    QRandomGenerator rnd(42);
    const QDate base(2024, 1, 1);
    t.iniciaAtualizacao();
    for (int i = 0; i < linhas; ++i) {
        t.adiciona();
        t.defineValor(u"T04_NumMaterial", i + 1);
        // The two-string arg fills %1 and %2, and the next arg fills %3. For example, words 10 and
        // 11 with 31415 give "PANO balde 31415".
        t.defineValor(u"T04_Material", QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(palavras[rnd.bounded(16)]),
                                                                      QString::fromUtf8(palavras[rnd.bounded(16)])).arg(rnd.bounded(100000)));
        t.defineValor(u"T06_Grupo", QStringLiteral("GRUPO %1").arg(rnd.bounded(40)));
        // i % 3 is zero only on rows 0, 3, 6…, so one row in three gets "CX".
        t.defineValor(u"T04_Unidade", i % 3 ? QStringLiteral("UN") : QStringLiteral("CX"));
        t.defineValor(u"T04_EstqMinimo", QVariant::fromValue(Decimal::deEscalado(rnd.bounded(10000000))));
        // The cast makes the multiplication 64-bit. The largest value is 99,999,999 × 13 =
        // 1,299,999,987.
        t.defineValor(u"T04_Saldo", QVariant::fromValue(Decimal::deEscalado(qint64(rnd.bounded(100000000)) * 13)));
        t.defineValor(u"qCusto", rnd.generateDouble() * 1000);
        t.defineValor(u"qTotal", 0.0);
        t.defineValor(u"T04_Desativado", i % 17 == 0);
        // Rows whose index is a multiple of 5 (0, 5, 10…) never set T05_Validade, so one row in
        // five leaves it unset.
        if (i % 5) t.defineValor(u"T05_Validade", base.addDays(rnd.bounded(2000)));
        t.defineValor(u"T12_DataHora", QDateTime(base.addDays(rnd.bounded(700)), QTime(rnd.bounded(24), rnd.bounded(60), rnd.bounded(60))));
        // Each row's barcode is unique: row 0 gives 7890000000000 and row 41 gives 7890000000041.
        t.defineValor(u"T04_CodBarras", QString::number(7890000000000LL + i));
        t.grava();
    }
    t.terminaAtualizacao();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for a non-numeric argument, which gives an empty table.
    const int linhas = argc > 1 ? atoi(argv[1]) : 100000;
    QTextStream out(stdout);

    QByteArray texto;
    QJsonObject objeto;
    double msEscrita = 0, msObjeto = 0;
    QElapsedTimer cron;
    {
        // The source table is scoped so that it is destroyed before the baseline RSS below is
        // taken.
        TabelaMemoria origem;
        montaTabela(origem, linhas);
        cron.start();
        texto = origem.paraJson();
        msEscrita = double(cron.nsecsElapsed()) / 1e6;
        cron.restart();
        // The object is kept for the separate carregaJsonObjeto test at the end.
        objeto = origem.paraJsonObjeto();
        msObjeto = double(cron.nsecsElapsed()) / 1e6;
    }
    // Megabytes here are 10^6 bytes, while the RSS figures below are KiB divided by 1024.
    const double mb = double(texto.size()) / 1e6;
    // Freed memory goes back to the system, so what the load takes shows in the resident size.
    malloc_trim(0);
    // Both the loaded-table size and the load peak are measured as differences from this baseline.
    const long rssAntes = memoriaKb("VmRSS");
    zeraPico();
    long rssCarregada = 0, picoCarga = 0;
    double msLeitura = 0;
    {
        TabelaMemoria destino;
        cron.restart();
        destino.carregaJson(texto);
        msLeitura = double(cron.nsecsElapsed()) / 1e6;
        rssCarregada = memoriaKb("VmRSS") - rssAntes;
        picoCarga = memoriaKb("VmHWM") - rssAntes;
        // The round trip must reproduce the exact bytes. Otherwise the program exits with 1 before
        // printing any figure.
        if (destino.paraJson() != texto) { out << "ERRO: o texto relido difere do original\n"; return 1; }

        cron.restart();
        // Each defineIndiceCampos call is timed on its own, first the text keys and then the two
        // decimal keys.
        destino.defineIndiceCampos(QStringLiteral("T06_Grupo;T04_Material:N"));
        const double msOrdem = double(cron.nsecsElapsed()) / 1e6;

        cron.restart();
        destino.defineIndiceCampos(QStringLiteral("T04_Saldo;T04_EstqMinimo"));
        const double msOrdemDecimal = double(cron.nsecsElapsed()) / 1e6;

        cron.restart();
        destino.adicionaAgregado(QStringLiteral("Total"), QStringLiteral("Sum(T04_Saldo)"));
        destino.agregado(QStringLiteral("Total"));
        // The time covers both declaring the aggregate and reading it once.
        const double msSoma = double(cron.nsecsElapsed()) / 1e6;

        out << QStringLiteral("linhas: %1 x 12 colunas; texto JSON: %2 MB\n").arg(linhas).arg(mb, 0, 'f', 1);
        // Throughput is mb over seconds. For example, 20 MB in 100 ms gives 200 MB/s.
        out << QStringLiteral("paraJson (escrita):      %1 ms  = %2 MB/s\n").arg(msEscrita, 0, 'f', 1).arg(mb / (msEscrita / 1000), 0, 'f', 0);
        out << QStringLiteral("carregaJson (leitura):   %1 ms  = %2 MB/s\n").arg(msLeitura, 0, 'f', 1).arg(mb / (msLeitura / 1000), 0, 'f', 0);
        out << QStringLiteral("tabela carregada (RSS):  %1 MB; pico durante a carga: %2 MB\n")
                   .arg(double(rssCarregada) / 1024, 0, 'f', 1).arg(double(picoCarga) / 1024, 0, 'f', 1);
        out << QStringLiteral("ordem T06_Grupo;T04_Material:N: %1 ms\n").arg(msOrdem, 0, 'f', 1);
        out << QStringLiteral("ordem T04_Saldo;T04_EstqMinimo (decimais): %1 ms\n").arg(msOrdemDecimal, 0, 'f', 1);
        out << QStringLiteral("Sum(T04_Saldo):          %1 ms\n").arg(msSoma, 0, 'f', 1);
    }
    {
        // The second load starts from the QJsonObject built earlier, in a new scope after the
        // first destino is gone.
        TabelaMemoria destino;
        cron.restart();
        destino.carregaJsonObjeto(objeto);
        const double msLeObj = double(cron.nsecsElapsed()) / 1e6;
        out << QStringLiteral("paraJsonObjeto:          %1 ms\n").arg(msObjeto, 0, 'f', 1);
        out << QStringLiteral("carregaJsonObjeto:       %1 ms\n").arg(msLeObj, 0, 'f', 1);
    }
    return 0;
}

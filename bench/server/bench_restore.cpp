// bench_restore [movimentos...] (default 1000 10000 100000): the restore of a backup, end to end against
// the real ServerVorrelo1 (the tests' fixture starts it on a free loopback port), on a synthetic database
// of that many movements (document items); and, on its own, the check of the backup's data against the
// rules of the server's saves (confere::problemaDosDados, run on a copy of the backup as the restore
// runs it); and the start of the server on that database (to its line "escutando"). Medians of 3.
#include "GeradorDados.h"
#include "Rodadas.h"
#include "ServidorTeste.h"
#include "server/Banco.h"
#include "server/eventos/ConfereBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos.push_back(QByteArray(argv[i]).toInt());
    if (tamanhos.empty())
        tamanhos = {1000, 10000, 100000};

    for (const int movimentos : tamanhos) {
        QTemporaryDir dir;
        geracao::Parametros p;
        p.materiais = std::max(100, movimentos / 50);
        p.movimentos = movimentos;
        const QString banco = dir.filePath("dados.db3");
        const auto resumo = geracao::geraBanco(banco, p);

        ServidorTeste::Opcoes o;
        o.bancoInicial = banco;
        ServidorTeste s(o);
        if (!s.inicia()) {
            std::fprintf(stderr, "servidor: %s\n", qPrintable(s.erro()));
            return 1;
        }
        const QString r = s.resposta("Ferramentas", "Backup", {{"Destino1", "bench.db3"}, {"Destino2", ""}});
        if (!r.startsWith(QLatin1String("Backup gerado com sucesso"))) {
            std::fprintf(stderr, "backup: %s\n", qPrintable(r));
            return 1;
        }
        const QString arquivo = QDir(s.pastaBackup()).filePath("bench.db3");

        std::vector<double> restore, conferencia;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const QString resposta = s.resposta("Ferramentas", "Restore", {{"Origem", "bench.db3"}});
            restore.push_back(double(t.nsecsElapsed()) / 1e6);
            if (resposta != QLatin1String("OK")) {
                std::fprintf(stderr, "restore: %s\n", qPrintable(resposta));
                return 1;
            }
            if (!s.login("ADMIN", "ADMIN")) {
                std::fprintf(stderr, "login após o restore falhou\n");
                return 1;
            }

            const QString copia = dir.filePath("copia.db3");
            QFile::remove(copia);
            QFile::copy(arquivo, copia);
            servidor::Conexao c(copia.toStdString(), servidor::Conexao::Modo::Escrita);
            t.restart();
            const QString problema = servidor::confere::problemaDosDados(c);
            conferencia.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!problema.isEmpty()) {
                std::fprintf(stderr, "conferência: %s\n", qPrintable(problema));
                return 1;
            }
        }
        // The start of the server on that database (the database's schema checked before anything is
        // written): from the program's start to its line "escutando", after one start to warm the cache.
        const QString copiaInicio = dir.filePath("inicio.db3");
        QFile::copy(banco, copiaInicio);
        std::vector<double> inicio;
        for (int i = 0; i < 4; ++i) {
            QProcess p;
            p.setReadChannel(QProcess::StandardError);
            QElapsedTimer t;
            t.start();
            p.start(ServidorTeste::programa(), {"--porta", "0", "--banco", copiaInicio, "--pasta-backup", dir.filePath("b"),
                                                "--config", s.arquivoConfig()});
            QByteArray saida;
            while (!saida.contains("escutando") && p.waitForReadyRead(10000))
                saida += p.readAllStandardError();
            if (!saida.contains("escutando")) {
                std::fprintf(stderr, "início: %s\n", saida.constData());
                return 1;
            }
            if (i > 0)
                inicio.push_back(double(t.nsecsElapsed()) / 1e6);
            p.terminate();
            p.waitForFinished(10000);
        }
        std::printf("%d movimentos (%d materiais, %d lotes, arquivo de %lld KB): restore de ponta a ponta %.0f ms"
                    " (mediana de 3), conferência dos dados %.0f ms, início do servidor %.0f ms\n",
                    movimentos, resumo.materiais, resumo.lotes, QFileInfo(arquivo).size() / 1024,
                    rodadas::mediana(restore), rodadas::mediana(conferencia), rodadas::mediana(inicio));
    }
    return 0;
}

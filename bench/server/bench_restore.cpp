// bench_restore [movimentos...] (default 1000 10000 100000): the restore of a backup, end to end against
// the real ServerVorrelo1 (the tests' fixture starts it on a free loopback port), on a synthetic database
// of that many movements (document items); the backup itself, end to end; on its own, the check of the
// backup's data against the rules of the server's saves (confere::problemaDosDados, run on a copy of the
// backup as the restore runs it), in wall and in CPU time of its thread; the start of the server on that
// database (to its line "escutando"); and the start after an abrupt stop (kill -9 after a save, the
// database with the -wal it left). Medians of 3.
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
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <ctime>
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
        std::vector<double> backup;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const QString r = s.resposta("Ferramentas", "Backup", {{"Destino1", "bench.db3"}, {"Destino2", ""}});
            backup.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!r.startsWith(QLatin1String("Backup gerado com sucesso"))) {
                std::fprintf(stderr, "backup: %s\n", qPrintable(r));
                return 1;
            }
        }
        const QString arquivo = QDir(s.pastaBackup()).filePath("bench.db3");

        const auto cpu = [] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
        };
        std::vector<double> restore, conferencia, conferenciaCpu;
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
            const double cpu0 = cpu();
            const QString problema = servidor::confere::problemaDosDados(c);
            conferencia.push_back(double(t.nsecsElapsed()) / 1e6);
            conferenciaCpu.push_back(cpu() - cpu0);
            if (!problema.isEmpty()) {
                std::fprintf(stderr, "conferência: %s\n", qPrintable(problema));
                return 1;
            }
        }
        // The start of the server on that database (the database's schema checked before anything is
        // written): from the program's start to its line "escutando", after one start to warm the cache.
        // After an abrupt stop: the -wal of a kill -9 right after a save, beside the database; each start
        // gets them afresh (a start replays the -wal into the database).
        const QString pastaQueda = dir.filePath("queda");
        QDir().mkpath(pastaQueda);
        {
            ServidorTeste::Opcoes oq;
            oq.bancoInicial = banco;
            ServidorTeste q(oq);
            if (!q.inicia()) {
                std::fprintf(stderr, "servidor (queda): %s\n", qPrintable(q.erro()));
                return 1;
            }
            q.resposta("T06_GRUP", "Grava", {{"Tabela", ServidorTeste::dataset({"T06_NumGrupo:integer", "T06_Grupo:text:30"},
                                                                              {QJsonArray{QJsonValue::Null, "DEPOIS DA QUEDA"}})}});
            ::kill(pid_t(q.pid()), SIGKILL);
            q.para();
            for (const char* sufixo : {"", "-wal", "-shm"})
                QFile::copy(q.caminhoBanco() + sufixo, pastaQueda + "/origem.db3" + sufixo);
        }
        // From the program's start to its line "escutando", after one start to warm the cache.
        const auto inicio = [&](const QString& caminho, bool queda, std::vector<double>& tempos) {
            for (int i = 0; i < 4; ++i) {
                if (queda) {
                    for (const char* sufixo : {"", "-wal", "-shm"}) {
                        QFile::remove(caminho + sufixo);
                        QFile::copy(pastaQueda + "/origem.db3" + sufixo, caminho + sufixo);
                    }
                }
                QProcess p;
                p.setReadChannel(QProcess::StandardError);
                QElapsedTimer t;
                t.start();
                p.start(ServidorTeste::programa(), {"--porta", "0", "--banco", caminho, "--pasta-backup", dir.filePath("b"),
                                                    "--config", s.arquivoConfig()});
                QByteArray saida;
                while (!saida.contains("escutando") && p.waitForReadyRead(10000))
                    saida += p.readAllStandardError();
                if (!saida.contains("escutando")) {
                    std::fprintf(stderr, "início: %s\n", saida.constData());
                    return false;
                }
                if (i > 0)
                    tempos.push_back(double(t.nsecsElapsed()) / 1e6);
                p.terminate();
                p.waitForFinished(10000);
            }
            return true;
        };
        const QString copiaInicio = dir.filePath("inicio.db3");
        QFile::copy(banco, copiaInicio);
        std::vector<double> tempoInicio, tempoInicioQueda;
        if (!inicio(copiaInicio, false, tempoInicio) || !inicio(pastaQueda + "/VorreloDB.db3", true, tempoInicioQueda))
            return 1;
        std::printf("%d movimentos (%d materiais, %d lotes, arquivo de %lld KB): restore de ponta a ponta %.0f ms"
                    " (mediana de 3), backup %.0f ms, conferência dos dados %.0f ms (CPU %.0f ms), início do servidor"
                    " %.0f ms, depois de uma parada abrupta (-wal de %lld KB) %.0f ms\n",
                    movimentos, resumo.materiais, resumo.lotes, QFileInfo(arquivo).size() / 1024, rodadas::mediana(restore),
                    rodadas::mediana(backup), rodadas::mediana(conferencia), rodadas::mediana(conferenciaCpu),
                    rodadas::mediana(tempoInicio), QFileInfo(pastaQueda + "/origem.db3-wal").size() / 1024,
                    rodadas::mediana(tempoInicioQueda));
    }
    return 0;
}

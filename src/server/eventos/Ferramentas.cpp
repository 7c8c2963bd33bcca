// Server events of "TDM.DWServerEventsFerramentas" (tools): the dynamic query, backup, the list of
// backups, restore, reorganisation, the server's version and the update check.
//
// Backup and restore take bare file names only: the files live in the server's backup folder, and
// the one second copy goes only into the folder the settings row names, when it already exists.
#include "server/eventos/Eventos.h"
#include "server/eventos/ConfereBackup.h"
#include "server/eventos/Estoque.h"
#include "server/Arquivos.h"
#include "server/Configuracao.h"
#include "server/Esquema.h"
#include "server/Servidor.h"
#include "server/ServidorHttp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace servidor {
namespace {

const QString versaoServidor = QStringLiteral("1.5 - Jan/2024");
const QString nomeInvalido = QStringLiteral("Nome de backup inválido.");

// ------------------------------------------------------------------------------------------------
// Dynamic query

struct Prazo {
    std::chrono::steady_clock::time_point limite;
};

int verificaPrazo(void* p)
{
    return std::chrono::steady_clock::now() > static_cast<Prazo*>(p)->limite ? 1 : 0;
}

bool soBrancos(std::string_view s)
{
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';')
            return false;
    }
    return true;
}

// One statement, and one that only reads, on a read-only connection whose authorizer admits reads and
// functions only (the password column reads as NULL; the server's own tables cannot be read).
void queryDinamica(Contexto& ctx)
{
    const QByteArray sql = ctx.texto(u"SQL").toUtf8();
    if (sql.size() > (1 << 20))
        throw FalhaRelatada(QStringLiteral("O texto da consulta é grande demais."));
    const std::string_view texto(sql.constData(), size_t(sql.size()));
    if (soBrancos(texto))
        throw FalhaRelatada(QStringLiteral("A consulta está vazia."));

    auto con = ctx.banco().consulta();
    sqlite3* db = con->bruto();
    const int segundos = ctx.config().consultaSegundos;
    Prazo prazo{std::chrono::steady_clock::now() + std::chrono::seconds(segundos)};
    struct Limpeza {
        sqlite3* db;
        bool transacao = false;
        ~Limpeza()
        {
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            if (transacao) {
                sqlite3_set_authorizer(db, nullptr, nullptr);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                Banco::instalaAutorizadorConsulta(db);
            }
        }
    } limpeza{db};

    try {
        std::string_view resto;
        Comando cmd(*con, texto, resto);
        if (!cmd.valido())
            throw FalhaRelatada(QStringLiteral("A consulta está vazia."));
        // Anything after the statement may only be blanks, semicolons and comments.
        while (!soBrancos(resto)) {
            std::string_view depois;
            Comando outro(*con, resto, depois);
            if (outro.valido())
                throw FalhaRelatada(QStringLiteral("Somente uma instrução SQL é permitida."));
            resto = depois;
            if (resto.empty())
                break;
        }
        if (!sqlite3_stmt_readonly(cmd.bruto()) || cmd.colunas() == 0)
            throw FalhaRelatada(QStringLiteral("Somente consultas (SELECT) são permitidas."));

        // One read transaction, so that a second pass over the rows sees the same data. The
        // authorizer refuses transaction statements, so it steps aside for BEGIN/COMMIT only.
        sqlite3_set_authorizer(db, nullptr, nullptr);
        const int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        Banco::instalaAutorizadorConsulta(db);
        if (rc == SQLITE_OK)
            limpeza.transacao = true;
        sqlite3_progress_handler(db, 1000, verificaPrazo, &prazo);
        ctx.defineTabela(QStringLiteral("Tabela"),
                         tabelaDinamica(cmd, size_t(ctx.config().consultaLimiteBytes), ServidorHttp::contaRespostaFeita));
    } catch (const ErroLimite&) {
        throw FalhaRelatada(QStringLiteral("Consulta muito extensa."));
    } catch (const ErroSemLugar&) {
        // The answers being built and sent already take the memory the server gives them.
        throw ErroHttp(503, QString::fromUtf8(ServidorHttp::textoRespostasCheias));
    } catch (const ErroBanco& e) {
        const int primario = e.codigo() & 0xff;
        if (primario == SQLITE_INTERRUPT)
            throw FalhaRelatada(QStringLiteral("A consulta passou do tempo máximo de %1 segundos.").arg(segundos));
        if (primario == SQLITE_TOOBIG || primario == SQLITE_NOMEM)
            throw FalhaRelatada(QStringLiteral("A consulta precisaria de mais memória do que o servidor permite"
                                               " (no máximo %1 MB por valor).").arg(Banco::limiteValorConsulta >> 20));
        if (primario == SQLITE_AUTH)
            throw FalhaRelatada(QStringLiteral("Somente consultas (SELECT) às tabelas do sistema são permitidas."));
        if (e.ocupado())
            throw;
        throw FalhaRelatada(QStringLiteral("Erro na consulta: %1").arg(QString::fromUtf8(e.what())));
    }
}

// ------------------------------------------------------------------------------------------------
// Files

// A bare file name: 1 to 100 characters, letters, digits, blank, '.', '-' and '_', not starting with
// '.', without "..".
bool nomeSeguro(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > 100 || nome.startsWith(QLatin1Char('.')) || nome.contains(QLatin1String("..")))
        return false;
    for (QChar c : nome) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-')
              || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool terminaDb3(const QString& nome) { return nome.endsWith(QLatin1String(".db3"), Qt::CaseInsensitive); }

void sincroniza(const QString& caminho, bool pasta)
{
    const QByteArray c = QFile::encodeName(caminho);
    int fd = ::open(c.constData(), pasta ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct ErroArquivo : std::exception {
    explicit ErroArquivo(QString m) : motivo(std::move(m)) {}
    QString motivo;
};

// Removes a database file and the files SQLite keeps beside it (-wal, -shm, -journal): a working file
// starts clean, for SQLite would add a -wal's commits or roll back a -journal left by a crash onto the
// new file of that name.
void removeComAnexos(const QString& arquivo)
{
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(arquivo + QLatin1String(sufixo));
}

// The refusal of a copy that its check found wanting (copiaBanco's `confere`).
struct CopiaRecusada : std::exception {
    explicit CopiaRecusada(QString m) : motivo(std::move(m)) {}
    QString motivo;
};

// Copies the database open on `origem` into a new file `destino` with the online backup API: a
// consistent snapshot, written to a temporary name, flushed, then renamed over the final name. The
// copy is left in rollback-journal mode, so it opens anywhere as a plain file. With `confere`, the
// finished copy is first given to it under its temporary name: a reason it answers leaves `destino`
// as it was and throws CopiaRecusada.
void copiaBanco(sqlite3* origem, const QString& destino, const std::function<QString(const QString&)>& confere = {})
{
    const QFileInfo info(destino);
    const QString temporario = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
    removeComAnexos(temporario);
    // The new file is made first, readable by the server's user only; SQLite gives its journal the
    // same mode.
    const int fd = arquivos::criaArquivo(temporario, O_WRONLY);
    if (fd < 0)
        throw ErroArquivo(QString::fromLocal8Bit(strerror(errno)));
    ::close(fd);
    sqlite3* dest = nullptr;
    const QByteArray tmp = QFile::encodeName(temporario);
    int rc = sqlite3_open_v2(tmp.constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    QString motivo;
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", origem, "main");
        if (!b) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(b, -1);
            const int rcFim = sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = rcFim;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(dest, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        motivo = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    sqlite3_close_v2(dest);
    if (rc != SQLITE_OK) {
        QFile::remove(temporario);
        throw ErroArquivo(motivo);
    }
    sincroniza(temporario, false);
    if (confere) {
        const QString recusa = confere(temporario);
        if (!recusa.isEmpty()) {
            QFile::remove(temporario);
            throw CopiaRecusada(recusa);
        }
    }
    if (::rename(tmp.constData(), QFile::encodeName(destino).constData()) != 0) {
        const QString erro = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temporario);
        throw ErroArquivo(erro);
    }
    sincroniza(info.absolutePath(), true);
}

// ------------------------------------------------------------------------------------------------
// What the restore takes

// What the restore refuses in a file before looking at its data: a damaged file, one without this
// system's tables, one whose schema is not this system's of its version. `valoresForaDasRegras` tells
// that the integrity check named values breaking a column's NOT NULL or CHECK: the data check names
// them with their row (on a read-only file SQLite's integrity check does not even test the CHECK
// constraints), and the file counts as damaged when it does not.
QString problemaDoArquivo(Conexao& arquivo, bool& valoresForaDasRegras)
{
    QString problema;
    try {
        Comando integridade(arquivo, "PRAGMA integrity_check");
        while (problema.isEmpty() && integridade.passo()) {
            const QString linha = integridade.texto(0);
            if (linha.startsWith(QLatin1String("NULL value in ")) || linha.startsWith(QLatin1String("CHECK constraint failed in ")))
                valoresForaDasRegras = true;
            else if (linha != QLatin1String("ok"))
                problema = QStringLiteral("o arquivo está danificado");
        }
        if (problema.isEmpty() && !Esquema::temTabelasDoSistema(arquivo))
            problema = QStringLiteral("faltam as tabelas do sistema");
        if (problema.isEmpty())
            problema = Esquema::diferencaEstrutura(arquivo);
    } catch (const ErroBanco&) {
        problema = QStringLiteral("o arquivo não pôde ser lido");
    }
    return problema;
}

// Why the restore would refuse the backup at `caminho`, as the backup tells it (empty when the restore
// would take it): the checks of the file and of its data that the restore makes. Over-exited lots are
// named as a clerk finds them, with what to do.
QString recusaDoRestore(const QString& caminho)
{
    try {
        Conexao c(QFile::encodeName(caminho).toStdString(), Conexao::Modo::ExameSemWal);
        bool valoresForaDasRegras = false;
        QString problema = problemaDoArquivo(c, valoresForaDasRegras);
        if (problema.isEmpty())
            problema = confere::problemaDosDados(c);
        if (problema.isEmpty() && valoresForaDasRegras)
            problema = QStringLiteral("o arquivo está danificado");
        if (problema.isEmpty())
            return QString();
        const auto acima = estoque::lotesAcimaDasEntradas(c);
        if (!acima.empty())
            return estoque::descreveLotesAcima(c, acima) + QStringLiteral(". ") + estoque::comoCorrigirLotesAcima();
        return QStringLiteral("o restore não o aceitaria (%1). Corrija isso pelo sistema e gere o backup de novo.").arg(problema);
    } catch (const ErroBanco& e) {
        return QStringLiteral("a cópia não pôde ser conferida (%1).").arg(QString::fromUtf8(e.what()));
    }
}

// Copies a finished file into another folder (temporary name readable by the server's user only,
// flush, rename).
void copiaArquivo(const QString& origem, const QString& destino)
{
    const QFileInfo info(destino);
    const QString temporario = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
    QFile::remove(temporario);
    QFile de(origem), para;
    const int fd = arquivos::criaArquivo(temporario, O_WRONLY);
    if (fd >= 0 && !para.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    bool copiado = para.isOpen() && de.open(QIODevice::ReadOnly);
    while (copiado && !de.atEnd()) {
        const QByteArray bloco = de.read(1 << 20);
        copiado = !bloco.isEmpty() && para.write(bloco) == bloco.size();
    }
    copiado = copiado && para.flush();
    para.close();
    if (!copiado) {
        if (fd >= 0)
            QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("não foi possível gravar o arquivo"));
    }
    sincroniza(temporario, false);
    if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
        const QString erro = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temporario);
        throw ErroArquivo(erro);
    }
    sincroniza(info.absolutePath(), true);
}

// Whether a file is a database of this system (a second copy only ever replaces one of those).
bool ehBackupDoSistema(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.isFile() || info.isSymLink())
        return false;
    try {
        Conexao c(QFile::encodeName(caminho).toStdString(), Conexao::Modo::Consulta);
        return Esquema::temTabelasDoSistema(c);
    } catch (const ErroBanco&) {
        return false;
    }
}

QString pastaBackup(Contexto& ctx)
{
    const QString pasta = ctx.config().pastaBackup;
    if (!arquivos::criaPasta(pasta))
        throw ErroArquivo(QStringLiteral("a pasta de backup do servidor (%1) não pôde ser criada").arg(pasta));
    return pasta;
}

// ------------------------------------------------------------------------------------------------
// Backup

void backup(Contexto& ctx)
{
    QString nome = ctx.texto(u"Destino1").trimmed();
    if (!nomeSeguro(nome))
        throw Recusa(nomeInvalido);
    if (!terminaDb3(nome))
        nome += QStringLiteral(".db3");
    if (nome.size() > 100)
        throw Recusa(nomeInvalido);

    QString destino;
    try {
        destino = QDir(pastaBackup(ctx)).absoluteFilePath(nome);
        if (QFileInfo(destino).isSymLink() || QFileInfo(destino).isDir())
            throw ErroArquivo(QStringLiteral("já existe na pasta de backup algo com esse nome que não é um backup"));
        // Reported as made only when the restore would take it.
        copiaBanco(ctx.leitura().bruto(), destino, recusaDoRestore);
    } catch (const ErroArquivo& e) {
        throw Recusa(QStringLiteral("Não foi possível gerar o backup: %1.").arg(e.motivo));
    } catch (const CopiaRecusada& e) {
        throw Recusa(QStringLiteral("Não foi possível gerar o backup: %1").arg(e.motivo));
    }
    QString resposta = QStringLiteral("Backup gerado com sucesso.\rArquivo: %1").arg(destino);

    // The second copy goes only into the folder of the settings row, when it exists on this computer.
    const QString destino2 = ctx.texto(u"Destino2").trimmed();
    if (!destino2.isEmpty()) {
        const QString configurada =
            ctx.leitura().texto("SELECT T03_PastaBackup FROM T03_CONF WHERE T03_Id = 1").value_or(QString()).trimmed();
        const QFileInfo pasta2(destino2);
        if (configurada.isEmpty() || QDir::cleanPath(configurada) != QDir::cleanPath(destino2)) {
            resposta += QStringLiteral("\rA pasta alternativa informada não é a das configurações do sistema; a cópia não foi gravada.");
        } else if (!pasta2.isAbsolute() || !pasta2.isDir()) {
            resposta += QStringLiteral("\rNão foi possível gravar a cópia na pasta alternativa: a pasta %1 não existe no servidor.")
                            .arg(destino2);
        } else if (QDir::cleanPath(pasta2.canonicalFilePath()) == QDir::cleanPath(QFileInfo(destino).canonicalPath())) {
            // the same folder as the backup itself: nothing more to copy
        } else {
            const QString copia = QDir(pasta2.absoluteFilePath()).absoluteFilePath(nome);
            try {
                if (QFileInfo::exists(copia) && !ehBackupDoSistema(copia))
                    throw ErroArquivo(QStringLiteral("já existe nessa pasta um arquivo com esse nome que não é um backup do Vorrelo"));
                copiaArquivo(destino, copia);
                resposta += QStringLiteral("\rCópia: %1").arg(copia);
            } catch (const ErroArquivo& e) {
                resposta += QStringLiteral("\rNão foi possível gravar a cópia na pasta alternativa: %1.").arg(e.motivo);
            }
        }
    }

    // Set after the copy succeeded (the copy itself carries the previous date).
    ctx.devolveLeitura();
    ctx.escrita([](Conexao& c) {
        Comando(c, "UPDATE T03_CONF SET T03_UltimoBackup = ? WHERE T03_Id = 1").liga(1, hoje()).executa();
    });
    ctx.resposta(resposta);
}

// Tabela (INOUT): name and size in KB (rounded up) of every ".db3" file of the backup folder, newest
// daily backup first (name descending).
void listaArquivosBackups(Contexto& ctx)
{
    QString pasta;
    try {
        pasta = pastaBackup(ctx);
    } catch (const ErroArquivo& e) {
        throw FalhaRelatada(QStringLiteral("A pasta de backup não pôde ser lida: %1.").arg(e.motivo));
    }
    QDir dir(pasta);
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
    std::vector<std::pair<QString, qint64>> linhas;
    int maior = 40;
    for (const QFileInfo& f : arquivos) {
        if (!terminaDb3(f.fileName()) || f.fileName().startsWith(QLatin1Char('.')))
            continue;
        linhas.emplace_back(f.fileName(), (f.size() + 1023) / 1024);
        maior = std::max(maior, int(f.fileName().size()));
    }
    std::string d = "{\"name\":\"Tabela\",\"fields\":[{\"name\":\"NomeArquivo\",\"type\":\"text\",\"size\":"
                    + std::to_string(maior) + "},{\"name\":\"Tamanho\",\"type\":\"integer\"}],\"rows\":[";
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (i)
            d.push_back(',');
        d.push_back('[');
        const QByteArray n = linhas[i].first.toUtf8();
        escreveTextoJson(d, std::string_view(n.constData(), size_t(n.size())));
        d += ',' + std::to_string(linhas[i].second) + ']';
    }
    d += "]}";
    ctx.defineTabela(QStringLiteral("Tabela"), std::move(d));
}

// ------------------------------------------------------------------------------------------------
// Restore (runs with the maintenance gate held exclusive)

void restore(Contexto& ctx)
{
    ctx.exigeDireito(Direito::restore);
    const QString nome = ctx.texto(u"Origem").trimmed();
    if (!nomeSeguro(nome) || !terminaDb3(nome))
        throw Recusa(nomeInvalido);
    QString pasta;
    try {
        pasta = pastaBackup(ctx);
    } catch (const ErroArquivo& e) {
        throw Recusa(QStringLiteral("Não foi possível restaurar o backup: %1.").arg(e.motivo));
    }
    const QString origem = QDir(pasta).absoluteFilePath(nome);
    const QFileInfo info(origem);
    if (!info.exists() || !info.isFile() || info.isSymLink())
        throw Recusa(QStringLiteral("Arquivo de backup não encontrado."));

    const QString invalido = QStringLiteral("O arquivo informado não é um backup válido do Vorrelo.");
    auto recusaBackup = [&](const QString& problema) {
        return Recusa(invalido.chopped(1) + QStringLiteral(": ") + problema + QLatin1Char('.'));
    };
    const std::string caminhoBanco = ctx.banco().caminho();
    const QString novo = QString::fromStdString(caminhoBanco) + QStringLiteral(".restaurando");
    // What an earlier restore stopped by a crash left of its working file goes first: its -wal would be
    // added to the new one.
    removeComAnexos(novo);
    bool valoresForaDasRegras = false;
    try {
        // The backup is checked as it is: whole, and with this system's schema of its version and no
        // other object (a trigger or a view of its own would run inside the live database). Then it is
        // copied next to the database as a complete new file.
        Conexao backup(QFile::encodeName(origem).toStdString(), Conexao::Modo::Consulta);
        const QString problema = problemaDoArquivo(backup, valoresForaDasRegras);
        if (!problema.isEmpty())
            throw recusaBackup(problema);
        try {
            copiaBanco(backup.bruto(), novo);
        } catch (const ErroArquivo& e) {
            throw Recusa(QStringLiteral("Não foi possível restaurar o backup: %1.").arg(e.motivo));
        }
    } catch (const ErroBanco&) {
        throw Recusa(invalido);
    }
    // On the new file, so that a refusal or a failure leaves the live database as it is: sessions are
    // never restored; the data must be what the server's saves write (the first row that is not makes
    // the refusal); then lot figures and average costs as the items give them (what the reorganisation
    // computes), a deleted lot carrying none.
    QString problema;
    try {
        Conexao copia(novo.toStdString(), Conexao::Modo::Escrita);
        copia.executa("BEGIN IMMEDIATE");
        try {
            copia.executa("DELETE FROM T00_SESSAO");
            // The planner's statistics are the server's own (a reorganisation's ANALYZE), never a
            // backup's: a row claiming a billion rows per key would steer the queries of the database.
            for (const char* estatisticas : {"sqlite_stat1", "sqlite_stat4"}) {
                if (copia.inteiro("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", estatisticas))
                    copia.executa(std::string("DELETE FROM ") + estatisticas);
            }
            problema = confere::problemaDosDados(copia);
            if (problema.isEmpty() && valoresForaDasRegras)
                problema = QStringLiteral("o arquivo está danificado");
            if (problema.isEmpty()) {
                for (const auto& tarefa : tarefasReorganizacao())
                    tarefa(copia);
                copia.executa("UPDATE T05_LOTE SET T05_Entradas = 0, T05_Saidas = 0, T05_Custo = 0"
                              " WHERE T05_Exclusao IS NOT NULL AND (T05_Entradas <> 0 OR T05_Saidas <> 0 OR T05_Custo <> 0)");
                copia.executa("COMMIT");
            } else {
                copia.executa("ROLLBACK");
            }
        } catch (...) {
            sqlite3_exec(copia.bruto(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const ErroBanco& e) {
        removeComAnexos(novo);
        throw Recusa(QStringLiteral("Não foi possível restaurar o backup: %1.").arg(QString::fromUtf8(e.what())));
    }
    if (!problema.isEmpty()) {
        removeComAnexos(novo);
        throw recusaBackup(problema);
    }

    // A safety copy of the current database (each restore its own), then the swap.
    QString seguranca;
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int n = 1; seguranca.isEmpty() || QFileInfo::exists(seguranca); ++n)
        seguranca = QDir(pasta).absoluteFilePath(n == 1 ? QStringLiteral("AntesRestore-%1.db3").arg(momento)
                                                        : QStringLiteral("AntesRestore-%1-%2.db3").arg(momento).arg(n));
    try {
        copiaBanco(ctx.leitura().bruto(), seguranca);
    } catch (const ErroArquivo& e) {
        removeComAnexos(novo);
        throw Recusa(QStringLiteral("Não foi possível guardar a cópia de segurança do banco atual: %1. Nada foi restaurado.")
                         .arg(e.motivo));
    }
    ctx.devolveLeitura();
    try {
        ctx.banco().substituiArquivo(novo.toStdString());
    } catch (const ErroBanco& e) {
        removeComAnexos(novo);
        throw Recusa(QStringLiteral("Não foi possível restaurar o backup: %1.").arg(QString::fromUtf8(e.what())));
    }
    ctx.servidor().reiniciaAposRestauracao();
    ctx.resposta(QStringLiteral("OK"));
}

// ------------------------------------------------------------------------------------------------
// Reorganisation (gate held exclusive): integrity check, the registered recomputations, VACUUM, ANALYZE.

void reordena(Contexto& ctx)
{
    ctx.exigeDireito(Direito::reordena);
    ctx.devolveLeitura();
    QString problema;
    ctx.banco().manutencao([&](Conexao& c) {
        Comando q(c, "PRAGMA integrity_check");
        if (q.passo() && q.texto(0) != QLatin1String("ok"))
            problema = q.texto(0);
    });
    if (!problema.isEmpty())
        throw Recusa(QStringLiteral("Problemas de integridade encontrados: %1").arg(problema));
    // Lots whose exits pass their entries are named, not changed: only a clerk's save changes data.
    QString lotes;
    ctx.escrita([&](Conexao& c) {
        for (const auto& tarefa : tarefasReorganizacao())
            tarefa(c);
        const auto acima = estoque::lotesAcimaDasEntradas(c);
        if (!acima.empty())
            lotes = estoque::descreveLotesAcima(c, acima);
    });
    ctx.banco().manutencao([](Conexao& c) {
        c.executa("VACUUM");
        c.executa("ANALYZE");
    });
    if (!lotes.isEmpty())
        throw Recusa(QStringLiteral("A reorganização foi feita, mas %1. %2").arg(lotes, estoque::comoCorrigirLotesAcima()));
    ctx.resposta(QStringLiteral("OK"));
}

void sobre(Contexto& ctx) { ctx.resposta(versaoServidor); }

// No update source is configured: the server never downloads or runs code on request; a new version
// is installed from its package by the administrator.
void atualizaServidor(Contexto& ctx)
{
    ctx.exigeDireito(Direito::atualizacao);
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

void registraFerramentas(RegistroEventos& r)
{
    const QString o = QStringLiteral("Ferramentas");
    r.registra(o, QStringLiteral("QueryDinamica"), queryDinamica);
    r.registra(o, QStringLiteral("Backup"), backup);
    r.registra(o, QStringLiteral("ListaArquivosBackups"), listaArquivosBackups);
    r.registra(o, QStringLiteral("Restore"), restore, Acesso::Exclusivo);
    r.registra(o, QStringLiteral("Reordena"), reordena, Acesso::Exclusivo);
    r.registra(o, QStringLiteral("Sobre"), sobre);
    r.registra(o, QStringLiteral("AtualizaServidor"), atualizaServidor);
}

} // namespace servidor

#include "server/ArquivoBanco.h"
#include "server/Banco.h"
#include "server/Esquema.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace servidor::arquivoBanco {
namespace {

std::uint32_t grandeExtremidade(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint32_t pequenaExtremidade(const unsigned char* p)
{
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
}

// The -wal's checksum: pairs of 32-bit words (big-endian when the magic number's low bit is set,
// little-endian otherwise) added into the running pair s.
void soma(std::array<std::uint32_t, 2>& s, const unsigned char* dados, size_t tamanho, bool grande)
{
    for (size_t i = 0; i + 8 <= tamanho; i += 8) {
        const std::uint32_t a = grande ? grandeExtremidade(dados + i) : pequenaExtremidade(dados + i);
        const std::uint32_t b = grande ? grandeExtremidade(dados + i + 4) : pequenaExtremidade(dados + i + 4);
        s[0] += a + s[1];
        s[1] += b + s[0];
    }
}

struct Fecha {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The first problem of SQLite's integrity check of a connection, empty when it finds none. Values that
// break a column's NOT NULL or CHECK are the data's business (a restore names them), not the file's.
QString problemaDeIntegridade(Conexao::Modo modo, const std::string& caminho)
{
    try {
        Conexao c(caminho, modo);
        Comando q(c, "PRAGMA integrity_check");
        while (q.passo()) {
            const QString linha = q.texto(0);
            if (linha == QLatin1String("ok") || linha.startsWith(QLatin1String("NULL value in "))
                || linha.startsWith(QLatin1String("CHECK constraint failed in ")))
                continue;
            for (const QString& parte : linha.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!parte.startsWith(QLatin1String("***")))
                    return parte.trimmed();
            }
            return linha.simplified();
        }
        return QString();
    } catch (const ErroBanco& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

Wal leWal(const std::string& caminhoWal)
{
    Wal w;
    std::unique_ptr<std::FILE, Fecha> f(std::fopen(caminhoWal.c_str(), "rb"));
    if (!f)
        return w;
    w.existe = true;
    unsigned char cabecalho[32];
    if (std::fread(cabecalho, 1, sizeof cabecalho, f.get()) != sizeof cabecalho)
        return w;
    const std::uint32_t magico = grandeExtremidade(cabecalho);
    const std::uint32_t pagina = grandeExtremidade(cabecalho + 8);
    if ((magico & 0xFFFFFFFEu) != 0x377f0682u || grandeExtremidade(cabecalho + 4) != 3007000u || pagina < 512
        || pagina > 65536 || (pagina & (pagina - 1)) != 0)
        return w;
    const bool grande = (magico & 1) != 0;
    std::array<std::uint32_t, 2> s{0, 0};
    soma(s, cabecalho, 24, grande);
    if (s[0] != grandeExtremidade(cabecalho + 24) || s[1] != grandeExtremidade(cabecalho + 28))
        return w;
    w.tamanhoPagina = pagina;

    std::vector<unsigned char> quadro(24 + size_t(pagina));
    for (std::int64_t n = 1; std::fread(quadro.data(), 1, quadro.size(), f.get()) == quadro.size(); ++n) {
        const unsigned char* h = quadro.data();
        if (std::memcmp(h + 8, cabecalho + 16, 8) != 0 || grandeExtremidade(h) == 0)
            break;
        soma(s, h, 8, grande);
        soma(s, h + 24, pagina, grande);
        if (s[0] != grandeExtremidade(h + 16) || s[1] != grandeExtremidade(h + 20))
            break;
        if (grandeExtremidade(h + 4) != 0)   // a commit: the database's size in pages after it
            w.quadrosConfirmados = n;
    }
    return w;
}

void confereAntesDeAbrir(const std::string& caminho)
{
    const Wal wal = leWal(caminho + "-wal");
    std::error_code ec;
    const auto tamanho = std::filesystem::file_size(caminho, ec);
    if (wal.quadrosConfirmados == 0) {
        // SQLite adds nothing to the file: the file alone is the database.
        if (ec || tamanho == 0)
            return;   // a new database
        Conexao c(caminho, Conexao::Modo::ExameSemWal);
        Esquema::confere(c);
        return;
    }

    const QString nome = QFileInfo(QString::fromStdString(caminho)).fileName();
    const QString comoFazer = QStringLiteral("Para usar o banco como ele está, mova %1-wal e %1-shm para outra pasta e"
                                             " inicie o servidor de novo (docs/servidor.md, §6)").arg(nome);
    const auto alheio = [&] {
        return ErroBanco(SQLITE_CORRUPT, QStringLiteral("o arquivo %1-wal ao lado dele traz gravações que não são deste arquivo,"
                                                        " deixadas por uma parada abrupta do servidor (o banco foi trocado depois"
                                                        " dela, por exemplo por um backup copiado por cima); nada foi alterado"
                                                        " nele. %2")
                                             .arg(nome, comoFazer).toStdString());
    };
    // The -wal of a database was made while that database was in WAL mode (bytes 18 and 19 of its
    // header are 2 from the moment it is switched, before the first frame), with its page size; a backup
    // the server wrote is in rollback-journal mode.
    {
        unsigned char h[100] = {};
        std::unique_ptr<std::FILE, Fecha> f(std::fopen(caminho.c_str(), "rb"));
        if (!f || std::fread(h, 1, sizeof h, f.get()) != sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0)
            throw alheio();
        const std::uint32_t pagina = (std::uint32_t(h[16]) << 8 | h[17]) == 1 ? 65536u : (std::uint32_t(h[16]) << 8 | h[17]);
        if (h[18] != 2 || h[19] != 2 || pagina != wal.tamanhoPagina)
            throw alheio();
    }
    // The two read together must be a sound database. A -shm that only this check made goes again when
    // the start is refused.
    const std::string shm = caminho + "-shm";
    const bool tinhaShm = std::filesystem::exists(shm, ec);
    try {
        const QString comWal = problemaDeIntegridade(Conexao::Modo::Exame, caminho);
        if (!comWal.isEmpty()) {
            if (problemaDeIntegridade(Conexao::Modo::ExameSemWal, caminho).isEmpty())
                throw ErroBanco(SQLITE_CORRUPT,
                                QStringLiteral("com as gravações que o arquivo %1-wal ao lado dele guarda de uma parada abrupta"
                                               " do servidor, o banco fica danificado (%2), e sem elas não: elas não são deste"
                                               " arquivo (o banco foi trocado depois da parada, por exemplo por um backup"
                                               " copiado por cima); nada foi alterado nele. %3")
                                    .arg(nome, comWal, comoFazer).toStdString());
            throw ErroBanco(SQLITE_CORRUPT, QStringLiteral("ele está danificado (%1); nada foi alterado nele. Guarde uma cópia de"
                                                           " %2, %2-wal e %2-shm e ponha um backup no lugar do banco, como diz"
                                                           " docs/servidor.md, §6")
                                                .arg(comWal, nome).toStdString());
        }
        Conexao c(caminho, Conexao::Modo::Exame);
        Esquema::confere(c);
    } catch (...) {
        if (!tinhaShm)
            std::filesystem::remove(shm, ec);
        throw;
    }
}

} // namespace servidor::arquivoBanco

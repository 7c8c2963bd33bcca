#include "server/EnderecosConhecidos.h"
#include "server/Banco.h"

#include <chrono>

namespace servidor::EnderecosConhecidos {

namespace {

constexpr qint64 validadeMs = qint64(7) * 24 * 3600 * 1000;
constexpr int porUsuario = 8;
constexpr int maiorEndereco = 45;   // an IPv6 address written out, the longest a peer has

// Milliseconds since 1970 (UTC): logins from two addresses within one second keep their order.
qint64 agoraUnixMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

void grava(Conexao& c, int numUsuario, const std::string& endereco)
{
    if (endereco.empty() || endereco.size() > size_t(maiorEndereco))
        return;
    const qint64 agora = agoraUnixMs();
    Comando(c, "INSERT INTO T00_ENDERECO (T00_NumUsuario, T00_Endereco, T00_UltimoLogin) VALUES (?1, ?2, ?3)"
               " ON CONFLICT (T00_NumUsuario, T00_Endereco) DO UPDATE SET T00_UltimoLogin = excluded.T00_UltimoLogin")
        .liga(1, qint64(numUsuario)).liga(2, std::string_view(endereco)).liga(3, agora).executa();
    Comando(c, "DELETE FROM T00_ENDERECO WHERE T00_NumUsuario = ?1 AND (T00_UltimoLogin < ?2 OR T00_Endereco NOT IN"
               " (SELECT T00_Endereco FROM T00_ENDERECO WHERE T00_NumUsuario = ?1"
               "  ORDER BY T00_UltimoLogin DESC, T00_Endereco LIMIT ?3))")
        .liga(1, qint64(numUsuario)).liga(2, agora - validadeMs).liga(3, qint64(porUsuario)).executa();
}

std::vector<FilaLogins::Conhecido> carrega(Banco& banco)
{
    const qint64 agora = agoraUnixMs();
    std::vector<FilaLogins::Conhecido> r;
    banco.escrita([&](Conexao& c) {
        // What the server would not keep goes first (a database put in place by hand may hold anything):
        // rows past their 7 days or in the future, of another kind, of no user, past each user's newest 8.
        Comando(c, "DELETE FROM T00_ENDERECO WHERE typeof(T00_UltimoLogin) <> 'integer' OR T00_UltimoLogin NOT BETWEEN ?1 AND ?2"
                   " OR typeof(T00_Endereco) <> 'text' OR length(T00_Endereco) NOT BETWEEN 1 AND ?3"
                   " OR T00_NumUsuario NOT IN (SELECT T01_NumUsuario FROM T01_USUA)")
            .liga(1, agora - validadeMs).liga(2, agora).liga(3, qint64(maiorEndereco)).executa();
        Comando(c, "DELETE FROM T00_ENDERECO WHERE rowid IN (SELECT rowid FROM (SELECT rowid, row_number() OVER"
                   " (PARTITION BY T00_NumUsuario ORDER BY T00_UltimoLogin DESC, T00_Endereco) AS n FROM T00_ENDERECO) WHERE n > ?)")
            .liga(1, qint64(porUsuario)).executa();
        Comando q(c, "SELECT T01_Usuario, T00_Endereco, T00_UltimoLogin FROM T00_ENDERECO"
                     " JOIN T01_USUA ON T01_NumUsuario = T00_NumUsuario WHERE typeof(T01_Usuario) = 'text'");
        while (q.passo())
            r.push_back({q.texto(0), q.texto(1).toStdString(), std::chrono::milliseconds(agora - q.inteiro(2))});
    });
    return r;
}

} // namespace servidor::EnderecosConhecidos

#include "server/EnderecosConhecidos.h"
#include "server/Banco.h"

#include <chrono>
#include <map>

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
        Comando(c, "DELETE FROM T00_ENDERECO WHERE typeof(T00_UltimoLogin) <> 'integer' OR T00_UltimoLogin < ?")
            .liga(1, agora - validadeMs).executa();
        Comando q(c, "SELECT T01_Usuario, T00_Endereco, T00_UltimoLogin FROM T00_ENDERECO"
                     " JOIN T01_USUA ON T01_NumUsuario = T00_NumUsuario"
                     " WHERE typeof(T00_Endereco) = 'text' AND length(T00_Endereco) BETWEEN 1 AND ?1"
                     "   AND typeof(T01_Usuario) = 'text' AND T00_UltimoLogin <= ?2"
                     " ORDER BY T00_NumUsuario, T00_UltimoLogin DESC");
        q.liga(1, qint64(maiorEndereco)).liga(2, agora);
        std::map<QString, int> quantos;
        while (q.passo()) {
            const QString nome = q.texto(0);
            if (++quantos[nome] > porUsuario)
                continue;
            r.push_back({nome, q.texto(1).toStdString(), std::chrono::milliseconds(agora - q.inteiro(2))});
        }
    });
    return r;
}

} // namespace servidor::EnderecosConhecidos

// Server events of "TDM.DWServerEventsT03_CONF" (the system settings row, always exactly one).
#include "server/eventos/Eventos.h"

#include <QDateTime>

namespace servidor {
namespace {

void serverTime(Contexto& ctx)
{
    ctx.defineDataHora(QStringLiteral("Resultado"), QDateTime(hoje(), QTime::currentTime()));
}

void consulta(Contexto& ctx)
{
    auto seleciona = [](Conexao& c) {
        return Comando(c, "SELECT T03_Rodape, T03_MargemSup, T03_RelTelaParcial, T03_PastaBackup, T03_ArqFoto,"
                          " T03_CasasDecV, T03_CasasDecQ, T03_CriarAtalho, T03_AvisoEstqMin, T03_UltimoBackup"
                          " FROM T03_CONF WHERE T03_Id = 1");
    };
    if (!ctx.leitura().inteiro("SELECT count(*) FROM T03_CONF").value_or(0))
        ctx.escrita([](Conexao& c) { c.executa("INSERT OR IGNORE INTO T03_CONF (T03_Id) VALUES (1)"); });
    Comando q = seleciona(ctx.leitura());
    ctx.defineConsulta(QStringLiteral("Tabela"), q,
                       {{"T03_Rodape", TipoCampo::Texto, 60}, {"T03_MargemSup", TipoCampo::Inteiro},
                        {"T03_RelTelaParcial", TipoCampo::Booleano}, {"T03_PastaBackup", TipoCampo::Texto},
                        {"T03_ArqFoto", TipoCampo::Texto}, {"T03_CasasDecV", TipoCampo::Inteiro},
                        {"T03_CasasDecQ", TipoCampo::Inteiro}, {"T03_CriarAtalho", TipoCampo::Booleano},
                        {"T03_AvisoEstqMin", TipoCampo::Booleano}, {"T03_UltimoBackup", TipoCampo::Data}});
}

// The whole settings row. A column absent from the row keeps its stored value; T03_UltimoBackup is
// never taken from the client (only a backup moves it).
void grava(Contexto& ctx)
{
    ctx.exigeDireito(Direito::configuracao);
    auto t = ctx.tabelaUmRegistro(u"Tabela");

    struct Coluna {
        const char* nome;
        enum { Texto, Inteiro, Flag } tipo;
        int tamanho;   // Texto: maximum characters
        const char* rotulo;
    };
    static const Coluna colunas[] = {
        {"T03_Rodape", Coluna::Texto, 60, "Rodapé"},
        {"T03_MargemSup", Coluna::Inteiro, 0, nullptr},
        {"T03_RelTelaParcial", Coluna::Flag, 0, nullptr},
        {"T03_PastaBackup", Coluna::Texto, 250, "Pasta de Backup"},
        {"T03_ArqFoto", Coluna::Texto, 250, "Foto"},
        {"T03_CasasDecV", Coluna::Inteiro, 0, nullptr},
        {"T03_CasasDecQ", Coluna::Inteiro, 0, nullptr},
        {"T03_CriarAtalho", Coluna::Flag, 0, nullptr},
        {"T03_AvisoEstqMin", Coluna::Flag, 0, nullptr},
    };
    struct Valor {
        const Coluna* coluna;
        QString texto;
        qint64 numero = 0;
    };
    std::vector<Valor> valores;
    for (const Coluna& c : colunas) {
        const QString nome = QString::fromLatin1(c.nome);
        if (!t->temCampo(nome))
            continue;
        Valor v{&c, {}, 0};
        switch (c.tipo) {
        case Coluna::Texto:
            v.texto = t->comoTexto(nome);
            limitaTamanho(v.texto, c.tamanho, QString::fromUtf8(c.rotulo));
            if (nome == QLatin1String("T03_ArqFoto") && v.texto.trimmed().isEmpty())
                v.texto = QStringLiteral("foto1.jpg");
            break;
        case Coluna::Inteiro:
            if (t->nulo(nome))
                v.numero = -1;   // out of every range below
            else
                v.numero = t->comoInteiro(nome);
            if (nome == QLatin1String("T03_MargemSup") && (v.numero < 10 || v.numero > 90))
                throw Recusa(QStringLiteral("A margem superior dos relatórios deve estar entre 10 e 90."));
            if (nome != QLatin1String("T03_MargemSup") && (v.numero < 0 || v.numero > 5))
                throw Recusa(QStringLiteral("A quantidade de casas decimais deve estar entre 0 e 5."));
            break;
        case Coluna::Flag:
            v.numero = t->comoBooleano(nome) ? 1 : 0;
            break;
        }
        valores.push_back(v);
    }

    ctx.escrita([&](Conexao& c) {
        c.executa("INSERT OR IGNORE INTO T03_CONF (T03_Id) VALUES (1)");
        for (const Valor& v : valores) {
            // Column names come from the fixed list above, never from the request.
            Comando u(c, std::string("UPDATE T03_CONF SET ") + v.coluna->nome + " = ? WHERE T03_Id = 1");
            if (v.coluna->tipo == Coluna::Texto)
                u.liga(1, v.texto);
            else
                u.liga(1, v.numero);
            u.executa();
        }
    });
    ctx.resposta(QStringLiteral("OK"));
}

} // namespace

void registraT03_CONF(RegistroEventos& r)
{
    const QString o = QStringLiteral("T03_CONF");
    r.registra(o, QStringLiteral("ServerTime"), serverTime);
    r.registra(o, QStringLiteral("Consulta"), consulta);
    r.registra(o, QStringLiteral("Grava"), grava);
}

} // namespace servidor

// Server events of "TDM.DWServerEventsT03_CONF" (the system settings row, always exactly one).
#include "server/eventos/Eventos.h"

#include <QDateTime>

#include <cmath>

namespace servidor {
namespace {

// Answers "Resultado" with the server's moment: the date comes from hoje() and the time of day
// from the clock.
void serverTime(Contexto& ctx)
{
    ctx.defineDataHora(QStringLiteral("Resultado"), QDateTime(hoje(), QTime::currentTime()));
}

// Reads the settings row T03_Id = 1 and answers it as "Tabela" with the listed field types. Row 1
// is created first when the table has no rows at all.
void consulta(Contexto& ctx)
{
    auto seleciona = [](Conexao& c) {
        return Comando(c, "SELECT T03_Rodape, T03_MargemSup, T03_RelTelaParcial, T03_PastaBackup, T03_ArqFoto,"
                          " T03_CasasDecV, T03_CasasDecQ, T03_CriarAtalho, T03_AvisoEstqMin, T03_UltimoBackup"
                          " FROM T03_CONF WHERE T03_Id = 1");
    };
    // The insert runs only when the table is empty. OR IGNORE makes it do nothing if row 1 already
    // exists by the time the write runs.
    if (!ctx.leitura().inteiro("SELECT count(*) FROM T03_CONF").value_or(0))
        ctx.escrita([](Conexao& c) { c.executa("INSERT OR IGNORE INTO T03_CONF (T03_Id) VALUES (1)"); });
    // The select runs after the write, so a row created just above is returned.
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
    // The right is checked before any field is read, so a user without it gets the rights refusal
    // and not a field message.
    ctx.exigeDireito(Direito::configuracao);
    auto t = ctx.tabelaUmRegistro(u"Tabela");

    struct Coluna {
        const char* nome;
        enum { Texto, Inteiro, Flag } tipo;
        int tamanho;   // Texto: maximum characters
        const char* rotulo;   // the caption of its field in the settings window
    };
    // Validation and the updates follow this order, so when several fields are wrong, the first
    // one in this list names the refusal. Only these nine columns can ever be written by this
    // event.
    static const Coluna colunas[] = {
        {"T03_Rodape", Coluna::Texto, 60, "Rodapé"},
        {"T03_MargemSup", Coluna::Inteiro, 0, "Margem Superior nos Relatórios"},
        {"T03_RelTelaParcial", Coluna::Flag, 0, "Exibir os relatórios com o mesmo tamanho da tela principal"},
        {"T03_PastaBackup", Coluna::Texto, 250, "Pasta de Backup"},
        {"T03_ArqFoto", Coluna::Texto, 250, "Foto"},
        {"T03_CasasDecV", Coluna::Inteiro, 0, "Qtd. de casas decimais para os valores"},
        {"T03_CasasDecQ", Coluna::Inteiro, 0, "Qtd. de casas decimais para as quantidades"},
        {"T03_CriarAtalho", Coluna::Flag, 0, "Criar atalho do programa na área de trabalho"},
        {"T03_AvisoEstqMin", Coluna::Flag, 0, "Avisar se o item atingiu o estoque mínimo"},
    };
    // A validated value: texto is used for Texto columns, and numero for Inteiro and Flag columns.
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
        const QString rotulo = QString::fromUtf8(c.rotulo);
        // Built before the switch so that the catch below can refuse with the same caption.
        const QString invalido = QStringLiteral("O valor informado para \"%1\" não é válido.").arg(rotulo);
        Valor v{&c, {}, 0};
        try {
            switch (c.tipo) {
            case Coluna::Texto:
                // An empty field (null) is an empty text, as the settings window sends it.
                v.texto = t->nulo(nome) ? QStringLiteral("") : t->comoTexto(nome);
                limitaTamanho(v.texto, c.tamanho, rotulo);
                // Checked after the length limit: a blank or whitespace-only photo name becomes
                // foto1.jpg.
                if (nome == QLatin1String("T03_ArqFoto") && v.texto.trimmed().isEmpty())
                    v.texto = QStringLiteral("foto1.jpg");
                break;
            case Coluna::Inteiro: {
                v.numero = -1;   // null: out of every range below
                if (!t->nulo(nome)) {
                    bool ok = false;
                    const double x = t->valor(nome).toDouble(&ok);
                    if (!ok || !std::isfinite(x))
                        throw Recusa(invalido);
                    if (x != std::trunc(x))
                        throw Recusa(QStringLiteral("O campo \"%1\" aceita somente números inteiros.").arg(rotulo));
                    // Magnitudes of 1e9 or more keep -1, so they fail the range checks instead of
                    // overflowing qint64. For example, "1e12" is finite and integral but is still
                    // refused.
                    if (std::fabs(x) < 1e9)
                        v.numero = qint64(x);
                }
                // A null margin stays -1 and is refused, so the margin is required and must be
                // within 10..90.
                if (nome == QLatin1String("T03_MargemSup") && (v.numero < 10 || v.numero > 90))
                    throw Recusa(QStringLiteral("A margem superior dos relatórios deve estar entre 10 e 90."));
                // Every other Inteiro column is a count of decimal places, allowed from 0 to 5. A
                // value of 6, or a null, is refused.
                if (nome != QLatin1String("T03_MargemSup") && (v.numero < 0 || v.numero > 5))
                    throw Recusa(QStringLiteral("A quantidade de casas decimais deve estar entre 0 e 5."));
                break;
            }
            case Coluna::Flag:
                v.numero = t->comoBooleano(nome) ? 1 : 0;
                break;
            }
        } catch (const ErroVorrelo&) {
            // Any ErroVorrelo raised while this field is read becomes the generic refusal that
            // names its caption.
            throw Recusa(invalido);
        }
        valores.push_back(v);
    }

    ctx.escrita([&](Conexao& c) {
        // Row 1 is ensured inside the write so that each UPDATE below has a row to change.
        c.executa("INSERT OR IGNORE INTO T03_CONF (T03_Id) VALUES (1)");
        for (const Valor& v : valores) {
            // Column names come from the fixed list above, never from the request.
            Comando u(c, std::string("UPDATE T03_CONF SET ") + v.coluna->nome + " = ? WHERE T03_Id = 1");
            // Texto columns bind the text; Inteiro and Flag columns bind the integer.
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

// Exposes the three handlers under the object name T03_CONF.
void registraT03_CONF(RegistroEventos& r)
{
    const QString o = QStringLiteral("T03_CONF");
    r.registra(o, QStringLiteral("ServerTime"), serverTime);
    r.registra(o, QStringLiteral("Consulta"), consulta);
    r.registra(o, QStringLiteral("Grava"), grava);
}

} // namespace servidor

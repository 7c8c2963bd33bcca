/*
 * Builds the release history window. Texto lays out the version table as fixed-width text: each
 * note carries version and date columns, and long notes wrap to an indented continuation. After
 * the listed versions it adds the fixed entry for 1.0 and a small table of main versions. The
 * constructor shows that text in a read-only, monospaced editor that does not wrap.
 */
#include "SIS_FERR_Histor.h"

#include "shell/Prog000.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Versao {
    const char* numero;
    const char* data;
    std::initializer_list<const char*> notas;
};

// Newest first.
const Versao kVersoes[] = {
    {"1.5", "02/Jan/2024", {"Adicionado relatório de vencimento dos lotes."}},
    {"1.4.2", "21/Out/2023", {"Correções de pequenos problemas informados pelos usuários."}},
    {"1.4.1", "25/Set/2023", {"Ajustes e correções gerais."}},
    {"1.4", "08/Mai/2023", {"Nova versão com melhorias em diversas rotinas do sistema.",
                            "Revisão das telas e dos relatórios."}},
    {"1.3.5", "26/Out/2021", {"Correções gerais."}},
    {"1.3.4", "26/Ago/2021", {"Ajustes e correções gerais."}},
    {"1.3.3", "06/Ago/2021", {"Correções de pequenos problemas informados pelos usuários."}},
    {"1.3.2", "20/Mai/2021", {"Ajustes e correções gerais."}},
    {"1.3.1", "22/Dez/2020", {"Correções gerais."}},
    {"1.3", "07/Dez/2020", {"Nova versão com melhorias em diversas rotinas do sistema."}},
    {"1.2.2", "24/Out/2020", {"Correções gerais."}},
    {"1.2.1", "07/Out/2020", {"Ajustes e correções gerais."}},
    {"1.2", "24/Set/2020", {"Nova versão com melhorias em diversas rotinas do sistema."}},
    {"1.1", "24/Mai/2020", {"Nova versão com melhorias em diversas rotinas do sistema."}},
};

constexpr int kRecuo = 23;            // where the text of a note starts
constexpr int kLargura = 92;          // longest line

// Appends a note that starts after `inicio` (23 characters), wrapping at word boundaries.
void acrescentaNota(QStringList& linhas, const QString& inicio, const QString& nota)
{
    QString linha = inicio;
    // SkipEmptyParts drops empty pieces, so repeated spaces in a note collapse to one.
    const QStringList palavras = nota.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool primeira = true;
    for (const QString& p : palavras) {
        // The first word of a line is always taken, so a word longer than the free space overflows
        // its line instead of looping. For example, a line of 90 characters plus a space and a
        // 3-letter word makes 94, which is over 92, so the line breaks there.
        if (!primeira && linha.size() + 1 + p.size() > kLargura) {
            linhas << linha;
            // Continuation lines start with kRecuo spaces, so wrapped text lines up under the
            // first line's note.
            linha = QString(kRecuo, QLatin1Char(' '));
            primeira = true;
        }
        if (!primeira)
            linha += QLatin1Char(' ');
        linha += p;
        primeira = false;
    }
    linhas << linha;
}

} // namespace

QString TFormSIS_FERR_Histor::Texto()
{
    QStringList linhas;
    for (const Versao& v : kVersoes) {
        bool primeira = true;
        for (const char* nota : v.notas) {
            // Both prefixes are kRecuo long. The first note gets the version padded to 7, "- ", an
            // eleven-character date and " - ", which is 7 + 2 + 11 + 3 = 23. Later notes get 21
            // spaces and "- ", which is also 23.
            const QString inicio = primeira ? QString::fromUtf8(v.numero).leftJustified(7) + QStringLiteral("- ")
                                                  + QString::fromUtf8(v.data) + QStringLiteral(" - ")
                                            : QString(21, QLatin1Char(' ')) + QStringLiteral("- ");
            acrescentaNota(linhas, inicio, QString::fromUtf8(nota));
            primeira = false;
        }
        // A blank line separates each version's notes from the next version.
        linhas << QString();
    }
    linhas << QStringLiteral("1.0 - Versão inicial") << QString() << QString();
    linhas << QStringLiteral("Versão    Conclusão  Rotinas  Linhas  Tamanho do programa executável (Kbytes)");
    linhas << QStringLiteral("------    ---------  -------  ------  ---------------------------------------");
    const char* const principais[][2] = {
        {"1.4", "08/05/2023"}, {"1.3", "07/12/2020"}, {"1.2", "24/09/2020"}, {"1.1", "24/05/2020"}, {"1.0", "-"}};
    for (const auto& p : principais)
        linhas << QString::fromUtf8(p[0]).leftJustified(10) + QString::fromUtf8(p[1]);
    return linhas.join(QLatin1Char('\n'));
}

TFormSIS_FERR_Histor::TFormSIS_FERR_Histor(QWidget* pai)
    : JanelaFerramenta(QStringLiteral("FormSIS_FERR_Histor"), QStringLiteral("Histórico das Últimas Versões do Vorrelo"),
                       QStringLiteral("Correções e novidades de cada versão, da mais recente para a mais antiga."), pai,
                       QStringLiteral("Histórico das Versões"))
{
    Memo1 = new QPlainTextEdit(Corpo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Wrapping is off because Texto already breaks its lines, and soft wrapping would spoil the
    // column alignment.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Named monospaced families are tried first, and the system's fixed font is the last fallback,
    // so the columns stay aligned.
    fonte.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), fonte.family()});
    fonte.setPointSize(9);
    Memo1->setFont(fonte);
    Memo1->setPlainText(Texto());
    layoutCorpo->addWidget(Memo1, 1);

    BotaoFechar = adicionaBotao(QStringLiteral("BotaoFechar"), QStringLiteral("Fechar"), QStringLiteral("fechar"),
                                QStringLiteral("Fechar"), true);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormSIS_FERR_Histor::BotaoFecharClick);
    defineFolhaExtra(QStringLiteral("#Memo1 { border: 1px solid @borda; background: @base; color: @texto; }"));
    resize(760, 520);

    // FormCreate: the overlay goes behind this window.
    if (Form000)
        Form000->vFlagModal = true;
    // Focus goes to the text so the keyboard scrolls the history straight away.
    Memo1->setFocus();
}

void TFormSIS_FERR_Histor::BotaoFecharClick()
{
    reject();
}

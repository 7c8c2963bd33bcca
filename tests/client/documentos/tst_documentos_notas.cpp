// The printed notes of the five movement documents against the real server module: each note rendered
// to PDF and read back (title with the six-digit number and the document part, the date, the party line,
// the column heading, the items in their order with their lines and totals, the observations); the
// number read strictly (letters, blanks, 0 and SQL text give the kind's "missing number" text and reach
// no server); an unknown number gives the kind's own text; the automatic preview of a window opened
// with a number, once; the look-up button; the configured decimal places.
#include "ApoioDocumentos.h"

#include "shell/templates/FormModal_Consultas1.h"
#include "movements/T10_PEDI_RelNot.h"
#include "movements/T12_ENTR_RelNot.h"
#include "movements/T14_REQU_RelNot.h"
#include "movements/T16_SAID_RelNot.h"
#include "movements/T18_PERD_RelNot.h"

#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>

using namespace doctest;

namespace {

// Maps a kind name to its note window and hands it back through the common TModeloNota type, so
// the tests reach frNumNota, BotaoVisualiza and Definicao() the same way for every kind. Only four
// names are tested; any other text, "perda" included, builds the loss note, so a misspelled kind
// silently exercises the loss window.
std::unique_ptr<TModeloNota> criaNota(const QString& tipo)
{
    if (tipo == QLatin1String("pedido"))
        return std::make_unique<TFormT10_PEDI_RelNota>();
    if (tipo == QLatin1String("entrada"))
        return std::make_unique<TFormT12_ENTR_RelNota>();
    if (tipo == QLatin1String("requisicao"))
        return std::make_unique<TFormT14_REQU_RelNota>();
    if (tipo == QLatin1String("saida"))
        return std::make_unique<TFormT16_SAID_RelNota>();
    return std::make_unique<TFormT18_PERD_RelNota>();
}

// The lines of a page with runs of blanks made single, for comparisons that do not depend on where
// pdftotext puts a column.
QStringList simples(const QStringList& linhas)
{
    // simplified() trims both ends and turns every inner run of whitespace into one blank, e.g. "
    // BROCA   8MM     3,00" becomes "BROCA 8MM 3,00"; the list keeps the page's line order and
    // count.
    QStringList r;
    for (const QString& l : linhas)
        r << l.simplified();
    return r;
}

// The index of the first line matching the pattern; -1 when none.
int linhaQue(const QStringList& linhas, const QString& padrao, int desde = 0)
{
    // The pattern is not anchored for the caller, so a pattern that must match a whole line
    // carries its own ^ and $. Callers often pass the result straight to QStringList::value(),
    // where -1 yields an empty string and so a failed comparison.
    const QRegularExpression re(padrao);
    for (int i = desde; i < linhas.size(); ++i)
        if (re.match(linhas.at(i)).hasMatch())
            return i;
    return -1;
}

}

class TstDocumentosNotas : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Record numbers written once in initTestCase and read by every later test; they stay 0 until
    // that setup has run.
    qint64 m_forn = 0, m_centro = 0;
    qint64 m_parafuso = 0, m_arruela = 0, m_broca = 0;
    qint64 m_pedido = 0, m_entrada = 0, m_requisicao = 0, m_saida = 0, m_saidaSemDoc = 0, m_perda = 0;

    // Previews the note of that number; answers the PDF's lines (empty when nothing was previewed).
    QStringList visualiza(TModeloNota& nota, const QString& numero, const QString& nome)
    {
        nota.frNumNota->setText(numero);
        m_amb.esqueceDocumento();
        // Exactly one new preview means this click previewed; no new preview (a refused number) or
        // any other count gives an empty list, which the callers treat as "nothing was previewed".
        const int antes = m_amb.visualizacoes();
        nota.BotaoVisualiza->click();
        if (m_amb.visualizacoes() != antes + 1)
            return {};
        return m_amb.textoUltimaVisualizacao(nome);
    }

private slots:
    void initTestCase()
    {
        // The expected texts assume Brazilian formatting: a comma as the decimal separator
        // ("0,25") and dates as dd/MM/yyyy ("12/06/2024").
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        // If the environment fails to start, its error text becomes the failure message and setup
        // stops here.
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        teste::Estoque& e = m_amb.estoque();
        teste::Cliente& c = m_amb.cliente();
        const qint64 grupo = e.grupo(QStringLiteral("FERRAGENS"));
        m_forn = e.fornecedor(QStringLiteral("DISTRIBUIDORA ALFA"));
        m_centro = e.centro(QStringLiteral("MANUTENCAO"));
        m_parafuso = material(c, QStringLiteral("PARAFUSO 5MM"), grupo, QStringLiteral("UN"));
        // The lower-case name is what notaPedido's order check relies on: with letter case ignored
        // "arruela lisa" sorts before "BROCA 8MM", while a case-sensitive order would put it after
        // "PARAFUSO 5MM".
        m_arruela = material(c, QStringLiteral("arruela lisa"), grupo, QStringLiteral("PC"));
        m_broca = material(c, QStringLiteral("BROCA 8MM"), grupo, QStringLiteral("UN"));

        // Line totals 100 × 0,25 = 25,00, 10 × 0,10 = 1,00 and 3 × 12,5 = 37,50. notaPedido and
        // notaRequisicao look for 12/06/2024 and 13/06/2024, which match these relative dates only
        // while hoje() gives 14/06/2024.
        m_pedido = gravaPedido(c, m_forn, hoje().addDays(-2),
                               {{m_parafuso, 100, 0.25}, {m_arruela, 10, 0.10}, {m_broca, 3, 12.5}},
                               QStringLiteral("ENTREGA URGENTE"), QStringLiteral("LIGAR ANTES"));
        // The entry creates lots L1 and B1, which the exit and the loss below draw from; its last
        // argument is the document printed as "Doc. Entrada: NF-4455".
        m_entrada = teste::Estoque::numero(e.gravaEntrada(
            0, m_forn, QStringLiteral("2024-06-13"),
            {{m_parafuso, 50, 0.30, QStringLiteral("L1"), QStringLiteral("2025-12-31"), QStringLiteral("A1")},
             {m_broca, 2, 12, QStringLiteral("B1"), QStringLiteral("2026-01-31"), QStringLiteral("B2")}},
            QStringLiteral("NF-4455")));
        m_requisicao = gravaRequisicao(c, 1, hoje().addDays(-1), {{m_parafuso, 10}, {m_broca, 1}},
                                       QStringLiteral("PARA A OFICINA"), QString());
        // The exit and loss items name a lot by its number, so the lots created by the entry are
        // read back here; a missing lot stops setup.
        const qint64 loteParafuso = e.lote(m_parafuso, QStringLiteral("L1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 loteBroca = e.lote(m_broca, QStringLiteral("B1")).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(loteParafuso > 0 && loteBroca > 0);
        // An exit with a document number, and one without.
        m_saida = teste::Estoque::numero(c.grava(
            QStringLiteral("T16_SAID"),
            teste::mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "date"}, {"T16_NF", "text"},
                           {"T16_Obs1", "text"}, {"T16_Obs2", "text"}, {"T16_NumRequis", "integer"},
                           {"T16_NumUsuario", "integer"}},
                          {QVariant(), m_centro, QStringLiteral("2024-06-14"), QStringLiteral("RS-77"),
                           QStringLiteral("RETIRADO POR JOAO"), QString(), 0, 1}),
            teste::Estoque::itensBaixa(QStringLiteral("T17"), {{m_parafuso, 10, loteParafuso}})));
        // No document is given here, which is what notaSaida's second preview checks.
        m_saidaSemDoc = teste::Estoque::numero(e.gravaSaida(0, m_centro, QStringLiteral("2024-06-14"),
                                                            {{m_broca, 1, loteBroca}}));
        m_perda = teste::Estoque::numero(e.gravaPerda(0, QStringLiteral("2024-06-14"), {{m_parafuso, 2, loteParafuso}}));
    }

    void cleanupTestCase()
    {
        m_amb.encerra();
    }

    // Runs before each test function: dialogs recorded by an earlier test are cleared, and both
    // decimal settings return to 2, since casasDecimais changes them and every other note expects
    // texts such as "10,00".
    void init()
    {
        GanchosTeste::limpaRegistros();
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
    }

    // The number is read strictly: anything but digits, or 0, is a missing number. Nothing previews.
    void numeroAusente_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Eight texts for each of the five kinds make 40 rows; a row is named after both, e.g.
        // "saida '-3'". "-3" counts as missing because the sign is not a digit.
        const QStringList textos{QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("abc"),
                                 QStringLiteral("$1F"), QStringLiteral("1 or 1=1"), QStringLiteral("-3"),
                                 QStringLiteral("1;Delete From T10_PED1")};
        const QList<QPair<QString, QString>> tipos{
            {QStringLiteral("pedido"), QStringLiteral("O número do pedido precisa ser informado.")},
            {QStringLiteral("entrada"), QStringLiteral("O número da entrada precisa ser informado.")},
            {QStringLiteral("requisicao"), QStringLiteral("O número do pedido precisa ser informado.")},
            {QStringLiteral("saida"), QStringLiteral("O número da nota de saída precisa ser informado.")},
            {QStringLiteral("perda"), QStringLiteral("O número da nota de perda precisa ser informado.")},
        };
        for (const auto& [tipo, mensagem] : tipos)
            for (const QString& t : textos)
                QTest::newRow(qPrintable(tipo + QStringLiteral(" '") + t + QLatin1Char('\''))) << tipo << t << mensagem;
    }

    void numeroAusente()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        auto nota = criaNota(tipo);
        // The window is shown and exposed first, so the focus check at the end runs on a visible
        // window.
        nota->show();
        QVERIFY(QTest::qWaitForWindowExposed(nota.get()));
        nota->frNumNota->setText(texto);
        const int antes = m_amb.visualizacoes();
        nota->BotaoVisualiza->click();
        // An unchanged count shows the refused number never reached a preview.
        QCOMPARE(m_amb.visualizacoes(), antes);
        // Exactly one dialog, an error carrying the kind's text; a second dialog or a different
        // kind of message fails.
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: ") + mensagem});
        // After the refusal the focus must be back on the number field.
        QCOMPARE(nomeDoFoco(nota.get()), QStringLiteral("frNumNota"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void numeroInexistente_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem");
        // Orders and entries share one generic "no records" text; the other three kinds each name
        // their own note.
        QTest::newRow("pedido") << "pedido" << "Não existem registros que atendam ao filtro informado.";
        QTest::newRow("entrada") << "entrada" << "Não existem registros que atendam ao filtro informado.";
        QTest::newRow("requisicao") << "requisicao" << "Número da nota de requisição inexistente.";
        QTest::newRow("saida") << "saida" << "Número da nota de saída inexistente.";
        QTest::newRow("perda") << "perda" << "Número da nota de perda inexistente.";
    }

    void numeroInexistente()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        auto nota = criaNota(tipo);
        // A note printed first, so that a refusal must not show its rows again.
        const QString numeroBom = QString::number(tipo == QLatin1String("pedido")       ? m_pedido
                                                  : tipo == QLatin1String("entrada")    ? m_entrada
                                                  : tipo == QLatin1String("requisicao") ? m_requisicao
                                                  : tipo == QLatin1String("saida")      ? m_saida
                                                                                         : m_perda);
        QVERIFY(!visualiza(*nota, numeroBom, QStringLiteral("bom-") + tipo).isEmpty());
        // Dialogs from the good preview are cleared so the comparison below sees only the refusal.
        GanchosTeste::limpaRegistros();
        // 999 must not be a stored number of any kind; setup writes only a few records.
        QVERIFY(visualiza(*nota, QStringLiteral("999"), QStringLiteral("inexistente-") + tipo).isEmpty());
        QCOMPARE(textosDialogos(), QStringList{QStringLiteral("erro: ") + mensagem});
        QVERIFY(!QApplication::overrideCursor());
    }

    void notaPedido()
    {
        TFormT10_PEDI_RelNota nota;
        QCOMPARE(nota.windowTitle(), QStringLiteral("Emissão do Pedido de Compra"));
        const QStringList linhas = visualiza(nota, QString::number(m_pedido), QStringLiteral("nota-pedido"));
        QVERIFY(!linhas.isEmpty());
        const QStringList s = simples(linhas);
        // The footer line, matched whole after blanks are collapsed.
        QVERIFY2(linhaQue(s, QStringLiteral("^Vorrelo 1.5 Página 1 de 1$")) >= 0, qPrintable(s.join('\n')));
        QVERIFY2(linhaQue(s, QStringLiteral("12/06/2024$")) >= 0, qPrintable(s.join('\n')));
        // arg(n, 6, 10, '0') pads the number to six digits, e.g. 42 becomes "000042".
        QCOMPARE(s.value(linhaQue(s, QStringLiteral("^Pedido de Compra"))),
                 QStringLiteral("Pedido de Compra: %1").arg(m_pedido, 6, 10, QLatin1Char('0')));
        QVERIFY(s.contains(QStringLiteral("Fornecedor: DISTRIBUIDORA ALFA")));
        const int cab = s.indexOf(QStringLiteral("Nome do Material Número Unid. Quantidade Val.Unit Total"));
        QVERIFY2(cab >= 0, qPrintable(s.join('\n')));
        // The line under the heading is the dash rule: one run of any length, then six dashes for
        // the number and five for the unit.
        QVERIFY(QRegularExpression(QStringLiteral("^-+ -{6} -{5} ")).match(s.value(cab + 1)).hasMatch());
        // By material name, letter case ignored; every line total worked out by the note.
        QCOMPARE(s.mid(cab + 2, 3),
                 (QStringList{QStringLiteral("arruela lisa %1 PC 10,00 0,10 1,00").arg(m_arruela, 6, 10, QLatin1Char('0')),
                              QStringLiteral("BROCA 8MM %1 UN 3,00 12,50 37,50").arg(m_broca, 6, 10, QLatin1Char('0')),
                              QStringLiteral("PARAFUSO 5MM %1 UN 100,00 0,25 25,00")
                                  .arg(m_parafuso, 6, 10, QLatin1Char('0'))}));
        // Quantity total 100 + 10 + 3 = 113,00; value total 25,00 + 1,00 + 37,50 = 63,50.
        QCOMPARE(s.value(cab + 5), QStringLiteral("Total da Nota: 113,00 63,50"));
        QCOMPARE(s.mid(cab + 6, 2), (QStringList{QStringLiteral("ENTREGA URGENTE"), QStringLiteral("LIGAR ANTES")}));
        // Numbers end where their column of dashes ends: the quantity under the fourth, the total under the last.
        const QString regua = linhas.at(linhaQue(linhas, QStringLiteral("^\\s*-+ -{6} ")));
        const QString broca = linhas.at(linhaQue(linhas, QStringLiteral("BROCA 8MM")));
        const QRegularExpression corridas(QStringLiteral("-+"));
        QList<int> fins;
        // capturedEnd() is the index just past each dash run; six runs, one per column.
        for (auto it = corridas.globalMatch(regua); it.hasNext();)
            fins << it.next().capturedEnd();
        QCOMPARE(fins.size(), 6);
        // " 3,00" is five characters, so index + 5 is where "3,00" ends; the leading blank keeps
        // the match from starting inside a longer number. The quantity must end exactly where the
        // fourth run ends, i.e. right-aligned.
        QCOMPARE(broca.indexOf(QStringLiteral(" 3,00")) + 5, fins.at(3));
        QCOMPARE(broca.indexOf(QStringLiteral("37,50")) + 5, fins.at(5));
        QVERIFY(textosDialogos().isEmpty());
    }

    void notaEntrada()
    {
        TFormT12_ENTR_RelNota nota;
        QCOMPARE(nota.windowTitle(), QStringLiteral("Emissão da Nota de Entrada"));
        const QStringList s = simples(visualiza(nota, QString::number(m_entrada), QStringLiteral("nota-entrada")));
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.value(linhaQue(s, QStringLiteral("^Nota de Entrada"))),
                 QStringLiteral("Nota de Entrada: %1 Doc. Entrada: NF-4455").arg(m_entrada, 6, 10, QLatin1Char('0')));
        QVERIFY2(linhaQue(s, QStringLiteral("13/06/2024$")) >= 0, qPrintable(s.join('\n')));
        QVERIFY(s.contains(QStringLiteral("Fornecedor: DISTRIBUIDORA ALFA")));
        const int cab = s.indexOf(QStringLiteral("Nome do Material No/Unid Lote / Validade Qtd/V.Unit Total"));
        QVERIFY2(cab >= 0, qPrintable(s.join('\n')));
        // Each item takes two lines: name, number, lot, quantity and total, then unit, validity
        // and unit price. BROCA comes first although it was written second; 2 × 12,00 = 24,00 and
        // 50 × 0,30 = 15,00, giving 52,00 and 39,00.
        QCOMPARE(s.mid(cab + 2, 5),
                 (QStringList{QStringLiteral("BROCA 8MM %1 B1 2,00 24,00").arg(m_broca, 6, 10, QLatin1Char('0')),
                              QStringLiteral("UN 31/01/2026 12,00"),
                              QStringLiteral("PARAFUSO 5MM %1 L1 50,00 15,00").arg(m_parafuso, 6, 10, QLatin1Char('0')),
                              QStringLiteral("UN 31/12/2025 0,30"), QStringLiteral("Total da Nota: 52,00 39,00")}));
    }

    void notaRequisicao()
    {
        TFormT14_REQU_RelNota nota;
        QCOMPARE(nota.windowTitle(), QStringLiteral("Emissão da Nota de Requisição"));
        const QStringList linhas = visualiza(nota, QString::number(m_requisicao), QStringLiteral("nota-requisicao"));
        const QStringList s = simples(linhas);
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.value(linhaQue(s, QStringLiteral("^Nota de Requisição"))),
                 QStringLiteral("Nota de Requisição: %1").arg(m_requisicao, 6, 10, QLatin1Char('0')));
        QVERIFY2(linhaQue(s, QStringLiteral("13/06/2024$")) >= 0, qPrintable(s.join('\n')));
        QVERIFY(s.contains(QStringLiteral("Requisitante: ADMIN")));
        const int cab = s.indexOf(QStringLiteral("Nome do Material Número Unid. Quantidade"));
        QVERIFY2(cab >= 0, qPrintable(s.join('\n')));
        // In the server's order (as the requisition lists them); the heading is indented.
        QCOMPARE(s.mid(cab + 2, 4),
                 (QStringList{QStringLiteral("PARAFUSO 5MM %1 UN 10,00").arg(m_parafuso, 6, 10, QLatin1Char('0')),
                              QStringLiteral("BROCA 8MM %1 UN 1,00").arg(m_broca, 6, 10, QLatin1Char('0')),
                              QStringLiteral("11,00"), QStringLiteral("PARA A OFICINA")}));
        // The raw line is used because simplified() strips the leading blanks being checked.
        const QString cabecalho = linhas.at(linhaQue(linhas, QStringLiteral("Nome do Material")));
        QVERIFY(cabecalho.startsWith(QStringLiteral("          ")));
    }

    void notaSaida()
    {
        TFormT16_SAID_RelNota nota;
        QCOMPARE(nota.windowTitle(), QStringLiteral("Emissão da Nota de Saída"));
        const QStringList s = simples(visualiza(nota, QString::number(m_saida), QStringLiteral("nota-saida")));
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.value(linhaQue(s, QStringLiteral("^Nota de Saída"))),
                 QStringLiteral("Nota de Saída .: %1 Doc. Saída: RS-77").arg(m_saida, 6, 10, QLatin1Char('0')));
        QVERIFY2(linhaQue(s, QStringLiteral("14/06/2024$")) >= 0, qPrintable(s.join('\n')));
        QVERIFY(s.contains(QStringLiteral("Centro de Custo: MANUTENCAO")));
        const int cab = s.indexOf(QStringLiteral("Nome do Material No/Unid Lote / Validade Qtd/V.Unit Total"));
        QVERIFY2(cab >= 0, qPrintable(s.join('\n')));
        // The item's total is the quantity times the lot's present cost; no quantity total.
        QCOMPARE(s.mid(cab + 2, 4),
                 (QStringList{QStringLiteral("PARAFUSO 5MM %1 L1 10,00 3,00").arg(m_parafuso, 6, 10, QLatin1Char('0')),
                              QStringLiteral("UN 31/12/2025 0,30"), QStringLiteral("3,00"),
                              QStringLiteral("RETIRADO POR JOAO")}));

        // Without a document number the title has no "Doc." part.
        const QStringList s2 = simples(visualiza(nota, QString::number(m_saidaSemDoc), QStringLiteral("nota-saida-sem-doc")));
        QCOMPARE(s2.value(linhaQue(s2, QStringLiteral("^Nota de Saída"))),
                 QStringLiteral("Nota de Saída .: %1").arg(m_saidaSemDoc, 6, 10, QLatin1Char('0')));
        QVERIFY(textosDialogos().isEmpty());
    }

    void notaPerda()
    {
        TFormT18_PERD_RelNota nota;
        QCOMPARE(nota.windowTitle(), QStringLiteral("Emissão da Nota de Perda"));
        const QStringList s = simples(visualiza(nota, QString::number(m_perda), QStringLiteral("nota-perda")));
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.value(linhaQue(s, QStringLiteral("^Nota de Perda"))),
                 QStringLiteral("Nota de Perda: %1").arg(m_perda, 6, 10, QLatin1Char('0')));
        // No party line: the heading follows the title.
        const int titulo = linhaQue(s, QStringLiteral("^Nota de Perda"));
        QCOMPARE(s.value(titulo + 1),
                 QStringLiteral("Nome do Material Número Lote / Validade Unid. Quantidade"));
        // titulo + 2 is the dash rule, so the items start at titulo + 3; the "2,00" line is the
        // quantity total.
        QCOMPARE(s.mid(titulo + 3, 4),
                 (QStringList{QStringLiteral("PARAFUSO 5MM %1 L1 UN 2,00").arg(m_parafuso, 6, 10, QLatin1Char('0')),
                              QStringLiteral("31/12/2025"), QStringLiteral("2,00"), QStringLiteral("QUEBRA")}));
    }

    // Configured decimals: none for values, three for quantities.
    void casasDecimais()
    {
        // Set after init(), so these settings last only for this test. With them, 10 becomes
        // "10,000", the total 3,00 becomes "3" and the unit price 0,30 rounds to "0".
        DM->vCasasDecVal = 0;
        DM->vCasasDecQtd = 3;
        TFormT16_SAID_RelNota nota;
        const QStringList s = simples(visualiza(nota, QString::number(m_saida), QStringLiteral("nota-saida-casas")));
        const int cab = s.indexOf(QStringLiteral("Nome do Material No/Unid Lote / Validade Qtd/V.Unit Total"));
        QVERIFY2(cab >= 0, qPrintable(s.join('\n')));
        QCOMPARE(s.mid(cab + 2, 3),
                 (QStringList{QStringLiteral("PARAFUSO 5MM %1 L1 10,000 3").arg(m_parafuso, 6, 10, QLatin1Char('0')),
                              QStringLiteral("UN 31/12/2025 0"), QStringLiteral("3")}));
    }

    // Opened with a number, the note previews at once, on its first activation only; opened empty
    // (the reports menu) it only waits.
    void abreComNumero()
    {
        // One count taken before both windows, so the final check covers the two together.
        const int antes = m_amb.visualizacoes();
        {
            TFormT14_REQU_RelNota nota;
            // The number is set before exec(), so the window opens already holding it.
            nota.frNumNota->setText(QString::number(m_requisicao));
            bool fechou = false;
            quandoModal<TFormT14_REQU_RelNota>([&](TFormT14_REQU_RelNota* m) {
                QCOMPARE(m, &nota);
                // QTRY waits for the automatic preview rather than expecting it before the
                // callback starts.
                QTRY_COMPARE(m_amb.visualizacoes(), antes + 1);
                // Activated again (after the preview closes): no second preview.
                nota.activateWindow();
                QCoreApplication::processEvents();
                QCOMPARE(m_amb.visualizacoes(), antes + 1);
                fechou = true;
                // Closing ends exec(); fechou then proves the callback really ran.
                nota.BotaoFechar->click();
            });
            nota.exec();
            QVERIFY(fechou);
            // The recorded preview must come from this note window.
            QCOMPARE(m_amb.janelaVisualizada(), QStringLiteral("FormT14_REQU_RelNota"));
        }
        {
            TFormT14_REQU_RelNota nota;
            quandoModal<TFormT14_REQU_RelNota>([&](TFormT14_REQU_RelNota*) {
                // The short wait gives an automatic preview time to happen before the empty window
                // closes; the count staying at antes + 1 shows none did.
                QTest::qWait(50);
                nota.BotaoFechar->click();
            });
            nota.exec();
            QCOMPARE(m_amb.visualizacoes(), antes + 1);
        }
        QVERIFY(textosDialogos().isEmpty());
    }

    // F3 opens the kind's look-up; a chosen row fills the number and nothing previews.
    void consulta_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("campo");
        QTest::newRow("pedido") << "pedido" << "Consulta Pedidos de Compras" << "T10_NumPedido";
        QTest::newRow("entrada") << "entrada" << "Consulta Notas de Entradas" << "T12_NumEntrada";
        QTest::newRow("requisicao") << "requisicao" << "Consulta Requisições" << "T14_NumRequis";
        QTest::newRow("saida") << "saida" << "Consulta Notas de Saídas" << "T16_NumSaida";
        QTest::newRow("perda") << "perda" << "Consulta Perdas" << "T18_NumPerda";
    }

    void consulta()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, legenda);
        QFETCH(QString, campo);
        // The same kind-to-record choice as in numeroInexistente.
        const qint64 numero = tipo == QLatin1String("pedido")       ? m_pedido
                              : tipo == QLatin1String("entrada")    ? m_entrada
                              : tipo == QLatin1String("requisicao") ? m_requisicao
                              : tipo == QLatin1String("saida")      ? m_saida
                                                                     : m_perda;
        auto nota = criaNota(tipo);
        nota->show();
        QVERIFY(QTest::qWaitForWindowExposed(nota.get()));
        // QTRY because the focus reaches the number field only after the window is shown.
        QTRY_VERIFY(nota->frNumNota->hasFocus());
        // The button's tooltip must be the look-up hint from the kind's definition.
        QCOMPARE(nota->frNumNotaBotao->toolTip(), nota->Definicao().dicaConsulta);
        const int antes = m_amb.visualizacoes();
        bool viu = false;
        quandoModal<TFormModal_Consultas1>([&](TFormModal_Consultas1* c) {
            QCOMPARE(c->windowTitle(), legenda);
            digita(c->frFiltro, QString::number(numero));
            c->BotaoFiltrar->click();
            // Filtering by the number must leave a row holding it in the kind's own key field.
            QVERIFY(c->MemTable1->localiza(campo, numero));
            viu = true;
            c->BotaoOK->click();
        });
        // F3 on the number field opens the look-up; the callback above runs while it is open.
        QTest::keyClick(nota->frNumNota, Qt::Key_F3);
        QVERIFY(viu);
        QCOMPARE(nota->frNumNota->text(), QString::number(numero));
        QCOMPARE(m_amb.visualizacoes(), antes);
        QCOMPARE(nomeDoFoco(nota.get()), QStringLiteral("frNumNota"));
    }
};

// QTEST_MAIN supplies main(), which builds the application object and runs the private slots, with
// initTestCase first and cleanupTestCase last; the .moc include follows because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(TstDocumentosNotas)
#include "tst_documentos_notas.moc"

// The lot windows driven headless against the real server module: the browse window (no include,
// its rights, the filter by the code's initials with deactivated lots), the edit panel (the lot's
// material shown, its checks with focus, a changed code, validity, place and deactivation saved),
// the delete guard and question, and the list of lots by material rendered to PDF and read back.
#include "ApoioMovimentos.h"

#include "movements/FuncTAB_LOTE.h"
#include "movements/T05_LOTE.h"

#include "registers/Frame_Material.h"

#include "shell/CatalogoAcoes.h"
#include "shell/Prog000.h"

#include "platform/dataset/Formatos.h"
#include "platform/report/Documento.h"
#include "platform/report/JanelaVisualizacao.h"
#include "platform/report/Pintor.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditData.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace movtest;

namespace {

// Runs pdftotext with layout kept and UTF-8 output written to standard output, waits up to a
// minute, then drops blank lines and collapses each line's runs of spaces. Columns therefore come
// back as single-space-separated words, e.g. "LT-2    31/03/2025" reads "LT-2 31/03/2025". If the
// tool cannot start or prints nothing, the list is empty.
QStringList textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList linhas;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            linhas << l.simplified();
    return linhas;
}

}

// The slots share one environment and run in declaration order, so later slots see earlier ones'
// changes. After alteracao, LT-1 is renamed LT-1B and deactivated, and relatorio checks for that.
class TstMovimentosLotes : public QObject {
    Q_OBJECT
    Ambiente m_amb;
    // Directory for the PDFs written by visualiza; QTemporaryDir removes it with the test object.
    QTemporaryDir m_saida;
    // Held as QPointer so a window already deleted elsewhere reads as null, and cleanup's delete
    // of it does nothing.
    QList<QPointer<QWidget>> m_janelas;
    // Document captured by the preview hook set in initTestCase; visualiza clears it first so a
    // previous report is never read again.
    std::shared_ptr<const Relatorios::Documento> m_documento;
    // Counts calls of the preview hook; callers compare it before and after a click to tell
    // whether a preview happened at all.
    int m_visualizacoes = 0;
    qint64 m_cabo = 0, m_fio = 0;

    // Opens a window, registers it for cleanup and shows it at 1000 x 700. A window that never
    // becomes active only gives a warning, and the test goes on.
    template <class J>
    J* abre()
    {
        auto* j = new J;
        m_janelas << j;
        j->resize(1000, 700);
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j))
            qWarning("window not active");
        return j;
    }

    // The filter runs on the button click, not while typing, so every filter in these tests goes
    // through both steps.
    void filtra(TModeloCadastro* j, const QString& texto)
    {
        digita(j->frFiltro, texto);
        QTest::mouseClick(j->BotaoFiltrar, Qt::LeftButton);
    }

    // Clears the record after reading it, so each check sees only the dialogs raised since the
    // previous call.
    QStringList dialogos()
    {
        const QStringList r = textosDialogos();
        GanchosTeste::limpaRegistros();
        return r;
    }

    // Previews the report (the preview is stood in for) and reads back what it showed.
    QStringList visualiza(TModeloRelatorio& janela, const QString& nome)
    {
        // Returns an empty list unless the click raised exactly one preview carrying a document;
        // relatorio then fails and prints the dialog texts. Otherwise the document is written to
        // nome.pdf and read back as text.
        m_documento.reset();
        const int antes = m_visualizacoes;
        janela.BotaoVisualiza->click();
        if (m_visualizacoes != antes + 1 || !m_documento)
            return {};
        const QString pdf = m_saida.filePath(nome + QStringLiteral(".pdf"));
        Relatorios::gravaPdf(*m_documento, pdf);
        return textoPdf(pdf);
    }

private slots:
    // The Brazilian locale makes figures read "8,000" with a decimal comma. The data gives CABO
    // two lots (LT-1 with 8, LT-2 with 5) and FIO one (LT-9 with 3), plus LT-X, created and then
    // deleted with its entry. An exit of 5 from LT-2 leaves it at balance 0 while still having
    // movements.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        GanchosTeste::ativaRegistro();
        QVERIFY2(m_amb.inicia(), qPrintable(m_amb.erro()));
        // Creates the global Form000 whose actions carry the rights; it is deleted in
        // cleanupTestCase.
        new TForm000;
        // Replaces the preview window: each preview is counted and the report's last document is
        // kept for visualiza.
        GanchosRelatorio::defineVisualizacao([this](TModeloRelatorio& j, Relatorios::JanelaVisualizacao&) {
            ++m_visualizacoes;
            m_documento = j.ultimoDocumento();
            return 0;
        });
        auto& e = m_amb.estoque();
        const qint64 g = e.grupo(QStringLiteral("ELETRICA"));
        const qint64 f = e.fornecedor(QStringLiteral("FIOS SA"));
        m_cabo = e.material(QStringLiteral("CABO 2,5MM"), g);
        m_fio = e.material(QStringLiteral("FIO FLEXIVEL"), g);
        const QString iso = hoje().toString(Qt::ISODate);
        QVERIFY(e.gravaEntrada(0, f, iso, {{m_cabo, 8, 2.0, QStringLiteral("LT-1"), QStringLiteral("2025-01-31"), QStringLiteral("A1")},
                                           {m_cabo, 5, 2.0, QStringLiteral("LT-2"), QStringLiteral("2025-03-31"), QStringLiteral("A2")},
                                           {m_fio, 3, 1.0, QStringLiteral("LT-9"), QStringLiteral("2026-06-30"), QStringLiteral("B1")}})
                    .toLongLong() > 0);
        // A lot whose only entry was deleted: the server takes it away with it.
        const qint64 n = e.gravaEntrada(0, f, iso, {{m_fio, 1, 1.0, QStringLiteral("LT-X")}}).toLongLong();
        QVERIFY(n > 0);
        // The deletion must answer "OK" before the checks on LT-X's absence mean anything.
        QCOMPARE(e.cliente().exclui(QStringLiteral("T12_ENTR"), 12, QStringLiteral("NumEntrada"), n, 1), QStringLiteral("OK"));
        const qint64 centro = e.centro(QStringLiteral("MANUTENCAO"));
        const qint64 lt2 = e.lote(m_cabo, QStringLiteral("LT-2")).value(QStringLiteral("T05_NumLote")).toLongLong();
        // Takes LT-2's whole balance of 5, so the lot has movements but nothing in stock.
        QVERIFY(e.gravaSaida(0, centro, iso, {{m_cabo, 5, lt2}}).toLongLong() > 0);   // LT-2: balance 0, movements
        // Three decimals for quantities and two for values give "8,000" and "2,00" in the checks
        // below.
        DM->vCasasDecQtd = 3;
        DM->vCasasDecVal = 2;
    }

    void cleanupTestCase()
    {
        // The hook refers to this object, so it is cleared before the rest is torn down.
        GanchosRelatorio::defineVisualizacao({});
        delete Form000;
        m_amb.encerra();
    }

    void init()
    {
        // navegador's AplicaDireitos disables actions; re-enabling them here keeps later slots
        // independent of that.
        for (QAction* a : Form000->acoes())
            a->setEnabled(true);
        GanchosTeste::limpaRegistros();
        GanchosTeste::defineRespostas({});
    }

    void cleanup()
    {
        // Deletes whichever test windows are still alive; entries already destroyed are null and
        // are skipped.
        for (const QPointer<QWidget>& j : m_janelas)
            delete j.data();
        m_janelas.clear();
        apagaAdiados();
    }

    void navegador()
    {
        auto* j = abre<TFormT05_LOTE_Exclui>();
        QCOMPARE(j->Label1->text(), QStringLiteral("Informe as iniciais do lote"));
        QVERIFY(!j->BotaoInclui->isVisible());
        QVERIFY(j->BotaoImprime->isVisible());
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));
        QVERIFY(!j->GroupPeriodo);
        filtra(j, QStringLiteral("lt"));
        // Lowercase "lt" finds LT-1, LT-2 and LT-9. LT-2 is listed with balance 0, and LT-X is
        // gone with its entry.
        QCOMPARE(coluna(*j->MemTable1, QStringLiteral("T05_Lote")).size(), 3);
        QVERIFY(j->MemTable1->localiza(QStringLiteral("T05_Lote"), QStringLiteral("LT-1")));
        QCOMPARE(j->MemTable1->textoExibicao(u"T05_Saldo"), QStringLiteral("8,000"));
        filtra(j, QStringLiteral("LT-9"));
        QCOMPARE(coluna(*j->MemTable1, QStringLiteral("T04_Material")), QStringList{QStringLiteral("FIO FLEXIVEL")});
        filtra(j, QStringLiteral("NADA"));
        QVERIFY(j->LblPesq->isVisible());

        // Without the right to change, a double click does nothing; the list stays available.
        Form000->AplicaDireitos({CatalogoAcoes::porNome(QStringLiteral("CAD_Lotes_Alt"))->legenda,
                                 CatalogoAcoes::porNome(QStringLiteral("CAD_Lotes_Con"))->legenda});
        // The rights are read when a window is built, so a new window is opened after
        // AplicaDireitos.
        auto* k = abre<TFormT05_LOTE_Exclui>();
        QVERIFY(!k->BotaoAltera->isEnabled());
        QVERIFY(k->BotaoFiltrar->isEnabled());   // deleting is still allowed
        filtra(k, QStringLiteral("LT-1"));
        // Without the change right, a double click must not open the edit panel.
        duploCliqueLinha(k->DBGrid1, 0);
        QVERIFY(!k->SplitAberto());
    }

    void alteracao()
    {
        auto* j = abre<TFormT05_LOTE_Exclui>();
        filtra(j, QStringLiteral("LT-1"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QTest::mouseClick(j->BotaoAltera, Qt::LeftButton);
        QCOMPARE(j->TextoSplit(), QStringLiteral("Alteração"));
        auto* p = qobject_cast<TFormT05_LOTE_Altera*>(j->PainelAtual());
        QVERIFY(p);
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        QCOMPARE(p->Frame_Material1->frMaterial->text(), QStringLiteral("CABO 2,5MM"));
        // The bar-code field shows the material number padded to six digits, e.g. 42 reads
        // "000042".
        QCOMPARE(p->Frame_Material1->frCodBarras->text(), QStringLiteral("%1").arg(m_cabo, 6, 10, QLatin1Char('0')));
        QCOMPARE(p->Frame_Material1->frNumMaterial->value(), int(m_cabo));
        QVERIFY(!p->Frame_Material1->isEnabled());
        QVERIFY(!p->frCusto->isEnabled() && !p->frSaldo->isEnabled());
        QCOMPARE(p->frSaldo->text(), QStringLiteral("8,000"));
        QCOMPARE(p->frCusto->text(), QStringLiteral("2,00"));
        QCOMPARE(p->frSaldo->toolTip(), QStringLiteral("Calculado a partir dos lançamentos de entradas e saídas."));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);

        // The checks, with the focus on the failing field; the row stays as typed, in edit, for correction.
        digita(p->frNome, QStringLiteral("  "));
        // A blank code fails the check, and the row stays in edit with its typed values for
        // correction.
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar o lote.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));
        QCOMPARE(j->MemTable1->estado(), TabelaMemoria::Estado::Edicao);
        digita(p->frNome, QStringLiteral("LT-1"));
        // An invalid QDate clears the validity, which is the next check to fail.
        p->frValidade->defineData(QDate());
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: É necessário informar a validade do lote.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frValidade"));

        // A code the material already has: the server's text.
        p->frValidade->defineData(QDate(2025, 1, 31));
        // Lowercase "lt-2" still collides with LT-2 of the same material, and the server's message
        // is shown as is.
        digita(p->frNome, QStringLiteral("lt-2"));
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Já existe outro lote com este código para este material.")});

        // Typed as "lt-1b" but read back below as "LT-1B", so the code is saved in upper case.
        digita(p->frNome, QStringLiteral("lt-1b"));
        p->frValidade->defineData(QDate(2025, 2, 28));
        digita(p->frLocal, QStringLiteral("Galpão 2"));
        digita(p->frObs1, QStringLiteral("conferido"));
        // The click sets the deactivation, checked as true after the save.
        QTest::mouseClick(p->frDesativado, Qt::LeftButton);
        QTest::mouseClick(p->BotaoOK, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("toast: Alteração realizada com sucesso.")});
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frNome"));

        TabelaMemoria t;
        // Reads the lot back from the server by code and material. The balance stays 8, since only
        // the descriptive fields changed.
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(t, QStringLiteral("LT-1B"), QString::number(m_cabo));
        QCOMPARE(t.contaRegistros(), 1);
        QCOMPARE(t.comoData(u"T05_Validade"), QDate(2025, 2, 28));
        QCOMPARE(t.comoTexto(u"T05_Local"), QStringLiteral("Galpão 2"));
        QCOMPARE(t.comoTexto(u"T05_Obs1"), QStringLiteral("conferido"));
        QCOMPARE(t.comoBooleano(u"T05_Desativado"), true);
        QCOMPARE(t.comoDecimal(u"T05_Saldo"), Decimal::deInteiro(8));

        // After the split closes, the browse row shows the saved code and no local filter is left
        // on.
        QTest::mouseClick(j->BotaoFecharSplit, Qt::LeftButton);
        QVERIFY(!j->SplitAberto());
        QCOMPARE(j->MemTable1->comoTexto(u"T05_Lote"), QStringLiteral("LT-1B"));
        QVERIFY(!j->MemTable1->filtrado());
        // Deactivated lots stay in the browse list.
        filtra(j, QStringLiteral("LT-1"));
        // The "LT-1" initials match "LT-1B", and the lot is still listed though deactivated.
        QCOMPARE(coluna(*j->MemTable1, QStringLiteral("T05_Lote")), QStringList{QStringLiteral("LT-1B")});
    }

    void exclusao()
    {
        auto* j = abre<TFormT05_LOTE_Exclui>();
        filtra(j, QStringLiteral("LT-2"));
        // LT-2's balance is zero, yet its movements refuse the deletion before any question is
        // asked.
        QCOMPARE(j->MemTable1->comoDecimal(u"T05_Saldo"), Decimal());   // balance 0, yet movements
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído.")});
        QCOMPARE(j->MemTable1->contaRegistros(), 1);

        // A row read before its movements (stale): the question, then the server's refusal.
        filtra(j, QStringLiteral("LT-9"));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        // Zeroing the row's entries locally makes the client treat the lot as free of movements,
        // so it asks the question. The server, which still sees the movements, refuses.
        j->MemTable1->defineValor(u"T05_Entradas", 0);
        j->MemTable1->grava();
        // The two queued answers serve the two questions in order. The first click leaves the row,
        // and the second reaches the server's refusal.
        GanchosTeste::defineRespostas({QStringLiteral("7"), QStringLiteral("6")});
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        QTest::mouseClick(j->BotaoExclui, Qt::LeftButton);
        QCOMPARE(dialogos(), (QStringList{QStringLiteral("confirmacao: Confirma a exclusão ?"),
                                          QStringLiteral("confirmacao: Confirma a exclusão ?"),
                                          QStringLiteral("erro: Este lote possui lançamentos de entradas/saídas e por isso não pode ser excluído.")}));
        QCOMPARE(j->MemTable1->contaRegistros(), 1);
        // After the refusal, the focus returns to the filter.
        QCOMPARE(nomeDoFoco(j), QStringLiteral("frFiltro"));
        // A lot left without movements (its only entry deleted) is no longer listed.
        filtra(j, QStringLiteral("LT-X"));
        // LT-X lost its only entry, so no row is found and the empty-search label shows.
        QVERIFY(j->LblPesq->isVisible());
    }

    void relatorio()
    {
        TabelaMemoria lote;
        FuncTAB_LOTE::ConsultaLoteMaterial_LOTE(lote, QStringLiteral("LT-1B"), QString::number(m_cabo));
        // Whether alteracao saved LT-1B decides the final check on that lot.
        const bool alterado = lote.contaRegistros() == 1;
        TFormT05_LOTE_Relat1 r;
        QCOMPARE(r.windowTitle(), QStringLiteral("Relatório dos Lotes por Materiais"));
        QCOMPARE(r.Frame_Material1->title(), QStringLiteral(" No. Material ou Cód. de Barras (opcional) "));
        r.show();
        // Lets pending events run so the initial focus lands on the bar-code field.
        QTest::qWait(0);
        QCOMPARE(nomeDoFoco(&r), QStringLiteral("frCodBarras"));

        // Every material's active lots, grouped by material, each with its own total.
        QStringList linhas = visualiza(r, QStringLiteral("lotes"));
        QVERIFY2(!linhas.isEmpty(), qPrintable(textosDialogos().join(QLatin1Char('|'))));
        const QString tudo = linhas.join(QLatin1Char('\n'));
        QVERIFY(tudo.contains(QStringLiteral("Relação dos Lotes por Materiais")));
        // two lines per lot: the exits under the entries, headed on a second heading line
        const int titulos = linhas.indexOf(QStringLiteral("Lote Validade Local Entradas Saldo"));
        QVERIFY2(titulos > 0, qPrintable(tudo));
        // Each lot prints on two lines, and the exits line is headed by this second heading line.
        QCOMPARE(linhas.at(titulos + 1), QStringLiteral("Saídas"));
        const int cabo = linhas.indexOf(QStringLiteral("CABO 2,5MM"));
        const int fio = linhas.indexOf(QStringLiteral("FIO FLEXIVEL"));
        QVERIFY2(cabo >= 0 && fio > cabo, qPrintable(tudo));
        QVERIFY(!tudo.contains(QStringLiteral("LT-X")));    // deleted
        // LT-2 had 5 in and now holds 0,000. Its next line gives its 5,000 out.
        const int lt2 = linhas.indexOf(QStringLiteral("LT-2 31/03/2025 A2 5,000 0,000"));
        QVERIFY2(lt2 > 0, qPrintable(tudo));
        QCOMPARE(linhas.at(lt2 + 1), QStringLiteral("5,000"));
        const int lt9 = linhas.indexOf(QStringLiteral("LT-9 30/06/2026 B1 3,000 3,000"));
        QVERIFY2(lt9 > 0, qPrintable(tudo));
        QCOMPARE(linhas.at(lt9 + 1), QStringLiteral("0,000"));
        // Each material's footer is the sum of its own lots' balances (the last figure of each lot's first line,
        // under the name, the two heading lines and the rule).
        const auto soma = [&](int de, int ate) {
            // Takes every other line, skipping the exits lines, and adds the last word of each,
            // which is the lot's balance.
            double s = 0;
            for (int i = de; i < ate; i += 2)
                s += Formatos::leNumero(linhas.at(i).section(QLatin1Char(' '), -1));
            return s;
        };
        // CABO's footer is the line just above FIO's name. Its lots start four lines below the
        // name, after the name, the two headings and the rule.
        QCOMPARE(Formatos::leNumero(linhas.at(fio - 1)), soma(cabo + 4, fio - 1));
        QCOMPARE(lt9, fio + 4);
        QCOMPARE(linhas.at(fio + 6), QStringLiteral("3,000"));
        // LT-9 is FIO's only lot, so its exits line is followed by FIO's footer "3,000", and that
        // footer is the last text line.
        QCOMPARE(linhas.size(), fio + 7);
        if (alterado)   // deactivated by the edit test: left out
            QVERIFY(!tudo.contains(QStringLiteral("LT-1B")));

        // One material.
        digitaESai(r.Frame_Material1->frCodBarras, QString::number(m_fio));
        // With FIO's number in the bar-code field, only FIO's lots are listed.
        linhas = visualiza(r, QStringLiteral("lotes_fio"));
        QVERIFY(linhas.contains(QStringLiteral("FIO FLEXIVEL")));
        QVERIFY(!linhas.contains(QStringLiteral("CABO 2,5MM")));

        // Nothing to list: the message, no preview.
        digitaESai(r.Frame_Material1->frCodBarras, QString::number(m_cabo));
        auto& e = m_amb.estoque();
        const qint64 vazio = e.material(QStringLiteral("SEM LOTES"), 1);
        digitaESai(r.Frame_Material1->frCodBarras, QString::number(vazio));
        // Clears the record so the comparison below sees only this click's dialogs.
        GanchosTeste::limpaRegistros();
        const int antes = m_visualizacoes;
        r.BotaoVisualiza->click();
        // With no lots to list, no preview is raised and only the error is shown.
        QCOMPARE(m_visualizacoes, antes);
        QCOMPARE(dialogos(), QStringList{QStringLiteral("erro: Não existem registros que atendam ao filtro informado.")});
        r.close();
    }
};

QTEST_MAIN(TstMovimentosLotes)
#include "tst_movimentos_lotes.moc"

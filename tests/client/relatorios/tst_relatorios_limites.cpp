// Every report window, note, label sheet and chart page over large figures and the longest texts the
// fields hold (quantities and unit values of 9 integer digits, both at once in a line of 17, 5 decimal
// places, 20-character lot and bar codes, 60-character names, a 20-character user), through the real
// server, at 2 and 5 decimals: on every page of the page model no printed item runs over another
// (neighbouring columns keep a visible gap), out of its own box or past the page's right-hand rule,
// every lot code prints whole, no text is drawn narrower than 0.8 of its width, and no name, place or code
// is cut without a mark (it prints whole, on further lines where needed, or ends in the mark). A lot takes
// two entries of 999.999.999: its sums run to 10 integer digits.
#include "ApoioRelatorios.h"

#include "movements/T05_LOTE.h"
#include "movements/T10_PEDI_RelNot.h"
#include "movements/T12_ENTR_RelNot.h"
#include "movements/T14_REQU_RelNot.h"
#include "movements/T16_SAID_RelNot.h"
#include "movements/T18_PERD_RelNot.h"
#include "registers/T01_USUA_Relat1.h"
#include "registers/T04_MATE.h"
#include "registers/T06_GRUP.h"
#include "registers/T07_CENC.h"
#include "registers/T08_FORN.h"
#include "reports/RelacaoNotas.h"
#include "reports/T04_MATE_CodBar.h"
#include "reports/T04_MATE_Estoque.h"
#include "reports/T04_MATE_Grafic.h"
#include "reports/T04_MATE_Inventario.h"
#include "reports/T04_MATE_Movimento.h"
#include "reports/T05_LOTE_Validade.h"
#include "reports/T12_ENTR_Grafic.h"
#include "reports/T12_ENTR_Itens.h"
#include "reports/T16_SAID_Itens.h"
#include "reports/T16_SAID_Resumo.h"
#include "reports/T18_PERD_Grafic.h"
#include "reports/T18_PERD_Relat2.h"

#include "platform/report/Fontes.h"
#include "platform/widgets/ComboLookup.h"
#include "platform/widgets/EditData.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

using namespace apoio;
using namespace Relatorios;

namespace {

// `n` characters of words (a name as long as its field).
QString cheio(const QString& palavras, int n)
{
    // Builds the text by repeating the words until it reaches `n` characters, then cuts it to
    // exactly `n`; when `n` is zero or less the loop never runs and the result is empty.
    QString t;
    // Copies are joined by one blank. For cheio("MARIA", 40) the length grows 5, 11, 17, … 41, so
    // the loop stops at 41.
    while (t.size() < n)
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + palavras;
    // Continuing the example, the 41 characters are cut to 40, so the text ends in "MARI".
    t = t.left(n);
    // When the cut falls just after a word, the text would end in the separating blank. That blank
    // is replaced by an X, so the text still ends in a printable character and keeps its length of
    // `n`.
    if (t.endsWith(QLatin1Char(' ')))
        t[n - 1] = QLatin1Char('X');
    return t;
}

// The fields hold 9 integer digits and 4 places; line values reach 15 integer digits.
const double kQtd = 987654321.0987, kValor = 987654.321;       // a large quantity at a moderate value
// The first material's line is a large quantity at a moderate value. These figures swap the roles:
// a moderate quantity at a large value.
const double kQtd2 = 987654.321, kValor2 = 987654321.0987;     // and the other way round
// 123456789 × 123456789 is 15241578750190521, so the line value has 17 integer digits.
const double kQtd3 = 123456789.12345, kValor3 = 123456789.12345;   // both large: a line of 17 integer digits
// Every lot code ends in "03" plus a digit. The check in falhas treats the shared prefix not
// followed by "3" and a digit as a lot code printed short.
const QString kLote30 = QStringLiteral("LOTE-2024-000000-030");
const QString kLote31 = QStringLiteral("LOTE-2024-000000-031");
const QString kLote32 = QStringLiteral("LOTE-2024-000000-032");
// The bar code of the first material, 20 digits long. The other three materials use codes that
// differ only in their last two digits.
const QString kCodBarra = QStringLiteral("78912345678901234567");
const double kMaior = 999999999;   // the largest quantity a field holds
// What a layout that cuts a text prints at its end.
const QString kMarcaCorte = QStringLiteral("\u2026");

// A report window set up and validated for the check: false when it refused.
struct Caso {
    // Names the test row and the PDF file that can be saved for it.
    const char* nome;
    // Opens a fresh report window, so each run starts from that window's own defaults.
    std::function<std::unique_ptr<TModeloRelatorio>()> cria;
    // Fills the window's fields and runs its check. A false result fails the row, and the row's
    // message shows the dialogs that were raised.
    std::function<bool(TModeloRelatorio&)> prepara;
};

// Wraps a setup step written for the concrete window type J into one that takes the base report
// type. The window's own Validacao always runs last. With no setup step, only Validacao runs.
template <class J>
Caso caso(const char* nome, std::function<bool(J&)> prepara = {})
{
    // The creator and the setup step are built together, so prepara only ever gets the window that
    // this case's own cria opened.
    return {nome, [] { return abre<J>(); },
            [prepara](TModeloRelatorio& j) {
                J& k = static_cast<J&>(j);
                // A refused setup step skips Validacao, and the case reports false.
                if (prepara && !prepara(k))
                    return false;
                return k.Validacao();
            }};
}

// The period of the movement reports: the month before today (15/06/2024), the first entry before it.
template <class J>
bool periodo(J& j)
{
    // 16/05 to 15/06/2024. The entries of 01/05, 02/05 and 03/05 fall before this period. The
    // entries of 01/06 and 02/06 fall inside it, as do the exit, the loss, the order and the
    // requisition (05/06 to 11/06).
    j.frData1->defineData(QDate(2024, 5, 16));
    j.frData2->defineData(QDate(2024, 6, 15));
    // Always true, so it can be chained with && or passed as a setup step.
    return true;
}

}  // namespace

// Builds a data set once, through the real server, in which every text fills its field and every
// figure is at its largest. It then runs each report case at 2 and at 5 decimal places and checks
// each generated page geometrically.
class TstRelatoriosLimites : public QObject {
    Q_OBJECT
    Ambiente amb;
    // The folder that receives the PDFs when VORRELO_GUARDA_PDF is set.
    QTemporaryDir dir;
    // Numbers of records that the setup steps type into the report windows. They are filled by
    // monta before montaCasos builds the cases.
    qint64 m_material = 0, m_zerado = 0, m_grande = 0, m_lote30 = 0;
    // Document numbers that the note windows print, read through pointers when a case runs.
    qint64 m_pedido = 0, m_entrada = 0, m_requisicao = 0, m_saida = 0, m_perda = 0;
    // Built once in initTestCase. The data rows refer to cases by their index in this list.
    QList<Caso> m_casos;
    // Checked by cortes on every page. Duplicates are removed at the end of monta.
    QStringList m_longos;   // the names, places, codes and notes of the data, whole

    // `n` characters of words, kept among the texts that must print whole.
    QString longo(const QString& palavras, int n)
    {
        // Records the text, so any cut of it without the mark is reported.
        const QString t = cheio(palavras, n);
        m_longos << t;
        return t;
    }

    // The registers and documents, every text as long as its field and every figure large.
    void monta()
    {
        using namespace teste;
        // Records are written through the client; the group and centre are made by the stock
        // helper.
        Cliente& c = amb.cliente();
        Estoque& e = amb.estoque();
        const qint64 grupo = e.grupo(longo(QStringLiteral("MATERIAIS DE MANUTENCAO"), 30));
        const qint64 centro = e.centro(longo(QStringLiteral("MANUTENCAO PREDIAL"), 30));
        // The key is left empty, and the number assigned comes back from grava through
        // Estoque::numero.
        const qint64 usuario = Estoque::numero(c.grava(
            QStringLiteral("T01_USUA"),
            mestre({{"T01_NumUsuario", "integer"}, {"T01_Usuario", "text"}, {"T01_Senha", "text"}, {"T01_Desativado", "boolean"}},
                   {QVariant(), longo(QStringLiteral("ALMOXARIFE"), 20), QStringLiteral("SENHA"), false})));
        // A failed check here ends monta and fails initTestCase.
        QVERIFY(usuario > 1);
        const qint64 fornecedor = Estoque::numero(c.grava(
            QStringLiteral("T08_FORN"),
            mestre({{"T08_NumFornec", "integer"}, {"T08_Fornecedor", "text"}, {"T08_Contato", "text"}, {"T08_Telefone1", "text"},
                    {"T08_Email", "text"}},
                   {QVariant(), longo(QStringLiteral("DISTRIBUIDORA DE FERRAGENS"), 40), longo(QStringLiteral("MARIA"), 40),
                    longo(QStringLiteral("(11) 3333-4444"), 20), longo(QStringLiteral("vendas@ferragens.com.br"), 40)})));
        // Each material has the longest name, notes and NCM text its fields hold, along with
        // minimum, ideal and weight figures near 999999999.
        auto material = [&](const QString& nome, const QString& codBarra) {
            return Estoque::numero(c.grava(
                QStringLiteral("T04_MATE"),
                mestre({{"T04_NumMaterial", "integer"}, {"T04_Material", "text"}, {"T04_NumGrupo", "integer"},
                        {"T04_Unidade", "text"}, {"T04_CodBarra", "text"}, {"T04_EstqMinimo", "decimal"},
                        {"T04_EstqIdeal", "decimal"}, {"T04_Peso", "decimal"}, {"T04_NCM", "text"}, {"T04_Obs1", "text"},
                        {"T04_Obs2", "text"}, {"T04_Desativado", "boolean"}},
                       {QVariant(), nome, grupo, QStringLiteral("CAIXA"), codBarra, 999999998.0, 999999999.0, 999999999.0, longo(QStringLiteral("7318.15.00"), 20), longo(QStringLiteral("CAIXA LACRADA"), 60),
                        longo(QStringLiteral("GUARDAR EM LOCAL SECO"), 60), false})));
        };
        // This material has two lots: lot 30, whose validity falls soon, and lot 31.
        m_material = material(longo(QStringLiteral("PARAFUSO SEXTAVADO ACO INOX M12"), 60), kCodBarra);
        m_zerado = material(longo(QStringLiteral("ARRUELA LISA ACO CARBONO"), 60), QStringLiteral("78912345678901234500"));
        m_grande = material(longo(QStringLiteral("CHAPA DE ACO GALVANIZADO"), 60), QStringLiteral("78912345678901234511"));
        // This material takes only lot 34, which is used to push lot sums to 10 digits.
        const qint64 somado = material(longo(QStringLiteral("TUBO DE COBRE FLEXIVEL"), 60), QStringLiteral("78912345678901234522"));
        QVERIFY(m_material > 0 && m_zerado > 0 && m_grande > 0 && somado > 0);
        // The storage place is 20 characters long and shared by every lot.
        const QString local = longo(QStringLiteral("DEPOSITO EXTERNO B12"), 20);
        auto entrada = [&](const QString& data, const QList<Estoque::ItemEntrada>& lista) {
            // The number 0 leaves numbering to the server. Every entry carries the same
            // 10-character invoice number.
            QJsonObject m = Estoque::mestreEntrada(0, fornecedor, data, QStringLiteral("NF12345678"));
            return Estoque::numero(c.grava(QStringLiteral("T12_ENTR"), m, Estoque::itensEntrada(lista)));
        };
        // Lot 30 gets its single entry before the reporting period.
        entrada(QStringLiteral("2024-05-01"), {{m_material, kQtd, kValor, kLote30, QStringLiteral("2024-07-10"), local}});
        const QString kLote33 = QStringLiteral("LOTE-2024-000000-033");
        // Lot 33 is entered here and again on 01/06, so it receives 2 × kQtd3 in total.
        entrada(QStringLiteral("2024-05-02"), {{m_grande, kQtd3, kValor3, kLote33, QStringLiteral("2030-12-31"), local}});
        // The entry note therefore prints three lines, including one with a 17-digit value.
        m_entrada = entrada(QStringLiteral("2024-06-01"), {{m_material, kQtd, kValor, kLote31, QStringLiteral("2030-12-31"), local},
                                                          {m_zerado, kQtd2, kValor2, kLote32, QStringLiteral("2030-12-31"), local},
                                                          {m_grande, kQtd3, kValor3, kLote33, QStringLiteral("2030-12-31"), local}});
        QVERIFY(m_entrada > 0);
        // two entries of the largest quantity into one lot: its entries and balance run to 10 digits
        const QString kLote34 = QStringLiteral("LOTE-2024-000000-034");
        // 2 × 999999999 = 1999999998, a lot sum of 10 integer digits. The comparison below reads
        // that sum back from the server.
        entrada(QStringLiteral("2024-05-03"), {{somado, kMaior, kValor, kLote34, QStringLiteral("2030-12-31"), local}});
        entrada(QStringLiteral("2024-06-02"), {{somado, kMaior, kValor, kLote34, QStringLiteral("2030-12-31"), local}});
        QCOMPARE(e.lote(somado, kLote34).value(QStringLiteral("T05_Entradas")).toDouble(), 2 * kMaior);
        // The lot codes and bar codes must also print whole, so they join the long texts.
        m_longos << kLote30 << kLote31 << kLote32 << kLote33 << kLote34 << kCodBarra << QStringLiteral("78912345678901234500")
                 << QStringLiteral("78912345678901234511") << QStringLiteral("78912345678901234522");
        // Lot numbers are read back by code so the exit and the loss can take from specific lots.
        m_lote30 = e.lote(m_material, kLote30).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 lote31 = e.lote(m_material, kLote31).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 lote32 = e.lote(m_zerado, kLote32).value(QStringLiteral("T05_NumLote")).toLongLong();
        const qint64 lote33 = e.lote(m_grande, kLote33).value(QStringLiteral("T05_NumLote")).toLongLong();
        QVERIFY(m_lote30 > 0 && lote31 > 0 && lote32 > 0 && lote33 > 0);
        // Lot 30 keeps 987654321.0987 − 876543210.9876 = 111111110.1111. Lot 32 gives up all of
        // its kQtd2 and is left at zero. The centre and the user link this exit to their long
        // names.
        m_saida = Estoque::numero(c.grava(
            QStringLiteral("T16_SAID"),
            mestre({{"T16_NumSaida", "integer"}, {"T16_NumCC", "integer"}, {"T16_Data", "date"}, {"T16_NF", "text"},
                    {"T16_Obs1", "text"}, {"T16_Obs2", "text"}, {"T16_NumRequis", "integer"}, {"T16_NumUsuario", "integer"}},
                   {QVariant(), centro, QStringLiteral("2024-06-05"), QStringLiteral("NF87654321"),
                    longo(QStringLiteral("RETIRADO PARA A OBRA DO BLOCO C"), 60), longo(QStringLiteral("CONFERIDO"), 60), 0,
                    usuario}),
            Estoque::itensBaixa(QStringLiteral("T17"), {{m_material, 876543210.9876, m_lote30}, {m_zerado, kQtd2, lote32},
                                                          {m_grande, kQtd3, lote33}})));
        QVERIFY(m_saida > 0);
        // Lot 31 keeps 987654321.0987 − 123456789.0123 = 864197532.0864. Lot 33 loses another
        // kQtd3, which brings it to 2 × kQtd3 − kQtd3 − kQtd3 = 0.
        m_perda = Estoque::numero(c.grava(
            QStringLiteral("T18_PERD"),
            mestre({{"T18_NumPerda", "integer"}, {"T18_Obs1", "text"}, {"T18_Obs2", "text"}, {"T18_Data", "date"}},
                   {QVariant(), longo(QStringLiteral("CAIXAS MOLHADAS NA DESCARGA"), 60), longo(QStringLiteral("LAUDO"), 60),
                    QStringLiteral("2024-06-07")}),
            Estoque::itensBaixa(QStringLiteral("T19"), {{m_material, 123456789.0123, lote31}, {m_grande, kQtd3, lote33}})));
        QVERIFY(m_perda > 0);
        // The order's lines repeat the entry's three figure pairs.
        m_pedido = Estoque::numero(c.grava(
            QStringLiteral("T10_PEDI"),
            mestre({{"T10_NumPedido", "integer"}, {"T10_NumFornec", "integer"}, {"T10_Data", "date"}, {"T10_Obs1", "text"},
                    {"T10_Obs2", "text"}},
                   {QVariant(), fornecedor, QStringLiteral("2024-06-10"), longo(QStringLiteral("ENTREGA URGENTE"), 60),
                    longo(QStringLiteral("PAGAMENTO EM 30 DIAS"), 60)}),
            itens({{"T11_NumMaterial", "integer"}, {"T11_Qtd", "decimal"}, {"T11_Valor", "decimal"}},
                  {{m_material, kQtd, kValor}, {m_zerado, kQtd2, kValor2}, {m_grande, kQtd3, kValor3}})));
        // The requisition carries only quantities: kQtd and the 9-digit kQtd3.
        m_requisicao = Estoque::numero(c.grava(
            QStringLiteral("T14_REQU"),
            mestre({{"T14_NumRequis", "integer"}, {"T14_NumUsuario", "integer"}, {"T14_Data", "date"}, {"T14_Obs1", "text"},
                    {"T14_Obs2", "text"}},
                   {QVariant(), usuario, QStringLiteral("2024-06-11"), longo(QStringLiteral("PARA A OFICINA"), 60),
                    longo(QStringLiteral("URGENTE"), 60)}),
            itens({{"T15_NumMaterial", "integer"}, {"T15_Qtd", "decimal"}}, {{m_material, kQtd}, {m_grande, kQtd3}})));
        QVERIFY(m_pedido > 0 && m_requisicao > 0);
        // The two invoice numbers also appear on pages and must print whole.
        m_longos << QStringLiteral("NF12345678") << QStringLiteral("NF87654321");
        // Each of the four materials added the same NCM text and notes, so each appears four
        // times.
        m_longos.removeDuplicates();
    }

    void montaCasos()
    {
        // Makes a setup step that types a document number into the note window. The number is read
        // through the pointer only when the case runs.
        auto nota = [](qint64* numero) {
            return [numero](TModeloNota& j) {
                j.frNumNota->setText(QString::number(*numero));
                return true;
            };
        };
        // Generic so it serves any window that has Frame_Material1. It puts the first material's
        // number into the frame's bar-code field.
        auto material = [this](auto& j) {
            j.Frame_Material1->frCodBarras->setText(QString::number(m_material));
            return true;
        };
        // The exit reports run with the draft box unchecked and over the shared period.
        auto custeadas = [](TRelatorioSaidas& j) {   // costed, not in draft
            j.CheckRascunho->setChecked(false);
            return periodo(j);
        };
        // Same as above, with the observations also printed.
        auto custeadasComObs = [custeadas](TRelatorioSaidas& j) {
            j.CheckObs->setChecked(true);
            return custeadas(j);
        };
        m_casos = {
            caso<TFormT06_GRUP_Relat1>("grupos"),
            caso<TFormT07_CENC_Relat1>("centros de custo"),
            caso<TFormT08_FORN_Relat1>("fornecedores"),
            caso<TFormT01_USUA_Relat1>("usuários"),
            caso<TFormT04_MATE_Relat1>("materiais"),
            caso<TFormT05_LOTE_Relat1>("lotes por material"),
            caso<TFormT10_PEDI_RelNota>("nota do pedido", nota(&m_pedido)),
            caso<TFormT12_ENTR_RelNota>("nota de entrada", nota(&m_entrada)),
            caso<TFormT14_REQU_RelNota>("nota de requisição", nota(&m_requisicao)),
            caso<TFormT16_SAID_RelNota>("nota de saída", nota(&m_saida)),
            caso<TFormT18_PERD_RelNota>("nota de perda", nota(&m_perda)),
            caso<TFormT04_MATE_Ficha1>("ficha do material"),
            caso<TFormT05_LOTE_Relat2>("lotes por validade"),
            caso<TFormT05_LOTE_Vencim>("vencimento dos lotes"),
            caso<TFormT10_PEDI_Relat1>("relação de pedidos", periodo<TFormT10_PEDI_Relat1>),
            caso<TFormT14_REQU_Relat1>("relação de requisições", periodo<TFormT14_REQU_Relat1>),
            caso<TFormT12_ENTR_Relat1>("relação de entradas", periodo<TFormT12_ENTR_Relat1>),
            caso<TFormT16_SAID_Relat1>("relação de saídas", periodo<TFormT16_SAID_Relat1>),
            caso<TFormT18_PERD_Relat1>("relação de perdas", periodo<TFormT18_PERD_Relat1>),
            caso<TFormT04_MATE_EtqMin>("estoque mínimo"),
            caso<TFormT04_MATE_SemEtq>("sem estoque"),
            caso<TFormT04_MATE_Sugest>("sugestão de compra"),
            caso<TFormT04_MATE_Custo1>("custo total do estoque"),
            caso<TFormT04_MATE_InvMat>("inventário por material"),
            caso<TFormT04_MATE_InvMat>("inventário por grupo",
                                       [](TFormT04_MATE_InvMat& j) {
                                           // Differs from the previous case only in that CheckBox5
                                           // is checked.
                                           j.CheckBox5->setChecked(true);
                                           return true;
                                       }),
            caso<TFormT04_MATE_InvLot>("inventário por lote"),
            caso<TFormT04_MATE_MovMat>("movimentação do material",
                                       [material](TFormT04_MATE_MovMat& j) { return periodo(j) && material(j); }),
            caso<TFormT04_MATE_MovLot>("movimentação por lote",
                                       [this, material](TFormT04_MATE_MovLot& j) {
                                           // The returned value is always true, so it is not
                                           // tested.
                                           periodo(j);
                                           escolheMaterial(j.Frame_Material1, QString::number(m_material));
                                           // The lot lookup depends on the material chosen just
                                           // above, so the material must be set first.
                                           j.frLookupLote->defineValorChave(m_lote30);
                                           // The case is refused when the lookup finds no text for
                                           // lot 30 under that material.
                                           return !j.frLookupLote->texto().isEmpty();
                                       }),
            caso<TFormT04_MATE_MovGrp>("movimentação por grupo", periodo<TFormT04_MATE_MovGrp>),
            caso<TFormT12_ENTR_Datas1>("entradas por data", periodo<TFormT12_ENTR_Datas1>),
            caso<TFormT12_ENTR_Numero>("entradas por número", periodo<TFormT12_ENTR_Numero>),
            caso<TFormT12_ENTR_Fornec>("entradas por fornecedor", periodo<TFormT12_ENTR_Fornec>),
            caso<TFormT12_ENTR_Lotes1>("entradas por lote", periodo<TFormT12_ENTR_Lotes1>),
            caso<TFormT12_ENTR_Mater1>("entradas por material", periodo<TFormT12_ENTR_Mater1>),
            caso<TFormT12_ENTR_Grupos>("entradas por grupo", periodo<TFormT12_ENTR_Grupos>),
            caso<TFormT12_ENTR_Notas1>("entradas por nota", periodo<TFormT12_ENTR_Notas1>),
            caso<TFormT16_SAID_Datas1>("saídas por data", custeadas),
            caso<TFormT16_SAID_Numero>("saídas por número", custeadasComObs),
            caso<TFormT16_SAID_CCusto>("saídas por centro de custo", custeadas),
            caso<TFormT16_SAID_Lotes1>("saídas por lote", custeadas),
            caso<TFormT16_SAID_Mater1>("saídas por material", custeadas),
            caso<TFormT16_SAID_Grupos>("saídas por grupo", custeadasComObs),
            caso<TFormT16_SAID_Notas1>("saídas por nota", custeadas),
            caso<TFormT16_SAID_Usuari>("saídas por usuário", custeadas),
            caso<TFormT16_SAID_Resumo>("resumo das saídas", periodo<TFormT16_SAID_Resumo>),
            caso<TFormT18_PERD_Relat2>("perdas por material", periodo<TFormT18_PERD_Relat2>),
            {"etiquetas", [] { return abre<TFormT04_MATE_CodBar>(); },
             [](TModeloRelatorio& j) {
                 // The label sheet uses its own setup step, not the caso template. Its fields are
                 // filled, the item is added with the button, and only then is Validacao run.
                 auto& k = static_cast<TFormT04_MATE_CodBar&>(j);
                 k.frInicial->setValue(1);
                 k.frFinal->setValue(999999);
                 k.frQtd->setValue(3);
                 k.frColuna->setValue(5);
                 k.frLinha->setValue(12);
                 k.BotaoAdicionaItem->click();
                 return k.Validacao();
             }},
            {"gráfico de entradas x saídas", [] { return abre<TFormT04_MATE_Grafic>(); }, semestre},
            {"gráfico do custo das compras", [] { return abre<TFormT12_ENTR_Grafic>(); }, semestre},
            {"gráfico das perdas", [] { return abre<TFormT18_PERD_Grafic>(); },
             [](TModeloRelatorio& j) {
                 // Item 1 of the chart window is chosen before the shared semester setup builds
                 // the chart.
                 static_cast<TFormT18_PERD_Grafic&>(j).defineItemIndex(1);   // by value
                 return semestre(j);
             }},
        };
    }

    // Serves all three chart cases. The window is used as a TGraficoSemestre, set to January 2024,
    // and the result of MontaGrafico stands in place of a Validacao call.
    static bool semestre(TModeloRelatorio& j)
    {
        auto& g = static_cast<TGraficoSemestre&>(j);
        g.frAno->setValue(2024);
        g.frMes->setValue(1);
        return g.MontaGrafico();
    }

    // The places of a page's printed items (mm on the paper) and what they are.
    struct Peca {
        // The area actually covered on paper, in mm. For variable texts and bars it is recomputed,
        // not taken from the operation as given.
        QRectF r;
        // The printed text, or a placeholder for bars and figures, used in messages and in the
        // lot-code check.
        QString oque;
        // Only pairs of texts must keep the visible gap. Other pairs must merely not overlap.
        bool texto;
    };

    // The long texts of the data that a page shows in part without the mark of a cut. The runs of a box on lines
    // one under the other are read as one text, blanks left out (a wrapped text, broken at a blank or inside a
    // word). Wherever the first 8 characters of a long text stand in it and the text does not follow whole, its
    // part must not stop where a run stops (another text that begins alike parts from it inside a run), unless
    // the run ends in the mark.
    static QStringList cortes(const Pagina& pagina, const QStringList& longos)
    {
        QStringList r;
        std::vector<const Operacao*> ts;
        for (const Operacao& op : pagina.operacoes)
            if (op.tipo == Operacao::Tipo::Texto)
                ts.push_back(&op);
        // Text runs are sorted by top so that a chain always grows downward. The stable sort keeps
        // page order among runs of equal top.
        std::stable_sort(ts.begin(), ts.end(), [](const Operacao* a, const Operacao* b) { return a->area.top() < b->area.top(); });
        // Blanks are dropped, so a wrap at a blank and a wrap inside a word give the same joined
        // text.
        const auto semBrancos = [](QString t) { return t.remove(QLatin1Char(' ')); };
        // Each run joins one chain only and never starts another.
        QSet<const Operacao*> lidas;
        for (const Operacao* op : ts) {
            if (lidas.contains(op))
                continue;
            // the runs of this box, from this line down, and where each one stops
            QString bloco, impresso;
            // Positions in the joined text where a run ends. A long text whose match stops exactly
            // at one of them was cut at a line end.
            QSet<int> fins;
            for (const Operacao* atual = op; atual;) {
                lidas.insert(atual);
                bloco += semBrancos(atual->texto);
                // Records the joined length after this run, which is where this run ends.
                fins.insert(int(bloco.size()));
                // The runs as printed, kept only for the message.
                impresso += (impresso.isEmpty() ? QString() : QStringLiteral(" / ")) + atual->texto;
                const Operacao* prox = nullptr;
                // The next line of the same box shares its left box edge within 0.01 mm and starts
                // where this run ends. The first such run in top order is taken.
                for (const Operacao* o : ts)
                    if (!lidas.contains(o) && std::abs(o->caixaEsquerda - atual->caixaEsquerda) < 0.01
                        && std::abs(o->area.top() - atual->area.bottom()) < 0.01) {
                        prox = o;
                        break;
                    }
                atual = prox;
            }
            // Example: for "PARAFUSO SEXTAVADO" the search text is "PARAFUSOSEXTAVADO" (17
            // characters). The run "PARAFUSO SEXTA" joins as 13 characters ending at 13, and is
            // reported. "PARAFUSO SEXTA…" ends at 14, so it is not. The runs "PARAFUSO" over
            // "SEXTAVADO" match all 17 characters.
            for (const QString& longo : longos) {
                const QString t = semBrancos(longo);
                // Every place where the first 8 characters occur is examined. A text shorter than
                // 8 characters is searched in full.
                for (int i = bloco.indexOf(t.left(8)); i >= 0;) {
                    int n = 0;
                    // Counts how many characters of the text follow at this place, stopping at the
                    // end of the block.
                    while (n < t.size() && i + n < bloco.size() && bloco.at(i + n) == t.at(n))
                        ++n;
                    if (n == t.size()) {   // whole: a repeated word inside it starts nothing new
                        // The next search starts after the whole match, so repeats inside it are
                        // not examined.
                        i = bloco.indexOf(t.left(8), i + n);
                        continue;
                    }
                    // A partial match that stops inside a run belongs to another text sharing the
                    // same start. Only a stop at the end of a run counts as a cut.
                    if (fins.contains(i + n))
                        r << QStringLiteral("\"%1\" cortado sem marca em \"%2\"").arg(longo, impresso);
                    // Moving on from i + 1 also catches an occurrence that overlaps this one.
                    i = bloco.indexOf(t.left(8), i + 1);
                }
            }
        }
        return r;
    }

    // Every printed item stays in its box, inside the page's printable width, and keeps clear of the others.
    static QStringList falhas(const Documento& d, const ConfigPagina& pg, const QStringList& longos)
    {
        QStringList r;
        // Every item must lie between the left margin and the rule at the left margin plus the
        // usable width.
        const double esquerda = pg.margemEsquerda, regra = pg.margemEsquerda + pg.larguraUtil();
        // tol absorbs rounding in mm. folga is half of a Courier 10 character and is the smallest
        // gap allowed between two texts on one line.
        const double tol = 0.01, folga = 0.5 * Metricas::de(Fonte::courier(10)).larguraCaractere();
        const QRegularExpression codigoLote(QStringLiteral("LOTE-2024-000000-0(?!3\\d)"));
        // Checks pages one at a time; an overlap is only looked for among items on the same page.
        for (int p = 0; p < d.contaPaginas(); ++p) {
            QList<Peca> pecas;
            // Pages are numbered from 1 in the messages.
            auto erro = [&](const QString& t) { r << QStringLiteral("página %1: %2").arg(p + 1).arg(t); };
            for (const Operacao& op : d.paginas[size_t(p)].operacoes) {
                Peca peca{op.area, op.texto, true};
                switch (op.tipo) {
                case Operacao::Tipo::Texto: break;
                // The variable text is worked out for page p, and its area is measured from that
                // text, so a page number is checked at its real width.
                case Operacao::Tipo::Variavel: {
                    peca.oque = d.textoVariavel(op, p);
                    peca.r = d.areaVariavel(op, peca.oque);
                    break;
                }
                case Operacao::Tipo::Barras: {
                    // The bar width is the sum of the module counts times the module. For counts
                    // {1, 2, 1} with a module of 0.33 mm, that is 1.32 mm. This width replaces the
                    // width of the operation's area.
                    double w = 0;
                    for (quint8 m : d.barras[size_t(op.indice)].larguras)
                        w += m * d.barras[size_t(op.indice)].modulo;
                    peca = {QRectF(op.area.left(), op.area.top(), w, op.area.height()), QStringLiteral("<barras>"), false};
                    break;
                }
                case Operacao::Tipo::Imagem: case Operacao::Tipo::Desenho:
                    peca = {op.area, QStringLiteral("<figura>"), false};
                    break;
                // Lines and rectangles are checked against the margins only. The continue keeps
                // them out of the overlap test, so rules under or around texts are not reported.
                case Operacao::Tipo::Linha: case Operacao::Tipo::Retangulo:
                    if (op.area.right() > regra + tol || op.area.left() < esquerda - tol)
                        erro(QStringLiteral("uma linha de %1 a %2 mm").arg(op.area.left()).arg(op.area.right()));
                    continue;
                }
                // Applies to every text, bar code and figure.
                if (peca.r.right() > regra + tol || peca.r.left() < esquerda - tol)
                    erro(QStringLiteral("\"%1\" de %2 a %3 mm passa da margem").arg(peca.oque).arg(peca.r.left()).arg(peca.r.right()));
                if (op.tipo == Operacao::Tipo::Texto || op.tipo == Operacao::Tipo::Variavel) {
                    // a column laid out past the line would hold its texts past the page (or squeeze its heading)
                    if (op.caixaDireita > regra + tol)
                        erro(QStringLiteral("a caixa de \"%1\" vai até %2 mm, além da margem").arg(peca.oque).arg(op.caixaDireita));
                    // The box edges are those of the layout column the text was placed in.
                    if (peca.r.left() < op.caixaEsquerda - tol || peca.r.right() > op.caixaDireita + tol)
                        erro(QStringLiteral("\"%1\" de %2 a %3 mm sai da sua caixa (%4 a %5)")
                                 .arg(peca.oque).arg(peca.r.left()).arg(peca.r.right()).arg(op.caixaEsquerda).arg(op.caixaDireita));
                    // The small allowance keeps a float scale of exactly 0.8 from being reported.
                    if (op.escalaX < 0.8f - 1e-4f)
                        erro(QStringLiteral("\"%1\" estreitado a %2 da sua largura").arg(peca.oque).arg(op.escalaX, 0, 'f', 2));
                    // Example: "LOTE-2024-000000-03" is reported, because "3" is not followed by a
                    // digit. "LOTE-2024-000000-030" is not.
                    if (codigoLote.match(peca.oque).hasMatch())
                        erro(QStringLiteral("código de lote cortado em \"%1\"").arg(peca.oque));
                }
                pecas << peca;
            }
            // Cuts without the mark are reported under this page's number.
            for (const QString& c : cortes(d.paginas[size_t(p)], longos))
                erro(c);
            for (int i = 0; i < pecas.size(); ++i)
                for (int k = i + 1; k < pecas.size(); ++k) {
                    const Peca& a = pecas[i];
                    const Peca& b = pecas[k];
                    // The vertical overlap of the two areas. It is negative when one area lies
                    // wholly above the other.
                    const double vertical = std::min(a.r.bottom(), b.r.bottom()) - std::max(a.r.top(), b.r.top());
                    // Only items sharing more than 30% of the smaller height count as one line.
                    // Two 4 mm items overlapping by 1 mm (not above 1.2 mm) are skipped.
                    if (vertical <= 0.3 * std::min(a.r.height(), b.r.height()))
                        continue;
                    // The horizontal gap between the two areas. It is negative when they overlap
                    // sideways.
                    const double vao = std::max(a.r.left(), b.r.left()) - std::min(a.r.right(), b.r.right());
                    // Two texts need at least folga between them. Any other pair fails only when
                    // the two overlap.
                    if (vao < (a.texto && b.texto ? folga : 0))
                        erro(QStringLiteral("\"%1\" (%2 a %3 mm) e \"%4\" (%5 a %6 mm) se encostam")
                                 .arg(a.oque).arg(a.r.left()).arg(a.r.right()).arg(b.oque).arg(b.r.left()).arg(b.r.right()));
                }
        }
        return r;
    }

private slots:
    void initTestCase()
    {
        // The failure message is the environment's own error text.
        QVERIFY2(amb.inicia(false), qPrintable(amb.erro()));
        // monta must run first: the setup steps built in montaCasos type the numbers it assigns.
        monta();
        montaCasos();
    }
    void cleanupTestCase() { amb.encerra(); }

    void nadaSeSobrepoe_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("casas");
        // Each case runs once with 2 places and once with 5. A row is named like "grupos, 2
        // casas".
        for (int casas : {2, 5})
            for (int i = 0; i < m_casos.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 casas").arg(QString::fromUtf8(m_casos[i].nome)).arg(casas))) << i << casas;
    }

    void nadaSeSobrepoe()
    {
        QFETCH(int, caso);
        QFETCH(int, casas);
        // The decimal places are set before the window is opened, so the window's layout is made
        // with them.
        DM->vCasasDecQtd = casas;
        DM->vCasasDecVal = casas;
        // Cleared so that, if the setup is refused, the message shows only this case's dialogs.
        GanchosTeste::limpaRegistros();
        const Caso& c = m_casos[caso];
        auto j = c.cria();
        QVERIFY2(c.prepara(*j), qPrintable(dialogos().join(QLatin1Char('\n'))));
        // The page model is checked directly; no PDF is needed for the check.
        const auto doc = j->GeraDocumento();
        QVERIFY(doc->contaPaginas() > 0);
        // The margins and usable width come from the report's own page setup.
        const QStringList f = falhas(*doc, j->ppReport1.pagina, m_longos);
        // When the variable is set, the PDF is written before the result is checked, so failing
        // pages can also be looked at.
        if (!qEnvironmentVariableIsEmpty("VORRELO_GUARDA_PDF"))
            gravaPdf(*doc, arquivoPdf(dir, QString::fromUtf8(c.nome) + QStringLiteral(" %1.pdf").arg(casas)));
        // At most the first 40 failures are shown.
        QVERIFY2(f.isEmpty(), qPrintable(f.mid(0, 40).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstRelatoriosLimites)
#include "tst_relatorios_limites.moc"

/*
 * Builds a small register of T99 records for window tests. ServidorFalso keeps the records in one
 * process-wide TabelaMemoria, and the FuncTAB_TESTE functions pass validation, queries, saves and
 * deletes on to it. The browse, include, edit, look-up and item windows call those functions.
 * Records travel to and from the server as JSON table text. semeia renumbers from 1 and resets the
 * call counters and the failure switches foraDoAr and recusaExclusao, which make calls throw
 * ErroVorrelo. Valida_TESTE leaves vCampoErro naming the step that failed, and the panels map that
 * value to a widget.
 */
#include "RegistroTeste.h"

#include "platform/dataset/ErroVorrelo.h"
#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

// Sets only the name, type and size; every other DefCampo member keeps its default.
DefCampo defCampo(const QString& nome, TipoCampo tipo, int tamanho)
{
    DefCampo d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tamanho;
    return d;
}

namespace {
// The server table and the include panel's MemTable1 share these four fields, so a record sent as
// JSON loads with the same columns.
QList<DefCampo> camposRegistro()
{
    return {defCampo(QStringLiteral("T99_Numero"), TipoCampo::Inteiro),
            defCampo(QStringLiteral("T99_Nome"), TipoCampo::Texto, 30),
            defCampo(QStringLiteral("T99_Sigla"), TipoCampo::Texto, 5),
            defCampo(QStringLiteral("T99_Desativado"), TipoCampo::Booleano)};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The stand-in server

ServidorFalso::ServidorFalso()
{
    dados.defineCampos(camposRegistro());
    dados.abre();
}

// A function-local static is built on the first call and then shared by every FuncTAB_TESTE call,
// so its records and counters carry over between tests until semeia runs.
ServidorFalso& servidorTeste()
{
    static ServidorFalso s;
    return s;
}

// Numbers follow list order: seeding {A, B} gives A=1 and B=2 and leaves proximo at 3, so the next
// new record gets 3.
void ServidorFalso::semeia(const QList<QPair<QString, QString>>& nomesSiglas)
{
    dados.fecha();
    dados.abre();
    proximo = 1;
    foraDoAr = false;
    // An empty recusaExclusao lets deletions through.
    recusaExclusao.clear();
    consultas = gravacoes = exclusoes = 0;
    for (const auto& [nome, sigla] : nomesSiglas) {
        dados.adiciona();
        dados.defineValor(u"T99_Numero", proximo++);
        dados.defineValor(u"T99_Nome", nome);
        dados.defineValor(u"T99_Sigla", sigla);
        dados.defineValor(u"T99_Desativado", false);
        dados.grava();
    }
}

// The counter goes up before the foraDoAr check, so refused calls are counted too.
void ServidorFalso::consulta(TabelaMemoria& destino, const QString& filtro)
{
    ++consultas;
    if (foraDoAr)
        throw ErroVorrelo(erroConexao());
    TabelaMemoria resposta;
    resposta.copiaEstruturaDe(dados);
    resposta.abre();
    // Indexing on T99_Numero returns the matches in number order.
    dados.defineIndiceCampos(QStringLiteral("T99_Numero"));
    // Matches a case-sensitive name prefix; an empty filter matches every record.
    for (dados.primeiro(); !dados.eof(); dados.proximo())
        if (dados.comoTexto(u"T99_Nome").startsWith(filtro))
            resposta.copiaRegistroDe(dados);
    // As it travels: JSON dataset text, loaded in full mode.
    destino.carregaJson(resposta.paraJson(QStringLiteral("Tabela")));
}

// Counted before any refusal. Only a single-record table is accepted, and the name "RECUSADO" is
// always refused. A number of 0 adds a record with the next number (after seeding two records, it
// gets 3); any other number must exist, or "Registro inexistente." is thrown. Returns the record's
// number.
int ServidorFalso::grava(const TabelaMemoria& origem)
{
    ++gravacoes;
    if (foraDoAr)
        throw ErroVorrelo(erroConexao());
    TabelaMemoria recebida;
    recebida.carregaJson(origem.paraJson(QStringLiteral("MemTable")));
    if (recebida.contaRegistros() != 1)
        throw ErroVorrelo(QStringLiteral("A tabela enviada deveria ter um registro."));
    recebida.primeiro();
    const QString nome = recebida.comoTexto(u"T99_Nome");
    if (nome == QLatin1String("RECUSADO"))
        throw ErroVorrelo(recusaGravacao());
    int numero = int(recebida.comoInteiro(u"T99_Numero"));
    if (numero == 0) {
        numero = proximo++;
        dados.adiciona();
        dados.defineValor(u"T99_Numero", numero);
    } else {
        if (!dados.localiza(QStringLiteral("T99_Numero"), numero))
            throw ErroVorrelo(QStringLiteral("Registro inexistente."));
        dados.edita();
    }
    dados.defineValor(u"T99_Nome", nome);
    dados.defineValor(u"T99_Sigla", recebida.valor(u"T99_Sigla"));
    dados.defineValor(u"T99_Desativado", recebida.comoBooleano(u"T99_Desativado"));
    dados.grava();
    return numero;
}

// Counted before any refusal; a non-empty recusaExclusao is thrown as the error text, and an
// unknown number is ignored.
void ServidorFalso::exclui(int numero)
{
    ++exclusoes;
    if (foraDoAr)
        throw ErroVorrelo(erroConexao());
    if (!recusaExclusao.isEmpty())
        throw ErroVorrelo(recusaExclusao);
    if (dados.localiza(QStringLiteral("T99_Numero"), numero))
        dados.exclui();
}

// These look-ups move the cursor of dados and give an empty string or 0 when localiza finds
// nothing.
QString ServidorFalso::nomeDe(int numero)
{
    return dados.localiza(QStringLiteral("T99_Numero"), numero) ? dados.comoTexto(u"T99_Nome") : QString();
}

QString ServidorFalso::siglaDe(int numero)
{
    return dados.localiza(QStringLiteral("T99_Numero"), numero) ? dados.comoTexto(u"T99_Sigla") : QString();
}

bool ServidorFalso::existe(int numero)
{
    return dados.localiza(QStringLiteral("T99_Numero"), numero);
}

int ServidorFalso::numeroDe(const QString& nome)
{
    return dados.localiza(QStringLiteral("T99_Nome"), nome) ? int(dados.comoInteiro(u"T99_Numero")) : 0;
}

// ---------------------------------------------------------------------------------------------
// The server-call unit

namespace FuncTAB_TESTE {
// 1 means the name failed and 2 the abbreviation; 3 means both passed, so an error thrown later by
// the save leaves 3, which the panels map to frSigla.
int vCampoErro = 0;

void Valida_TESTE(TabelaMemoria& tabela)
{
    // Each step sets the value before its check, so the value still holds when the check throws.
    vCampoErro = 1;
    // Trimmed, so a name made only of spaces counts as empty.
    if (tabela.comoTexto(u"T99_Nome").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar o nome."));
    vCampoErro = 2;
    if (tabela.comoTexto(u"T99_Sigla").trimmed().isEmpty())
        throw ErroVorrelo(QStringLiteral("É necessário informar a sigla."));
    vCampoErro = 3;   // a refusal of the server focuses the abbreviation
}

void Consulta_TESTE(TabelaMemoria& tabela, const QString& filtro)
{
    servidorTeste().consulta(tabela, filtro);
}

void Grava_TESTE(TabelaMemoria& tabela)
{
    servidorTeste().grava(tabela);
}

void Exclui_TESTE(int numero)
{
    servidorTeste().exclui(numero);
}
} // namespace FuncTAB_TESTE

// ---------------------------------------------------------------------------------------------
// Include and edit panels

TFormTeste_Inclui::TFormTeste_Inclui()
{
    setObjectName(QStringLiteral("FormTeste_Inclui"));
    // Same fields as the server, so the JSON that grava receives has T99_Sigla and T99_Desativado.
    MemTable1->defineCampos(camposRegistro());
    Label3->setText(QStringLiteral("Nome do Registro"));
    frNome->defineCampo(QStringLiteral("T99_Nome"));
    frSigla = new EditTexto(EditTexto::Caixa::Maiusculas, 0);
    frSigla->setObjectName(QStringLiteral("frSigla"));
    frSigla->vincula(DSinclui, QStringLiteral("T99_Sigla"));
    AdicionaLinha({Rotulado(QStringLiteral("Sigla"), frSigla)});
    // vCampoErro values 1, 2 and 3 go to the name, the abbreviation and the abbreviation.
    DefineFocosCampoErro({{1, frNome}, {2, frSigla}, {3, frSigla}});
    setTabOrder(frNome, frSigla);
    setTabOrder(frSigla, BotaoOK);
    DefineTamanhoProjeto(460, 200);
}

void TFormTeste_Inclui::Salva()
{
    // Validation runs first, so an invalid record never reaches the server and the gravacoes
    // counter stays unchanged.
    FuncTAB_TESTE::Valida_TESTE(*MemTable1);
    FuncTAB_TESTE::Grava_TESTE(*MemTable1);
}

TFormTeste_Altera::TFormTeste_Altera()
{
    setObjectName(QStringLiteral("FormTeste_Altera"));
    Label3->setText(QStringLiteral("Nome do Registro"));
    frNome->defineCampo(QStringLiteral("T99_Nome"));
    // 30 matches the size of T99_Nome in camposRegistro.
    frNome->defineMaximoCaracteres(30);
    frNumero->defineCampo(QStringLiteral("T99_Numero"));
    frSigla = new EditTexto(EditTexto::Caixa::Maiusculas, 0);
    frSigla->setObjectName(QStringLiteral("frSigla"));
    frSigla->vincula(DSaltera, QStringLiteral("T99_Sigla"));
    frDesativado = new CaixaMarcacao(QStringLiteral("Desativado"));
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    // ClickFocus keeps the check box out of the Tab sequence name → abbreviation → OK.
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    frDesativado->vincula(DSaltera, QStringLiteral("T99_Desativado"));
    AdicionaLinha({Rotulado(QStringLiteral("Sigla"), frSigla), frDesativado});
    DefineFocosCampoErro({{1, frNome}, {2, frSigla}, {3, frSigla}});
    setTabOrder(frNome, frSigla);
    setTabOrder(frSigla, BotaoOK);
    DefineTamanhoProjeto(460, 200);
}

void TFormTeste_Altera::Salva()
{
    // Edits the record table handed over by the browse window, not MemTable1.
    FuncTAB_TESTE::Valida_TESTE(*TabelaRegistro());
    FuncTAB_TESTE::Grava_TESTE(*TabelaRegistro());
}

// ---------------------------------------------------------------------------------------------
// Browse window

TFormTeste_Exclui::TFormTeste_Exclui()
{
    setObjectName(QStringLiteral("FormTeste_Exclui"));
    Label1->setText(QStringLiteral("Informe as iniciais do registro"));
    ColunaGrade nome;
    nome.campo = QStringLiteral("T99_Nome");
    nome.titulo = QStringLiteral("Nome do Registro");
    nome.alinhamentoTitulo = Qt::AlignCenter;
    ColunaGrade sigla;
    sigla.campo = QStringLiteral("T99_Sigla");
    sigla.titulo = QStringLiteral("Sigla");
    sigla.largura = 90;
    DBGrid1->defineColunas({nome, sigla});
    BotaoImprime->show();
    BotaoImprime->setToolTip(QStringLiteral("Imprime a relação dos registros."));
}

// Runs the base setup first, then applies the rights, then puts focus on the filter.
void TFormTeste_Exclui::FormShow()
{
    TModeloCadastro::FormShow();
    AplicaDireitos(QStringLiteral("CAD_Grupos_Inc"), QStringLiteral("CAD_Grupos_Alt"), QStringLiteral("CAD_Grupos_Exc"),
                   QStringLiteral("CAD_Grupos_Con"), QStringLiteral("REL4_RelacaoGrupos"));
    frFiltro->setFocus();
}

void TFormTeste_Exclui::BotaoFiltrarClick()
{
    TModeloCadastro::BotaoFiltrarClick();
    // The table is closed before it is reloaded. The filter goes as typed, so any leading spaces
    // become part of the prefix.
    MemTable1->fecha();
    FuncTAB_TESTE::Consulta_TESTE(*MemTable1, frFiltro->text());
    ConfiguraGrid();
}

void TFormTeste_Exclui::BotaoIncluiClick()
{
    TModeloCadastro::BotaoIncluiClick();
    AbreInclusao(new TFormTeste_Inclui);
}

void TFormTeste_Exclui::BotaoAlteraClick()
{
    TModeloCadastro::BotaoAlteraClick();
    AbreAlteracao(new TFormTeste_Altera, QStringLiteral("T99_Numero"));
}

// Hands the selected T99_Numero back to the caller.
void TFormTeste_Exclui::BotaoFecharSplitClick()
{
    RetornaNaChave(QStringLiteral("T99_Numero"));
}

void TFormTeste_Exclui::BotaoExcluiClick()
{
    TModeloCadastro::BotaoExcluiClick();
    // Declining the confirmation leaves both the server and the grid unchanged.
    if (!Confirma(QStringLiteral("Confirma a exclusão ?")))
        return;
    // The server deletes first; if it throws, RemoveLinhaAtual is never reached and the row stays
    // in the grid.
    FuncTAB_TESTE::Exclui_TESTE(int(MemTable1->comoInteiro(u"T99_Numero")));
    RemoveLinhaAtual();
}

// ---------------------------------------------------------------------------------------------
// Look-up

TFormTeste_Consul::TFormTeste_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormTeste_Consul"));
    setWindowTitle(QStringLiteral("Consulta Registros de Teste"));
    Label1->setText(QStringLiteral("Informe as iniciais do registro"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona o registro."));
    ColunaGrade numero;
    numero.campo = QStringLiteral("T99_Numero");
    numero.titulo = QStringLiteral("Número");
    // Six digits, zero-padded: 7 is shown as 000007.
    numero.formato = QStringLiteral("000000");
    ColunaGrade nome;
    nome.campo = QStringLiteral("T99_Nome");
    nome.titulo = QStringLiteral("Nome");
    DBGrid1->defineColunas({numero, nome});
}

void TFormTeste_Consul::BotaoFiltrarClick()
{
    TFormModal_Consultas1::BotaoFiltrarClick();
    MemTable1->fecha();
    // Unlike the browse window, this trims the filter before the prefix search.
    FuncTAB_TESTE::Consulta_TESTE(*MemTable1, frFiltro->text().trimmed());
    ConfiguraGrid();
}

// ---------------------------------------------------------------------------------------------
// Item panel

TFormTeste_Movimento::TFormTeste_Movimento()
{
    setObjectName(QStringLiteral("FormTeste_Movimento"));
    Label3->setText(QStringLiteral("Observações"));
    frNome->defineCaixa(EditTexto::Caixa::Normal);
    // The items come from the server: only the total is defined beforehand.
    CriaDetalhe({}, QStringLiteral("T13_Total"));
    frQtd = new EditNumero;
    frQtd->setObjectName(QStringLiteral("frQtd"));
    frLote = new EditTexto(EditTexto::Caixa::Maiusculas, 20);
    frLote->setObjectName(QStringLiteral("frLote"));
    frTotalNota = new EditNumero;
    frTotalNota->setObjectName(QStringLiteral("frTotalNota"));
    frTotalNota->defineCasasDecimais(2);
    // Bound to TotalNota and disabled, so it only shows the total.
    frTotalNota->vincula(DataSourceDet, QStringLiteral("TotalNota"));
    frTotalNota->setEnabled(false);
    AdicionaLinha({Rotulado(QStringLiteral("Quantidade"), frQtd), Rotulado(QStringLiteral("Lote"), frLote),
                   Rotulado(QStringLiteral("Total da Nota"), frTotalNota)});
    // The Tag values 1 and 2 choose which widget gets focus when a check fails.
    DefineFocosTag({{1, frQtd}, {2, frLote}});
}

void TFormTeste_Movimento::BotaoAdicionaItemClick()
{
    // Tag is set before each check, so the tag left behind by a throw names the field to focus. A
    // quantity of 0 or less is refused, and so is a lot that is blank after trimming.
    ExecutaPorTag([this] {
        Tag = 1;
        if (frQtd->valor() <= 0)
            throw ErroVorrelo(QStringLiteral("É necessário informar a quantidade."));
        Tag = 2;
        if (frLote->text().trimmed().isEmpty())
            throw ErroVorrelo(QStringLiteral("É necessário informar o lote do material."));
    });
}

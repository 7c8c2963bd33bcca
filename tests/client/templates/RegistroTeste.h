#pragma once
// A small register built on the window templates, over an in-memory stand-in for the server:
// a browse window, include and edit panels and a look-up, written the way the registers are.
// Records: T99_Numero (key, given by the "server"), T99_Nome (30), T99_Sigla (5), T99_Desativado.
#include "shell/templates/FormModal_Consultas1.h"
#include "shell/templates/FormModelo_Alteracao.h"
#include "shell/templates/FormModelo_Cadastros.h"
#include "shell/templates/FormModelo_Inclusoes.h"

#include "platform/dataset/TabelaMemoria.h"

#include <QPointer>
#include <QStringList>

class CaixaMarcacao;
class EditNumero;
class EditTexto;

// The stand-in server: keeps the records, answers queries as JSON dataset text, saves, deletes.
class ServidorFalso {
public:
    ServidorFalso();
    void semeia(const QList<QPair<QString, QString>>& nomesSiglas);

    // Behaviour switches of the tests.
    bool foraDoAr = false;              // every call raises the transport's error text
    QString recusaExclusao;             // non-empty: "Exclui" answers this instead of "OK"

    static QString erroConexao() { return QStringLiteral("Não foi possível conectar ao servidor localhost:7780."); }
    static QString recusaGravacao() { return QStringLiteral("Este nome está reservado e não pode ser gravado."); }

    // The records whose name starts with the filter (all for ""), by number, into `destino`.
    void consulta(TabelaMemoria& destino, const QString& filtro);
    // Saves the visible row of `origem` (number empty: a new record); answers the number.
    // A name "RECUSADO" is refused with recusaGravacao().
    int grava(const TabelaMemoria& origem);
    void exclui(int numero);

    int contaRegistros() const { return dados.contaRegistros(); }
    QString nomeDe(int numero);
    QString siglaDe(int numero);
    bool existe(int numero);
    int numeroDe(const QString& nome);

    int consultas = 0;
    int gravacoes = 0;
    int exclusoes = 0;

private:
    TabelaMemoria dados;
    int proximo = 1;
};

ServidorFalso& servidorTeste();
DefCampo defCampo(const QString& nome, TipoCampo tipo, int tamanho = 0);

// The register's server-call unit, in the shape of the FuncTAB_ units.
namespace FuncTAB_TESTE {
extern int vCampoErro;
void Valida_TESTE(TabelaMemoria& tabela);   // 1 name, 2 abbreviation
void Consulta_TESTE(TabelaMemoria& tabela, const QString& filtro);
void Grava_TESTE(TabelaMemoria& tabela);    // raises the server's refusal
void Exclui_TESTE(int numero);              // raises anything but "OK"
}

class TFormTeste_Inclui : public TModelo_Inclui {
    Q_OBJECT
public:
    TFormTeste_Inclui();
    EditTexto* frSigla;

protected:
    void Salva() override;
    int CampoErro() const override { return FuncTAB_TESTE::vCampoErro; }
};

class TFormTeste_Altera : public TModelo_Altera {
    Q_OBJECT
public:
    TFormTeste_Altera();
    EditTexto* frSigla;
    CaixaMarcacao* frDesativado;

protected:
    void Salva() override;
    int CampoErro() const override { return FuncTAB_TESTE::vCampoErro; }
};

class TFormTeste_Exclui : public TModeloCadastro {
    Q_OBJECT
public:
    TFormTeste_Exclui();

    // The tests reach the template's protected steps through these.
    void testeFormShow() { FormShow(); }
    void testeAdicionaPeriodo() { DefinePeriodoPadrao(30); }

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoExcluiClick() override;

protected:
    void FormShow() override;
};

class TFormTeste_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormTeste_Consul(QWidget* pai = nullptr);

public slots:
    void BotaoFiltrarClick() override;
};

// An item panel of the movement kind: items with a line total whose sum survives reloads, and
// add-item checks numbered in Tag.
class TFormTeste_Movimento : public TModelo_Altera {
    Q_OBJECT
public:
    TFormTeste_Movimento();
    EditNumero* frQtd;
    EditNumero* frTotalNota;
    EditTexto* frLote;
    // Tag 1: quantity above 0; Tag 2: a lot code.
    void BotaoAdicionaItemClick();
};

#pragma once
// TModelo_Inclui: the include panel template, shown by a browse window inside its split page.
// It owns a one-row table MemTable1 (fields defined by the subclass) bound through DSinclui;
// frNome is bound to DSinclui (the subclass names the field).
//
// The save cycle (BotaoOKClick -> GravaInclusao): post the row; Salva() (the table's Valida_
// and Grava_ routines, which throw the first failure); the toast "Inclusão realizada com
// sucesso."; NovoRegistro() for the next record. On a failure: the message as an error, the row
// back into edit with what was typed, the focus by CampoErro() (vCampoErro of the unit) through
// the focus map, or frNome.
//
//   class TFormT06_GRUP_Inclui : public TModelo_Inclui {
//   public:
//       TFormT06_GRUP_Inclui() {
//           MemTable1->defineCampos({{"T06_NumGrupo", TipoCampo::Inteiro},
//                                    {"T06_Grupo", TipoCampo::Texto, 30},
//                                    {"T06_Desativado", TipoCampo::Booleano}});
//           Label3->setText("Nome do Grupo");
//           frNome->defineCampo("T06_Grupo");
//           DefineTamanhoProjeto(460, 160);
//       }
//   protected:
//       void Salva() override { FuncTAB_GRUP::Valida_GRUP(*MemTable1); FuncTAB_GRUP::Grava_GRUP(*MemTable1); }
//   };
#include "FormModelo_Painel.h"

class TModelo_Inclui : public TModeloPainel {
    Q_OBJECT
public:
    explicit TModelo_Inclui(QWidget* pai = nullptr);
    ~TModelo_Inclui() override;

    TabelaMemoria* MemTable1;   // the record being included (one row)
    FonteDados* DSinclui;       // over MemTable1

    TabelaMemoria* TabelaRegistro() const override { return MemTable1; }

    static QString MensagemSucesso() { return QStringLiteral("Inclusão realizada com sucesso."); }

public slots:
    // A new blank record: MemTable1 closed, reopened empty and given one appended row; the focus
    // on frNome. Movement panels override it (date, items, formats) and call this first.
    virtual void NovoRegistro();
    // Default: GravaInclusao with Salva() and CampoErro().
    void BotaoOKClick() override;

protected:
    // The save cycle above. `salva` validates and saves (throws the first failure); `campoErro`
    // answers the unit's vCampoErro after a failure; `sucesso` is the toast (none when empty,
    // for panels that show their own message). True when the record was saved.
    bool GravaInclusao(const std::function<void()>& salva, const std::function<int()>& campoErro = {},
                       const QString& sucesso = MensagemSucesso());
};

#pragma once
// TModelo_Altera: the edit panel template, shown by a browse window inside its split page. It
// has no table of its own: DSaltera gets the browse list at run time (TModeloCadastro::
// AbreAlteracao binds it and filters the list to the record, in edit state). frNome and the
// hidden frNumero (the record's number, no tab stop) are bound to DSaltera; the subclass names
// their fields. Movement edit panels also use vNumero (the document's number as text).
//
// The save cycle (BotaoOKClick -> GravaAlteracao): post the row; Salva() (Valida_ and Grava_ of
// the table); the row back into edit; the toast "Alteração realizada com sucesso."; focus on
// frNome. The panel stays open for further changes. On a failure: the message as an error,
// what was not yet posted cancelled, the row back into edit (values already posted stay in the
// list row), the focus by CampoErro() through the focus map, or frNome.
#include "FormModelo_Painel.h"

#include <QString>

class EditNumero;

class TModelo_Altera : public TModeloPainel {
    Q_OBJECT
public:
    explicit TModelo_Altera(QWidget* pai = nullptr);
    ~TModelo_Altera() override;

    FonteDados* DSaltera;       // no table until the browse window binds its list
    EditNumero* frNumero;       // hidden, no tab stop: the record's number
    QString vNumero;            // movements: the number of the document being edited

    TabelaMemoria* TabelaRegistro() const override;

    static QString MensagemSucesso() { return QStringLiteral("Alteração realizada com sucesso."); }

public slots:
    // Default: GravaAlteracao with Salva() and CampoErro().
    void BotaoOKClick() override;

protected:
    // The save cycle above. With postaAntes false the row is checked and saved while still in
    // edit (the exit edit panel's way). True when the record was saved.
    bool GravaAlteracao(const std::function<void()>& salva, const std::function<int()>& campoErro = {},
                        const QString& sucesso = MensagemSucesso(), bool postaAntes = true);
};

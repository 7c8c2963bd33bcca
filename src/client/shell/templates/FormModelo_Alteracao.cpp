/*
 * Builds the edit panel on top of TModeloPainel and runs its save cycle. frNome and the hidden
 * frNumero read through DSaltera, which gets no table here; the browse window binds its own list
 * to it. GravaAlteracao wraps posting, saving and re-editing in Protegido::executa, with a failure
 * branch that cancels, re-edits and focuses the faulty field.
 */
#include "FormModelo_Alteracao.h"

#include "Protegido.h"
#include "shell/DataModu.h"

#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QVBoxLayout>

TModelo_Altera::TModelo_Altera(QWidget* pai) : TModeloPainel(pai)
{
    setObjectName(QStringLiteral("Modelo_Altera"));
    // DSaltera is created without a table, so the bound controls show nothing until AbreAlteracao
    // binds MemTable1.
    DSaltera = new FonteDados(this);
    DSaltera->setObjectName(QStringLiteral("DSaltera"));
    frNome->defineFonte(DSaltera);

    frNumero = new EditNumero(Panel1);
    frNumero->setObjectName(QStringLiteral("frNumero"));
    frNumero->defineCasasDecimais(0);
    frNumero->defineFormato(QStringLiteral("0"));
    // NoFocus keeps the hidden number out of the Tab and Enter walk.
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->defineFonte(DSaltera);
    frNumero->hide();
}

TModelo_Altera::~TModelo_Altera()
{
    // Unbind before the controls go: the list belongs to the browse window and lives on.
    DSaltera->defineTabela(nullptr);
}

TabelaMemoria* TModelo_Altera::TabelaRegistro() const
{
    return DSaltera->tabela();
}

void TModelo_Altera::BotaoOKClick()
{
    // CampoErro is passed as a callable, so it is asked only after a failure.
    GravaAlteracao([this] { Salva(); }, [this] { return CampoErro(); });
}

bool TModelo_Altera::GravaAlteracao(const std::function<void()>& salva, const std::function<int()>& campoErro,
                                    const QString& sucesso, bool postaAntes)
{
    return Protegido::executa(
        this,
        [&] {
            // With postaAntes false, the row is still in edit when salva runs.
            if (postaAntes)
                PostaRegistro();
            if (salva)
                salva();
            PostaRegistro();     // a row saved while in edit is settled before it is edited again
            ReeditaRegistro();
            if (!sucesso.isEmpty())
                TDM::MsgSucesso(sucesso);
            Protegido::foca(frNome);
        },
        [&](const QString&) {
            // Cancelling drops only what was not yet posted. ReeditaRegistro puts the row back
            // into edit so the clerk can correct it and save again.
            CancelaRegistro();
            ReeditaRegistro();
            // With no campoErro, 0 is passed to FocaCampoErro.
            FocaCampoErro(campoErro ? campoErro() : 0);
        });
}

/*
 * Provides the include panel, which keeps a one-row in-memory table bound to frNome through
 * DSinclui and runs a save cycle. A save posts the row, saves it, shows the toast and starts a
 * blank record. When the save fails, the same row goes back into edit and the failing field gets
 * the focus.
 */
#include "FormModelo_Inclusoes.h"

#include "Protegido.h"
#include "shell/DataModu.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

TModelo_Inclui::TModelo_Inclui(QWidget* pai) : TModeloPainel(pai)
{
    setObjectName(QStringLiteral("Modelo_Inclui"));
    MemTable1 = new TabelaMemoria(QStringLiteral("MemTable1"), this);
    DSinclui = new FonteDados(MemTable1, this);
    DSinclui->setObjectName(QStringLiteral("DSinclui"));
    frNome->defineFonte(DSinclui);
}

TModelo_Inclui::~TModelo_Inclui()
{
    // The bound controls go first: nothing writes into a table that is being destroyed.
    DSinclui->defineTabela(nullptr);
}

void TModelo_Inclui::NovoRegistro()
{
    // Closing before reopening throws away the previous record's row, so appending leaves exactly
    // one row for the new record.
    MemTable1->fecha();
    MemTable1->abre();
    MemTable1->adiciona();
    Protegido::foca(frNome);
}

void TModelo_Inclui::BotaoOKClick()
{
    // No explicit success text is passed, so the default MensagemSucesso() toast is shown.
    GravaInclusao([this] { Salva(); }, [this] { return CampoErro(); });
}

bool TModelo_Inclui::GravaInclusao(const std::function<void()>& salva, const std::function<int()>& campoErro,
                                   const QString& sucesso)
{
    return Protegido::executa(
        this,
        [&] {
            PostaRegistro();
            if (salva)
                salva();
            if (!sucesso.isEmpty())
                TDM::MsgSucesso(sucesso);
            // Only reached when nothing above threw, so a failed save keeps the typed record
            // instead of replacing it.
            NovoRegistro();
        },
        [&](const QString&) {
            // The row was already posted back to browse state, so it is reopened for edit with the
            // typed values kept. Without a campoErro callback the code is 0, which falls back to
            // frNome unless 0 was mapped.
            ReeditaRegistro();
            FocaCampoErro(campoErro ? campoErro() : 0);
        });
}

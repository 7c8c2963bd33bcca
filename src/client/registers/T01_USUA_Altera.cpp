/*
 * Edit panel for one user, built on TModelo_Altera. It binds the name (20 characters) and a
 * password field from T01_USUA to the edited row, plus a deactivation checkbox that FormShow hides
 * for user number 1. Salva runs Valida_USUA and then Grava_USUA on the row. After a failure,
 * CampoErro passes FuncTAB_USUA::vCampoErro to the base, which focuses the matching field. An
 * event filter on the password field clears the stored placeholder before the first key that would
 * change it.
 */
#include "T01_USUA_Altera.h"

#include "T01_USUA_Inclui.h"

#include "shell/FuncTAB_USUA.h"

#include "platform/widgets/CaixaMarcacao.h"
#include "platform/widgets/EditNumero.h"
#include "platform/widgets/EditTexto.h"
#include "platform/widgets/FonteDados.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFormT01_USUA_Altera::TFormT01_USUA_Altera(QWidget* pai) : TModelo_Altera(pai)
{
    setObjectName(QStringLiteral("FormT01_USUA_Altera"));
    Label3->setText(QStringLiteral("Nome do Usuário"));
    frNome->defineCampo(QStringLiteral("T01_Usuario"));
    // 20, as the field and the login: a longer name could never be typed at the login.
    frNome->defineMaximoCaracteres(20);
    frNome->setMinimumWidth(0);
    frNome->setFixedWidth(260);
    frNumero->defineCampo(QStringLiteral("T01_NumUsuario"));

    frSenha = T01_USUA::criaEditSenha(Panel1);
    frSenha->vincula(DSaltera, QStringLiteral("T01_Senha"));
    frSenha->installEventFilter(this);
    AdicionaCampo(Rotulado(QStringLiteral("Senha"), frSenha));

    frDesativado = new CaixaMarcacao(T01_USUA::legendaDesativado(), Panel1);
    frDesativado->setObjectName(QStringLiteral("frDesativado"));
    frDesativado->setFocusPolicy(Qt::ClickFocus);   // skipped by Tab
    frDesativado->vincula(DSaltera, QStringLiteral("T01_Desativado"));
    AdicionaCampo(frDesativado);

    setTabOrder(frNome, frSenha);
    setTabOrder(frSenha, BotaoOK);
    // Error number 1 focuses the name field and 2 the password field. The base gets the number
    // from CampoErro.
    DefineFocosCampoErro({{1, frNome}, {2, frSenha}});
    DefineTamanhoProjeto(440, 240);
}

void TFormT01_USUA_Altera::FormShow()
{
    TModelo_Altera::FormShow();
    const TabelaMemoria* t = TabelaRegistro();
    // FormShow may run with no row, so the table's presence, open state and current row are
    // checked before reading the number. Only user 1 has the checkbox hidden, so that user cannot
    // be deactivated from this panel.
    const bool administrador = t && t->aberta() && t->linhaAtual() >= 0 && t->comoInteiro(u"T01_NumUsuario") == 1;
    frDesativado->setVisible(!administrador);
}

void TFormT01_USUA_Altera::Salva()
{
    FuncTAB_USUA::Valida_USUA(*TabelaRegistro());
    FuncTAB_USUA::Grava_USUA(*TabelaRegistro());
}

int TFormT01_USUA_Altera::CampoErro() const
{
    // This reads the failed check's number left by the last Valida_USUA or Grava_USUA call.
    return FuncTAB_USUA::vCampoErro;
}

bool TFormT01_USUA_Altera::eventFilter(QObject* alvo, QEvent* evento)
{
    // Typing into the placeholder would add to it (and the capitals would turn it into a password
    // nobody meant): the first key that changes the text clears it first.
    const TabelaMemoria* t = TabelaRegistro();
    if (alvo == frSenha && evento->type() == QEvent::KeyPress && !frSenha->isReadOnly() && t && t->aberta() &&
        t->linhaAtual() >= 0 && t->comoTexto(u"T01_Senha") == MarcadorSenha()) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Backspace, Delete or Cut counts as erasing. Paste, or a key without Ctrl, Alt or Meta
        // whose text starts with a printable character, counts as inserting. For example, Shift+A
        // counts as inserting and clears the field, while Ctrl+C is neither and leaves the
        // placeholder untouched.
        const bool apaga = tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete ||
                           tecla->matches(QKeySequence::Cut);
        const bool comando = tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool insere = tecla->matches(QKeySequence::Paste) ||
                            (!comando && !tecla->text().isEmpty() && tecla->text().at(0).isPrint());
        if (apaga || insere) {
            frSenha->clear();
            // Emitting textEdited writes the empty text into the bound T01_Senha, as if the user
            // had typed it.
            emit frSenha->textEdited(QString());   // the empty password reaches the row as typed
            // An erasing key is consumed because the field is already empty. An inserting key
            // passes on, so its character lands in the cleared field.
            if (apaga)
                return true;
        }
    }
    return TModelo_Altera::eventFilter(alvo, evento);
}

#pragma once
// The main window's 104 actions: name, category, caption and hint, in the order of the action list.
// The captions are the keys of the access rights: the server keeps, per user, the captions of the
// actions that user may not use, and they are matched letter for letter, blanks included.
// The main window builds its QActions from this table; the access-rights window lists it.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

struct DefAcao {
    QString nome;        // "CAD_Grupos_Inc": the QAction's objectName
    QString categoria;   // "1 Cadastros"
    QString legenda;     // "Inclusão de Grupos": the QAction's text and the right's key
    QString dica;        // tool tip; empty for most actions
    int tag = 0;         // 1 for the "99 Sistema" actions (left out of the rights window)
};

namespace CatalogoAcoes {
// Every action, in the action list's order.
const std::vector<DefAcao>& todas();
// The action with that name (exact), or nullptr.
const DefAcao* porNome(QStringView nome);
// The categories in order of first appearance ("1 Cadastros" ... "99 Sistema").
QStringList categorias();
// The category whose actions the rights window leaves out.
inline QString categoriaSistema() { return QStringLiteral("99 Sistema"); }
}

#pragma once
// A re-pointable link between windows' controls and an in-memory table: grids and bound
// edits talk to a FonteDados, and a window may point it at another table at any time
// (the edit panels get their table from the browse window only after they are built).
#include "platform/dataset/TabelaMemoria.h"

#include <QObject>
#include <QPointer>

class FonteDados : public QObject {
    Q_OBJECT
public:
    explicit FonteDados(QObject* pai = nullptr);
    explicit FonteDados(TabelaMemoria* tabela, QObject* pai = nullptr);

    TabelaMemoria* tabela() const { return m_tabela; }
    void defineTabela(TabelaMemoria* tabela);

    // User input on a row in browse state starts an edit by itself (on by default).
    bool autoEdicao() const { return m_autoEdicao; }
    void defineAutoEdicao(bool ativa) { m_autoEdicao = ativa; }

    // The table is open and stands on a row (or holds a pending insert).
    bool temRegistro() const;
    // Bound controls may write into the current row: a row exists and either the table is
    // already in edit/insert state or auto-edit is on.
    bool podeEditar() const;

signals:
    void tabelaAlterada(TabelaMemoria* tabela);
    // Anything that may change what the current row shows: a new table, structure, reload,
    // another current row, a changed row, a new state (post/cancel), rows added or removed,
    // new aggregate values.
    void registroAlterado();

private:
    void conecta();
    QPointer<TabelaMemoria> m_tabela;
    QList<QMetaObject::Connection> m_conexoes;
    bool m_autoEdicao = true;
};

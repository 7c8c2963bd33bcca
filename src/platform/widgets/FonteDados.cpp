/*
 * Holds a guarded pointer to one TabelaMemoria and funnels its change signals into
 * registroAlterado, so bound controls refresh from one signal. defineTabela drops the old
 * connections before making new ones and announces the new table. When the table is destroyed, its
 * connections are cleared and listeners are told there is no table.
 */
#include "FonteDados.h"

FonteDados::FonteDados(QObject* pai) : QObject(pai) {}

FonteDados::FonteDados(TabelaMemoria* tabela, QObject* pai) : QObject(pai) { defineTabela(tabela); }

void FonteDados::defineTabela(TabelaMemoria* tabela) {
    // Repeating the same table does nothing. A null table with connections still left goes on to
    // clear them.
    if (m_tabela == tabela && (tabela || m_conexoes.isEmpty()))
        return;
    for (const auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_tabela = tabela;
    conecta();
    emit tabelaAlterada(tabela);
    emit registroAlterado();
}

void FonteDados::conecta() {
    TabelaMemoria* t = m_tabela;
    if (!t)
        return;
    auto sinaliza = [this] { emit registroAlterado(); };
    m_conexoes << connect(t, &TabelaMemoria::estruturaAlterada, this, sinaliza)
               << connect(t, &TabelaMemoria::dadosReiniciados, this, sinaliza)
               << connect(t, &TabelaMemoria::linhaInserida, this, sinaliza)
               << connect(t, &TabelaMemoria::linhaRemovida, this, sinaliza)
               << connect(t, &TabelaMemoria::linhaAlterada, this, sinaliza)
               << connect(t, &TabelaMemoria::linhaAtualAlterada, this, sinaliza)
               << connect(t, &TabelaMemoria::estadoAlterado, this, sinaliza)
               << connect(t, &TabelaMemoria::agregadosAlterados, this, sinaliza)
               << connect(t, &QObject::destroyed, this, [this] {
                      // The table is going away, so its connections are dropped here rather than
                      // left pointing at it.
                      for (const auto& c : m_conexoes)
                          disconnect(c);
                      m_conexoes.clear();
                      emit tabelaAlterada(nullptr);
                      emit registroAlterado();
                  });
}

bool FonteDados::temRegistro() const {
    const TabelaMemoria* t = m_tabela;
    if (!t || !t->aberta())
        return false;
    if (t->estado() == TabelaMemoria::Estado::Insercao)
        return true;
    return t->linhaAtual() >= 0;
}

bool FonteDados::podeEditar() const {
    const TabelaMemoria* t = m_tabela;
    if (!temRegistro())
        return false;
    // In browse state the row counts as editable only through m_autoEdicao.
    const auto e = t->estado();
    return e == TabelaMemoria::Estado::Edicao || e == TabelaMemoria::Estado::Insercao || m_autoEdicao;
}

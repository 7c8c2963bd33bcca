/*
 * Keeps one control in step with one field of a FonteDados. defineFonte and defineCampo rewire the
 * binding and emit atualizar, which the control answers by reading temValor and valor. grava
 * writes back, and m_gravando mutes the source's registroAlterado meanwhile so the control is not
 * reloaded with its own input mid-write.
 */
#include "VinculoCampo.h"
#include "Guarda.h"

#include <QWidget>

VinculoCampo::VinculoCampo(QWidget* dono) : QObject(dono), m_dono(dono) {}

void VinculoCampo::defineFonte(FonteDados* fonte) {
    if (m_fonte == fonte)
        return;
    // Drop the old source's connections before switching, so its signals no longer reach this
    // binding.
    disconnect(m_conexao);
    disconnect(m_conexaoDestruida);
    m_fonte = fonte;
    if (fonte) {
        m_conexao = connect(fonte, &FonteDados::registroAlterado, this, [this] {
            if (!m_gravando)
                emit atualizar();
        });
        // Once the source is gone the QPointer reads null, so this refresh lets controls show the
        // empty state.
        m_conexaoDestruida = connect(fonte, &QObject::destroyed, this, [this] { emit atualizar(); });
    }
    emit atualizar();
}

void VinculoCampo::defineCampo(const QString& campo) {
    if (m_campo == campo)
        return;
    m_campo = campo;
    emit atualizar();
}

const DefCampo* VinculoCampo::defCampo() const {
    const TabelaMemoria* t = tabela();
    if (!t || m_campo.isEmpty())
        return nullptr;
    const int i = t->indiceCampo(m_campo);
    return i < 0 ? nullptr : &t->campos().at(i);
}

bool VinculoCampo::ehAgregado() const {
    const TabelaMemoria* t = tabela();
    // Bound, with a table, but the name matches no field: for example "TotalNota" against a table
    // without that field.
    return vinculado() && t && !defCampo();
}

bool VinculoCampo::temValor() const {
    if (!vinculado())
        return false;
    if (ehAgregado())
        return tabela()->aberta();
    return m_fonte->temRegistro() && defCampo();
}

QVariant VinculoCampo::valor() const {
    if (!temValor())
        return {};
    // Table reads may throw; any exception becomes an invalid value, shown like a null.
    try {
        if (ehAgregado())
            return tabela()->agregado(m_campo);
        return tabela()->valor(m_campo);
    } catch (...) {
        return {};
    }
}

bool VinculoCampo::podeEditar() const {
    return vinculado() && m_fonte->podeEditar() && defCampo();
}

bool VinculoCampo::grava(const QVariant& valor) {
    if (!podeEditar())
        return false;
    m_gravando = true;
    // An invalid QVariant clears the field instead of storing a value.
    const bool ok = Guarda::executaGuardado(m_dono, [&] {
        if (valor.isValid())
            tabela()->defineValor(m_campo, valor);
        else
            tabela()->limpa(m_campo);
    }, [](const QString&) {});
    m_gravando = false;
    if (!ok)
        emit atualizar();   // show what the row really holds
    return ok;
}

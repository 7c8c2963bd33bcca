/*
 * Binds two standard controls to a table field through a VinculoCampo each. The link's atualizar
 * signal redraws the control from the field's current value. A user action goes the other way: it
 * is written with grava() first, and the control shows the new value only when the write is
 * accepted. Otherwise it is redrawn from what the row holds. Unbound, each control behaves as its
 * plain Qt base.
 */
#include "CaixaMarcacao.h"

#include <QAbstractItemModel>

CaixaMarcacao::CaixaMarcacao(QWidget* pai) : QCheckBox(pai), m_vinculo(new VinculoCampo(this)) {
    connect(m_vinculo, &VinculoCampo::atualizar, this, &CaixaMarcacao::atualiza);
    atualiza();
}

CaixaMarcacao::CaixaMarcacao(const QString& texto, QWidget* pai) : CaixaMarcacao(pai) { setText(texto); }

// QAbstractButton calls this on a click to advance the state; overriding it lets the field decide
// before the box changes.
void CaixaMarcacao::nextCheckState() {
    if (!m_vinculo->vinculado()) {
        QCheckBox::nextCheckState();
        return;
    }
    if (!m_vinculo->podeEditar())
        return;   // nothing to change: the box keeps showing the row
    const bool novo = !isChecked();
    const DefCampo* d = m_vinculo->defCampo();
    // An integer field gets qint64 1 or 0; any other field, or an unknown definition, gets a bool.
    const QVariant v = d && d->tipo == TipoCampo::Inteiro ? QVariant::fromValue<qint64>(novo ? 1 : 0) : QVariant(novo);
    if (m_vinculo->grava(v))
        setChecked(novo);
}

void CaixaMarcacao::atualiza() {
    if (!m_vinculo->vinculado())
        return;
    const QVariant v = m_vinculo->valor();
    bool marcado = false;
    // A null or missing value shows unticked. The table's own boolean reading decides otherwise,
    // and a reading that throws also leaves the box unticked.
    if (v.isValid() && !v.isNull()) {
        try {
            marcado = m_vinculo->tabela()->comoBooleano(m_vinculo->campo());
        } catch (...) {
        }
    }
    // setChecked() only on a real change, so toggled() is not emitted for a redraw that shows the
    // same state.
    if (marcado != isChecked())
        setChecked(marcado);
}

// ---------------------------------------------------------------------------------------------

ComboDados::ComboDados(QWidget* pai) : QComboBox(pai), m_vinculo(new VinculoCampo(this)) {
    setEditable(false);
    connect(m_vinculo, &VinculoCampo::atualizar, this, &ComboDados::atualiza);
    // activated() comes only from a user's choice, not from setCurrentIndex(), so redraws never
    // write back. A refused write restores the field's value.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (!m_vinculo->vinculado())
            return;
        if (!m_vinculo->podeEditar() || !m_vinculo->grava(itemText(i)))
            atualiza();
    });
    // items added after binding: show the row again
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { if (!m_ajustando) atualiza(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { if (!m_ajustando) atualiza(); });
    atualiza();
}

void ComboDados::atualiza() {
    if (!m_vinculo->vinculado())
        return;
    // A counter rather than a flag, so nested adjustments stay guarded until the outermost one
    // ends.
    ++m_ajustando;
    const QVariant v = m_vinculo->valor();
    const QString texto = v.isValid() && !v.isNull() ? v.toString() : QString();
    // findText() answers -1 for a text not in the list, which shows no choice; a null value looks
    // for the empty text.
    setCurrentIndex(findText(texto, Qt::MatchExactly));
    --m_ajustando;
}

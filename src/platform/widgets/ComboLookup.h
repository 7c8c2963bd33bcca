#pragma once
// Data-aware lookup combo. Its list is a table (through a FonteDados) with a key field and
// display fields ("T05_Lote;T05_Validade;T05_Local"): the drop-down shows them all in columns,
// its current row marked across all of them; the closed box shows the first one of the chosen
// row. Choosing a row makes it the current row of the list and, when bound, writes its key into
// the bound field if the link can edit. Delete clears the choice (and the bound field). The key
// may be set by code; the box then shows the list row that has it (and makes it current) or
// nothing when the list lacks it, also after the list is reloaded. A text longer than the box
// shows its beginning ended by "…" (TextoLongo), with the whole text as its tooltip.
#include "ModeloTabela.h"
#include "VinculoCampo.h"

#include <QComboBox>
#include <QPointer>

class QTableView;

class ComboLookup : public QComboBox {
    Q_OBJECT
public:
    explicit ComboLookup(QWidget* pai = nullptr);

    void defineLista(FonteDados* lista, const QString& campoChave, const QString& camposExibicao);
    void defineLista(FonteDados* lista);
    FonteDados* lista() const { return m_modelo->fonte(); }
    const QString& campoChave() const { return m_campoChave; }
    const QStringList& camposExibicao() const { return m_camposExibicao; }

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }

    // The key of the choice (the bound field's value when bound); invalid when there is none.
    QVariant valorChave() const;
    QString textoChave() const;   // the key as text ("12"), "" without a choice
    void defineValorChave(const QVariant& chave);
    void limpa();
    QString texto() const { return currentText(); }
    // The row of the list that holds the choice; -1 when none.
    int linhaEscolhida() const { return currentIndex(); }
    // Chooses a visible row of the list as the user does.
    void escolheLinha(int linha);

    QTableView* visaoLista() const { return m_visao; }
    void showPopup() override;   // sizes the drop-down to all its columns

signals:
    void valorChaveAlterado(const QVariant& chave);

protected:
    bool event(QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;   // a text longer than the box ends in "…"
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void sincroniza();
    int linhaDaChave(const QVariant& chave) const;
    void aoEscolher(int linha);

    ModeloTabela* m_modelo;
    QTableView* m_visao;
    VinculoCampo* m_vinculo;
    QString m_campoChave;
    QStringList m_camposExibicao;
    QVariant m_chave;            // unbound choice
    int m_ajustando = 0;
};

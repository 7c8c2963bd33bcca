#pragma once
// A column of full-width category buttons, 40 pixels high, each with a caption, an optional
// 32x32 picture and a hint; an item may stand for an action, whose enabled state (and caption,
// unless the item has its own) it mirrors and which it triggers. In compact mode only the
// pictures show.
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QToolButton;
class QVBoxLayout;

class BotoesCategoria : public QWidget {
    Q_OBJECT
public:
    explicit BotoesCategoria(QWidget* pai = nullptr);

    QToolButton* adicionaItem(const QString& texto, const QIcon& icone = {}, const QString& dica = {});
    // An item for an action: clicking triggers it; its enabled state follows the action.
    QToolButton* adicionaAcao(QAction* acao, const QIcon& icone = {}, const QString& texto = {},
                              const QString& dica = {});
    int contaItens() const { return int(m_itens.size()); }
    QToolButton* item(int indice) const;
    int indiceDe(const QToolButton* botao) const;

    void defineCompacto(bool compacto);
    bool compacto() const { return m_compacto; }

signals:
    void itemClicado(int indice);

private:
    QToolButton* criaBotao(const QString& texto, const QIcon& icone, const QString& dica);
    QVBoxLayout* m_caixa;
    QList<QToolButton*> m_itens;
    bool m_compacto = false;
};

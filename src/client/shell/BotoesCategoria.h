#pragma once
// A vertical column of full-width category buttons, 40 pixels high, with captions and optional
// 32 x 32 images: the main window's category menu and the sub-menu pages are built on it.
// A button may mirror a QAction's enabled state (its caption stays its own) and then runs it.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

class QAction;
class QPushButton;
class QVBoxLayout;

class BotoesCategoria : public QWidget {
    Q_OBJECT
public:
    explicit BotoesCategoria(QWidget* pai = nullptr);

    // Appends a button. `nome` is its objectName ("catMenuItems_Grupos" and the like).
    QPushButton* adicionaBotao(const QString& nome, const QString& legenda, const QString& dica = QString(),
                               const QIcon& icone = QIcon());
    // The button takes the action's enabled state now and whenever it changes, and a click runs the
    // action (a disabled button does nothing).
    void vinculaAcao(QPushButton* botao, QAction* acao);
    QList<QPushButton*> botoes() const { return m_botoes; }
    QPushButton* botao(const QString& nome) const;
    // The caption given to adicionaBotao (the button shows none while compact).
    static QString legenda(const QPushButton* botao);

    // Compact: images only (the main window's closed side menu).
    void defineCompacto(bool compacto);
    bool compacto() const { return m_compacto; }
    // Moves the column up by `pixels` (a page whose header lies above the visible area).
    void defineDeslocamento(int pixels);
    // Image size (32 by default; 0 for captions only).
    void defineTamanhoImagem(int pixels);

private:
    void aplicaEstilo();

    QVBoxLayout* m_layout;
    QList<QPushButton*> m_botoes;
    bool m_compacto = false;
    int m_tamanhoImagem = 32;
};

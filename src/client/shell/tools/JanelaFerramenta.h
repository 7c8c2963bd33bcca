#pragma once
// The frame shared by the settings and tools windows: a modal dialog without border icons, owned by
// (and centred on) the main window, with a title strip at the top, a body for the window's controls
// and a bar of buttons at the bottom. Enter moves to the next control as Tab does; Esc closes the
// window unless the window says otherwise. Every colour follows the style in use, also when the
// style changes while the window is open.
#include <QDialog>
#include <QIcon>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class JanelaFerramenta : public QDialog {
    Q_OBJECT
public:
    // `nome` is the objectName ("FormSIS_FERR_Backup"); `titulo` the caption; the strip shows
    // `titulo` (or `tituloFaixa` when given) over `subtitulo`.
    JanelaFerramenta(const QString& nome, const QString& titulo, const QString& subtitulo, QWidget* pai = nullptr,
                     const QString& tituloFaixa = QString());

    QWidget* Faixa;          // the title strip
    QWidget* Corpo;          // the window's own controls go here
    QVBoxLayout* layoutCorpo;
    QWidget* Barra;          // the button bar
    QHBoxLayout* layoutBarra;

    // A button at the right end of the bar (in the order added). `principal` paints it in the
    // style's selection colour. `icone` names a picture of the tools (ok, fechar, pasta, arquivo,
    // backup, restaurar, atualizar, historico) or is empty.
    QPushButton* adicionaBotao(const QString& nome, const QString& texto, const QString& icone, const QString& dica,
                               bool principal = false);
    // A small picture button (file and folder choosers beside an edit).
    QPushButton* botaoIcone(QWidget* pai, const QString& nome, const QString& icone, const QString& dica);

    // A picture of the tools drawn in the style's colour @`cor` (GerenciadorEstilos::Icone).
    static QIcon Icone(const QString& nome, const QString& cor = QStringLiteral("botaoTexto"));

    // Esc closes the window (on by default).
    void defineEscFecha(bool fecha) { m_escFecha = fecha; }
    // Extra style-sheet rules of the window (with the @names of GerenciadorEstilos::Folha).
    void defineFolhaExtra(const QString& regras);

    void setVisible(bool visivel) override;

protected:
    void keyPressEvent(QKeyEvent* ev) override;

private:
    void aplicaFolha();

    QString m_folhaExtra;
    bool m_escFecha = true;
    bool m_folhaFinal = false;
};

#pragma once
// The success toast: a borderless sky-blue strip of 400 x 40 (wider when its text needs it) with
// rounded corners that unfolds from its centre near the bottom of the main window, stays about a
// second and closes itself.
// Used through TDM::MsgSucesso.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QVariant>

class QLabel;
class QTimer;
class QVariantAnimation;

class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    static constexpr int Largura = 400;
    static constexpr int Altura = 40;
    static constexpr int DuracaoAnimacaoMs = 1000;
    static constexpr int MargemTexto = 16;   // free space on either side of a text that widens the toast

    explicit TFormMensagem(QWidget* pai = nullptr);
    ~TFormMensagem() override;

    // Creates, places, shows modally and frees the toast.
    static void AbreForm(const QVariant& pMensagem);
    // Top-left corner of a toast `largura` wide for a main window with that outer geometry: centred
    // on it, 150 pixels to the right, its top 100 pixels above the main window's bottom edge.
    static QPoint Posicao(const QRect& janelaPrincipal, int largura = Largura);
    // Puts the text in frMensagem; a text that does not fit 400 pixels widens the toast to it.
    void defineMensagem(const QString& texto);

    QWidget* Shape1 = nullptr;
    QLabel* frMensagem = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void Timer1Timer();
    void aplicaMascara(double fracao);

    QVariantAnimation* m_animacao = nullptr;
    bool m_cursorEspera = false;
};

#pragma once
// Text edit, optionally bound to a field: letters kept as typed or turned into capitals
// (or small letters), at most the field's size or a given number of characters. Bound, every
// change is written into the current row at once; it shows the row again whenever the row,
// the cursor or the table changes. Without the focus, a text longer than the edit shows its
// beginning, ended by "…" when it is cut (TextoLongo); the whole text is its tooltip then.
#include "VinculoCampo.h"

#include <QLineEdit>

class EditTexto : public QLineEdit {
    Q_OBJECT
public:
    enum class Caixa { Normal, Maiusculas, Minusculas };

    explicit EditTexto(QWidget* pai = nullptr);
    EditTexto(Caixa caixa, int maximoCaracteres, QWidget* pai = nullptr);

    void defineCaixa(Caixa caixa);
    Caixa caixa() const { return m_caixa; }
    // 0: the field's size (or no limit when unbound). With a field, the smaller of the two.
    void defineMaximoCaracteres(int maximo);
    int maximoCaracteres() const { return m_maximo; }

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }

    // A read-only request of the window (a bound edit is also read-only while it cannot edit).
    void defineSomenteLeitura(bool somenteLeitura);

protected:
    bool event(QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void inputMethodEvent(QInputMethodEvent* evento) override;

private:
    void atualiza();
    void aplicaLimite();
    bool m_digitando = false;   // what changes now is typed, not put in by the program
    VinculoCampo* m_vinculo;
    Caixa m_caixa = Caixa::Normal;
    int m_maximo = 0;
    bool m_somenteLeitura = false;
};

#pragma once
// Number edit (the calculator edit of the windows), optionally bound to a field. It keeps the
// configured decimal places and reads and shows numbers the Brazilian way: while it has the
// focus the plain form "1234,50" is edited ("." typed becomes the decimal ","); without the
// focus it shows the display format (",0.00" -> "1.234,50"). An empty edit is a null field.
// It asks its layout for room to show the widest figure it can hold (the maximum in the display
// format) whole, and more while it shows a wider one (a total), and takes as many characters as
// that figure has in the plain form, so the largest value it accepts can be typed whole.
// A click into a box that holds zero or nothing, or a click that enters a box whose figure was put
// there by the program (a proposed value) and not typed since, selects the whole text, as Tab does,
// so that what is typed replaces it; a further click places the caret. A double-click chooses the
// whole figure, not the digits on one side of the comma.
// A text pasted (keys, the context menu, the mouse's middle button, a drop) is read as the boxes show
// figures ("1.500" is one thousand five hundred, "1.500,43329"), without the blanks, tabs and line ends
// around it (a spreadsheet cell copies with a line end); a paste the box cannot take changes nothing
// and says why (Guarda::exibe).
#include "VinculoCampo.h"
#include "platform/dataset/Decimal.h"

#include <QLineEdit>

class EditNumero : public QLineEdit {
    Q_OBJECT
public:
    explicit EditNumero(QWidget* pai = nullptr);

    void defineCasasDecimais(int casas);           // 0..Decimal::Casas; default 2
    int casasDecimais() const { return m_casas; }
    // Display format (",0.00", ",0.###"); empty: the field's format, else ",0." + casas zeros.
    void defineFormato(const QString& formato);
    QString formato() const { return m_formato; }
    QString formatoEfetivo() const;
    void defineMaximo(double maximo);              // default 999999999
    double maximo() const { return m_maximo; }
    void definePermiteNegativo(bool permite);      // default true
    // Characters the edited text may have: the maximum's whole digits, the comma and the decimal
    // places, and the sign when negatives are allowed (the displayed text is not cut).
    int maximoCaracteres() const;
    // The figure was put there by the program and not typed into since.
    bool proposto() const { return m_proposto; }

    // A bound Float value (a total) is shown as grids and reports show a Float, and answered by
    // valor() as it is; valorDecimal() answers it rounded to the decimal (0 beyond its range).
    double valor() const;                           // 0 when empty
    Decimal valorDecimal() const;
    bool vazio() const;
    // Unbound: shows the value. Bound: writes it into the field when the link can edit.
    void defineValor(double valor);
    void defineValor(const Decimal& valor);
    // A figure the program proposes (an average cost as the unit value), rounded to the box's decimal
    // places: what the box shows is what it holds, and what is saved.
    void propoeValor(double valor);
    void limpa();
    // Pastes a text at the caret (over the chosen text) as the clerk's paste does.
    void cola(const QString& texto);

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }
    void defineSomenteLeitura(bool somenteLeitura);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The widest text the edit may show: its maximum (and minimum) in the display format.
    QString textoMaisLargo() const;

signals:
    void valorAlterado();

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

private:
    friend class ValidadorNumero;
    void atualiza();
    void mostra();
    void aoEditar(const QString& texto);
    bool temValor() const { return m_temValor; }
    int larguraPara(const QString& texto) const;
    // The width asked for: the widest figure's, or the shown one's when that is wider.
    int larguraPedida() const;
    // Tells the layout when larguraPedida() has changed.
    void remede();

    VinculoCampo* m_vinculo;
    int m_casas = 2;
    QString m_formato;
    double m_maximo = 999999999.0;
    bool m_negativo = true;
    bool m_somenteLeitura = false;
    bool m_proposto = true;
    bool m_entrouPorClique = false;   // the focus came with a click not yet released
    bool m_temValor = false;
    bool m_exibindo = true;     // the text is the display form ("1.234,50"), not the plain one typed
    Decimal m_valor;
    double m_real = 0;          // a Float field's value, or one beyond the decimal's range
    bool m_ehReal = false;
    int m_larguraPedida = 0;    // larguraPedida() when the layout was last told
};

// Number edit for whole numbers shown zero-padded ("000042" with six digits), as the edit
// panels show a document's number; read-only unless the window allows typing.
class EditNumeroZeros : public QLineEdit {
    Q_OBJECT
public:
    explicit EditNumeroZeros(QWidget* pai = nullptr);
    void defineDigitos(int digitos);               // default 6; 0 = no padding
    int digitos() const { return m_digitos; }

    qint64 valor() const { return m_temValor ? m_valor : 0; }
    bool vazio() const { return !m_temValor; }
    void defineValor(qint64 valor);
    void limpa();

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }
    void defineSomenteLeitura(bool somenteLeitura);

private:
    void atualiza();
    void mostra();
    VinculoCampo* m_vinculo;
    int m_digitos = 6;
    bool m_somenteLeitura = true;
    bool m_temValor = false;
    qint64 m_valor = 0;
};

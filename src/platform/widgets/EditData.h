#pragma once
// Date edit with a calendar pop-up, bound to a field or free (the periods of the filters). The
// calendar's picture shows while the edit can take a date (enabled and not read-only).
// It may be empty: an empty date reads "  /  /    " as text (texto()), and windows test that
// text to find an empty date. A date that is not a real date ("31/02/2024", "12/13/2024",
// half typed) is refused when the edit is left: the edit shows the last good date again and
// reports "'31/02/2024' não é uma data válida.".
#include "VinculoCampo.h"

#include <QColor>
#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;
class QFrame;

class EditData : public QLineEdit {
    Q_OBJECT
public:
    static const QString TextoVazio;   // "  /  /    "

    explicit EditData(QWidget* pai = nullptr);

    QDate data() const;                // invalid when empty or not a date
    bool vazia() const;                // nothing typed
    QString texto() const { return displayText(); }   // "dd/mm/yyyy" or "  /  /    "
    // Unbound: shows the date (an invalid date empties the edit). Bound: writes it.
    void defineData(const QDate& data);
    void limpa() { defineData(QDate()); }

    // Reads "dd/mm/yyyy" as typed (blanks allowed inside parts, two-digit years); invalid otherwise.
    static QDate leTexto(const QString& texto);

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }
    void defineSomenteLeitura(bool somenteLeitura);

    void abreCalendario();
    // The colour of Saturdays and Sundays (their names and days) in every calendar opened from now
    // on; the visual style sets it so that it reads on the calendar's grounds (Qt's red otherwise).
    static void DefineCorFimDeSemana(const QColor& cor);
    // The ground of the chosen day in every calendar opened from now on (the selection colour
    // otherwise); the visual style sets it so that the day's figures read on it.
    static void DefineCorSelecao(const QColor& cor);
    QCalendarWidget* calendario() const { return m_calendario; }   // nullptr until first opened
    bool calendarioAberto() const;

signals:
    void dataAlterada(const QDate& data);      // a new date (or empty) was taken
    void dataInvalida(const QString& texto);   // the edit was left with an impossible date

protected:
    void changeEvent(QEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void atualiza();
    void aoEditar();
    bool assume(const QDate& data);    // takes a date (invalid = empty) as the user's
    void mostra(const QDate& data);
    bool textoVazio() const;
    void mostraBotaoCalendario();
    static QColor& corFimDeSemana();
    static QColor& corSelecao();

    VinculoCampo* m_vinculo;
    QDate m_data;                      // the date taken (unbound) / last shown (bound)
    bool m_somenteLeitura = false;
    QAction* m_acaoCalendario;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendario = nullptr;
};

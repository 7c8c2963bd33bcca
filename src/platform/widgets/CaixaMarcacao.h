#pragma once
// Check box bound to a flag field: a null flag shows unticked; a click writes true or false
// (1 or 0 into an integer field).
#include "VinculoCampo.h"

#include <QCheckBox>
#include <QComboBox>

class CaixaMarcacao : public QCheckBox {
    Q_OBJECT
public:
    explicit CaixaMarcacao(QWidget* pai = nullptr);
    explicit CaixaMarcacao(const QString& texto, QWidget* pai = nullptr);

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }

protected:
    void nextCheckState() override;

private:
    void atualiza();
    VinculoCampo* m_vinculo;
};

// Drop-down list of fixed texts bound to a text field (no free typing), such as the states
// of a supplier's address. A text not in the list shows as no choice.
class ComboDados : public QComboBox {
    Q_OBJECT
public:
    explicit ComboDados(QWidget* pai = nullptr);

    void defineFonte(FonteDados* fonte) { m_vinculo->defineFonte(fonte); }
    void defineCampo(const QString& campo) { m_vinculo->defineCampo(campo); }
    void vincula(FonteDados* fonte, const QString& campo) { defineCampo(campo); defineFonte(fonte); }
    FonteDados* fonte() const { return m_vinculo->fonte(); }
    QString campo() const { return m_vinculo->campo(); }

private:
    void atualiza();
    VinculoCampo* m_vinculo;
    int m_ajustando = 0;
};

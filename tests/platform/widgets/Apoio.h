#pragma once
// Small fixtures shared by the widget tests.
#include "Captura.h"
#include "platform/dataset/TabelaMemoria.h"
#include "platform/widgets/Guarda.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QStringList>
#include <QVariantList>

// Records every failure text the guarded handlers would show, instead of a dialog.
struct Mensagens {
    QStringList textos;
    Mensagens() { Guarda::defineExibidor([this](const QString& t, QWidget*) { textos << t; }); }
    ~Mensagens() { Guarda::defineExibidor({}); }
};

inline void adicionaLinha(TabelaMemoria& t, const QVariantList& valores) {
    t.adiciona();
    for (int i = 0; i < valores.size(); ++i)
        if (valores.at(i).isValid())
            t.defineValor(t.campos().at(i).nome, valores.at(i));
    t.grava();
}

// T_Nome Text(10), T_Qtd Decimal ",0.00", T_Valor Float ",0.###", T_Num Integer "000000",
// T_Data Date, T_Ativo Flag, T_Cod Integer (plain). Row 0 filled, row 1 all null.
inline void preparaTabelaExemplo(TabelaMemoria& t) {
    t.defineCampos({
        {QStringLiteral("T_Nome"), TipoCampo::Texto, 10, {}, {}, {}},
        {QStringLiteral("T_Qtd"), TipoCampo::Decimal, 0, {}, QStringLiteral(",0.00"), {}},
        {QStringLiteral("T_Valor"), TipoCampo::Float, 0, {}, QStringLiteral(",0.###"), {}},
        {QStringLiteral("T_Num"), TipoCampo::Inteiro, 0, {}, QStringLiteral("000000"), {}},
        {QStringLiteral("T_Data"), TipoCampo::Data, 0, {}, {}, {}},
        {QStringLiteral("T_Ativo"), TipoCampo::Booleano, 0, {}, {}, {}},
        {QStringLiteral("T_Cod"), TipoCampo::Inteiro, 0, {}, {}, {}},
    });
    t.abre();
    adicionaLinha(t, {QStringLiteral("ALFA"), QVariant::fromValue(Decimal::deDouble(1234.5)), 1234.5, 42,
                      QDate(2024, 3, 12), true, 7});
    adicionaLinha(t, {});
    t.primeiro();
}

// Types a text key by key, letters outside ASCII included (QTest::keyClicks takes ASCII only).
inline void digita(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &solta);
    }
}


#pragma once
// The bond of one control to one field of the current row of a FonteDados. Controls refresh
// on atualizar() and write the user's input through grava(), which starts an edit of the row
// by itself (auto-edit) and never lets an exception out.
#include "FonteDados.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

class VinculoCampo : public QObject {
    Q_OBJECT
public:
    explicit VinculoCampo(QWidget* dono);

    void defineFonte(FonteDados* fonte);
    FonteDados* fonte() const { return m_fonte; }
    void defineCampo(const QString& campo);
    const QString& campo() const { return m_campo; }

    bool vinculado() const { return m_fonte && !m_campo.isEmpty(); }
    TabelaMemoria* tabela() const { return m_fonte ? m_fonte->tabela() : nullptr; }
    // The field's definition in the current table; nullptr when there is no such field.
    const DefCampo* defCampo() const;
    // A name that is not a field of the table is read as an aggregate of it ("TotalNota" =
    // "Sum(T13_Total)"): shown, never written.
    bool ehAgregado() const;
    // The table stands on a row that has the field (an aggregate needs only an open table).
    bool temValor() const;
    // The field's value in the current row (or the aggregate's); invalid when null or unavailable.
    QVariant valor() const;
    bool podeEditar() const;

    // Writes into the current row; false (with the failure shown) when it could not.
    bool grava(const QVariant& valor);
    bool gravando() const { return m_gravando; }

signals:
    void atualizar();

private:
    void religa();
    QWidget* m_dono;
    QPointer<FonteDados> m_fonte;
    QString m_campo;
    QMetaObject::Connection m_conexao;
    QMetaObject::Connection m_conexaoDestruida;
    bool m_gravando = false;
};

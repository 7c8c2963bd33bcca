#pragma once
// The rows a report walks through: the visible rows of an in-memory table in their current order.
#include <QString>
#include <QStringList>
#include <QVariant>

class TabelaMemoria;

namespace Relatorios {

class FonteDados {
public:
    virtual ~FonteDados() = default;
    virtual int contaLinhas() const = 0;
    virtual int indiceCampo(QStringView nome) const = 0;     // -1 when missing; case-insensitive
    virtual QVariant valor(int linha, int campo) const = 0;  // null -> invalid QVariant
    // The value as printed: with `formato` when given, otherwise with the field's own display format.
    virtual QString texto(int linha, int campo, const QString& formato) const;
    // Puts the source's cursor on `linha`, so that handlers reading "the current row" see the row being printed.
    virtual void posiciona(int linha) const { Q_UNUSED(linha); }
};

// Over a TabelaMemoria: its visible rows (filter and sort applied). The table must stay unchanged
// while a report is being produced.
class FonteTabela : public FonteDados {
public:
    explicit FonteTabela(TabelaMemoria* tabela) : m_tabela(tabela) {}
    int contaLinhas() const override;
    int indiceCampo(QStringView nome) const override;
    QVariant valor(int linha, int campo) const override;
    QString texto(int linha, int campo, const QString& formato) const override;
    void posiciona(int linha) const override;
    TabelaMemoria* tabela() const { return m_tabela; }
private:
    TabelaMemoria* m_tabela;
};

// True for values that print as numbers (integers, floats, exact decimals).
bool ehNumero(const QVariant& v);

}  // namespace Relatorios

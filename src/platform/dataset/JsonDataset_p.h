#pragma once
// JSON dataset text codec (internal to the dataset library).
#include "TabelaMemoria.h"
#include "LinhaTabela_p.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

namespace JsonDataset {

// The wire text of a table: {"name":..., "fields":[...], "rows":[[...]]}.
QByteArray escreve(const QString& nome, const QList<DefCampo>& campos, const std::vector<LinhaTabela*>& linhas);

struct Conteudo {
    QList<DefCampo> campos;
    std::vector<std::unique_ptr<LinhaTabela>> linhas;
};
// Reads the wire text; throws ErroVorrelo with a Portuguese message when it is malformed.
Conteudo le(const QByteArray& texto);

} // namespace JsonDataset

#pragma once
// One stored row of an in-memory table (internal to the dataset library).
#include <QVariant>
#include <vector>

struct LinhaTabela {
    std::vector<QVariant> v;   // one value per field; invalid = null
    int pos = 0;               // place in the table's stored (load) order
};

// Document notes: printed note of an entry, exit, loss, order or requisition.

# Label sheet and semester charts (being written).

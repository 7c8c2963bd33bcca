// Conversion of an open purchase order into a stock entry.

// Conversion of an open requisition into a stock exit.

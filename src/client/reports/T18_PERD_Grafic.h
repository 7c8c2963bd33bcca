// T18_PERD_Grafic: window of the reports area (being written).

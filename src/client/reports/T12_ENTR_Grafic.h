// T12_ENTR_Grafic: window of the reports area (being written).

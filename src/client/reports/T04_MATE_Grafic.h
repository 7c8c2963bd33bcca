// T04_MATE_Grafic: window of the reports area (being written).

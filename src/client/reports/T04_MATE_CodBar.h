// T04_MATE_CodBar: window of the reports area (being written).

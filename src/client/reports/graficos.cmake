# The bar-code label sheet and the semester charts of the reports menu.
list(APPEND VORRELO_CLIENT_SOURCES
  reports/T04_MATE_CodBar.cpp
  reports/GraficoSemestre.cpp
  reports/T04_MATE_Grafic.cpp
  reports/T12_ENTR_Grafic.cpp
  reports/T18_PERD_Grafic.cpp
)

# The reports and charts: the reports menu page's windows, the average-cost helpers and what the
# report windows share. (FormMenu_Relatorios1.cpp is listed with the main window.)
list(APPEND VORRELO_CLIENT_SOURCES
  reports/BaseRelatorios.cpp
  reports/CustoMedio.cpp
  reports/ItensMovimento.cpp
  reports/RelacaoNotas.cpp
  reports/T04_MATE_Estoque.cpp
  reports/T04_MATE_Inventario.cpp
  reports/T04_MATE_Movimento.cpp
  reports/T05_LOTE_Validade.cpp
  reports/T12_ENTR_Itens.cpp
  reports/T16_SAID_Itens.cpp
  reports/T16_SAID_Resumo.cpp
  reports/T18_PERD_Relat2.cpp
)

# Stock movements: the server-call units of lots and of the five movement documents, and their windows.
# (FormMenu_Estoque.cpp is listed with the main window.)
list(APPEND VORRELO_CLIENT_SOURCES
  movements/FuncTAB_ENTR.cpp
  movements/FuncTAB_LOTE.cpp
  movements/FuncTAB_Movimento.cpp
  movements/FuncTAB_PEDI.cpp
  movements/FuncTAB_PERD.cpp
  movements/FuncTAB_REQU.cpp
  movements/FuncTAB_SAID.cpp
  movements/Movimento.cpp
  movements/SaidaPerda.cpp
  movements/T05_LOTE.cpp
  movements/T12_ENTR.cpp
  movements/T12_ENTR_Consul.cpp
  movements/T16_SAID.cpp
  movements/T16_SAID_Consul.cpp
  movements/T18_PERD.cpp
  movements/T18_PERD_Consul.cpp
)

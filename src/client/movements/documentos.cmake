# Purchase orders and requisitions (browse, include, edit and look-up windows), their conversions
# into entries and exits, and the printed notes of the five movement documents.
list(APPEND VORRELO_CLIENT_SOURCES
  movements/Modelo_Conver.cpp
  movements/Modelo_PedRequ.cpp
  movements/Modelo_RelNot.cpp
  movements/T10_PEDI_Consul.cpp
  movements/T10_PEDI_Conver.cpp
  movements/T10_PEDI_Exclui.cpp
  movements/T10_PEDI_RelNot.cpp
  movements/T12_ENTR_RelNot.cpp
  movements/T14_REQU_Consul.cpp
  movements/T14_REQU_Conver.cpp
  movements/T14_REQU_Exclui.cpp
  movements/T14_REQU_RelNot.cpp
  movements/T16_SAID_RelNot.cpp
  movements/T18_PERD_RelNot.cpp
)

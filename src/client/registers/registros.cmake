# The registers: groups, cost centres, materials (with the material picker and look-up), suppliers,
# their server-call units and list reports. (FormMenu_CadastGeral.cpp is listed with the main window.)
list(APPEND VORRELO_CLIENT_SOURCES
  registers/FuncTAB_CENC.cpp
  registers/FuncTAB_FORN.cpp
  registers/FuncTAB_GRUP.cpp
  registers/FuncTAB_MATE.cpp
)

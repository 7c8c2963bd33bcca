# The registers: groups, cost centres, materials (with the material picker and look-up), suppliers,
# their server-call units and list reports. (FormMenu_CadastGeral.cpp is listed with the main window.)
list(APPEND VORRELO_CLIENT_SOURCES
  registers/Frame_Material.cpp
  registers/FuncTAB_CENC.cpp
  registers/FuncTAB_FORN.cpp
  registers/FuncTAB_GRUP.cpp
  registers/FuncTAB_MATE.cpp
  registers/RegistroNome.cpp
  registers/T04_MATE.cpp
  registers/T06_GRUP.cpp
  registers/T07_CENC.cpp
  registers/T08_FORN.cpp
)

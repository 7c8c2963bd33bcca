# The users register: browse window, include and edit panels, list report and the access-rights window.
list(APPEND VORRELO_CLIENT_SOURCES
  registers/T01_USUA_Acess1.cpp
  registers/T01_USUA_Altera.cpp
  registers/T01_USUA_Exclui.cpp
  registers/T01_USUA_Inclui.cpp
  registers/T01_USUA_Relat1.cpp
)

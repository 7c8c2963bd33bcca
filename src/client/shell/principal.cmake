# Start-up, the main window with its category menu, sub-menu pages and tabs, the action table,
# the login and password windows and the users' server calls.
list(APPEND VORRELO_CLIENT_SOURCES
  shell/AuxJanelas.cpp
  shell/BotoesCategoria.cpp
  shell/CatalogoAcoes.cpp
  shell/FuncTAB_USUA.cpp
  shell/Ligacoes.cpp
  shell/PaginaMenu.cpp
  shell/Prog000.cpp
  shell/Prog001.cpp
  shell/T01_USUA_Login1.cpp
  shell/T01_USUA_Senha1.cpp
  shell/tools/FormMenu_Ferramentas.cpp
  registers/FormMenu_CadastGeral.cpp
  movements/FormMenu_Estoque.cpp
  reports/FormMenu_Relatorios1.cpp
  recursos/recursos.qrc
)

# The default picture of the main window and the program's icon live beside the program file.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/recursos/foto1.jpg ${CMAKE_BINARY_DIR}/bin/foto1.jpg COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/recursos/Vorrelo1.png ${CMAKE_BINARY_DIR}/bin/Vorrelo1.png COPYONLY)

# Window templates: browse window with its split page, include and edit panels, modal look-up,
# guarded handlers. (FormModelo_Relatorio.* has its own fragment.)
list(APPEND VORRELO_CLIENT_SOURCES
  shell/templates/ComponentesModelo.cpp
  shell/templates/FormModal_Consultas1.cpp
  shell/templates/FormModelo_Alteracao.cpp
  shell/templates/FormModelo_Cadastros.cpp
  shell/templates/FormModelo_Inclusoes.cpp
  shell/templates/FormModelo_Painel.cpp
  shell/templates/Protegido.cpp
  shell/templates/modelos.qrc
)

# Connection and system settings, the visual styles, and the tools: backup, restore, history,
# about and the program's update.
list(APPEND VORRELO_CLIENT_SOURCES
  shell/Client_Config.cpp
  shell/Estilos.cpp
  shell/T03_CONF_Altera.cpp
  shell/tools/AtualizacaoCliente.cpp
  shell/tools/JanelaFerramenta.cpp
  shell/tools/SIS_FERR_Atuali.cpp
  shell/tools/SIS_FERR_Backup.cpp
  shell/tools/SIS_FERR_Histor.cpp
  shell/tools/SIS_FERR_Restor.cpp
  shell/tools/SIS_FERR_Sobre1.cpp
  shell/tools/ferramentas.qrc
)

# Client core: data module, settings file, dialogs, server-call convention, general helpers.
list(APPEND VORRELO_CLIENT_SOURCES
  shell/Aplicacao.cpp
  shell/ArquivoIni.cpp
  shell/ChamadaServidor.cpp
  shell/DataModu.cpp
  shell/FuncTAB_CONF.cpp
  shell/Funcoes.cpp
  shell/GanchosTeste.cpp
  shell/ModuloLocal.cpp
  shell/ProgMensagem.cpp
  shell/Programa.cpp
  shell/Relogio.cpp
  shell/uTraducao.cpp
  shell/tools/FuncSIS_FERR.cpp
)

#include "Aplicacao.h"

#include "DataModu.h"

#include <exception>

AplicacaoVorrelo::AplicacaoVorrelo(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacaoVorrelo::notify(QObject* destino, QEvent* evento)
{
    try {
        return QApplication::notify(destino, evento);
    } catch (const ErroVorrelo& e) {
        TDM::MostraErro(e.mensagem());
    } catch (const std::exception& e) {
        TDM::MostraErro(QString::fromUtf8(e.what()));
    } catch (...) {
        TDM::MostraErro(QStringLiteral("Ocorreu um erro inesperado."));
    }
    return false;
}

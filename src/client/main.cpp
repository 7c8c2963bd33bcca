// Vorrelo1: the desktop client of the Vorrelo stock-room system.
#include "movements/FormMenu_Estoque.h"
#include "registers/FormMenu_CadastGeral.h"
#include "reports/FormMenu_Relatorios1.h"
#include "shell/Aplicacao.h"
#include "shell/DataModu.h"
#include "shell/Ligacoes.h"
#include "shell/Prog000.h"
#include "shell/Prog001.h"
#include "shell/tools/FormMenu_Ferramentas.h"
#include "shell/uTraducao.h"

int main(int argc, char** argv)
{
    AplicacaoVorrelo app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorrelo 1.5"));

    // Portuguese texts of the standard dialogs, before the first window.
    TTraducao::ChangeValues();
    Ligacoes::AplicaEstilo(QStringLiteral("Luna"));

    // The data module first: it reads Config1.ini.
    new TDM(&app);

    // The main window runs its start-up checks as it is created.
    auto* principal = new TForm000;
    principal->FormCreate();

    // TForm000 laid its overlay TForm001 over itself; then the menu pages.
    MenuCadastGeral = new TMenuCadastGeral;
    MenuRelatorios1 = new TMenuRelatorios1;
    MenuFerramentas = new TMenuFerramentas;
    MenuEstoque = new TMenuEstoque;

    principal->show();
    return app.exec();
}

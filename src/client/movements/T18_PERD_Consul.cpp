/*
 * Builds the loss look-up dialog: the constructor names the window, sets its prompt and defines
 * the three grid columns. The filter button reloads MemTable1 from the server, using the trimmed
 * filter text, and then sets the grid up again.
 */
#include "T18_PERD_Consul.h"

#include "FuncTAB_PERD.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

TFormT18_PERD_Consul::TFormT18_PERD_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT18_PERD_Consul"));
    setWindowTitle(QStringLiteral("Consulta Perdas"));
    Label1->setText(QStringLiteral("Informe o número da perda ou as iniciais do material"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona a perda."));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T18_NumPerda"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T18_Data"), QStringLiteral("Data"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T04_Material"), QStringLiteral("Material"))});
}

void TFormT18_PERD_Consul::BotaoFiltrarClick()
{
    TFormModal_Consultas1::BotaoFiltrarClick();
    // The last two query parameters are sent empty. ConfiguraGrid runs after the load, so it works
    // on the rows just read.
    FuncTAB_PERD::ConsultaMaster_PERD({MemTable1, frFiltro->text().trimmed(), QString(), QString()});
    ConfiguraGrid();
}

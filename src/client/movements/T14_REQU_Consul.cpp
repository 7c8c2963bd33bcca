/*
 * Runs the requisition look-up: the constructor sets the titles and the three grid columns, and
 * each filter click sends the trimmed filter text to ConsultaMaster_REQU, which fills MemTable1,
 * then reconfigures the grid.
 */
#include "T14_REQU_Consul.h"

#include "FuncTAB_REQU.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

TFormT14_REQU_Consul::TFormT14_REQU_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT14_REQU_Consul"));
    setWindowTitle(QStringLiteral("Consulta Requisições"));
    Label1->setText(QStringLiteral("Informe o número da nota  ou as iniciais do requisitante"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona a requisição."));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T14_NumRequis"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T14_Data"), QStringLiteral("Data")),
                            ColunaGrade(QStringLiteral("T01_Usuario"), QStringLiteral("Nome do Requisitante"))});
    resize(640, 440);
}

void TFormT14_REQU_Consul::BotaoFiltrarClick()
{
    // The base handler runs before the new search is sent.
    TFormModal_Consultas1::BotaoFiltrarClick();
    // The list is not closed first: after a failure the server reports, the last search stays.
    T14Parametros p;
    p.vTabela = MemTable1;
    // Surrounding spaces are dropped, so a filter of only spaces is sent as an empty text.
    p.vFiltro = frFiltro->text().trimmed();
    FuncTAB_REQU::ConsultaMaster_REQU(p);
    // The grid is set up again after every search because MemTable1 was refilled.
    ConfiguraGrid();
}

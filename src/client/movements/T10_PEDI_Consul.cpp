/*
 * Builds the purchase-order look-up dialog on the shared modal search template and runs its
 * search. The template's filter step runs first. The order master query then fills MemTable1 from
 * the trimmed filter box, and the grid is set up again for the three columns defined in the
 * constructor.
 */
#include "T10_PEDI_Consul.h"

#include "FuncTAB_PEDI.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

TFormT10_PEDI_Consul::TFormT10_PEDI_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT10_PEDI_Consul"));
    setWindowTitle(QStringLiteral("Consulta Pedidos de Compras"));
    Label1->setText(QStringLiteral("Informe o número do pedido ou as iniciais do fornecedor"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona o pedido."));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T10_NumPedido"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T10_Data"), QStringLiteral("Data")),
                            ColunaGrade(QStringLiteral("T08_Fornecedor"), QStringLiteral("Fornecedor"))});
    resize(640, 440);
}

void TFormT10_PEDI_Consul::BotaoFiltrarClick()
{
    TFormModal_Consultas1::BotaoFiltrarClick();
    // The list is not closed first: after a failure the server reports, the last search stays.
    T10Parametros p;
    p.vTabela = MemTable1;
    // Trimmed so that spaces around the typed number or initials never reach the server's filter.
    p.vFiltro = frFiltro->text().trimmed();
    FuncTAB_PEDI::ConsultaMaster_PEDI(p);
    ConfiguraGrid();
}

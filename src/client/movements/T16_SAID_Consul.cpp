/*
 * Exit look-up dialog: sets its captions and three grid columns. On filter, it runs the base step,
 * then loads MemTable1 from ConsultaMaster_SAID with the trimmed text.
 */
#include "T16_SAID_Consul.h"

#include "FuncTAB_SAID.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

TFormT16_SAID_Consul::TFormT16_SAID_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT16_SAID_Consul"));
    setWindowTitle(QStringLiteral("Consulta Notas de Saídas"));
    Label1->setText(QStringLiteral("Informe o número da nota  ou as iniciais do centro de custo"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona a nota de saída."));
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T16_NumSaida"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T16_Data"), QStringLiteral("Data"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T07_CentroCusto"), QStringLiteral("Centro de Custo"))});
}

void TFormT16_SAID_Consul::BotaoFiltrarClick()
{
    TFormModal_Consultas1::BotaoFiltrarClick();
    // Surrounding spaces are trimmed, so " 12 " filters as "12". ConfiguraGrid runs after the load
    // so the columns apply to the new result.
    FuncTAB_SAID::ConsultaMaster_SAID({MemTable1, frFiltro->text().trimmed(), QString(), QString()});
    ConfiguraGrid();
}

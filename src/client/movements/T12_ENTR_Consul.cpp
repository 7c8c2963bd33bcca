/*
 * Sets up the entry-note look-up dialog and refills its grid on each filter. The constructor sets
 * the window's texts and three grid columns. Each filter click runs the base step, reloads
 * MemTable1 from the trimmed filter text, then reconfigures the grid.
 */
#include "T12_ENTR_Consul.h"

#include "FuncTAB_ENTR.h"

#include "platform/widgets/EditTexto.h"
#include "platform/widgets/GradeDados.h"

#include <QLabel>
#include <QPushButton>

TFormT12_ENTR_Consul::TFormT12_ENTR_Consul(QWidget* pai) : TFormModal_Consultas1(pai)
{
    setObjectName(QStringLiteral("FormT12_ENTR_Consul"));
    setWindowTitle(QStringLiteral("Consulta Notas de Entradas"));
    Label1->setText(QStringLiteral("Informe o número da nota  ou as iniciais do fornecedor"));
    BotaoOK->setToolTip(QStringLiteral("Seleciona a nota de entrada."));
    // The first argument of each column names a field of MemTable1; the date column is centred.
    DBGrid1->defineColunas({ColunaGrade(QStringLiteral("T12_NumEntrada"), QStringLiteral("Número")),
                            ColunaGrade(QStringLiteral("T12_Data"), QStringLiteral("Data"), Qt::AlignCenter),
                            ColunaGrade(QStringLiteral("T08_Fornecedor"), QStringLiteral("Fornecedor"))});
}

void TFormT12_ENTR_Consul::BotaoFiltrarClick()
{
    TFormModal_Consultas1::BotaoFiltrarClick();
    FuncTAB_ENTR::ConsultaMaster_ENTR({MemTable1, frFiltro->text().trimmed(), QString(), QString()});
    // Runs after the reload, so the grid reflects the new rows.
    ConfiguraGrid();
}
